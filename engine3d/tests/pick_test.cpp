// Picking through the engine: each pick geometry and how an entity's scale and
// rotation reach it, the nearest hit whatever the tree order, a miss keeping
// the last hit's fields, the thick line, the camera and entity lines, the
// line of sight against obscurers, and the count of triangles tested.
#include <gtest/gtest.h>

#include "engine3d/camera.h"
#include "engine3d/mesh.h"
#include "engine3d/mesh_geometry.h"
#include "engine3d/pick.h"
#include "engine3d/pivot.h"
#include "engine3d/tests/scene_test_util.h"

using namespace vantor;

namespace {

constexpr float kQuarterTurn = 1.5707964f;

using PickTest = SceneTest;

// A 2×2×2 cube (faces outward) placed at `at`, pickable as `geometry`.
Mesh* cube(const Vector& at, int geometry, bool obscurer = false) {
    Mesh* m = Mesh::create(MeshGeometry::createCube());
    m->setLocalPosition(at);
    m->setPickGeometry(geometry);
    m->setObscurer(obscurer);
    return m;
}

// From the origin ten units along +z.
const Line kAlongZ({0, 0, 0}, {0, 0, 10});

TEST_F(PickTest, EachGeometryWithScaleAndRotation) {
    // The cube's faces are at ±1; scale 2 moves them to ±2 for polygons only:
    // the sphere keeps its collision radius and the box its collision box.
    struct Case {
        const char* name;
        int geometry;
        Vector scale;
        Vector radii;
        float time;
    } cases[] = {
        {"none", PickNone, {1, 1, 1}, {1, 1, 1}, 1},
        {"polygon", PickPolygon, {1, 1, 1}, {1, 1, 1}, 0.4f},
        {"polygon scaled", PickPolygon, {2, 2, 2}, {1, 1, 1}, 0.3f},
        {"sphere", PickSphere, {1, 1, 1}, {1, 1, 1}, 0.4f},
        {"sphere radius 2", PickSphere, {2, 2, 2}, {2, 2, 2}, 0.3f},
        {"box", PickBox, {1, 1, 1}, {1, 1, 1}, 0.4f},
        {"box scaled", PickBox, {2, 2, 2}, {1, 1, 1}, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh* m = cube({0, 0, 5}, c.geometry);
        m->setLocalScale(c.scale);
        m->setRadii(c.radii);
        PickResult r;
        WorldObject* hit = pick(kAlongZ, 0, r);
        EXPECT_FLOAT_EQ(r.time, c.time);
        if (c.geometry == PickNone) {
            EXPECT_EQ(hit, nullptr);
            EXPECT_EQ(r.entity, nullptr);
        } else {
            EXPECT_EQ(hit, m);
            EXPECT_EQ(r.entity, m);
            EXPECT_TRUE(near(r.position, {0, 0, 10 * c.time}));
            EXPECT_TRUE(near(r.normal, {0, 0, -1}));
            // Only a polygon hit names a surface.
            EXPECT_EQ(r.surface, c.geometry == PickPolygon ? m->geometry().surface(0) : nullptr);
        }
        Entity::destroyAll();
    }
}

TEST_F(PickTest, BoxFollowsRotationAndGivesAWorldNormal) {
    // A box long along its own z, turned a quarter so that z lies along the
    // world's x axis: its near end is 2 units before its centre.
    Mesh* m = cube({5, 0, 0}, PickBox);
    m->setBox({{-1, -1, -2}, {1, 1, 2}});
    m->setLocalRotation(yawQuat(kQuarterTurn));
    m->setLocalScale({3, 3, 3});
    PickResult r;
    EXPECT_EQ(pick(Line({0, 0, 0}, {10, 0, 0}), 0, r), m);
    EXPECT_NEAR(r.time, 0.3f, 1e-5f);
    EXPECT_TRUE(near(r.normal, {-1, 0, 0}));
    EXPECT_TRUE(near(r.position, {3, 0, 0}, 1e-4f));
}

TEST_F(PickTest, PolygonHitNamesSurfaceAndTriangleOnTheFace) {
    Mesh* m = cube({0, 0, 5}, PickPolygon);
    PickResult r;
    ASSERT_EQ(pick(Line({0.3f, -0.4f, 0}, {0, 0, 10}), 0, r), m);
    const Surface* s = m->geometry().surface(0);
    EXPECT_EQ(r.surface, s);
    ASSERT_GE(r.triangle, 0);
    ASSERT_LT(r.triangle, s->countTriangles());
    // The named triangle is one of the front face's: all its corners on z = -1.
    for (int corner = 0; corner < 3; ++corner)
        EXPECT_FLOAT_EQ(s->vertex(s->triangleVertex(r.triangle, corner)).z, -1);
    EXPECT_TRUE(near(r.position, {0.3f, -0.4f, 4}));
}

TEST_F(PickTest, BackFacesAreNotHit) {
    // From inside the cube outward: every face is seen from behind.
    cube({0, 0, 5}, PickPolygon);
    PickResult r;
    EXPECT_EQ(pick(Line({0, 0, 5}, {0, 0, 10}), 0, r), nullptr);
    EXPECT_FLOAT_EQ(r.time, 1);
}

TEST_F(PickTest, NearestWinsWhateverTheTreeOrder) {
    enum Order { NearFirst, FarFirst, NearUnderFar, FarUnderNear };
    for (Order order : {NearFirst, FarFirst, NearUnderFar, FarUnderNear}) {
        SCOPED_TRACE(order);
        Mesh *nearCube, *farCube;
        if (order == NearFirst || order == FarUnderNear) {
            nearCube = cube({0, 0, 5}, PickPolygon);
            farCube = cube({0, 0, 8}, PickPolygon);
        } else {
            farCube = cube({0, 0, 8}, PickPolygon);
            nearCube = cube({0, 0, 5}, PickPolygon);
        }
        // A child keeps its local position, so it is set again for the same
        // place in the world.
        if (order == NearUnderFar) {
            nearCube->setParent(farCube);
            nearCube->setLocalPosition({0, 0, -3});
        }
        if (order == FarUnderNear) {
            farCube->setParent(nearCube);
            farCube->setLocalPosition({0, 0, 3});
        }
        PickResult r;
        EXPECT_EQ(pick(kAlongZ, 0, r), nearCube);
        EXPECT_FLOAT_EQ(r.time, 0.4f);
        Entity::destroyAll();
    }
}

TEST_F(PickTest, DisabledSubtreesAreSkipped) {
    Pivot* group = new Pivot;
    Mesh* inside = cube({0, 0, 5}, PickPolygon);
    inside->setParent(group);
    Mesh* behind = cube({0, 0, 8}, PickPolygon);
    group->setEnabled(false);
    PickResult r;
    EXPECT_EQ(pick(kAlongZ, 0, r), behind);
}

TEST_F(PickTest, AMissKeepsTheLastHitsDetails) {
    Mesh* m = cube({0, 0, 5}, PickPolygon);
    PickResult r;
    ASSERT_EQ(pick(kAlongZ, 0, r), m);
    const PickResult before = r;
    EXPECT_EQ(pick(Line({0, 0, 0}, {0, 10, 0}), 0, r), nullptr);
    EXPECT_EQ(r.entity, nullptr);
    EXPECT_FLOAT_EQ(r.time, 1);
    EXPECT_EQ(r.triangle, before.triangle);
    EXPECT_EQ(r.surface, before.surface);
    EXPECT_TRUE(near(r.position, before.position));
    EXPECT_TRUE(near(r.normal, before.normal));
}

TEST_F(PickTest, InitialResultReadsAsNothingPicked) {
    PickResult r;
    EXPECT_EQ(r.entity, nullptr);
    EXPECT_FLOAT_EQ(r.time, 1);
    EXPECT_EQ(r.triangle, -1);
    EXPECT_EQ(r.surface, nullptr);
}

TEST_F(PickTest, ThickLineStopsItsRadiusShortAndReportsTheContact) {
    for (int geometry : {PickPolygon, PickBox}) {
        SCOPED_TRACE(geometry);
        cube({0, 0, 5}, geometry);
        PickResult r;
        ASSERT_NE(pick(kAlongZ, 1, r), nullptr);
        // The sphere's centre stops at z = 3; the contact is on the face.
        EXPECT_NEAR(r.time * 10, 3, 1e-5f);
        EXPECT_TRUE(near(r.position, {0, 0, 4}, 1e-5f));
        Entity::destroyAll();
    }
    // Beside the cube a thin line misses but a thick one grazes its edge.
    Mesh* m = cube({0, 0, 5}, PickPolygon);
    PickResult r;
    EXPECT_EQ(pick(Line({1.5f, 0, 0}, {0, 0, 10}), 0, r), nullptr);
    EXPECT_EQ(pick(Line({1.5f, 0, 0}, {0, 0, 10}), 1, r), m);
    EXPECT_NEAR(r.position.x, 1, 1e-4f);
}

TEST_F(PickTest, EntityPickFollowsTheForwardAxisAndItsScale) {
    struct Case {
        const char* name;
        Quat rotation;
        Vector scale;
        float range;
        bool hit;
    } cases[] = {
        {"straight ahead", Quat(), {1, 1, 1}, 10, true},
        {"too short", Quat(), {1, 1, 1}, 3.5f, false},
        {"lengthened by z scale", Quat(), {1, 1, 2}, 3.5f, true},
        {"turned away", yawQuat(kQuarterTurn), {1, 1, 1}, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh* target = cube({0, 0, 5}, PickPolygon);
        Pivot* eye = new Pivot;
        eye->setLocalRotation(c.rotation);
        eye->setLocalScale(c.scale);
        Line line = entityPickLine(eye, c.range);
        EXPECT_TRUE(near(line.o, {0, 0, 0}));
        PickResult r;
        EXPECT_EQ(pick(line, 0, r), c.hit ? target : nullptr);
        if (c.hit) {
            EXPECT_TRUE(near(r.position, {0, 0, 4}, 1e-5f));
        }
        Entity::destroyAll();
    }
}

TEST_F(PickTest, CameraPickUnderViewportPixels) {
    // A camera at the origin looking along +z at a cube whose front face is at
    // z = 4; near 1, so the frustum is 2/zoom wide.
    struct Case {
        const char* name;
        int projection;
        float zoom;
        int vpW, vpH;
        float x, y;
        bool hit;
        Vector at;
    } cases[] = {
        {"centre", Camera::ProjPerspective, 1, 100, 100, 50, 50, true, {0, 0, 4}},
        {"off the cube", Camera::ProjPerspective, 1, 100, 100, 75, 50, false, {}},
        {"zoomed in", Camera::ProjPerspective, 4, 100, 100, 75, 50, true, {0.5f, 0, 4}},
        {"above centre is +y", Camera::ProjPerspective, 4, 100, 100, 50, 25, true, {0, 0.5f, 4}},
        {"wide viewport", Camera::ProjPerspective, 4, 200, 100, 150, 25, true, {0.5f, 0.25f, 4}},
        {"orthographic", Camera::ProjOrthographic, 1, 100, 100, 75, 50, true, {0.5f, 0, 4}},
        {"orthographic zoomed out", Camera::ProjOrthographic, 0.5f, 100, 100, 60, 50, true, {0.4f, 0, 4}},
        {"orthographic off", Camera::ProjOrthographic, 0.5f, 100, 100, 90, 50, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh* target = cube({0, 0, 5}, PickPolygon);
        auto* cam = new Camera(0, 0, c.vpW, c.vpH);
        cam->setZoom(c.zoom);
        cam->setProjMode(c.projection);
        PickResult r;
        EXPECT_EQ(pick(cameraPickLine(cam, c.x, c.y), 0, r), c.hit ? target : nullptr);
        if (c.hit) {
            EXPECT_TRUE(near(r.position, c.at, 1e-4f));
        }
        Entity::destroyAll();
    }
}

TEST_F(PickTest, CameraPickUsesTheCamerasPlacementAndRange) {
    // Looking straight down from above the cube: the top face is hit.
    Mesh* target = cube({0, 0, 5}, PickPolygon);
    auto* cam = new Camera(0, 0, 100, 100);
    cam->setLocalPosition({0, 10, 5});
    cam->setLocalRotation(pitchQuat(kQuarterTurn));
    cam->setRange(1, 20);
    Line line = cameraPickLine(cam, 50, 50);
    EXPECT_TRUE(near(line.o, {0, 10, 5}));
    EXPECT_TRUE(near(line.d, {0, -20, 0}, 1e-4f));
    PickResult r;
    EXPECT_EQ(pick(line, 0, r), target);
    EXPECT_TRUE(near(r.position, {0, 1, 5}, 1e-4f));
    EXPECT_TRUE(near(r.normal, {0, 1, 0}, 1e-5f));
    // A far range short of the cube sees nothing.
    cam->setRange(1, 5);
    EXPECT_EQ(pick(cameraPickLine(cam, 50, 50), 0, r), nullptr);
}

TEST_F(PickTest, EntityVisibleIsBlockedOnlyByObscurers) {
    struct Case {
        const char* name;
        int geometry;
        bool obscurer;
        bool enabled;
        bool visible;
    } cases[] = {
        {"pickable wall", PickPolygon, false, true, true},
        {"obscuring wall", PickPolygon, true, true, false},
        {"obscuring box", PickBox, true, true, false},
        {"obscurer without geometry", PickNone, true, true, true},
        {"hidden obscurer", PickPolygon, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* src = new Pivot;
        auto* dest = new Pivot;
        dest->setLocalPosition({0, 0, 10});
        // The ends themselves never block, even as obscuring spheres.
        src->setPickGeometry(PickSphere);
        src->setObscurer(true);
        dest->setPickGeometry(PickSphere);
        dest->setObscurer(true);
        Mesh* wall = cube({0, 0, 5}, c.geometry, c.obscurer);
        wall->setEnabled(c.enabled);
        EXPECT_EQ(entityVisible(src, dest), c.visible);
        Entity::destroyAll();
    }
}

TEST_F(PickTest, CountsEveryTriangleTestedInAMeshSearch) {
    // The cube's twelve triangles fit one leaf, so a line whose box meets the
    // cube tests all of them and one that passes by tests none.
    cube({0, 0, 5}, PickPolygon);
    PickResult r;
    int tested = 0;
    pick(kAlongZ, 0, r, &tested);
    EXPECT_EQ(tested, 12);
    pick(Line({5, 5, 0}, {0, 0, 10}), 0, r, &tested);
    EXPECT_EQ(tested, 12);
    // Sphere and box tests count nothing.
    cube({0, 0, 8}, PickSphere);
    pick(kAlongZ, 0, r, &tested);
    EXPECT_EQ(tested, 24);
    EXPECT_TRUE(entityVisible(new Pivot, new Pivot, &tested));
    EXPECT_EQ(tested, 24);
}

}  // namespace
