// The display on SDL2. A 2D display presents its front canvas through the
// window's surface (a CPU blit, scaled in a scaled window or in full screen);
// the canvases themselves are CPU stores, so nothing here decides a pixel.
#include "gx/graphics.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <chrono>
#include <thread>

#include "gx/device3d.h"
#include "gx/font.h"
#include "gx/gl/gl_device.h"
#include "gx/gxruntime.h"
#include "gx/harness.h"
#include "gx/imagefile.h"
#include "gx/movie.h"

namespace vantor {

namespace {

constexpr int64_t kTickUs = 1000000 / 60;

int64_t nowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

SDL_Window* sdlWindow(void* window) { return static_cast<SDL_Window*>(window); }

PixelFormat formatForDepth(int depth) {
    switch (depth) {
        case 16: return PixelFormat::rgb565();
        case 24: return PixelFormat::rgb888();
        default: return PixelFormat::xrgb8888();
    }
}

uint32_t sdlFormatOf(const PixelFormat& f) {
    if (f == PixelFormat::rgb565()) return SDL_PIXELFORMAT_RGB565;
    if (f == PixelFormat::rgb555()) return SDL_PIXELFORMAT_RGB555;
    if (f == PixelFormat::rgb888()) return SDL_PIXELFORMAT_BGR24;  // bytes in memory: blue, green, red
    if (f == PixelFormat::argb8888()) return SDL_PIXELFORMAT_ARGB8888;
    return SDL_PIXELFORMAT_RGB888;
}

}  // namespace

gxGraphics::gxGraphics(gxRuntime* runtime, void* window, int width, int height, int depth, int flags)
    : runtime_(runtime), window_(window), flags_(flags), vwaitEpochUs_(clockUs()) {
    // A window shows the desktop's format whatever depth was asked for.
    format_ = formatForDepth((flags & Windowed) || depth == 0 ? 32 : depth);
    front_ = Arena::get().create<gxCanvas>(width, height, format_);
    // In a window the front and back buffers are two canvases on the same pixels.
    if (flags & Windowed) {
        back_ = Arena::get().create<gxCanvas>(*front_, gxCanvas::SharePixels{});
    } else {
        back_ = Arena::get().create<gxCanvas>(width, height, format_);
    }
    front_->cls();
    back_->cls();
    defaultFont_ = loadFont("courier", 12, 0);
    front_->setFont(defaultFont_);
    back_->setFont(defaultFont_);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i) gamma_[c][i] = static_cast<uint16_t>(i * 257);
}

gxGraphics::~gxGraphics() {
    freeDevice3D(device3D_);
    std::vector<gxMovie*> movies(movies_.live().begin(), movies_.live().end());
    for (gxMovie* mv : movies) closeMovie(mv);
    std::vector<gxFont*> fonts(fonts_.live().begin(), fonts_.live().end());
    for (gxFont* f : fonts) freeFont(f);
    std::vector<gxCanvas*> live(canvases_.live().begin(), canvases_.live().end());
    for (gxCanvas* c : live) freeCanvas(c);
    Arena::get().destroy(back_);
    Arena::get().destroy(front_);
}

int64_t gxGraphics::clockUs() const { return runtime_ ? runtime_->harness().nowUs() : nowUs(); }

void gxGraphics::vwait() {
    int64_t now = clockUs();
    int64_t next = vwaitEpochUs_ + ((now - vwaitEpochUs_) / kTickUs + 1) * kTickUs;
    if (!runtime_) {
        std::this_thread::sleep_for(std::chrono::microseconds(next - now));
        return;
    }
    gxHarness& harness = runtime_->harness();
    if (harness.virtualClock()) harness.advanceTo(next);
    else if (harness.paced()) std::this_thread::sleep_for(std::chrono::microseconds(next - now));
}

int gxGraphics::scanLine() const {
    int64_t phase = (clockUs() - vwaitEpochUs_) % kTickUs;
    return static_cast<int>(phase * height() / kTickUs);
}

void gxGraphics::flip(bool vsync) {
    presentFlip(vsync && (!runtime_ || runtime_->harness().paced()));
    if (runtime_) runtime_->harness().flipped(*front_);
}

void gxGraphics::presentFlip(bool vsync) {
    if (vsync) vwait();
    if (windowed()) {
        // Both buffers draw on the same pixels here: a change made through
        // either one since the last present is shown now, so front-buffer
        // drawing is not lost when the flip takes over the back's count.
        bool frontChanged = front_->modificationCount() != presentedCount_;
        front_->setModificationCount(back_->modificationCount());
        refresh(frontChanged);
        return;
    }
    // Full screen swaps the two buffers' pixels; the handles stay put.
    front_->swapPixels(*back_);
    int count = front_->modificationCount();
    front_->setModificationCount(back_->modificationCount());
    back_->setModificationCount(count);
    present();
}

void gxGraphics::refresh(bool force) {
    if (!force && front_->modificationCount() == presentedCount_) return;
    presentedCount_ = front_->modificationCount();
    present();
}

void gxGraphics::present() {
    if (!window_) return;
    if (device3D_) {
        int w, h;
        SDL_GL_GetDrawableSize(sdlWindow(window_), &w, &h);
        device3D_->present(front_, w, h, (flags_ & Scaled) || !windowed());
        return;
    }
    SDL_Surface* target = SDL_GetWindowSurface(sdlWindow(window_));
    if (!target) return;
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(front_->pixels(), width(), height(), depth(),
                                                             front_->pitch(), sdlFormatOf(front_->format()));
    if (!source) return;
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    if ((flags_ & Scaled) || !windowed()) {
        SDL_Rect dst{0, 0, target->w, target->h};
        SDL_BlitScaled(source, nullptr, target, &dst);
    } else {
        SDL_Rect src{0, 0, std::min(width(), target->w), std::min(height(), target->h)};
        SDL_Rect dst{0, 0, src.w, src.h};
        SDL_BlitSurface(source, &src, target, &dst);
    }
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(sdlWindow(window_));
}

int gxGraphics::totalVideoMemory() const { return 256 << 20; }

int gxGraphics::availableVideoMemory() const {
    int64_t used = static_cast<int64_t>(front_->pitch()) * front_->height() * 2;
    for (gxCanvas* c : canvases_.live()) used += static_cast<int64_t>(c->pitch()) * c->height();
    return static_cast<int>(std::max<int64_t>(totalVideoMemory() - used, 0));
}

void gxGraphics::setGamma(int ri, int gi, int bi, float r, float g, float b) {
    gamma_[0][ri & 255] = static_cast<uint16_t>(r * 257.0f);
    gamma_[1][gi & 255] = static_cast<uint16_t>(g * 257.0f);
    gamma_[2][bi & 255] = static_cast<uint16_t>(b * 257.0f);
}

// Only a full-screen display controls the gamma ramp; a window has none.
void gxGraphics::updateGamma(bool) {
    if (windowed() || !window_) return;
    SDL_SetWindowGammaRamp(sdlWindow(window_), gamma_[0], gamma_[1], gamma_[2]);
}

void gxGraphics::getGamma(int ri, int gi, int bi, float* r, float* g, float* b) const {
    *r = gamma_[0][ri & 255] / 257.0f;
    *g = gamma_[1][gi & 255] / 257.0f;
    *b = gamma_[2][bi & 255] / 257.0f;
}

gxCanvas* gxGraphics::createCanvas(int width, int height, int flags) {
    gxCanvas* c = newCanvas(width, height, flags);
    if (c) c->cls();
    return c;
}

gxCanvas* gxGraphics::newCanvas(int width, int height, int flags, bool cleared) {
    if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height > (int64_t{1} << 26)) return nullptr;
    PixelFormat f = format_;
    if ((flags & gxCanvas::Argb32) || ((flags & gxCanvas::Texture) && (flags & gxCanvas::TexAlpha)))
        f = PixelFormat::argb8888();
    gxCanvas* c = cleared ? Arena::get().create<gxCanvas>(width, height, f, flags)
                          : Arena::get().create<gxCanvas>(width, height, f, flags, gxCanvas::Uncleared{});
    canvases_.toHandle(c);
    return c;
}

gxMovie* gxGraphics::openMovie(const std::string& file) {
    gxMovie* movie = gxMovie::open(this, file);
    if (movie) movies_.toHandle(movie);
    return movie;
}

void gxGraphics::closeMovie(gxMovie* movie) {
    if (!movies_.find(Arena::addr(movie))) return;
    movies_.remove(movie);
    Arena::get().destroy(movie);
}

gxFont* gxGraphics::loadFont(const std::string& name, int height, int style) {
    gxFont* font = gxFont::load(this, name, height, style);
    if (font) fonts_.toHandle(font);
    return font;
}

void gxGraphics::freeFont(gxFont* font) {
    if (!fonts_.find(Arena::addr(font))) return;
    fonts_.remove(font);
    if (font == defaultFont_) defaultFont_ = nullptr;
    Arena::get().destroy(font);
}

gxCanvas* gxGraphics::loadCanvas(const std::string& file, int flags) {
    if (isDdsName(file)) {
        DdsImage dds;
        if (!loadDdsFile(file, dds)) return nullptr;
        // No pixel format: the canvas carries the blocks for the 3D device.
        gxCanvas* c = Arena::get().create<gxCanvas>(dds.width, dds.height, PixelFormat(), flags);
        auto data = std::make_unique<gxCanvas::Compressed>();
        data->fourcc = dds.fourcc;
        data->levels = std::move(dds.levels);
        c->setCompressed(std::move(data));
        canvases_.toHandle(c);
        return c;
    }
    std::vector<uint8_t> bytes;
    DecodedImage image;
    if (!readImageFile(file, bytes) || !decodeImage(bytes, file, flags, image)) return nullptr;
    // The picture covers the whole canvas: no clear first.
    gxCanvas* c = newCanvas(image.width, image.height, flags, false);
    if (!c) return nullptr;
    // A large texture is often loaded long before it is shown (a game's help
    // and story pages), if ever. It has been decoded to know that it can be;
    // its store is written when first used, from the file's bytes kept until
    // then, so the memory is not touched for it before.
    constexpr size_t kDeferredBytes = size_t{1} << 20;
    bool defer = (flags & gxCanvas::Texture) && !(flags & gxCanvas::TexCubemap) &&
                 static_cast<size_t>(c->pitch()) * static_cast<size_t>(c->height()) >= kDeferredBytes;
    if (!defer) {
        copyStretched(*c, image);
        return c;
    }
    c->deferPixels([bytes = std::move(bytes), file, flags](gxCanvas& canvas) {
        DecodedImage again;
        if (decodeImage(bytes, file, flags, again) && again.width == canvas.width() &&
            again.height == canvas.height())
            copyStretched(canvas, again);
        else
            std::memset(canvas.pixels(), 0, static_cast<size_t>(canvas.pitch()) * canvas.height());
    });
    return c;
}

gxDevice3D* gxGraphics::createDevice3D() {
    if (device3D_) return nullptr;
    device3D_ = gxGLDevice3D::create(this, sdlWindow(window_), back_, windowed() ? front_ : nullptr,
                                     windowed() && !(flags_ & Scaled));
    return device3D_;
}

gxDevice3D* gxGraphics::adoptDevice3D(gxDevice3D* device) {
    if (device3D_) {
        delete device;
        return nullptr;
    }
    device3D_ = device;
    return device3D_;
}

void gxGraphics::freeDevice3D(gxDevice3D* device) {
    if (!device || device != device3D_) return;
    delete device3D_;
    device3D_ = nullptr;
}

void gxGraphics::freeCanvas(gxCanvas* canvas) {
    if (!canvases_.find(Arena::addr(canvas))) return;
    if (device3D_) device3D_->forgetCanvas(canvas);
    canvases_.remove(canvas);
    Arena::get().destroy(canvas);
}

gxCanvas* gxGraphics::verifyCanvas(uint32_t handle) const {
    if (handle == Arena::addr(front_)) return front_;
    if (handle == Arena::addr(back_)) return back_;
    return canvases_.find(handle);
}

}  // namespace vantor
