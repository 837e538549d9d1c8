// gxCanvas: the one drawing surface. Display buffers, image frames and textures
// are canvases. The pixels live in a CPU store in the canvas's pixel format;
// every 2D operation runs on that store with integer algorithms, so results are
// exact in every format. A one-bit-per-pixel collision mask follows the pixels.
// A canvas without a pixel format (compressed texture data) ignores drawing.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "gx/pixelformat.h"

namespace vantor {

class gxFont;

// A second copy of a canvas's pixels elsewhere (the 3D device's render
// target) that can be newer than the store. The canvas pulls it back before
// any access to its pixels.
class gxPixelMirror {
public:
    virtual ~gxPixelMirror() = default;
    // Copies the newer pixels into the store and clears `newer`.
    virtual void pull() = 0;
    bool newer = false;
};

// Allocates without clearing: a store is cleared by its canvas, or filled by
// what it holds, and memory first touched late is memory not paid for early.
template <class T>
struct UnclearedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnclearedAllocator<U>;
    };
    UnclearedAllocator() = default;
    template <class U>
    UnclearedAllocator(const UnclearedAllocator<U>&) {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};
using PixelStore = std::vector<uint8_t, UnclearedAllocator<uint8_t>>;

class gxCanvas {
public:
    enum Flags : int {
        TexColor = 0x1,
        TexAlpha = 0x2,
        TexMask = 0x4,
        TexMipmap = 0x8,
        TexClampU = 0x10,
        TexClampV = 0x20,
        TexSphereMap = 0x40,
        TexCubemap = 0x80,
        TexVram = 0x100,
        TexHicolor = 0x200,
        Texture = 0x10000,
        SystemMemory = 0x20000,
        Argb32 = 0x40000,
    };

    gxCanvas(int width, int height, const PixelFormat& format, int flags = 0);
    // A canvas whose store is not cleared: every pixel is written before use
    // (by `deferPixels`' filler, or by the caller at once).
    struct Uncleared {};
    gxCanvas(int width, int height, const PixelFormat& format, int flags, Uncleared);
    // A second canvas on the same pixels (a window's front and back buffers).
    struct SharePixels {};
    gxCanvas(gxCanvas& other, SharePixels);

    int width() const { return width_; }
    int height() const { return height_; }
    int depth() const { return format_.depth(); }
    int flags() const { return flags_; }
    const PixelFormat& format() const { return format_; }
    int modificationCount() const { return modified_; }
    void setModificationCount(int n) { modified_ = n; }

    gxFont* font() const { return font_; }
    void setFont(gxFont* f) { font_ = f; }
    void setOrigin(int x, int y) { originX_ = x, originY_ = y; }
    void getOrigin(int* x, int* y) const { *x = originX_, *y = originY_; }
    void setHandle(int x, int y) { handleX_ = x, handleY_ = y; }
    void getHandle(int* x, int* y) const { *x = handleX_, *y = handleY_; }
    // The viewport is kept inside the canvas.
    void setViewport(int x, int y, int w, int h);
    void getViewport(int* x, int* y, int* w, int* h) const;
    void setColor(uint32_t argb);
    uint32_t getColor() const { return format_.toArgb(colorPixel_); }
    void setClsColor(uint32_t argb);
    uint32_t getClsColor() const { return format_.toArgb(clsPixel_); }
    void setMask(uint32_t argb);
    uint32_t getMask() const { return format_.toArgb(maskPixel_); }

    void cls();
    void plot(int x, int y);
    void line(int x1, int y1, int x2, int y2);
    void rect(int x, int y, int w, int h, bool solid);
    void oval(int x, int y, int w, int h, bool solid);
    void blit(int x, int y, gxCanvas* source, int sx, int sy, int w, int h, bool solid);
    // Nearest-pixel copy of the whole source into (x, y, w, h), origin and
    // viewport applied.
    void stretchBlit(int x, int y, int w, int h, gxCanvas* source);
    // Text in the canvas font, only the characters that can be visible.
    void text(int x, int y, const std::string& text);

    // Locks nest; the fast pixel operations need the canvas locked.
    bool lock();
    void unlock();
    bool locked() const { return lockCount_ > 0; }
    uint32_t getPixel(int x, int y);
    void setPixel(int x, int y, uint32_t argb);
    uint32_t getPixelFast(int x, int y) const;
    void setPixelFast(int x, int y, uint32_t argb);
    void copyPixel(int x, int y, gxCanvas* source, int sx, int sy);
    void copyPixelFast(int x, int y, gxCanvas* source, int sx, int sy);

    bool collide(int x, int y, gxCanvas* other, int ox, int oy, bool solid);
    bool rectCollide(int x, int y, int rx, int ry, int rw, int rh, bool solid);
    // Words per collision-mask row: (width + 31) / 32 + 1.
    int maskRowWords() const { return maskPitch_; }

    // The pixel store, for presenting, image files and textures.
    uint8_t* pixels() {
        sync();
        return store_->data();
    }
    const uint8_t* pixels() const {
        sync();
        return store_->data();
    }
    // The store as it is, without pulling a newer mirror: for the mirror itself.
    uint8_t* storeWithoutSync() { return store_->data(); }

    // The mirror whose pixels may be newer (null for none). The pixels to
    // come are in the store before a mirror reads or writes it.
    void setMirror(gxPixelMirror* mirror) {
        fillPending();
        mirror_ = mirror;
    }
    gxPixelMirror* mirror() const { return mirror_; }
    void sync() const {
        fillPending();
        if (mirror_ && mirror_->newer) mirror_->pull();
    }
    // Pixels that come at the first access to them: `fill` writes the whole
    // store then, once (a large picture is decoded when it is first used).
    void deferPixels(std::function<void(gxCanvas&)> fill) { pending_ = std::move(fill); }
    int pitch() const { return pitch_; }
    // Block-compressed texture data (from a DDS file): the canvas then has no
    // pixel format (depth 0) and holds each mip level's blocks as read.
    struct Compressed {
        uint32_t fourcc;
        std::vector<std::vector<uint8_t>> levels;
    };
    void setCompressed(std::unique_ptr<Compressed> data) { compressed_ = std::move(data); }
    const Compressed* compressed() const { return compressed_.get(); }

    // A cube-map canvas (flag TexCubemap) has six faces, by number: 0 -X, 1 +Z,
    // 2 +X, 3 -Z, 4 +Y, 5 -Y. Drawing and pixel access reach the selected one
    // (face 1 at first); the cube mode says how the 3D device generates the
    // coordinates that look up the faces (1 reflection, 2 normal, 3 position,
    // plus 4: without the view's rotation).
    bool isCubeMap() const { return faces_[0] != nullptr; }
    void setCubeFace(int face);
    int cubeFace() const { return cubeFace_; }
    void setCubeMode(int mode) { cubeMode_ = mode; }
    int cubeMode() const { return cubeMode_; }
    // A face's pixels (null for a canvas without faces), for the 3D device.
    const uint8_t* cubeFacePixels(int face) const;

    // Exchanges the pixels of two canvases of one size and format (a full-screen flip).
    void swapPixels(gxCanvas& other);
    // Forgets the collision mask; it is built again from the pixels when a
    // collision test needs it (after 3D rendering changed them).
    void discardMask() { mask_.clear(); }
    // Marks pixels changed by code that wrote the store directly.
    void touched(int x, int y, int w, int h);

private:
    uint8_t* at(int x, int y) { return store_->data() + static_cast<size_t>(y) * pitch_ + x * format_.bytesPerPixel(); }
    const uint8_t* at(int x, int y) const {
        return store_->data() + static_cast<size_t>(y) * pitch_ + x * format_.bytesPerPixel();
    }
    bool inViewport(int x, int y) const { return x >= vpLeft_ && x < vpRight_ && y >= vpTop_ && y < vpBottom_; }
    // Fills a rectangle already clipped to the canvas with a pixel value.
    void fill(int x, int y, int w, int h, uint32_t pixel);
    // Clips (x, y, w, h) to the viewport; false when nothing is left.
    bool clipToViewport(int& x, int& y, int& w, int& h) const;
    void updateMask(int x, int y, int w, int h);
    void buildMask();

    int width_, height_, flags_;
    PixelFormat format_;
    int pitch_;
    void fillPending() const {
        if (!pending_) return;
        std::function<void(gxCanvas&)> fill = std::move(pending_);
        pending_ = nullptr;
        fill(const_cast<gxCanvas&>(*this));
    }

    std::shared_ptr<PixelStore> store_;
    mutable std::function<void(gxCanvas&)> pending_;
    int modified_ = 0;
    int lockCount_ = 0;
    int lockModified_ = 0;
    gxFont* font_ = nullptr;
    int vpLeft_, vpTop_, vpRight_, vpBottom_;
    int originX_ = 0, originY_ = 0, handleX_ = 0, handleY_ = 0;
    uint32_t maskPixel_ = 0, colorPixel_ = 0, colorArgb_ = 0, clsPixel_ = 0;
    int maskPitch_;
    std::vector<uint32_t> mask_;  // empty until a collision test needs it
    std::unique_ptr<Compressed> compressed_;
    gxPixelMirror* mirror_ = nullptr;
    std::shared_ptr<PixelStore> faces_[6];
    int cubeFace_ = 0;
    int cubeMode_ = 1;
};

}  // namespace vantor
