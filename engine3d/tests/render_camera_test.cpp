// Camera geometry without a device: the frustum it derives from zoom, range
// and viewport, projecting points to the viewport, and the in-view test.
#include "engine3d/camera.h"
#include "engine3d/entity_ops.h"
#include "engine3d/mesh.h"
#include "engine3d/pivot.h"
#include "engine3d/tests/scene_test_util.h"

using namespace vantor;

namespace {

using RenderCameraTest = SceneTest;

TEST_F(RenderCameraTest, FrustumFollowsZoomRangeAndViewport) {
    auto* c = new Camera(0, 0, 64, 32);
    EXPECT_FLOAT_EQ(c->frustumWidth(), 2);
    EXPECT_FLOAT_EQ(c->frustumHeight(), 1);
    c->setZoom(2);
    c->setRange(2, 100);
    EXPECT_FLOAT_EQ(c->frustumWidth(), 2);  // 2 · near / zoom
    c->setViewport(0, 0, 40, 40);
    EXPECT_FLOAT_EQ(c->frustumHeight(), 2);
    const Frustum& f = c->localFrustum();
    EXPECT_TRUE(near(f.points[Frustum::NearTL], {-1, 1, 2}));
    EXPECT_TRUE(near(f.points[Frustum::FarBR], {50, -50, 100}, 1e-3f));
    EXPECT_TRUE(near(f.points[Frustum::Eye], {0, 0, 0}));
    // Every plane faces the inside: a point on the axis between near and far
    // is in front of all of them.
    for (const FrustumPlane& p : f.planes) EXPECT_GT(p.distance({0, 0, 50}), 0);
}

// Culling moves the frustum into each mesh's space, and a mirror pass
// reflects it: the planes must keep facing the inside under any transform,
// mirroring ones included.
TEST_F(RenderCameraTest, FrustumPlanesFaceInsideUnderAnyTransform) {
    const Frustum f = Frustum::perspective(1, 100, 2, 2);
    const Transform transforms[] = {
        {},
        {rotationMatrix(0.3f, 1.2f, -0.5f), {5, -3, 8}},
        {Matrix{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}, {0, 4, 0}},  // a reflection
        {Matrix{{0.5f, 0, 0}, {0, 2, 0}, {0, 0, 3}}, {}},
    };
    const Vector inside{0, 0, 50}, outside[] = {{0, 0, 0.5f}, {0, 0, 101}, {60, 0, 50}, {0, -60, 50}};
    for (const Transform& t : transforms) {
        Frustum moved = f.transformed(t);
        Vector p = t * inside;
        EXPECT_TRUE(moved.mayContain(&p, 1));
        for (const Vector& o : outside) {
            Vector q = t * o;
            EXPECT_FALSE(moved.mayContain(&q, 1)) << o.x << ", " << o.y << ", " << o.z;
        }
    }
}

TEST_F(RenderCameraTest, ProjectGivesViewportCoordinates) {
    auto* c = new Camera(10, 20, 64, 32);  // the viewport's origin is not added
    struct Case {
        Vector point;
        bool seen;
        Vector projected;
        const char* what;
    };
    // Frustum 2 x 1 at near 1: x/z = 1 is the right edge, y/z = 0.5 the top.
    const Case cases[] = {
        {{0, 0, 10}, true, {32, 16, 1}, "straight ahead: the viewport's centre"},
        {{5, 0, 10}, true, {48, 16, 1}, "half way to the right edge"},
        {{0, 5, 10}, true, {32, 0, 1}, "on the top edge"},
        {{0, 0, -10}, false, {0, 0, 0}, "behind the camera"},
        {{0, 0, 0}, false, {0, 0, 0}, "at the eye"},
        {{0, 0, 1001}, false, {0, 0, 0}, "beyond the far range"},
    };
    for (const Case& k : cases) {
        Vector out{-1, -1, -1};
        EXPECT_EQ(c->project(k.point, out), k.seen) << k.what;
        EXPECT_TRUE(near(out, k.projected, 1e-4f)) << k.what;
    }
    // The camera's own placement counts: turned right by 90 degrees, a point
    // on +x is straight ahead.
    rotateEntity(c, 0, -90, 0, false);
    Vector out;
    EXPECT_TRUE(c->project({10, 0, 0}, out));
    EXPECT_TRUE(near(out, {32, 16, 1}, 1e-4f));

    // Orthographic: the frustum size maps to the viewport, any depth.
    rotateEntity(c, 0, 0, 0, false);
    c->setProjMode(Camera::ProjOrthographic);
    EXPECT_TRUE(c->project({0.5f, -0.25f, -50}, out));
    EXPECT_TRUE(near(out, {48, 24, 1}, 1e-4f));
}

TEST_F(RenderCameraTest, InViewTestsBoxCornersOfMeshesAndPositionsOfOthers) {
    auto* c = new Camera(0, 0, 64, 64);
    Mesh* m = Mesh::create(MeshGeometry::createCube());
    auto* p = new Pivot;
    struct Case {
        Vector position;
        bool meshSeen, pivotSeen;
        const char* what;
    };
    const Case cases[] = {
        {{0, 0, 10}, true, true, "ahead"},
        {{0, 0, -10}, false, false, "behind"},
        {{10.5f, 0, 10}, true, false, "just outside on the right: the cube's corner is still in"},
        {{0, 0, 0.2f}, true, false, "at the eye: the pivot is before the near plane"},
        {{0, 0, 1000.5f}, true, false, "the cube straddles the far plane"},
    };
    for (const Case& k : cases) {
        m->setLocalPosition(k.position);
        p->setLocalPosition(k.position);
        EXPECT_EQ(c->inView(m), k.meshSeen) << k.what;
        EXPECT_EQ(c->inView(p), k.pivotSeen) << k.what;
    }
}

TEST_F(RenderCameraTest, CopiesOfCamerasAndLightsArePlainObjects) {
    auto* c = new Camera(0, 0, 64, 64);
    c->setName("eye");
    Entity* copy = c->deepCopy();
    EXPECT_EQ(copy->asCamera(), nullptr);
    ASSERT_NE(copy->asWorldObject(), nullptr);
    EXPECT_EQ(copy->getName(), "eye");

    // A mesh copy is a mesh sharing the geometry; freeing either keeps the
    // other's geometry alive.
    Mesh* m = Mesh::create(MeshGeometry::createCube());
    m->setColor(1, 0, 0);
    auto* mc = dynamic_cast<Mesh*>(m->deepCopy());
    ASSERT_NE(mc, nullptr);
    EXPECT_EQ(&mc->geometry(), &m->geometry());
    EXPECT_EQ(m->geometry().shareCount(), 2);
    EXPECT_TRUE(mc->brush().sharesRecordWith(m->brush()));
    mc->setColor(0, 1, 0);
    EXPECT_EQ(m->brush().green(), 0);
    delete m;
    EXPECT_EQ(mc->geometry().shareCount(), 1);
    EXPECT_EQ(mc->geometry().countSurfaces(), 1);
}

}  // namespace
