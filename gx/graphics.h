// gxGraphics: one open display. It owns the front and back canvases and every
// canvas made for it, presents the front canvas into the runtime window, keeps
// the gamma ramp and paces VWait on a steady 60 Hz clock of its own, which
// runs on the harness's virtual clock when that is on.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/handles.h"
#include "gx/canvas.h"

namespace vantor {

class gxDevice3D;
class gxFont;
class gxMovie;
class gxRuntime;

// A display mode of a driver.
struct gxDisplayMode {
    int width, height, depth;
    bool threeD;
};

class gxGraphics {
public:
    enum Flags { Windowed = 1, Scaled = 2, ThreeD = 4, AutoSuspend = 8 };

    // `window` is the runtime's platform window, opaque here; it may be null:
    // a display with no window (nothing is presented).
    gxGraphics(gxRuntime* runtime, void* window, int width, int height, int depth, int flags);
    ~gxGraphics();

    gxCanvas* frontCanvas() const { return front_; }
    gxCanvas* backCanvas() const { return back_; }
    int width() const { return front_->width(); }
    int height() const { return front_->height(); }
    int depth() const { return front_->depth(); }
    int flags() const { return flags_; }
    bool windowed() const { return flags_ & Windowed; }

    // Presents the back buffer (full screen) or the shared buffer (window),
    // after waiting for the next 60 Hz tick when vwait is set and the harness
    // paces; then the harness counts the frame.
    void flip(bool vwait);
    // Waits for the next tick of the display's 60 Hz clock (moves the virtual
    // clock on to it; does nothing when the harness does not pace).
    void vwait();
    int scanLine() const;
    // The program's clock in microseconds: the harness's, or the real one
    // for a display without a runtime.
    int64_t clockUs() const;
    // Puts the front canvas into the window if it changed since it was last shown.
    void refresh(bool force = false);

    int totalVideoMemory() const;
    int availableVideoMemory() const;

    void setGamma(int ri, int gi, int bi, float r, float g, float b);
    void updateGamma(bool calibrate);
    void getGamma(int ri, int gi, int bi, float* r, float* g, float* b) const;

    // The 3D device renders into the back buffer through OpenGL on this
    // display's window; at most one exists. Null when it cannot be made.
    gxDevice3D* createDevice3D();
    // Makes `device` (one made elsewhere, such as a recording device) this
    // display's 3D device, which then owns it. Null, and `device` is
    // deleted, when the display already has one.
    gxDevice3D* adoptDevice3D(gxDevice3D* device);
    void freeDevice3D(gxDevice3D* device);
    gxDevice3D* device3D() const { return device3D_; }

    gxCanvas* createCanvas(int width, int height, int flags);
    // A canvas of an image file's size holding its pixels; null when the file
    // cannot be decoded.
    gxCanvas* loadCanvas(const std::string& file, int flags);
    void freeCanvas(gxCanvas* canvas);
    // The front or back canvas or one of this display's canvases, else null.
    gxCanvas* verifyCanvas(uint32_t handle) const;
    HandleSet<gxCanvas>& canvases() { return canvases_; }

    // Movies play into canvases of this display.
    gxMovie* openMovie(const std::string& file);
    void closeMovie(gxMovie* movie);
    gxMovie* verifyMovie(uint32_t handle) const { return movies_.find(handle); }

    // Fonts: the default is "courier" at height 12 (null if no font can be found).
    gxFont* defaultFont() const { return defaultFont_; }
    gxFont* loadFont(const std::string& name, int height, int style);
    void freeFont(gxFont* font);
    gxFont* verifyFont(uint32_t handle) const { return fonts_.find(handle); }

private:
    // A canvas made and registered, its pixels not yet cleared.
    // `cleared` false: the caller writes every pixel (or defers them).
    gxCanvas* newCanvas(int width, int height, int flags, bool cleared = true);
    void presentFlip(bool vwait);
    void present();

    gxRuntime* runtime_;
    void* window_;  // the platform window
    int flags_;
    PixelFormat format_;
    gxCanvas* front_;
    gxCanvas* back_;
    HandleSet<gxCanvas> canvases_{"Buffer does not exist"};
    HandleSet<gxFont> fonts_{"Font does not exist"};
    HandleSet<gxMovie> movies_{"Movie does not exist"};
    gxFont* defaultFont_ = nullptr;
    gxDevice3D* device3D_ = nullptr;
    int presentedCount_ = -1;
    uint16_t gamma_[3][256];
    int64_t vwaitEpochUs_;
};

}  // namespace vantor
