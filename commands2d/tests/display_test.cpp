// What the display shows: stored images of each kind of 2D drawing compared
// pixel for pixel, the real window under an X server against SaveBuffer of
// the front buffer (with Flip and, within the refresh period, without), and a
// new display freeing everything made on the old one.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/files.h"
#include "tests/output.h"
#include "tests/program.h"
#include "tests/xserver.h"

using namespace vantor::test;
namespace fs = std::filesystem;

namespace {

// A 24-bit bottom-up BMP as 0xRRGGBB pixels, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Picture readBmp(const std::string& bytes) {
    Picture p;
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return p;
    auto u32 = [&](size_t o) {
        return static_cast<uint32_t>(static_cast<uint8_t>(bytes[o]) | static_cast<uint8_t>(bytes[o + 1]) << 8 |
                                     static_cast<uint8_t>(bytes[o + 2]) << 16 |
                                     static_cast<uint32_t>(static_cast<uint8_t>(bytes[o + 3])) << 24);
    };
    uint32_t offset = u32(10);
    int w = static_cast<int>(u32(18)), h = static_cast<int>(u32(22));
    size_t pitch = (static_cast<size_t>(w) * 3 + 3) & ~size_t(3);
    if (w <= 0 || h <= 0 || offset + pitch * h > bytes.size()) return p;
    p.width = w;
    p.height = h;
    p.pixels.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint8_t*>(bytes.data() + offset + pitch * (h - 1 - y));
        for (int x = 0; x < w; ++x)
            p.pixels[static_cast<size_t>(y) * w + x] = row[x * 3] | row[x * 3 + 1] << 8 | row[x * 3 + 2] << 16;
    }
    return p;
}

fs::path scratchFolder(const char* name) {
    fs::path dir = fs::temp_directory_path() / (std::string("vantor-") + name + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Each scene is drawn by the program and saved with SaveBuffer; the file must
// equal the stored one byte for byte. VANTOR_UPDATE_GOLDENS=1 stores the new
// files instead (look at them before committing).
TEST(DisplayGoldens, EachKindOfDrawingIsPixelExact) {
    fs::path dir = scratchFolder("goldens");
    ProcessResult r = runModule("gfx_golden", {.cwd = dir.string()});
    ASSERT_TRUE(hasLine(r.err, "end")) << r.err;
    bool update = std::getenv("VANTOR_UPDATE_GOLDENS") != nullptr;
    for (const char* name : {"lines.bmp", "ovals.bmp", "rects.bmp", "text.bmp", "images.bmp"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(hasLine(r.err, std::string(name) + "1")) << r.err;
        std::string made = readFile((dir / name).string());
        fs::path stored = fs::path(VANTOR_GOLDEN_DIR) / name;
        if (update) {
            fs::copy_file(dir / name, stored, fs::copy_options::overwrite_existing);
            continue;
        }
        std::string want = readFile(stored.string());
        ASSERT_FALSE(want.empty()) << "no stored image " << stored;
        if (made == want) continue;
        Picture a = readBmp(made), b = readBmp(want);
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        int differing = 0, fx = -1, fy = -1;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                if (a.at(x, y) != b.at(x, y) && differing++ == 0) fx = x, fy = y;
        ADD_FAILURE() << differing << " pixels differ, first at (" << fx << ", " << fy << "); made file kept in "
                      << dir;
        return;
    }
    fs::remove_all(dir);
}

// The window's pixels as the X server holds them, 0xRRGGBB.
Picture grabWindow(Display* display, Window window, int width, int height) {
    Picture p;
    XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image) return p;
    p.width = width;
    p.height = height;
    p.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p.pixels[static_cast<size_t>(y) * width + x] = XGetPixel(image, x, y) & 0xFFFFFF;
    XDestroyImage(image);
    return p;
}

TEST(DisplayWindow, ScreenshotEqualsSavedFrontBufferAndShowsDrawingWithoutFlip) {
    XServer x;
    if (!x.ok) GTEST_SKIP() << "Xvfb could not be started";
    fs::path dir = scratchFolder("window");
    Picture saved, shown;
    long millisToShow = -1;
    std::thread looker([&] {
        std::string id = x.run("xdotool search --sync --onlyvisible --name 'shot probe'");
        Window window = std::strtoul(id.c_str(), nullptr, 10);
        for (int i = 0; i < 500 && !fs::exists(dir / "front.bmp"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Display* display = XOpenDisplay(x.display.c_str());
        if (display && window) {
            // Give the program a moment past its Flip, then compare.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            saved = readBmp(readFile((dir / "front.bmp").string()));
            shown = grabWindow(display, window, 200, 150);
            std::ofstream(dir / "step2").put('1');
            auto start = std::chrono::steady_clock::now();
            while (std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
                Picture now = grabWindow(display, window, 200, 150);
                if (now.width && now.at(160, 110) == 0xFF00FF) {
                    millisToShow = std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::steady_clock::now() - start)
                                       .count();
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        if (display) XCloseDisplay(display);
        std::ofstream(dir / "done").put('1');
    });
    ProcessResult r = runModule("gfx_window", {.env = {"DISPLAY=" + x.display, "SDL_VIDEODRIVER=x11"},
                                               .cwd = dir.string(),
                                               .timeoutMs = 40000});
    looker.join();
    EXPECT_TRUE(hasLine(r.err, "saved 1")) << r.err;
    ASSERT_EQ(saved.width, 200);
    ASSERT_EQ(shown.width, 200);
    int differing = 0;
    for (size_t i = 0; i < saved.pixels.size(); ++i) differing += saved.pixels[i] != shown.pixels[i];
    EXPECT_EQ(differing, 0) << "pixels of the window differ from SaveBuffer(FrontBuffer())";
    // The refresh period is 100 ms; a loaded machine may add to it.
    EXPECT_GE(millisToShow, 0) << "drawing on the front buffer never showed without Flip";
    EXPECT_LT(millisToShow, 1000);
    std::printf("front-buffer drawing showed after %ld ms\n", millisToShow);
    fs::remove_all(dir);
}

// Full screen on a real X server: the mode is set (the server may only scale
// or centre it), the back buffer flips to the front and gamma ramps are kept.
// Whether the monitor's ramps really change cannot be seen on a virtual server.
TEST(DisplayWindow, FullScreenOnAnXServer) {
    XServer x;
    if (!x.ok) GTEST_SKIP() << "Xvfb could not be started";
    ProcessResult r = runModule("gfx_fullscreen",
                                {.env = {"DISPLAY=" + x.display, "SDL_VIDEODRIVER=x11"}, .timeoutMs = 30000});
    EXPECT_TRUE(hasLines(r.err, {"depth 16", "front after flip FFF8FCF8", "gamma 77 77", "end"}));
}

TEST(DisplayLifecycle, NewDisplayFreesImagesFontsAndBuffers) {
    const std::pair<const char*, const char*> cases[] = {
        {"gfx_freed_image", "Image does not exist"},
        {"gfx_freed_font", "Font does not exist"},
        {"gfx_freed_buffer", "Buffer does not exist"},
    };
    for (auto [mod, message] : cases) {
        ProcessResult r = runModule(mod);
        EXPECT_TRUE(hasLines(r.err, {"used by images 1", "all given back 1"})) << mod;
        EXPECT_TRUE(stoppedWith(r.err, message)) << mod;
    }
    ProcessResult r = runModule("gfx_freed_endgraphics");
    EXPECT_TRUE(hasLine(r.err, "Image does not exist")) << r.err;
}

}  // namespace
