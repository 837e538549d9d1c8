// 2D drawing figures: how many 32x32 masked sprites fit in a 60 Hz frame at
// 800x600 (draw and present, no waiting), beside SDL's own GL renderer drawing
// the same sprite texture on the same machine; pixel-exact collision tests and
// text calls per second.
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "gx/canvas.h"
#include "gx/font.h"
#include "gx/graphics.h"

using namespace vantor;
using clk = std::chrono::steady_clock;

namespace {

double ms(clk::time_point t0) { return std::chrono::duration<double, std::milli>(clk::now() - t0).count(); }

// Median frame time over `frames` frames of `draw(n)` then `present()`.
template <class Draw, class Present>
double medianFrame(int n, int frames, Draw draw, Present present) {
    std::vector<double> t;
    for (int f = 0; f < frames; ++f) {
        auto t0 = clk::now();
        draw(n);
        present();
        t.push_back(ms(t0));
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// The largest count whose median frame stays within 16.7 ms (doubling, then halving the step).
template <class Frame>
int largestWithinFrame(Frame frame) {
    int lo = 0, hi = 64;
    while (frame(hi) <= 16.7 && hi < (1 << 20)) lo = hi, hi *= 2;
    while (hi - lo > std::max(lo / 50, 8)) {
        int mid = (lo + hi) / 2;
        (frame(mid) <= 16.7 ? lo : hi) = mid;
    }
    return lo;
}

}  // namespace

int main() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("no video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 800, 600, SDL_WINDOW_HIDDEN);
    gxGraphics g(nullptr, window, 800, 600, 0, gxGraphics::Windowed);
    gxCanvas* back = g.backCanvas();
    gxCanvas* sprite = g.createCanvas(32, 32, 0);
    sprite->setColor(0xffffcc00);
    sprite->oval(0, 0, 32, 32, true);
    uint32_t seed = 1;
    auto rnd = [&](int n) { return static_cast<int>((seed = seed * 1103515245u + 12345u) >> 8) % n; };

    int ours = largestWithinFrame([&](int n) {
        return medianFrame(n, 100, [&](int k) {
            back->cls();
            for (int i = 0; i < k; ++i) back->blit(rnd(800) - 16, rnd(600) - 16, sprite, 0, 0, 32, 32, false);
        }, [&] { g.flip(false); });
    });
    SDL_DestroyWindow(window);

    // SDL's GL renderer with the same sprite as a texture with alpha.
    int theirs = -1;
    SDL_Window* glWindow = SDL_CreateWindow("bench", 0, 0, 800, 600, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Renderer* r = glWindow ? SDL_CreateRenderer(glWindow, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (r) {
        SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 32, 32);
        std::vector<uint32_t> px(32 * 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                uint32_t p = sprite->getPixelFast(x, y);
                px[static_cast<size_t>(y) * 32 + x] = (p & 0xffffff) ? p | 0xff000000u : 0;
            }
        SDL_UpdateTexture(tex, nullptr, px.data(), 32 * 4);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        theirs = largestWithinFrame([&](int n) {
            return medianFrame(n, 100, [&](int k) {
                SDL_RenderClear(r);
                for (int i = 0; i < k; ++i) {
                    SDL_Rect d{rnd(800) - 16, rnd(600) - 16, 32, 32};
                    SDL_RenderCopy(r, tex, nullptr, &d);
                }
            }, [&] { SDL_RenderPresent(r); });
        });
    }

    std::printf("32x32 masked sprites per 16.7 ms frame at 800x600 (median of 100 frames)\n");
    std::printf("  canvas blits + present:       %d\n", ours);
    if (theirs >= 0) std::printf("  SDL GL renderer (RenderCopy): %d\n", theirs);

    // Pixel-exact collisions of two 64x64 images at varying offsets.
    gxGraphics g2(nullptr, nullptr, 200, 100, 0, gxGraphics::Windowed);
    gxCanvas* a = g2.createCanvas(64, 64, 0);
    gxCanvas* b = g2.createCanvas(64, 64, 0);
    a->setColor(0xffffffff), b->setColor(0xffffffff);
    a->oval(0, 0, 64, 64, false);
    b->oval(0, 0, 64, 64, false);
    auto t0 = clk::now();
    int hits = 0, tests = 0;
    while (ms(t0) < 500) {
        for (int i = 0; i < 1000; ++i, ++tests) hits += a->collide(0, 0, b, rnd(128) - 64, rnd(128) - 64, false);
    }
    std::printf("ImagesCollide of 64x64 images: %.2f M tests/s (%d%% hits)\n", tests / ms(t0) / 1000.0,
                tests ? hits * 100 / tests : 0);

    gxCanvas* front = g2.frontCanvas();
    front->setFont(g2.defaultFont());
    t0 = clk::now();
    int texts = 0;
    while (ms(t0) < 500) {
        for (int i = 0; i < 100; ++i, ++texts) front->text(rnd(150), rnd(90), "Hello, world");
    }
    std::printf("Text (12 characters, default font): %.0f k calls/s\n", texts / ms(t0));
    return 0;
}
