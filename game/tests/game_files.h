// What the game's tests share: the save file's fields, pixels of the
// pictures the game saves, and where the menu's plates and the board's
// cells are on the 800 x 600 screen.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/xserver.h"

namespace plinkwood::test {

// The 22 fields of the save file, in the file's order.
struct Save {
    float window = 0, user = 1;
    int level[6] = {101, 101, 101, 101, 101, 101};
    int world[6] = {1, 1, 1, 1, 1, 1};
    float snd = 0.5f, mus = 0.5f;
    int color[6] = {10, 53, 31, 15, 99, 83};

    std::string bytes() const {
        std::string out;
        auto put = [&out](const void* v) { out.append(static_cast<const char*>(v), 4); };
        put(&window);
        put(&user);
        for (int n = 0; n < 6; n++) put(&level[n]), put(&world[n]);
        put(&snd);
        put(&mus);
        for (int n = 0; n < 6; n++) put(&color[n]);
        return out;
    }
};

inline std::string readAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

inline void writeAll(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Field by field, so a failure names the field.
inline void expectSave(const std::string& actual, const Save& want) {
    ASSERT_EQ(actual.size(), 88u);
    std::string expected = want.bytes();
    static const char* names[22] = {"window", "user", "level1", "world1", "level2", "world2", "level3", "world3",
                                    "level4", "world4", "level5", "world5", "level6", "world6", "snd_volume",
                                    "mus_volume", "color1", "color2", "color3", "color4", "color5", "color6"};
    for (int i = 0; i < 22; i++) {
        uint32_t a, e;
        std::memcpy(&a, actual.data() + i * 4, 4);
        std::memcpy(&e, expected.data() + i * 4, 4);
        EXPECT_EQ(a, e) << names[i];
    }
}

// One pixel (r, g, b) of a 24-bit bottom-up BMP.
struct Rgb {
    int r = -1, g = -1, b = -1;
};
inline Rgb pixel(const std::string& bmp, int x, int y) {
    if (bmp.size() < 54) return {};
    int32_t offset, width, height;
    uint16_t bpp;
    std::memcpy(&offset, bmp.data() + 10, 4);
    std::memcpy(&width, bmp.data() + 18, 4);
    std::memcpy(&height, bmp.data() + 22, 4);
    std::memcpy(&bpp, bmp.data() + 28, 2);
    if (bpp != 24 || x >= width || y >= height) return {};
    size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
    size_t at = offset + stride * (height - 1 - y) + x * 3;
    if (at + 3 > bmp.size()) return {};
    auto u = [&](size_t i) { return static_cast<unsigned char>(bmp[i]); };
    return {u(at + 2), u(at + 1), u(at)};
}

// The current profile's name plate is lit orange (255, 166, 0) under the
// menu's light; the others are not.
inline bool orange(Rgb c) { return c.r > 200 && c.g > 120 && c.g < 190 && c.b < 60; }
// A point of profile n's plate on the 800 x 600 menu, left of its name.
inline int plateY(int n) { return 177 + 52 * (n - 1); }
constexpr int kPlateX = 624;

// opens a window instead of the full screen.
inline Save standingOn(int world, int level, float window = 0) {
    Save s;
    s.window = window;
    s.level[0] = level;
    s.world[0] = world;
    return s;
}

// The board view: the camera looks down at (4, -3) and shows 100.5 pixels
// a unit (height 6.928, zoom 1.74, 800 x 600). The screen point of the
// centre of cell (i, j).
inline int cellPx(int i) { return static_cast<int>(std::lround(400 + (0.32 * i + 0.16 - 4) * (400 / (6.928 / 1.74)))); }
inline int cellPy(int j) { return static_cast<int>(std::lround(300 - (-(0.32 * j + 0.16) + 3) * (400 / (6.928 / 1.74)))); }

inline int brightness(Rgb c) { return c.r + c.g + c.b; }

// A file's modification time in nanoseconds; -1 when it is not there.
inline int64_t mtimeNs(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return -1;
    return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// On the game's window `id`: Space until the menu's own save rewrites `save`
// (keys pressed while a wait screen still presents are flushed), then
// Escape held, which ends the game from the menu. `firstWrite` is the save
// file's time when the window was found (-1: no file yet).
struct MenuStart {
    int64_t firstWrite = -1;
    bool menuSaved = false;
};
inline MenuStart spaceToMenuThenEscape(const vantor::test::XServer& x, const std::string& id, const std::string& save) {
    MenuStart start;
    x.run("xdotool windowfocus " + id);
    start.firstWrite = mtimeNs(save);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
        x.run("xdotool key space sleep 0.4");
        if (mtimeNs(save) != start.firstWrite) {
            start.menuSaved = true;
            break;
        }
    }
    x.run("xdotool sleep 0.5 keydown Escape sleep 0.5 keyup Escape");
    return start;
}

}  // namespace plinkwood::test
