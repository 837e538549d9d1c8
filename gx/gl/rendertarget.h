// The GPU side of the back canvas: a framebuffer object the device renders
// into, or the window's own back buffer when the canvas is shown in the window
// at its own size and the window keeps its back buffer across swaps (then
// presenting costs no copy). Rendering makes it the newer side; the canvas
// pulls it back before its pixels are used, and CPU drawing is pushed up once
// before the next render.
#pragma once
#include <cstdint>
#include <vector>

#include "gx/canvas.h"

namespace vantor {

class gxRenderTarget : public gxPixelMirror {
public:
    // `sharing` is a second canvas on the same pixels (a window's front
    // buffer), or null.
    // `inWindow`: render into the window's back buffer (framebuffer 0),
    // which the caller has found to be the canvas's size and kept across swaps.
    gxRenderTarget(gxCanvas* canvas, gxCanvas* sharing, bool inWindow = false);
    ~gxRenderTarget() override;
    bool ok() const { return inWindow_ || fbo_ != 0; }
    bool inWindow() const { return inWindow_; }

    void pull() override;
    // Sends CPU drawing made since the last exchange to the GPU side.
    void push();
    // Rendering has changed the GPU side.
    void rendered();

    unsigned framebuffer() const { return fbo_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Copies a canvas's pixels into the window's framebuffer (drawable size
    // w x h), stretched over it or at the top left at their own size.
    void presentFromGpu(int w, int h, bool stretch);
    void presentFromStore(gxCanvas* canvas, int w, int h, bool stretch);

private:
    void blitTo(unsigned source, int sw, int sh, int w, int h, bool stretch);
    // Rows of a canvas store, bottom row first, tightly packed, and back.
    void storeToRows(gxCanvas* canvas, std::vector<uint8_t>& rows);
    // Sends a canvas store into the present texture and copies it into the
    // window's back buffer.
    void uploadToWindow(gxCanvas* canvas, int w, int h, bool stretch);
    gxCanvas* canvas_;
    gxCanvas* sharing_;
    bool inWindow_;
    int width_, height_;
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    unsigned presentFbo_ = 0, presentTex_ = 0;
    int presentW_ = 0, presentH_ = 0;
    int syncedCount_ = -1, syncedSharingCount_ = -1;
    std::vector<uint8_t> rows_;
};

}  // namespace vantor
