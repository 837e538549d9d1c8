// The game's pictures (data/content): every file the game loads is there
// under its exact name and decodes through the runtime's own loader, with
// power-of-two sides, the frames the game cuts from it, alpha of its own where
// the game draws it over something, black round what is added to the screen,
// the palette the colour bar shows, and the pointers' working points where the
// game puts them.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "gx/imagefile.h"

using namespace vantor;

namespace {

const std::string kContent = PLINKWOOD_CONTENT;

enum class Look {
    Opaque,   // drawn as it is
    Alpha,    // its own alpha channel: clear and solid parts
    OnBlack,  // added to what is under it: black round the light
    Page,     // a help page: its own alpha, solid in the middle
};

struct Picture {
    std::string name;
    int flags;  // as the game loads it
    Look look;
    int frameW = 0, frameH = 0, frames = 0;  // frames the game cuts from it
};

std::vector<Picture> gamePictures() {
    std::vector<Picture> p = {
        {"loading.png", 3, Look::Alpha},
        {"btns.png", 3, Look::Alpha},
        {"btn_menu.png", 3, Look::Alpha},
        {"heroes.png", 3, Look::Alpha},
        {"magic.png", 259, Look::Alpha},
        {"screen.png", 3, Look::Alpha},
        {"dwo.png", 3, Look::Alpha},
        {"fireworks.jpg", 3, Look::OnBlack, 128, 128, 8},
        {"flare.jpg", 3, Look::OnBlack},
        {"corona.jpg", 3, Look::OnBlack},
        {"get.jpg", 3, Look::OnBlack},
        {"cloud.png", 3, Look::Alpha},
        {"lightnin.png", 3, Look::Alpha},
        {"select.png", 3, Look::Alpha},
        {"cursor.png", 3, Look::Alpha},
        {"undo.png", 3, Look::Alpha},
        {"rotate.png", 3, Look::Alpha},
        {"pointman.png", 3, Look::Alpha},
        {"point.png", 11, Look::Alpha},
        {"win.png", 3, Look::Alpha},
        {"path.jpg", 3, Look::Opaque},
        {"loadfon.jpg", 1, Look::Opaque},
        {"splash.jpg", 1, Look::Opaque},
        {"sphere.jpg", 1, Look::Opaque},
        {"menu.jpg", 1, Look::Opaque},
    };
    for (const char* m : {"pause", "gameover", "welldone", "newgame", "change_scr", "nextlevel"})
        p.push_back({std::string(m) + ".png", 3, Look::Alpha});
    for (int n = 1; n <= 6; ++n) p.push_back({"ball" + std::to_string(n) + ".png", 3, Look::Opaque});
    // Help pages and comic pages the game shows (by overall level number).
    for (int n : {0, 1, 2, 3, 4, 17, 28, 31, 32, 33, 66, 67, 68, 71, 89, 91, 118, 123, 124, 125, 149, 150})
        p.push_back({"help" + std::to_string(n) + ".png", 3, Look::Page});
    for (int n : {1, 5, 21, 28, 31, 32, 47, 66, 67, 70, 90, 91, 111, 123}) {
        char name[32];
        std::snprintf(name, sizeof name, "comix%03d.jpg", n);
        p.push_back({name, 1, Look::Opaque});
    }
    for (int w = 1; w <= 4; ++w) {
        std::string d = "gfx" + std::to_string(w) + "/";
        p.push_back({d + "bgr.jpg", 1, Look::Opaque});
        for (const char* c : {"bounce1", "bounce2", "bounce3", "bounce_45"}) p.push_back({d + c + ".png", 51, Look::Alpha});
        for (const char* c : {"crash", "hole", "holeC", "teleport", "unknown", "kill_1", "enemy_4", "disable1",
                              "disable2", "disable3", "puff"})
            p.push_back({d + c + ".png", 3, Look::Alpha});
        p.push_back({d + "enemy_1.jpg", 3, Look::OnBlack});
        // Worlds 3 and 4 animate their enemies: five 32 x 32 frames.
        for (const char* c : {"enemy_2", "enemy_3", "kill_2", "kill_3"}) {
            if (w >= 3)
                p.push_back({d + c + ".png", 3, Look::Alpha, 32, 32, 5});
            else
                p.push_back({d + c + ".png", 3, Look::Alpha});
        }
    }
    return p;
}

bool powerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

uint32_t alpha(uint32_t argb) { return argb >> 24; }
uint32_t brightness(uint32_t argb) { return (((argb >> 16) & 255) + ((argb >> 8) & 255) + (argb & 255)) / 3; }

DecodedImage load(const std::string& name, int flags) {
    DecodedImage img;
    EXPECT_TRUE(loadImageFile(kContent + "/" + name, flags, img)) << name << " is missing or does not decode";
    return img;
}

uint32_t at(const DecodedImage& img, int x, int y) { return img.argb[static_cast<size_t>(y) * img.width + x]; }

// Opaque pixels' bounding box: x0, y0, x1, y1 (inclusive).
struct Box {
    int x0, y0, x1, y1;
};
Box solidBox(const DecodedImage& img) {
    Box b{img.width, img.height, -1, -1};
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (alpha(at(img, x, y)) >= 128) {
                b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
            }
    return b;
}

void checkLook(const Picture& p, const DecodedImage& img) {
    size_t clear = 0, solid = 0, ownAlpha = 0;
    for (uint32_t v : img.argb) {
        clear += alpha(v) == 0;
        solid += alpha(v) == 255;
        // A file without alpha would get its brightness as alpha.
        ownAlpha += alpha(v) != brightness(v);
    }
    switch (p.look) {
        case Look::Opaque:
            break;
        case Look::Alpha:
            EXPECT_GT(clear, 0u) << "nothing of it is transparent";
            EXPECT_GT(solid, 0u) << "nothing of it is solid";
            EXPECT_GT(ownAlpha, img.argb.size() / 100) << "its alpha is only its brightness";
            break;
        case Look::OnBlack:
            for (auto [x, y] : {std::pair{0, 0}, {img.width - 1, 0}, {0, img.height - 1}, {img.width - 1, img.height - 1}})
                EXPECT_LT(brightness(at(img, x, y)), 24u) << "corner " << x << "," << y << " shows when added";
            break;
        case Look::Page: {
            EXPECT_GT(ownAlpha, img.argb.size() / 2) << "its alpha is only its brightness";
            size_t middle = 0, middleSolid = 0;
            for (int y = img.height / 4; y < img.height * 3 / 4; ++y)
                for (int x = img.width / 4; x < img.width * 3 / 4; ++x, ++middle) middleSolid += alpha(at(img, x, y)) == 255;
            EXPECT_GT(middleSolid, middle * 95 / 100) << "the page is not solid in the middle";
            break;
        }
    }
}

void checkFrames(const Picture& p, const DecodedImage& img) {
    if (!p.frames) return;
    EXPECT_EQ(img.width % p.frameW, 0);
    EXPECT_EQ(img.height % p.frameH, 0);
    int across = img.width / p.frameW;
    ASSERT_GE(across * (img.height / p.frameH), p.frames) << "too few frames";
    for (int f = 0; f < p.frames; ++f) {
        int fx = f % across * p.frameW, fy = f / across * p.frameH;
        bool drawn = false;
        for (int y = fy; y < fy + p.frameH && !drawn; ++y)
            for (int x = fx; x < fx + p.frameW && !drawn; ++x) drawn = alpha(at(img, x, y)) > 0 && brightness(at(img, x, y)) > 8;
        EXPECT_TRUE(drawn) << "frame " << f << " is empty";
    }
}

TEST(ContentPictures, EveryPictureTheGameLoads) {
    for (const Picture& p : gamePictures()) {
        SCOPED_TRACE(p.name);
        DecodedImage img = load(p.name, p.flags);
        if (img.width == 0) continue;
        EXPECT_TRUE(powerOfTwo(img.width) && powerOfTwo(img.height)) << img.width << " x " << img.height;
        checkLook(p, img);
        checkFrames(p, img);
    }
}

// The atlases have the sizes the models' texture coordinates were made for
// (content/layout.py), something drawn in every region a part shows, and the
// hero strip's last band empty (the game scrolls to it to show nothing).
TEST(ContentPictures, AtlasesAsTheModelsMapThem) {
    struct Region {
        int l, t, r, b;
    };
    struct Case {
        const char* name;
        int w, h;
        std::vector<Region> drawn, empty;
    };
    const Case cases[] = {
        {"btns.png", 512, 256,
         {{0, 0, 128, 128}, {128, 0, 256, 128}, {256, 0, 384, 128}, {384, 0, 512, 128}, {0, 128, 128, 256},
          {128, 128, 256, 256}, {256, 128, 384, 256}, {384, 128, 512, 256}}, {}},
        {"btn_menu.png", 1024, 1024,
         {{0, 0, 384, 160}, {384, 0, 768, 160}, {768, 0, 1024, 128}, {768, 128, 1024, 256}, {0, 160, 256, 288},
          {256, 160, 512, 288}, {512, 160, 768, 288}, {0, 288, 320, 368}, {320, 288, 640, 368},
          {640, 288, 960, 368}, {0, 368, 320, 448}, {320, 368, 640, 448}, {640, 368, 960, 448},
          {960, 288, 1024, 352}, {0, 512, 256, 768}, {256, 512, 512, 768}, {512, 512, 768, 768},
          {768, 512, 1024, 768}, {0, 768, 256, 1024}, {256, 768, 512, 1024}}, {}},
        {"heroes.png", 256, 512,
         {{0, 0, 256, 64}, {0, 64, 256, 128}, {0, 128, 256, 192}, {0, 192, 256, 256}, {0, 256, 256, 320},
          {0, 320, 256, 384}, {0, 384, 64, 448}, {64, 384, 128, 448}, {128, 384, 192, 448}},
         {{0, 448, 256, 512}}},
        {"magic.png", 256, 64, {{0, 0, 256, 32}, {0, 32, 256, 48}, {0, 48, 256, 64}}, {}},
        {"screen.png", 256, 128, {{0, 0, 256, 64}, {0, 64, 256, 128}}, {}},
    };
    auto solidShare = [](const DecodedImage& img, const Region& g) {
        size_t solid = 0;
        for (int y = g.t; y < g.b; ++y)
            for (int x = g.l; x < g.r; ++x) solid += alpha(at(img, x, y)) > 0;
        return static_cast<double>(solid) / ((g.r - g.l) * (g.b - g.t));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage img = load(c.name, 3);
        ASSERT_EQ(img.width, c.w);
        ASSERT_EQ(img.height, c.h);
        for (const Region& g : c.drawn)
            EXPECT_GT(solidShare(img, g), 0.2) << "region " << g.l << "," << g.t << " is nearly empty";
        for (const Region& g : c.empty) EXPECT_EQ(solidShare(img, g), 0.0) << "region " << g.l << "," << g.t;
    }
}

// The ball colour c is the palette's pixel (c, 0); the menu's colour bar
// (band "color" of heroes.png, 256 wide) shows the same colours left to right.
TEST(ContentPictures, PaletteAndColourBarAgree) {
    std::FILE* f = std::fopen((kContent + "/color.bmp").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char head[30] = {};
    ASSERT_EQ(std::fread(head, 1, sizeof head, f), sizeof head);
    std::fclose(f);
    EXPECT_EQ(head[0], 'B');
    EXPECT_EQ(head[28] | head[29] << 8, 24) << "not a 24-bit BMP";

    DecodedImage palette = load("color.bmp", 0), heroes = load("heroes.png", 3);
    ASSERT_GE(palette.width, 100);
    ASSERT_EQ(heroes.width, 256);
    std::set<uint32_t> distinct;
    for (int c = 0; c < 100; ++c) distinct.insert(at(palette, c, 0));
    EXPECT_GE(distinct.size(), 90u) << "the palette repeats its colours";
    const int bandMiddle = 320 + 32;
    for (int c = 0; c < 100; ++c) {
        uint32_t want = at(palette, c, 0), got = at(heroes, (2 * c + 1) * 256 / 200, bandMiddle);
        for (int shift : {16, 8, 0}) {
            int a = (want >> shift) & 255, b = (got >> shift) & 255;
            EXPECT_NEAR(a, b, 40) << "colour " << c;
        }
    }
}

// Where the game puts its pointers: the cursor tile's top-left corner at the
// mouse; the tool markers a quarter cell right of and below it; the map's
// figure 0.1 left of and 0.17 above the point (the tile is 0.32 wide, so the
// point is at 81 % across, at the bottom).
TEST(ContentPictures, PointersPointWhereTheGamePutsThem) {
    enum Lies { Anywhere, BelowRight, Tip };
    struct Case {
        const char* name;
        double x, y;  // the working point, as a fraction of the picture
        Lies lies;    // where the drawing lies from it: the tool below and
                      // right of it; an arrow's tip nothing up or left of it
    };
    const Case cases[] = {
        {"cursor.png", 0.0, 0.0, Tip},
        {"undo.png", 0.25, 0.25, BelowRight},
        {"rotate.png", 0.25, 0.25, BelowRight},
        {"pointman.png", 0.81, 1.0, Anywhere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage img = load(c.name, 3);
        if (img.width == 0) continue;
        int px = static_cast<int>(c.x * (img.width - 1)), py = static_cast<int>(c.y * (img.height - 1));
        int reach = img.width / 16;
        bool near = false;
        for (int y = std::max(py - reach, 0); y <= std::min(py + reach, img.height - 1); ++y)
            for (int x = std::max(px - reach, 0); x <= std::min(px + reach, img.width - 1); ++x)
                near = near || alpha(at(img, x, y)) >= 128;
        EXPECT_TRUE(near) << "nothing drawn at the working point";
        Box b = solidBox(img);
        if (c.lies == Tip) {
            EXPECT_GE(b.x0, px - reach);
            EXPECT_GE(b.y0, py - reach);
        } else if (c.lies == BelowRight) {
            EXPECT_GT((b.x0 + b.x1) / 2, px);
            EXPECT_GT((b.y0 + b.y1) / 2, py);
        }
    }
}

}  // namespace
