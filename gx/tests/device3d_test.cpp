// The 3D device through real GL (llvmpipe): pixels of the back canvas after
// rendering, probed at chosen points, for winding and culling, depth modes,
// blends, texture operations, alpha test, fog, lights, extra passes, clears,
// 2D drawing over the render, and the state caches. Each test runs twice: on
// the offscreen driver, where the device renders into a framebuffer object,
// and in a window on a private X server, where it renders into the window's
// own back buffer. Last, the recording device, which needs no window.
#include <FreeImage.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/debugger.h"
#include "gx/device3d.h"
#include "gx/gl/gl_device.h"
#include "gx/graphics.h"
#include "gx/gxruntime.h"
#include "gx/null/null_device.h"
#include "tests/xserver.h"

using namespace vantor;

namespace {

constexpr int kSize = 64;

// The video driver a test runs on.
enum class Driver { Offscreen, X11 };

class Device3DTest : public ::testing::TestWithParam<Driver> {
protected:
    void SetUp() override {
        if (GetParam() == Driver::X11) {
            x = std::make_unique<test::XServer>();
            ASSERT_TRUE(x->ok) << "no Xvfb";
            setenv("DISPLAY", x->display.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
        }
        rt = gxRuntime::openRuntime(nullptr, "", nullptr);
        ASSERT_NE(rt, nullptr);
        g = rt->openGraphics(kSize, kSize, 32, 0, gxGraphics::Windowed);
        ASSERT_NE(g, nullptr);
        dev = static_cast<gxGLDevice3D*>(g->createDevice3D());
        ASSERT_NE(dev, nullptr) << "no GL device";
        // x and y from -1 to 1 fill the viewport; depth runs 0 to 100.
        dev->setOrthoProj(0, 100, 2, 2);
        float black[3] = {0, 0, 0};
        dev->setAmbient(black);
        mesh = dev->createMesh(64, 64);
    }
    void TearDown() override {
        if (rt) gxRuntime::closeRuntime(rt);
        if (x) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }

    // A quad over the screen rectangle (x0, y0)-(x1, y1) in -1..1 units at
    // depth z, facing the camera (clockwise on the screen), in the mesh at
    // vertex 4 * slot; its indices count from its own first vertex.
    void quad(int slot, float x0, float y0, float x1, float y1, float z, uint32_t argb = 0xFFFFFFFF,
              bool clockwise = true) {
        mesh->lock(false);
        gxVertex* v = mesh->vertices() + slot * 4;
        float xs[4] = {x0, x0, x1, x1}, ys[4] = {y0, y1, y1, y0}, us[4] = {0, 0, 1, 1}, vs[4] = {1, 0, 0, 1};
        for (int i = 0; i < 4; ++i) v[i] = gxVertex{xs[i], ys[i], z, 0, 0, -1, argb, us[i], vs[i], us[i], vs[i]};
        uint16_t* t = mesh->indices() + slot * 6;
        uint16_t cw[6] = {0, 1, 2, 0, 2, 3}, ccw[6] = {0, 2, 1, 0, 3, 2};
        for (int i = 0; i < 6; ++i) t[i] = clockwise ? cw[i] : ccw[i];
        mesh->unlock();
    }
    void draw(int slot) { dev->render(mesh, slot * 4, 4, slot * 2, 2); }
    void frame(const float rgb[3]) {
        ASSERT_TRUE(dev->begin(lights));
        dev->clear(rgb, 1, 1, true, true);
    }
    uint32_t pixel(int x, int y) { return g->backCanvas()->getPixel(x, y) & 0xFFFFFF; }
    // A frame that draws slot 0 full bright with `tex` on stage 0.
    void drawTextured(gxCanvas* tex) {
        frame(black_);
        gxRenderState rs = fullBright();
        rs.layers[0].canvas = tex;
        rs.layers[0].blend = TexBlendMultiply;
        dev->setRenderState(rs);
        draw(0);
        dev->end();
    }

    gxRenderState fullBright(float r = 1, float gr = 1, float b = 1) {
        gxRenderState rs;
        rs.color[0] = r, rs.color[1] = gr, rs.color[2] = b;
        rs.fx = FxFullBright;
        return rs;
    }
    // A texture of w x h blocks of 4 x 4 texels each, so that filtering at
    // the probed points mixes only texels of one colour.
    gxCanvas* texture(std::vector<uint32_t> argb, int w, int h, int flags) {
        gxCanvas* c = g->createCanvas(w * 4, h * 4, gxCanvas::Texture | flags);
        for (int y = 0; y < h * 4; ++y)
            for (int x = 0; x < w * 4; ++x) c->setPixel(x, y, argb[static_cast<size_t>(y / 4) * w + x / 4]);
        return c;
    }

    std::unique_ptr<test::XServer> x;
    gxRuntime* rt = nullptr;
    gxGraphics* g = nullptr;
    gxGLDevice3D* dev = nullptr;
    gxMesh* mesh = nullptr;
    std::vector<gxLight*> lights;
    const float black_[3] = {0, 0, 0};
};

// Each channel within `tolerance` of the expected value.
::testing::AssertionResult near(uint32_t got, uint32_t want, int tolerance = 2) {
    for (int shift = 0; shift < 24; shift += 8) {
        int a = (got >> shift) & 255, b = (want >> shift) & 255;
        if (std::abs(a - b) > tolerance)
            return ::testing::AssertionFailure() << std::hex << "got " << got << ", want " << want;
    }
    return ::testing::AssertionSuccess();
}

TEST_P(Device3DTest, ClearsTheViewportOnlyAndRendersIntoTheBackBuffer) {
    float red[3] = {1, 0, 0}, green[3] = {0, 1, 0};
    frame(red);
    dev->setViewport(16, 8, 32, 16);
    dev->clear(green, 1, 1, true, true);
    dev->end();
    EXPECT_EQ(pixel(0, 0), 0xFF0000u);
    EXPECT_EQ(pixel(16, 8), 0x00FF00u);
    EXPECT_EQ(pixel(47, 23), 0x00FF00u);
    EXPECT_EQ(pixel(48, 23), 0xFF0000u);
    EXPECT_EQ(pixel(16, 24), 0xFF0000u);
}

TEST_P(Device3DTest, ClockwiseFacesAreDrawnAndCulledByTheModes) {
    quad(0, -1, -1, 0, 1, 50, 0xFFFFFFFF, true);   // left half, clockwise
    quad(1, 0, -1, 1, 1, 50, 0xFFFFFFFF, false);   // right half, counter-clockwise
    struct Case {
        int fx;
        bool flipped;
        uint32_t left, right;
    };
    const Case cases[] = {
        {FxFullBright, false, 0xFFFFFF, 0x000000},
        {FxFullBright, true, 0x000000, 0xFFFFFF},
        {FxFullBright | FxNoCull, false, 0xFFFFFF, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        frame(black_);
        dev->setFlippedTris(c.flipped);
        gxRenderState rs = fullBright();
        rs.fx = c.fx;
        dev->setRenderState(rs);
        draw(0);
        draw(1);
        dev->end();
        EXPECT_EQ(pixel(16, 32), c.left) << "fx " << c.fx << " flipped " << c.flipped;
        EXPECT_EQ(pixel(48, 32), c.right) << "fx " << c.fx << " flipped " << c.flipped;
    }
}

TEST_P(Device3DTest, DepthModes) {
    quad(0, -1, -1, 1, 1, 20);  // near, drawn red
    quad(1, -1, -1, 1, 1, 60);  // far, drawn green
    struct Case {
        int zMode;
        uint32_t want;
    };
    // Near first, then far: with depth testing the near one stays; z mode 2
    // tests but does not write, so the far one is drawn over; 1 does neither.
    const Case cases[] = {{0, 0xFF0000}, {2, 0x00FF00}, {1, 0x00FF00}};
    for (const Case& c : cases) {
        frame(black_);
        dev->setZMode(c.zMode);
        dev->setRenderState(fullBright(1, 0, 0));
        draw(0);
        dev->setRenderState(fullBright(0, 1, 0));
        draw(1);
        dev->end();
        EXPECT_EQ(pixel(32, 32), c.want) << "z mode " << c.zMode;
    }
    // Far first, then near, z mode 2: the far one wrote nothing, the near one wins.
    frame(black_);
    dev->setZMode(0);
    dev->setRenderState(fullBright(0, 1, 0));
    draw(1);
    dev->setRenderState(fullBright(1, 0, 0));
    draw(0);
    dev->end();
    EXPECT_EQ(pixel(32, 32), 0xFF0000u);
}

TEST_P(Device3DTest, SurfaceBlends) {
    quad(0, -1, -1, 1, 1, 50);
    float grey[3] = {0.5f, 0.5f, 1.0f};
    struct Case {
        int blend;
        float alpha;
        uint32_t want;
    };
    // Over (128, 128, 255): white at alpha 0.5 mixes, multiply keeps the
    // background times the colour, add saturates.
    const Case cases[] = {
        {BlendNone, 0.5f, 0x4080C0},  // no blending: the colour as it is
        {BlendAlpha, 0.5f, 0x6080E0},
        {BlendMultiply, 1.0f, 0x2040BF},
        {BlendAdd, 0.5f, 0xA0C0FF},
    };
    for (const Case& c : cases) {
        frame(grey);
        gxRenderState rs = fullBright(0.25f, 0.5f, 0.75f);
        rs.alpha = c.alpha;
        rs.blend = c.blend;
        dev->setRenderState(rs);
        draw(0);
        dev->end();
        EXPECT_TRUE(near(pixel(32, 32), c.want, 3)) << "blend " << c.blend;
    }
}

TEST_P(Device3DTest, TextureOperations) {
    quad(0, -1, -1, 1, 1, 50);
    // Four texels: the quad's quarter centres sample them exactly.
    gxCanvas* tex = texture({0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF808080}, 2, 2, gxCanvas::TexColor);
    gxCanvas* second = texture({0xFF202020, 0xFF202020, 0xFF202020, 0xFF202020}, 2, 2, gxCanvas::TexColor);
    struct Case {
        int blend;
        uint32_t topLeft, topRight, bottomRight;
    };
    // The surface colour is (0.5, 0.5, 0.5); the second layer adds 0x20.
    const Case cases[] = {
        {TexBlendMultiply, 0x000080, 0x008000, 0x404040},
        {TexBlendAdd, 0x8080FF, 0x80FF80, 0xFFFFFF},
        {TexBlendMultiply2, 0x0000FF, 0x00FF00, 0x808080},
    };
    for (const Case& c : cases) {
        frame(black_);
        gxRenderState rs = fullBright(0.5f, 0.5f, 0.5f);
        rs.layers[0].canvas = tex;
        rs.layers[0].blend = c.blend;
        dev->setRenderState(rs);
        draw(0);
        dev->end();
        EXPECT_TRUE(near(pixel(16, 16), c.topLeft)) << "blend " << c.blend;
        EXPECT_TRUE(near(pixel(48, 16), c.topRight)) << "blend " << c.blend;
        EXPECT_TRUE(near(pixel(48, 48), c.bottomRight)) << "blend " << c.blend;
    }
    // Two layers on two stages, then the same with one stage: the second
    // layer is an extra pass and the triangles count twice.
    for (bool multi : {true, false}) {
        dev->setHWMultiTex(multi);
        int before = dev->trianglesRendered();
        frame(black_);
        gxRenderState rs = fullBright(0.5f, 0.5f, 0.5f);
        rs.layers[0].canvas = tex;
        rs.layers[0].blend = TexBlendMultiply;
        rs.layers[3].canvas = second;
        rs.layers[3].blend = TexBlendAdd;
        dev->setRenderState(rs);
        draw(0);
        dev->end();
        EXPECT_TRUE(near(pixel(16, 16), 0x2020A0)) << "multitexture " << multi;
        EXPECT_EQ(dev->trianglesRendered() - before, multi ? 2 : 4);
    }
    dev->setHWMultiTex(true);
    // A texture drawn into after it was used is sent again.
    tex->setColor(0xFFFFFFFF);
    tex->rect(0, 0, 4, 4, true);
    drawTextured(tex);
    EXPECT_TRUE(near(pixel(16, 16), 0xFFFFFF));
}

// Each texel of a smaller mipmap level is the mean of the 2 x 2 texels above
// it (of 2 where the level is one texel high), per channel and rounded down:
// a pattern of 1s and 2s means 1 at every level below the first, where a
// rounding mean would give 2. Drawn four times smaller than it is, the
// texture shows level 2 only.
TEST_P(Device3DTest, MipmapLevelsAreTheMeansOfTheLevelAboveRoundedDown) {
    quad(0, -1, -1, 1, 1, 50);
    struct Case {
        int w, h;
    };
    for (const Case& c : {Case{4 * kSize, 4 * kSize}, Case{4 * kSize, 1}}) {
        gxCanvas* tex = g->createCanvas(c.w, c.h, gxCanvas::Texture | gxCanvas::TexColor | gxCanvas::TexMipmap);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) tex->setPixel(x, y, (x | y) & 1 ? 0xFF020202 : 0xFF010101);
        drawTextured(tex);
        EXPECT_TRUE(near(pixel(kSize / 2, kSize / 2), 0x010101, 0)) << c.w << "x" << c.h;
        g->freeCanvas(tex);
    }
}

TEST_P(Device3DTest, CubeMapFacesByGeneratedCoordinates) {
    quad(0, -1, -1, 1, 1, 50);
    // Face n is coloured 0x10 * (n + 1) in blue.
    gxCanvas* cube = g->createCanvas(8, 8, gxCanvas::Texture | gxCanvas::TexColor | gxCanvas::TexCubemap);
    ASSERT_TRUE(cube->isCubeMap());
    EXPECT_EQ(cube->cubeFace(), 1);
    for (int face = 0; face < 6; ++face) {
        cube->setCubeFace(face);
        cube->setColor(0xFF000000u | static_cast<uint32_t>(0x10 * (face + 1)));
        cube->rect(0, 0, 8, 8, true);
    }
    cube->setCubeFace(1);
    struct Case {
        int mode;
        int face;
    };
    // The quad faces -z: its normal and the reflected view ray look up the
    // -Z face (3); its position, straight ahead, the +Z face (1).
    const Case cases[] = {{2, 3}, {1, 3}, {3, 1}, {2 + 4, 3}};
    for (const Case& c : cases) {
        cube->setCubeMode(c.mode);
        drawTextured(cube);
        EXPECT_TRUE(near(pixel(32, 32), static_cast<uint32_t>(0x10 * (c.face + 1)))) << "cube mode " << c.mode;
    }
}

TEST_P(Device3DTest, AlphaTestDropsMaskedTexels) {
    quad(0, -1, -1, 1, 1, 50);
    // Masked texels carry alpha 0; the left column is opaque.
    gxCanvas* tex = texture({0xFFFF0000, 0x00000000, 0xFFFF0000, 0x00000000}, 2, 2,
                            gxCanvas::TexColor | gxCanvas::TexAlpha | gxCanvas::TexMask);
    float blue[3] = {0, 0, 1};
    frame(blue);
    gxRenderState rs = fullBright();
    rs.fx |= FxAlphaTest;
    rs.layers[0].canvas = tex;
    rs.layers[0].blend = TexBlendMultiply;
    dev->setRenderState(rs);
    draw(0);
    dev->end();
    EXPECT_EQ(pixel(16, 32), 0xFF0000u);
    EXPECT_EQ(pixel(48, 32), 0x0000FFu);
}

TEST_P(Device3DTest, LargePicturesNotDrawnForAWhileAreLetGoAndComeBack) {
    quad(0, -1, -1, 1, 1, 50);
    const int side = 256;  // 1024 x 1024 texels, 4 MiB: large enough to be let go
    gxCanvas* big = texture(std::vector<uint32_t>(side * side, 0xFF00FF00), side, side, gxCanvas::TexColor);
    gxCanvas* small = texture({0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000}, 2, 2, gxCanvas::TexColor);
    drawTextured(big);
    drawTextured(small);
    EXPECT_EQ(dev->residentTextures(), 2u);
    // Frames that draw only the small picture: the large one goes, the small stays.
    for (int f = 0; f < gxGLDevice3D::kIdleFrames + 64; ++f) {
        ASSERT_TRUE(dev->begin(lights));
        dev->end();
        if (f == gxGLDevice3D::kIdleFrames - 64) {
            EXPECT_EQ(dev->residentTextures(), 2u) << "let go too early";
        }
    }
    EXPECT_EQ(dev->residentTextures(), 1u);
    drawTextured(big);
    EXPECT_EQ(pixel(32, 32), 0x00FF00u);
    EXPECT_EQ(dev->residentTextures(), 2u);
}

// A large texture's pixels are written when first used, from the file's
// bytes kept since it was loaded: drawn, or read in 2D, it shows the picture
// even after the file is gone, and a file that cannot be decoded still gives
// no canvas at all.
TEST_P(Device3DTest, LargeLoadedTexturesShowTheirPictureWhenFirstUsed) {
    quad(0, -1, -1, 1, 1, 50);
    FreeImage_Initialise(FALSE);
    const std::string path = ::testing::TempDir() + "big_" + std::to_string(getpid()) + ".png";
    FIBITMAP* bmp = FreeImage_Allocate(1024, 1024, 24);
    for (unsigned y = 0; y < 1024; ++y) {
        BYTE* row = FreeImage_GetScanLine(bmp, y);
        for (unsigned x = 0; x < 1024; ++x) {
            row[x * 3 + FI_RGBA_RED] = 0x20, row[x * 3 + FI_RGBA_GREEN] = 0xC0, row[x * 3 + FI_RGBA_BLUE] = 0x40;
        }
    }
    // The top row (stored last) is blue, to see that rows keep their order.
    BYTE* top = FreeImage_GetScanLine(bmp, 1023);
    for (unsigned x = 0; x < 1024; ++x) top[x * 3 + FI_RGBA_RED] = 0, top[x * 3 + FI_RGBA_GREEN] = 0, top[x * 3 + FI_RGBA_BLUE] = 0xFF;
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, bmp, path.c_str(), 0));
    FreeImage_Unload(bmp);

    const int flags = gxCanvas::Texture | gxCanvas::TexColor;
    gxCanvas* drawn = g->loadCanvas(path, flags);
    gxCanvas* read = g->loadCanvas(path, flags);
    gxCanvas* fast = g->loadCanvas(path, flags);
    ASSERT_NE(drawn, nullptr);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(fast, nullptr);
    std::remove(path.c_str());
    EXPECT_EQ(drawn->width(), 1024);
    EXPECT_EQ(read->height(), 1024);
    drawTextured(drawn);
    EXPECT_EQ(pixel(32, 32), 0x20C040u);
    EXPECT_EQ(read->getPixel(5, 0) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(read->getPixel(700, 900) & 0xFFFFFF, 0x20C040u);
    // The fast read, by a program that did not lock the buffer first.
    EXPECT_EQ(fast->getPixelFast(3, 0) & 0xFFFFFF, 0x0000FFu);

    // Cut short, the same file is refused at load, as it always was.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("\x89PNG\r\n\x1a\n", f);
    std::fclose(f);
    EXPECT_EQ(g->loadCanvas(path, flags), nullptr);
    std::remove(path.c_str());
}

TEST_P(Device3DTest, LinearFogAndItsOptOut) {
    quad(0, -1, -1, 1, 1, 50);
    float blue[3] = {0, 0, 1};
    dev->setFogColor(blue);
    dev->setFogRange(1, 10);
    dev->setFogMode(1);
    for (bool noFog : {false, true}) {
        frame(black_);
        gxRenderState rs = fullBright(1, 0, 0);
        if (noFog) rs.fx |= FxNoFog;
        dev->setRenderState(rs);
        draw(0);
        dev->end();
        EXPECT_EQ(pixel(32, 32), noFog ? 0xFF0000u : 0x0000FFu);
    }
    dev->setFogMode(0);
}

TEST_P(Device3DTest, EachLightKind) {
    quad(0, -1, -1, 1, 1, 50);
    gxLight* light = dev->createLight(gxLight::Directional);
    lights = {light};
    struct Case {
        int type;
        float dir[3];
        float pos[3];
        uint32_t want;
    };
    // The quad faces -z (towards the camera). A directional light shining
    // along +z lights it fully; shining back it does not. A point light in
    // front within range lights the centre; a spot pointing away does not.
    const Case cases[] = {
        {gxLight::Directional, {0, 0, 1}, {0, 0, 0}, 0xFFFFFF},
        {gxLight::Directional, {0, 0, -1}, {0, 0, 0}, 0x000000},
        {gxLight::Point, {0, 0, 1}, {0, 0, 49}, 0xFFFFFF},
        {gxLight::Spot, {0, 0, -1}, {0, 0, 40}, 0x000000},
        {gxLight::Spot, {0, 0, 1}, {0, 0, 40}, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        // A light's kind is fixed when it is made.
        dev->freeLight(light);
        light = dev->createLight(c.type);
        lights = {light};
        light->setDirection(c.dir);
        light->setPosition(c.pos);
        light->setRange(1000);
        light->setConeAngles(0.5f, 1.0f);
        frame(black_);
        gxRenderState rs;
        dev->setRenderState(rs);
        draw(0);
        dev->end();
        EXPECT_TRUE(near(pixel(32, 32), c.want, 8)) << "light type " << c.type;
    }
    // Full bright ignores the lights and the ambient colour: the surface colour.
    dev->freeLight(light);
    light = dev->createLight(gxLight::Directional);
    lights = {light};
    float dir[3] = {0, 0, -1};
    light->setDirection(dir);
    frame(black_);
    dev->setRenderState(fullBright(0, 1, 0));
    draw(0);
    dev->end();
    EXPECT_EQ(pixel(32, 32), 0x00FF00u);
}

TEST_P(Device3DTest, StateCachesSendNothingTwice) {
    quad(0, -1, -1, 1, 1, 50);
    frame(black_);
    gxRenderState rs = fullBright(0.5f, 0.25f, 1);
    rs.blend = BlendAlpha;
    rs.alpha = 0.5f;
    dev->setRenderState(rs);
    int64_t before = dev->stateCalls();
    dev->setRenderState(rs);
    dev->setZMode(0);
    dev->setFogMode(0);
    dev->setFlippedTris(false);
    dev->setPerspProj(1, 1000, 1, 1);
    int64_t afterFirstProjection = dev->stateCalls();
    dev->setPerspProj(1, 1000, 1, 1);
    EXPECT_EQ(dev->stateCalls(), afterFirstProjection);
    EXPECT_EQ(afterFirstProjection - before, 1);  // only the projection changed
    dev->end();
}

TEST_P(Device3DTest, TwoDimensionalDrawingOverTheRenderAndTriangleTotals) {
    quad(0, -1, -1, 1, 1, 50);
    int total = 0;
    for (int i = 0; i < 2; ++i) {
        frame(black_);
        dev->setRenderState(fullBright(1, 1, 0));
        draw(0);
        dev->end();
        total += 2;
        EXPECT_EQ(dev->trianglesRendered(), total);
    }
    // 2D drawing after rendering lands on the rendered pixels and stays.
    gxCanvas* back = g->backCanvas();
    back->setColor(0xFF0000FF);
    back->rect(0, 0, 8, 8, true);
    EXPECT_EQ(pixel(4, 4), 0x0000FFu);
    EXPECT_EQ(pixel(32, 32), 0xFFFF00u);
    // The next frame starts from what 2D left when it does not clear colour.
    ASSERT_TRUE(dev->begin(lights));
    dev->clear(black_, 1, 1, false, true);
    dev->end();
    EXPECT_EQ(pixel(4, 4), 0x0000FFu);
    g->flip(false);
    EXPECT_EQ(g->frontCanvas()->getPixel(4, 4) & 0xFFFFFF, 0x0000FFu);
    // A window's back buffer keeps its picture across the flip: a frame
    // that clears only depth draws over what was shown.
    quad(1, -0.25f, -0.25f, 0.25f, 0.25f, 10);
    ASSERT_TRUE(dev->begin(lights));
    dev->clear(black_, 1, 1, false, true);
    dev->setRenderState(fullBright(0, 1, 0));
    draw(1);
    dev->end();
    g->flip(false);
    EXPECT_EQ(g->frontCanvas()->getPixel(4, 4) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(g->frontCanvas()->getPixel(16, 16) & 0xFFFFFF, 0xFFFF00u);
    EXPECT_EQ(g->frontCanvas()->getPixel(32, 32) & 0xFFFFFF, 0x00FF00u);
}

TEST_P(Device3DTest, RendersIntoTheWindowOnlyWhenShownThereAtItsOwnSize) {
    // On a real window of the canvas's size the window takes the rendering;
    // a scaled window (which the user may resize) keeps the off-screen copy.
    EXPECT_EQ(dev->rendersInWindow(), GetParam() == Driver::X11);
    gxRuntime::closeRuntime(rt);
    rt = gxRuntime::openRuntime(nullptr, "", nullptr);
    g = rt->openGraphics(kSize, kSize, 32, 0, gxGraphics::Windowed | gxGraphics::Scaled);
    ASSERT_NE(g, nullptr);
    dev = static_cast<gxGLDevice3D*>(g->createDevice3D());
    ASSERT_NE(dev, nullptr);
    EXPECT_FALSE(dev->rendersInWindow());
}

TEST_P(Device3DTest, SixteenBitFullScreenBuffers) {
    // Full screen always renders off screen, in a window too.
    gxRuntime::closeRuntime(rt);
    rt = gxRuntime::openRuntime(nullptr, "", nullptr);
    g = rt->openGraphics(kSize, kSize, 16, 0, 0);
    ASSERT_NE(g, nullptr);
    dev = static_cast<gxGLDevice3D*>(g->createDevice3D());
    ASSERT_NE(dev, nullptr);
    dev->setOrthoProj(0, 100, 2, 2);
    mesh = dev->createMesh(8, 4);
    quad(0, -1, -1, 1, 1, 50);
    frame(black_);
    dev->setRenderState(fullBright(1, 0, 1));
    draw(0);
    dev->end();
    EXPECT_EQ(g->backCanvas()->getPixel(32, 32) & 0xFFFFFF, 0xF800F8u);
    g->flip(false);
    EXPECT_EQ(g->frontCanvas()->getPixel(32, 32) & 0xFFFFFF, 0xF800F8u);
}

INSTANTIATE_TEST_SUITE_P(Drivers, Device3DTest, ::testing::Values(Driver::Offscreen, Driver::X11),
                         [](const auto& info) { return info.param == Driver::X11 ? "Window" : "Offscreen"; });

TEST(NullDevice3D, KeepsWhatItIsSentWithNoWindow) {
    gxGraphics display(nullptr, nullptr, 32, 32, 0, gxGraphics::Windowed);
    gxNullDevice3D dev(32, 32);
    EXPECT_EQ(dev.createMesh(65537, 1), nullptr);
    gxMesh* mesh = dev.createMesh(4, 2);
    ASSERT_NE(mesh, nullptr);
    mesh->lock(true);
    for (int i = 0; i < 4; ++i) mesh->vertices()[i] = gxVertex{float(i), 0, 0, 0, 0, -1, 0xFFFFFFFF, 0, 0, 0, 0};
    const uint16_t tris[6] = {0, 1, 2, 0, 2, 3};
    std::copy(tris, tris + 6, mesh->indices());
    mesh->unlock();
    gxLight* spot = dev.createLight(gxLight::Spot);
    spot->setRange(10);
    spot->setConeAngles(0.25f, 0.5f);

    gxCanvas* a = display.createCanvas(4, 4, gxCanvas::Texture);
    gxCanvas* b = display.createCanvas(4, 4, gxCanvas::Texture | gxCanvas::TexClampU);
    gxMatrix turn{{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0.5f, 0, 0}}};
    gxMatrix world{{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {1, 2, 3}}};
    gxRenderState rs;
    rs.fx = FxFullBright | FxNoCull;
    rs.blend = BlendAdd;
    rs.layers[0] = {a, nullptr, TexBlendMultiply, 0};
    rs.layers[2] = {b, &turn, TexBlendAdd, 1};  // an empty layer between: stages stay consecutive

    float grey[3] = {0.25f, 0.5f, 0.75f};
    ASSERT_TRUE(dev.begin({spot}));
    dev.setZMode(2);
    dev.setFogMode(1);
    dev.setAmbient(grey);
    dev.setViewport(4, 8, 16, 12);
    dev.setPerspProj(1, 100, 2, 1.5f);
    dev.setWorldMatrix(&world);
    dev.clear(grey, 1, 1, true, false);
    dev.setRenderState(rs);
    turn.m[3][0] = 9;  // the device keeps its own copy
    dev.render(mesh, 0, 4, 0, 2);
    dev.render(mesh, 0, 4, 0, 0);  // nothing to draw: not recorded
    dev.end();

    ASSERT_EQ(dev.draws().size(), 1u);
    const gxNullDevice3D::Draw& d = dev.draws()[0];
    EXPECT_EQ(d.mesh, mesh);
    EXPECT_EQ(d.triangleCount, 2);
    EXPECT_EQ(d.state.fx, FxFullBright | FxNoCull);
    EXPECT_EQ(d.state.blend, BlendAdd);
    EXPECT_EQ(d.settings.zMode, 2);
    EXPECT_EQ(d.settings.fogMode, 1);
    EXPECT_FLOAT_EQ(d.settings.ambient[2], 0.75f);
    EXPECT_FALSE(d.settings.ortho);
    EXPECT_FLOAT_EQ(d.settings.projection[3], 1.5f);
    EXPECT_FLOAT_EQ(d.settings.world.m[3][2], 3);
    EXPECT_FLOAT_EQ(d.settings.view.m[0][0], 1);  // never set: the identity
    ASSERT_EQ(d.stagesUsed, 2);
    EXPECT_EQ(d.stages[0].canvas, a);
    EXPECT_EQ(d.stages[0].blend, TexBlendMultiply);
    EXPECT_FALSE(d.stages[0].hasMatrix);
    EXPECT_EQ(d.stages[1].canvas, b);
    EXPECT_EQ(d.stages[1].coords, 1);
    ASSERT_TRUE(d.stages[1].hasMatrix);
    EXPECT_FLOAT_EQ(d.stages[1].matrix.m[3][0], 0.5f);
    EXPECT_EQ(d.state.layers[2].matrix, nullptr);
    ASSERT_EQ(dev.clears().size(), 1u);
    EXPECT_EQ(dev.clears()[0].drawsBefore, 0u);
    EXPECT_FALSE(dev.clears()[0].depth);
    EXPECT_EQ(dev.clears()[0].viewport[1], 8);
    EXPECT_EQ(dev.trianglesRendered(), 2);
    EXPECT_EQ(dev.meshUploads(), 1);
    EXPECT_EQ(dev.verticesUploaded(), 4);
    EXPECT_EQ(dev.indicesUploaded(), 6);
    EXPECT_EQ(dev.textureUploads(), 2);
    ASSERT_EQ(dev.frameLights().size(), 1u);
    EXPECT_EQ(dev.frameLights()[0]->settings().type, gxLight::Spot);
    EXPECT_FLOAT_EQ(dev.frameLights()[0]->settings().attenuation1, 0.1f);
    EXPECT_FLOAT_EQ(dev.frameLights()[0]->settings().phi, 0.5f);

    // A second frame: an unchanged mesh and texture are not sent again; a
    // canvas drawn into since is.
    ASSERT_TRUE(dev.begin({}));
    EXPECT_TRUE(dev.draws().empty());
    b->setColor(0xFFFF0000);
    b->rect(0, 0, 2, 2, true);
    dev.setRenderState(rs);
    dev.render(mesh, 0, 4, 0, 2);
    dev.end();
    EXPECT_EQ(dev.meshUploads(), 1);
    EXPECT_EQ(dev.textureUploads(), 3);
    EXPECT_EQ(dev.drawCalls(), 2);
    EXPECT_EQ(dev.frames(), 2);
    dev.forgetCanvas(a);
    display.freeCanvas(a);
    display.freeCanvas(b);
    dev.freeLight(spot);
    dev.freeMesh(mesh);
    EXPECT_EQ(dev.liveMeshes(), 0);
}

}  // namespace
