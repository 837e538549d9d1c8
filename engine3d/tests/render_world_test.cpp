// The world's render pass through real GL: what each camera draws and clears,
// culling, alpha and blending, auto fade, and tweening between a capture and
// the current placement. Draw and clear order is checked on the recording
// device (render_recorded_test.cpp).
#include "engine3d/entity_ops.h"
#include "engine3d/tests/render_test_util.h"

using namespace vantor;

namespace {

using RenderWorldTest = RenderFixture;

TEST_F(RenderWorldTest, CubeInViewDrawsTwelveTrianglesAndCulledOnesNone) {
    camera(0x0000FF);
    Mesh* m = cube(0, 0, 5, 0xFF0000);
    struct Case {
        Vector position;
        int tris;
        const char* what;
    };
    const Case cases[] = {
        {{0, 0, 5}, 12, "straight ahead"},
        {{4.5f, 0, 5}, 12, "partly beside the view"},
        {{0, 0, -5}, 0, "behind the camera"},
        {{0, 0, 1500}, 0, "beyond the far range"},
        {{20, 0, 5}, 0, "far to the right"},
        {{0, -20, 5}, 0, "far below"},
    };
    for (const Case& c : cases) {
        m->setLocalPosition(c.position);
        world->render(1);
        EXPECT_EQ(world->trisRendered(), c.tris) << c.what;
    }
    m->setLocalPosition({0, 0, 5});
    world->render(1);
    EXPECT_EQ(centre(), 0xFF0000u);
    EXPECT_EQ(pixel(2, 2), 0x0000FFu);
}

TEST_F(RenderWorldTest, CullingHappensInTheMeshsOwnSpace) {
    camera();
    // A mesh whose geometry lies far to the right of its origin: the origin is
    // in view but the geometry is not, until the mesh is turned to bring it in.
    Mesh* m = cube(0, 0, 10, 0xFF0000);
    m->geometry().position(30, 0, 0);
    world->render(1);
    EXPECT_EQ(world->trisRendered(), 0);
    rotateEntity(m, 0, 90, 0, false);  // +x turns to +z: the geometry is now straight ahead
    world->render(1);
    EXPECT_EQ(world->trisRendered(), 12);
    EXPECT_EQ(centre(), 0xFF0000u);

    // A cull box, when set, replaces the geometry's bounds for the test.
    m->geometry().setCullBox(0, 500, 0, 1, 1, 1);
    world->render(1);
    EXPECT_EQ(world->trisRendered(), 0);
}

TEST_F(RenderWorldTest, EachCameraClearsOnlyItsViewport) {
    Camera* left = camera(0xFF0000);
    left->setViewport(0, 0, 32, 64);
    Camera* right = camera(0x00FF00);
    right->setViewport(32, 0, 32, 64);
    // A camera that is switched off neither draws nor clears, whatever its order.
    for (int order : {-1, 1}) {
        Camera* off = camera(0xFFFFFF);
        off->setProjMode(Camera::ProjNone);
        off->setOrder(order);
        cube(0, 0, 5, 0x0000FF)->setOrder(0);
        world->render(1);
        EXPECT_EQ(pixel(2, 32), 0xFF0000u) << order;
        EXPECT_EQ(pixel(62, 32), 0x00FF00u) << order;
        // The cube straddles both viewports: each camera draws it in its own
        // viewport with its own projection, so the left camera shows the right
        // half of its view's cube at its centre (x 16).
        EXPECT_EQ(pixel(16, 32), 0x0000FFu) << order;
        EXPECT_EQ(pixel(48, 32), 0x0000FFu) << order;
        EXPECT_EQ(world->trisRendered(), 24) << order;
        Entity::destroyAll();
        left = camera(0xFF0000);
        left->setViewport(0, 0, 32, 64);
        right = camera(0x00FF00);
        right->setViewport(32, 0, 32, 64);
    }
}

TEST_F(RenderWorldTest, AlphaZeroIsNotDrawnAndHalfAlphaBlends) {
    camera(0x0000FF);
    Mesh* m = cube(0, 0, 5, 0xFF0000);
    m->setAlpha(0);
    world->render(1);
    EXPECT_EQ(world->trisRendered(), 0);
    EXPECT_EQ(centre(), 0x0000FFu);

    m->setAlpha(0.5f);
    world->render(1);
    EXPECT_TRUE(nearColor(centre(), 0x800080));
    EXPECT_GT(world->trisRendered(), 0);

    m->setAlpha(1);  // back to the opaque queue
    world->render(1);
    EXPECT_EQ(centre(), 0xFF0000u);
}

TEST_F(RenderWorldTest, AutoFadeScalesAlphaBetweenNearAndFar) {
    camera();
    Mesh* m = cube(0, 0, 5, 0xFF0000);
    m->setAutoFade(10, 20);
    struct Case {
        float distance;
        uint32_t centre;
        int tris;
    };
    // The cube's front face is 1 unit nearer than its centre, which the
    // distance is measured to.
    const Case cases[] = {
        {5, 0xFF0000, 12},
        {15, 0x800000, 12},
        {20, 0x000000, 0},
        {25, 0x000000, 0},
    };
    for (const Case& c : cases) {
        m->setLocalPosition({0, 0, c.distance});
        // Keep the cube the same size on the screen.
        scaleEntity(m, c.distance / 5, c.distance / 5, c.distance / 5, false);
        world->render(1);
        EXPECT_TRUE(nearColor(centre(), c.centre)) << "distance " << c.distance;
        EXPECT_EQ(world->trisRendered(), c.tris) << "distance " << c.distance;
    }
    // The fade multiplies the entity's own alpha.
    m->setLocalPosition({0, 0, 15});
    m->setAlpha(0.5f);
    world->render(1);
    EXPECT_TRUE(nearColor(centre(), 0x400000));
}

TEST_F(RenderWorldTest, AutoFadeIsWorkedOutForEachCamera) {
    // Two cameras see one cube from 5 and from 15 units: each view fades it
    // by its own distance.
    Camera* nearCam = camera();
    nearCam->setViewport(0, 0, 32, 64);
    Camera* farCam = camera();
    farCam->setViewport(32, 0, 32, 64);
    farCam->setLocalPosition({0, 0, -10});
    Mesh* m = cube(0, 0, 5, 0xFF0000);
    m->setAutoFade(10, 20);
    world->render(1);
    EXPECT_EQ(pixel(16, 32), 0xFF0000u);
    EXPECT_TRUE(nearColor(pixel(48, 32), 0x800000));
}

TEST_F(RenderWorldTest, WorldSpaceGeometryIsDrawnWithoutItsPlacement) {
    camera();
    // Drawn first, a moved cube leaves its placement on the device; the
    // world-space one must not pick it up.
    cube(-20, 0, 30, 0x0000FF);
    Mesh* m = cube(0, 0, 5, 0xFF0000);
    m->geometry().position(0, 0, 5);
    m->setLocalPosition({0, 50, 0});
    world->render(1);
    EXPECT_EQ(centre(), 0u);
    m->worldSpaceGeometry = true;
    world->render(1);
    EXPECT_EQ(centre(), 0xFF0000u);
}

TEST_F(RenderWorldTest, TweenDrawsBetweenTheCaptureAndNow) {
    camera();
    Mesh* m = cube(0, 0, 5, 0xFF0000);
    world->capture();
    moveEntity(m, 2, 0, 0);
    // At z 4 (the front face) one unit is 8 pixels: the cube spans x 24..40 at
    // its captured place, 32..48 halfway and 40..56 where it is now.
    struct Probe {
        int x;
        bool at0, atHalf, at1;
    };
    const Probe probes[] = {{28, true, false, false}, {44, false, true, true}, {52, false, false, true}};
    for (float tween : {0.0f, 0.5f, 1.0f}) {
        world->render(tween);
        for (const Probe& p : probes) {
            bool want = tween == 0 ? p.at0 : tween == 1 ? p.at1 : p.atHalf;
            EXPECT_EQ(pixel(p.x, 32), want ? 0xFF0000u : 0u) << "tween " << tween << " x " << p.x;
        }
    }
    EXPECT_EQ(entityX(m, false), 2);

    // Alpha tweens too: captured at 1, now 0, drawn at half way.
    world->capture();
    m->setAlpha(0);
    world->render(0.5f);
    EXPECT_TRUE(nearColor(pixel(48, 32), 0x800000));
    world->render(1);
    EXPECT_EQ(world->trisRendered(), 0);

    // An object made after the capture is drawn where it is.
    Mesh* late = cube(-2, 0, 5, 0x00FF00);
    world->render(0);
    EXPECT_EQ(pixel(20, 32), 0x00FF00u);
    EXPECT_FALSE(late->isCaptured());
}

TEST_F(RenderWorldTest, HiddenObjectsAreNeitherCapturedNorDrawn) {
    camera();
    Mesh* parent = cube(0, 0, 5, 0xFF0000);
    Mesh* child = cube(0, 0, 0, 0x00FF00);
    child->setParent(parent);
    parent->setVisible(false);
    world->capture();
    EXPECT_FALSE(child->isCaptured());
    world->render(1);
    EXPECT_EQ(world->trisRendered(), 0);
}

}  // namespace
