// The world's render pass on the recording device: the order cameras clear
// and draw in, ordered drawables without the depth buffer, the blended pass
// farthest first, when surface data is sent to the device, and what a light
// gives its device light.
#include "engine3d/entity_ops.h"
#include "engine3d/light.h"
#include "engine3d/tests/render_test_util.h"

using namespace vantor;

namespace {

using RenderRecordedTest = RecordingFixture;

uint32_t packed(const float rgb[3]) {
    auto c = [](float v) { return static_cast<uint32_t>(v * 255.0f + 0.5f); };
    return c(rgb[0]) << 16 | c(rgb[1]) << 8 | c(rgb[2]);
}

std::vector<int> viewportOf(const gxNullDevice3D::Clear& c) { return {c.viewport, c.viewport + 4}; }

TEST_F(RenderRecordedTest, HigherOrderCamerasAreDrawnFirst) {
    // The inner camera (order 1) must clear after the full one (order 2), so
    // that it ends up on top, whichever was made first.
    const std::vector<int> full{0, 0, kRenderSize, kRenderSize}, innerView{16, 16, 32, 32};
    for (bool innerFirst : {true, false}) {
        Camera* inner = nullptr;
        auto makeInner = [&] {
            inner = camera(0xFF0000);
            inner->setViewport(16, 16, 32, 32);
            inner->setOrder(1);
        };
        auto makeFull = [&] { camera(0x00FF00)->setOrder(2); };
        if (innerFirst) makeInner(), makeFull();
        else makeFull(), makeInner();
        world->render(1);
        const auto& clears = rec->clears();
        ASSERT_EQ(clears.size(), 2u) << innerFirst;
        EXPECT_EQ(packed(clears[0].rgb), 0x00FF00u) << innerFirst;
        EXPECT_EQ(viewportOf(clears[0]), full) << innerFirst;
        EXPECT_EQ(packed(clears[1].rgb), 0xFF0000u) << innerFirst;
        EXPECT_EQ(viewportOf(clears[1]), innerView) << innerFirst;
        EXPECT_TRUE(clears[1].color && clears[1].depth) << innerFirst;
        // Without clearing, the inner camera leaves what lies under it: only
        // its depth is cleared.
        inner->setClsMode(false, true);
        world->render(1);
        ASSERT_EQ(rec->clears().size(), 2u) << innerFirst;
        EXPECT_EQ(viewportOf(rec->clears()[1]), innerView) << innerFirst;
        EXPECT_FALSE(rec->clears()[1].color) << innerFirst;
        EXPECT_TRUE(rec->clears()[1].depth) << innerFirst;
        Entity::destroyAll();
    }
}

TEST_F(RenderRecordedTest, OrderedDrawablesIgnoreTheDepthBuffer) {
    camera();
    // A cube near the camera (z 5, green) and a larger one far away (z 20,
    // red). Each is drawn whole; an ordered one with the depth buffer off
    // (z mode 1), the rest with test and write (z mode 0).
    constexpr uint32_t kNear = 0x00FF00, kFar = 0xFF0000;
    struct Step {
        uint32_t color;
        int zMode;
    };
    struct Case {
        bool orderNear;  // which cube gets the order
        int order;
        Step steps[2];
        const char* what;
    };
    const Case cases[] = {
        {true, 0, {{kNear, 0}, {kFar, 0}}, "no order: both by depth"},
        {true, 1, {{kNear, 1}, {kFar, 0}}, "the near cube first, without depth: the far one covers it"},
        {false, 1, {{kFar, 1}, {kNear, 0}}, "the far cube first: the near one covers it"},
        {false, -1, {{kNear, 0}, {kFar, 1}}, "the far cube last, without depth: it covers the near one"},
        {true, -1, {{kFar, 0}, {kNear, 1}}, "the near cube last: on top"},
    };
    for (const Case& c : cases) {
        Mesh* nearCube = cube(0, 0, 5, kNear);
        Mesh* farCube = cube(0, 0, 20, kFar);
        scaleEntity(farCube, 3, 3, 3, false);
        (c.orderNear ? nearCube : farCube)->setOrder(c.order);
        world->render(1);
        const auto& draws = rec->draws();
        ASSERT_EQ(draws.size(), 2u) << c.what;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(colorOf(draws[i]), c.steps[i].color) << c.what << ", draw " << i;
            EXPECT_EQ(draws[i].settings.zMode, c.steps[i].zMode) << c.what << ", draw " << i;
            EXPECT_EQ(draws[i].triangleCount, 12) << c.what << ", draw " << i;
        }
        delete nearCube;
        delete farCube;
    }
}

TEST_F(RenderRecordedTest, BlendedDrawablesAreDrawnFarthestFirst) {
    // Two half-transparent cubes: green near, red far. Both creation orders
    // draw the far one first, blended, testing depth without writing it.
    for (bool nearFirst : {true, false}) {
        camera();
        Mesh* nearCube = nullptr;
        Mesh* farCube = nullptr;
        auto makeNear = [&] { nearCube = cube(0, 0, 5, 0x00FF00); };
        auto makeFar = [&] { farCube = cube(0, 0, 9, 0xFF0000); };
        if (nearFirst) makeNear(), makeFar();
        else makeFar(), makeNear();
        nearCube->setAlpha(0.5f);
        farCube->setAlpha(0.5f);
        world->render(1);
        EXPECT_EQ(drawnColors(), (std::vector<uint32_t>{0xFF0000, 0x00FF00})) << nearFirst;
        for (const auto& d : rec->draws()) {
            EXPECT_EQ(d.settings.zMode, 2) << nearFirst;
            EXPECT_EQ(d.state.blend, BlendAlpha) << nearFirst;
            EXPECT_FLOAT_EQ(d.state.alpha, 0.5f) << nearFirst;
        }
        // An opaque cube in front is drawn before the blended pass, writing depth.
        cube(0, 0, 3, 0xFFFFFF);
        world->render(1);
        EXPECT_EQ(drawnColors(), (std::vector<uint32_t>{0xFFFFFF, 0xFF0000, 0x00FF00})) << nearFirst;
        ASSERT_EQ(rec->draws().size(), 3u);
        EXPECT_EQ(rec->draws()[0].settings.zMode, 0) << nearFirst;
        EXPECT_EQ(rec->draws()[0].state.blend, BlendNone) << nearFirst;
        Entity::destroyAll();
    }
}

TEST_F(RenderRecordedTest, SurfaceDataIsSentOnceAndAgainOnlyAfterAnEdit) {
    camera();
    Mesh* m = cube(0, 0, 5, 0xFFFFFF);
    Surface* s = m->geometry().surfaces()[0];
    world->render(1);
    EXPECT_EQ(rec->meshUploads(), 1);
    EXPECT_EQ(rec->verticesUploaded(), 24);
    EXPECT_EQ(rec->indicesUploaded(), 36);
    world->render(1);
    EXPECT_EQ(rec->meshUploads(), 1) << "nothing changed: nothing sent";
    EXPECT_EQ(rec->drawCalls(), 2);

    s->setColor(3, 255, 0, 0, 1);
    world->render(1);
    EXPECT_EQ(rec->meshUploads(), 2);
    ASSERT_EQ(rec->draws().size(), 1u);
    gxMesh* dm = rec->draws()[0].mesh;
    EXPECT_EQ(dm, s->deviceMesh);
    EXPECT_EQ(dm->vertices()[3].argb, 0xFFFF0000u);
    EXPECT_EQ(dm->vertices()[2].argb, 0xFFFFFFFFu);
    EXPECT_EQ(rec->liveMeshes(), 1);
}

TEST_F(RenderRecordedTest, ConeAnglesAreClampedAndConverted) {
    auto* light = new Light(dev, Light::Spot);
    light->setConeAngles(-10, 400);
    EXPECT_FLOAT_EQ(light->deviceLight()->settings().theta, 0);
    EXPECT_NEAR(light->deviceLight()->settings().phi, kPi, 1e-5f);
    light->setConeAngles(90, 45);  // outer below inner is raised to it
    EXPECT_NEAR(light->deviceLight()->settings().theta, kPi / 2, 1e-5f);
    EXPECT_NEAR(light->deviceLight()->settings().phi, kPi / 2, 1e-5f);
    light->setRange(10);
    EXPECT_FLOAT_EQ(light->deviceLight()->settings().attenuation1, 0.1f);
}

}  // namespace
