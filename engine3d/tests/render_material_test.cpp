// How drawables look through real GL: each light kind, fog, vertex colours,
// surface brushes combined with the entity's brush, and texture layers with
// their transforms.
#include "engine3d/entity_ops.h"
#include "engine3d/light.h"
#include "engine3d/tests/render_test_util.h"
#include "engine3d/texture.h"

using namespace vantor;

namespace {

class RenderMaterialTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        if (HasFatalFailure()) return;
        float black[3] = {0, 0, 0};
        dev->setAmbient(black);
    }

    // A lit white cube (its front face, normal −z, towards the camera).
    Mesh* litCube(float z) {
        Mesh* m = Mesh::create(MeshGeometry::createCube());
        m->setLocalPosition({0, 0, z});
        return m;
    }

    // A mesh holding one square of side 2 at z 0 facing −z, with vertex
    // colours `argb` on its four corners.
    Mesh* quad(uint32_t argb) {
        Mesh* m = Mesh::create();
        Surface* s = m->geometry().createSurface();
        const float xs[4] = {-1, -1, 1, 1}, ys[4] = {-1, 1, 1, -1}, us[4] = {0, 0, 1, 1}, vs[4] = {1, 0, 0, 1};
        for (int i = 0; i < 4; ++i) {
            s->addVertex(xs[i], ys[i], 0, us[i], vs[i]);
            s->setNormal(i, 0, 0, -1);
            s->setColor(i, (argb >> 16) & 255, (argb >> 8) & 255, argb & 255, (argb >> 24) / 255.0f);
        }
        s->addTriangle(0, 1, 2);
        s->addTriangle(0, 2, 3);
        return m;
    }
};

TEST_F(RenderMaterialTest, EachLightKindLightsTheSurfaceItReaches) {
    camera();
    litCube(10);
    // Lights point along their z axis; the cube's front face looks back at
    // the camera, along −z.
    struct Case {
        int type;
        Vector position;
        float yaw;  // 0: along +z, 180: back towards the camera
        uint32_t centre;
        const char* what;
    };
    const Case cases[] = {
        {Light::Directional, {0, 0, 0}, 0, 0xFFFFFF, "directional onto the face"},
        {Light::Directional, {0, 0, 0}, 180, 0x000000, "directional from behind"},
        {Light::Point, {0, 0, 5}, 180, 0xFFFFFF, "point in front (direction does not matter)"},
        {Light::Spot, {0, 0, 5}, 0, 0xFFFFFF, "spot aimed at the face"},
        {Light::Spot, {0, 0, 5}, 180, 0x000000, "spot aimed away"},
    };
    for (const Case& c : cases) {
        auto* light = new Light(dev, c.type);
        light->setLocalPosition(c.position);
        rotateEntity(light, 0, c.yaw, 0, false);
        light->setConeAngles(10, 60);
        world->render(1);
        EXPECT_TRUE(nearColor(centre(), c.centre, 8)) << c.what;
        delete light;
    }
    // Colour, and a hidden light lights nothing.
    auto* light = new Light(dev, Light::Directional);
    light->setColor(1, 0, 0);
    world->render(1);
    EXPECT_TRUE(nearColor(centre(), 0xFF0000, 8));
    light->setVisible(false);
    world->render(1);
    EXPECT_EQ(centre(), 0u);
    // The device light follows the entity's render placement.
    light->setVisible(true);
    light->setLocalPosition({1, 2, 3});
    world->render(1);
    EXPECT_FLOAT_EQ(light->deviceLight()->settings().position[1], 2);
    EXPECT_FLOAT_EQ(light->deviceLight()->settings().direction[2], 1);
}

TEST_F(RenderMaterialTest, CameraFogAndTheNoFogEffect) {
    Camera* c = camera();
    c->setFogColor(0, 0, 1);
    c->setFogRange(1, 10);
    Mesh* m = cube(0, 0, 20, 0xFF0000);
    world->render(1);
    EXPECT_EQ(centre(), 0xFF0000u);  // fog mode 0: off
    c->setFogMode(1);
    world->render(1);
    EXPECT_TRUE(nearColor(centre(), 0x0000FF));
    m->setFX(FxFullBright | FxNoFog);
    world->render(1);
    EXPECT_EQ(centre(), 0xFF0000u);
}

TEST_F(RenderMaterialTest, VertexColoursShowWithEffect2) {
    camera();
    Mesh* m = quad(0xFF00FF00);
    m->setLocalPosition({0, 0, 5});
    m->setFX(FxFullBright);
    world->render(1);
    EXPECT_EQ(centre(), 0xFFFFFFu);  // the brush's white
    m->setFX(FxFullBright | FxVertexColor);
    world->render(1);
    EXPECT_EQ(centre(), 0x00FF00u);
    EXPECT_EQ(world->trisRendered(), 2);
}

TEST_F(RenderMaterialTest, SurfaceBrushesCombineWithTheEntityBrush) {
    camera();
    Mesh* m = cube(0, 0, 5, 0xFFFFFF);
    Brush red;
    red.setColor(1, 0, 0);
    red.setEffects(FxFullBright);
    m->geometry().paint(red);
    m->setColor(0.5f, 0.5f, 0.5f);
    m->setFX(0);  // the surface's full bright stays: effects are or-ed
    world->render(1);
    EXPECT_TRUE(nearColor(centre(), 0x800000));

    // Repainting the surface (a new brush version) and recolouring the entity
    // both reach the screen on the next render.
    Brush green;
    green.setColor(0, 1, 0);
    green.setEffects(FxFullBright);
    m->geometry().surface(0)->paint(green);
    world->render(1);
    EXPECT_TRUE(nearColor(centre(), 0x008000));
    m->setColor(1, 1, 1);
    world->render(1);
    EXPECT_EQ(centre(), 0x00FF00u);

    // A copy shares the geometry but draws with its own entity brush.
    auto* copy = dynamic_cast<Mesh*>(m->deepCopy());
    ASSERT_NE(copy, nullptr);
    copy->setColor(0, 0, 0);
    copy->setLocalPosition({0, 0, 4});  // in front
    world->render(1);
    EXPECT_EQ(centre(), 0x000000u);
    EXPECT_EQ(pixel(24, 32), 0x000000u);
    delete copy;
    world->render(1);
    EXPECT_EQ(centre(), 0x00FF00u);
}

TEST_F(RenderMaterialTest, TextureLayersAndTheirTransformReachTheDevice) {
    camera();
    // Left half red, right half green.
    Texture* t = Texture::create(g, 16, 16, 1, 1);
    ASSERT_NE(t, nullptr);
    gxCanvas* canvas = t->frame(0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) canvas->setPixel(x, y, x < 8 ? 0xFFFF0000 : 0xFF00FF00);
    Mesh* m = quad(0xFFFFFFFF);
    m->setLocalPosition({0, 0, 1.5f});
    m->setFX(FxFullBright);
    m->setTexture(t, 0, 0);
    world->render(1);
    // At z 1.5 the square spans x 11..53.
    EXPECT_TRUE(nearColor(pixel(20, 32), 0xFF0000, 8));
    EXPECT_TRUE(nearColor(pixel(44, 32), 0x00FF00, 8));
    // Moving the texture by half its width swaps the halves.
    t->setPosition(0.5f, 0);
    m->setTexture(t, 0, 0);
    world->render(1);
    EXPECT_TRUE(nearColor(pixel(20, 32), 0x00FF00, 8));
    EXPECT_TRUE(nearColor(pixel(44, 32), 0xFF0000, 8));
    t->release();
}

}  // namespace
