// Textures on a headless display: the image cache and its live count, the
// filters, the texture path, animation strips, cube maps, blank textures and
// the texture transform. Test images are written as BMP files in a private
// folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine3d/texture.h"
#include "engine3d/texture_filters.h"
#include "gx/canvas.h"
#include "gx/graphics.h"
#include "gx/imagefile.h"

using namespace vantor;

namespace {

// A distinct opaque colour per 64-pixel cell, so cut frames can be told apart.
uint32_t cellColor(int x, int y) {
    return 0xff000000u | static_cast<uint32_t>((x / 64) * 40 + 20) << 16 | static_cast<uint32_t>((y / 64) * 40 + 20) << 8 |
           0x33u;
}

std::string lowercase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

class TextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vantor-texture-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        resetTextureFilters();
        setTexturePath("");
        baseline_ = activeTextures();
    }
    void TearDown() override {
        for (Texture* t : textures_) t->release();
        EXPECT_EQ(activeTextures(), baseline_) << "image records left alive";
        TextureImage::clearCache();
        setTexturePath("");
        resetTextureFilters();
        std::filesystem::remove_all(dir_);
    }

    // Writes a BMP of the given size; returns its path.
    std::string image(const std::string& name, int w, int h,
                      const std::function<uint32_t(int, int)>& color = cellColor) {
        gxCanvas* c = graphics_.createCanvas(w, h, gxCanvas::Argb32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) c->setPixel(x, y, color(x, y));
        std::string path = dir_ + "/" + name;
        EXPECT_TRUE(saveCanvas(*c, path));
        graphics_.freeCanvas(c);
        return path;
    }
    // Keeps a texture for release at the end; passes null through.
    Texture* keep(Texture* t) {
        if (t) textures_.push_back(t);
        return t;
    }

    gxGraphics graphics_{nullptr, nullptr, 64, 64, 0, gxGraphics::Windowed};
    std::string dir_;
    int baseline_ = 0;
    std::vector<Texture*> textures_;
};

TEST_F(TextureTest, LoadingTheSameFileTwiceSharesOneImage) {
    std::string file = image("Brick.bmp", 8, 8);
    Texture* a = keep(Texture::load(&graphics_, file, 1));
    Texture* b = keep(Texture::load(&graphics_, file, 1));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->image(), b->image());
    EXPECT_EQ(a->frame(0), b->frame(0));
    EXPECT_EQ(activeTextures(), baseline_ + 1);
    // Another spelling of the same file finds the same record.
    std::string upper = dir_ + "/sub/../BRICK.BMP";
    std::filesystem::create_directory(dir_ + "/sub");
    EXPECT_EQ(keep(Texture::load(&graphics_, upper, 1))->image(), a->image());
    // Other flags are another record.
    Texture* masked = keep(Texture::load(&graphics_, file, 4));
    EXPECT_NE(masked->image(), a->image());
    EXPECT_EQ(activeTextures(), baseline_ + 2);
    // The name is the lowercased full path.
    EXPECT_EQ(a->name(), lowercase(dir_ + "/brick.bmp"));
    // Settings belong to each handle, not to the shared image.
    a->setBlend(TexBlendAdd);
    EXPECT_EQ(b->blend(), TexBlendMultiply);
}

TEST_F(TextureTest, ImagesLiveUntilTheirLastTextureGoes) {
    std::string file = image("a.bmp", 4, 4);
    Texture* a = Texture::load(&graphics_, file, 1);
    Texture* b = Texture::load(&graphics_, file, 1);
    a->release();
    EXPECT_EQ(activeTextures(), baseline_ + 1);
    b->release();
    EXPECT_EQ(activeTextures(), baseline_);
    // Released images leave the cache: the next load makes a new record.
    keep(Texture::load(&graphics_, file, 1));
    EXPECT_EQ(activeTextures(), baseline_ + 1);
}

TEST_F(TextureTest, AFileThatCannotBeLoadedGivesNothing) {
    EXPECT_EQ(Texture::load(&graphics_, dir_ + "/missing.png", 1), nullptr);
    EXPECT_EQ(Texture::loadAnim(&graphics_, dir_ + "/missing.png", 1, 8, 8, 0, 2), nullptr);
    EXPECT_EQ(activeTextures(), baseline_);
}

TEST_F(TextureTest, FiltersAddFlagsByName) {
    std::string stone = image("stone.bmp", 4, 4), grass = image("Grass.bmp", 4, 4);
    // The default filter gives colour and mipmaps to everything.
    Texture* plain = keep(Texture::load(&graphics_, stone, 0));
    EXPECT_EQ(plain->image()->flags(), 9);
    EXPECT_EQ(plain->canvasFlags() & 0x1ffff, 0x10009);

    Texture* before = keep(Texture::load(&graphics_, grass, 0));
    addTextureFilter("GRASS", 4);  // capitals match: the text is lowercased
    Texture* after = keep(Texture::load(&graphics_, grass, 0));
    EXPECT_FALSE(before->masked());
    EXPECT_TRUE(after->masked());
    EXPECT_EQ(after->image()->flags(), 13);
    EXPECT_FALSE(keep(Texture::load(&graphics_, stone, 0))->masked());

    clearTextureFilters();
    EXPECT_EQ(keep(Texture::load(&graphics_, stone, 0))->image()->flags(), 0);
}

TEST_F(TextureTest, TheTexturePathIsTriedFirstWithTheBareFileName) {
    std::filesystem::create_directory(dir_ + "/models");
    image("models/skin.bmp", 4, 4);
    std::string elsewhere = image("skin_elsewhere.bmp", 4, 4);
    // The path is lowercased like the model's directory; the file system
    // layer finds the folder whatever its letter case.
    setTexturePath(lowercase(dir_) + "/models/");
    // The model names its texture with a directory that does not exist.
    Texture* t = keep(Texture::load(&graphics_, "c:\\art\\SKIN.BMP", 1));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name(), lowercase(dir_) + "/models/skin.bmp");
    // Not beside the model: the ordinary name is used.
    Texture* u = keep(Texture::load(&graphics_, elsewhere, 1));
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->name(), lowercase(elsewhere));
    EXPECT_EQ(activeTextures(), baseline_ + 2);
}

TEST_F(TextureTest, ALeadingDotFolderIsDropped) {
    image("dot.bmp", 4, 4);
    std::string cwd = std::filesystem::current_path();
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    Texture* a = keep(Texture::load(&graphics_, ".\\dot.bmp", 1));
    Texture* b = keep(Texture::load(&graphics_, "dot.bmp", 1));
    ASSERT_EQ(chdir(cwd.c_str()), 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->image(), b->image());
}

TEST_F(TextureTest, AnimationStripsAreCutRowByRow) {
    struct Case {
        int w, h, first, count;
        std::vector<std::pair<int, int>> cells;  // expected source cell of each frame
    };
    std::string strip = image("strip.bmp", 256, 64);
    std::string grid = image("grid.bmp", 128, 128);
    const std::pair<std::string, Case> cases[] = {
        {strip, {64, 64, 0, 4, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}}},
        {strip, {64, 64, 2, 2, {{2, 0}, {3, 0}}}},
        {strip, {64, 64, 0, 5, {}}},  // five frames do not fit
        {grid, {64, 64, 1, 3, {{1, 0}, {0, 1}, {1, 1}}}},
        {grid, {64, 64, 3, 2, {}}},
    };
    for (const auto& [file, c] : cases) {
        Texture* t = keep(Texture::loadAnim(&graphics_, file, 1, c.w, c.h, c.first, c.count));
        SCOPED_TRACE(file + " first " + std::to_string(c.first) + " count " + std::to_string(c.count));
        if (c.cells.empty()) {
            EXPECT_EQ(t, nullptr);
            continue;
        }
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->frameCount(), c.count);
        EXPECT_EQ(t->width(), c.w);
        for (int i = 0; i < c.count; ++i) {
            gxCanvas* f = t->frame(i);
            EXPECT_EQ(f->getPixel(0, 0) | 0xff000000u, cellColor(c.cells[i].first * 64, c.cells[i].second * 64)) << i;
            EXPECT_EQ(f->getPixel(63, 63) | 0xff000000u, cellColor(c.cells[i].first * 64, c.cells[i].second * 64)) << i;
        }
    }
    // The same file with another frame layout is another record.
    Texture* four = keep(Texture::loadAnim(&graphics_, strip, 1, 64, 64, 0, 4));
    Texture* two = keep(Texture::loadAnim(&graphics_, strip, 1, 64, 64, 2, 2));
    Texture* again = keep(Texture::loadAnim(&graphics_, strip, 1, 64, 64, 0, 4));
    EXPECT_NE(four->image(), two->image());
    EXPECT_EQ(four->image(), again->image());
}

TEST_F(TextureTest, CubeMapsAreCutIntoSixFaces) {
    std::string good = image("sky.bmp", 600, 100, [](int x, int) { return 0xff000000u | static_cast<uint32_t>(x / 100 * 30); });
    std::string bad = image("sky5.bmp", 500, 100);
    EXPECT_EQ(Texture::load(&graphics_, bad, 128), nullptr);

    Texture* t = keep(Texture::load(&graphics_, good, 128 + 1));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 100);
    EXPECT_EQ(t->height(), 100);
    EXPECT_TRUE(t->canvasFlags() & gxCanvas::TexCubemap);
    gxCanvas* cube = t->buffer(0);
    ASSERT_TRUE(cube->isCubeMap());
    // Face 1 is left selected; drawing reaches the selected face.
    EXPECT_EQ(cube->cubeFace(), 1);
    for (int i = 0; i < 6; ++i) {
        t->setCubeFace(i);
        EXPECT_EQ(cube->getPixel(50, 50) & 0xff, static_cast<uint32_t>(i * 30)) << i;
    }
    t->setCubeFace(4);
    EXPECT_EQ(cube->cubeFace(), 4);
    t->setCubeMode(2);
    EXPECT_EQ(t->image()->cubeMode(), 2);
}

TEST_F(TextureTest, CreateTextureMakesBlankUncachedFrames) {
    Texture* t = keep(Texture::create(&graphics_, 32, 16, 0, 3));
    EXPECT_EQ(activeTextures(), baseline_ + 1);
    EXPECT_EQ(t->frameCount(), 3);
    EXPECT_EQ(t->width(), 32);
    EXPECT_EQ(t->height(), 16);
    EXPECT_EQ(t->name(), "");
    // Not filtered: flags 0 stay 0 apart from the texture-canvas bit.
    EXPECT_EQ(t->canvasFlags() & 0x1ffff, 0x10000);
    EXPECT_NE(t->buffer(2), nullptr);
    EXPECT_EQ(t->buffer(3), nullptr);
    EXPECT_EQ(t->buffer(-1), nullptr);

    struct Case {
        int flags;
        int canvasFlags;
        bool hasAlpha, masked;
    };
    const Case cases[] = {
        {2, 0x10002, true, false},
        {4, 0x10007, false, true},  // masked canvases get colour and alpha
        {6, 0x10007, false, true},
        {1 | 8 | 16, 0x10019, false, false},
    };
    for (const Case& c : cases) {
        Texture* x = keep(Texture::create(&graphics_, 4, 4, c.flags, 1));
        EXPECT_EQ(x->canvasFlags() & 0x1ffff, c.canvasFlags) << c.flags;
        EXPECT_EQ(x->hasAlpha(), c.hasAlpha) << c.flags;
        EXPECT_EQ(x->masked(), c.masked) << c.flags;
    }
    // Two blank textures of one size are still two images.
    keep(Texture::create(&graphics_, 32, 16, 0, 3));
    EXPECT_EQ(activeTextures(), baseline_ + 2 + 4);
}

TEST_F(TextureTest, TextureTransform) {
    Texture* t = keep(Texture::create(&graphics_, 4, 4, 0, 1));
    EXPECT_EQ(t->transform(), nullptr);
    // Applies to the row vector (u, v, 1).
    auto apply = [&](float u, float v) {
        const Matrix& m = t->transform()->m;
        return std::pair<float, float>{u * m.i.x + v * m.j.x + m.k.x, u * m.i.y + v * m.j.y + m.k.y};
    };
    t->setScale(2, 2);
    auto [u, v] = apply(1, 0.5f);
    EXPECT_FLOAT_EQ(u, 0.5f);
    EXPECT_FLOAT_EQ(v, 0.25f);

    t->setPosition(0.25f, -1);
    std::tie(u, v) = apply(1, 0.5f);
    EXPECT_FLOAT_EQ(u, 0.25f);
    EXPECT_FLOAT_EQ(v, 1.25f);

    t->setScale(1, 1);
    t->setPosition(0, 0);
    t->setRotation(90);  // stored as -90 degrees
    std::tie(u, v) = apply(1, 0);
    EXPECT_NEAR(u, 0, 1e-6f);
    EXPECT_NEAR(v, 1, 1e-6f);
    EXPECT_EQ(t->transform()->t, Vector());
}

}  // namespace
