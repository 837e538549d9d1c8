// The update pass and its collisions: stopping against spheres, boxes and
// polygons, sliding along walls, floors and slopes, the records left on both
// entities, ResetEntity, the rule list, statistic 0 and MeshesIntersect.
#include <gtest/gtest.h>

#include <cmath>

#include "engine3d/collision.h"
#include "engine3d/entity_ops.h"
#include "engine3d/mesh.h"
#include "engine3d/pivot.h"
#include "engine3d/surface.h"
#include "engine3d/tests/render_test_util.h"
#include "engine3d/tests/scene_test_util.h"

namespace vantor {
namespace {

class Collide : public RecordingFixture {
protected:
    // A collision object of `type` at p, with nothing to sweep yet.
    Pivot* mover(int type, const Vector& p) {
        auto* o = new Pivot();
        o->setCollisionType(type);
        o->setLocalPosition(p);
        o->reset();
        return o;
    }
    // A one-quad mesh a, b, c, d whose front faces the side (b − a) × (c − a)
    // points to.
    Mesh* quad(int type, const Vector& a, const Vector& b, const Vector& c, const Vector& d) {
        Mesh* m = Mesh::create(new MeshGeometry());
        Surface* s = m->geometry().createSurface();
        for (const Vector& v : {a, b, c, d}) s->addVertex(v.x, v.y, v.z, 0, 0);
        s->addTriangle(0, 1, 2);
        s->addTriangle(0, 2, 3);
        m->setCollisionType(type);
        m->reset();
        return m;
    }
    // The wall x = 5 facing −x.
    Mesh* wall(int type) { return quad(type, {5, -10, -20}, {5, -10, 20}, {5, 10, 20}, {5, 10, -20}); }
    // The floor y = 0 facing up.
    Mesh* floor(int type) { return quad(type, {-20, 0, -20}, {-20, 0, 20}, {20, 0, 20}, {20, 0, -20}); }

    Collider& rules() { return world->collider(); }
};

TEST_F(Collide, StopsOneRadiusAndTheSkinBeforeASphereOrBox) {
    struct Case {
        const char* what;
        int method;
        float obstacleRadius;
        CollisionBox box;
        float stopX;
    } cases[] = {
        {"sphere of radius 1", Collider::kSphere, 1, {}, 3 - 0.001f},
        {"sphere of radius 2", Collider::kSphere, 2, {}, 2 - 0.001f},
        {"box of half size 1", Collider::kBox, 1, {}, 3 - 0.001f},
        {"box of half size 2", Collider::kBox, 1, {{-2, -2, -2}, {2, 2, 2}}, 2 - 0.001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rules().clearRules();
        rules().addRule(1, 2, c.method, Collider::kStop);
        Pivot* obstacle = mover(2, {5, 0, 0});
        obstacle->setRadii({c.obstacleRadius, c.obstacleRadius, c.obstacleRadius});
        obstacle->setBox(c.box);
        Pivot* a = mover(1, {0, 0, 0});
        a->setLocalPosition({10, 0, 0});
        world->update(2);
        EXPECT_TRUE(near(a->getWorldPosition(), {c.stopX, 0, 0}, 1e-4f));
        ASSERT_EQ(a->collisions().size(), 1u);
        EXPECT_EQ(a->collisions()[0].other, obstacle);
        EXPECT_TRUE(near(a->collisions()[0].normal, {-1, 0, 0}));
        // Velocity is per elapsed unit.
        EXPECT_NEAR(a->getVelocity().x, c.stopX / 2, 1e-4f);
        Entity::destroyAll();
    }
}

TEST_F(Collide, RecordsGoToBothButAnEarlierObjectsRecordOnALaterOneIsDropped) {
    rules().addRule(1, 2, Collider::kPolygon, Collider::kStop);
    Mesh* w = wall(2);  // enumerated before the mover
    Pivot* a = mover(1, {0, 0, 0});
    Mesh* late = quad(2, {8, -10, -20}, {8, -10, 20}, {8, 10, 20}, {8, 10, -20});  // after it
    a->setLocalPosition({10, 0, 0});
    world->update(1);

    ASSERT_EQ(a->collisions().size(), 1u);
    const CollisionRecord& r = a->collisions()[0];
    EXPECT_EQ(r.other, w);
    EXPECT_NEAR(r.time, 0.4f, 1e-5f);
    EXPECT_TRUE(near(r.point, {5, 0, 0}));
    EXPECT_TRUE(near(r.normal, {-1, 0, 0}));
    EXPECT_EQ(r.surface, w->geometry().surface(0));
    EXPECT_TRUE(r.triangle == 0 || r.triangle == 1);

    ASSERT_EQ(w->collisions().size(), 1u);
    EXPECT_EQ(w->collisions()[0].other, a);
    EXPECT_EQ(w->collisions()[0].triangle, r.triangle);
    EXPECT_NEAR(w->collisions()[0].time, r.time, 0);
    EXPECT_TRUE(late->collisions().empty());
    EXPECT_NEAR(a->getWorldPosition().x, 4 - 0.001f, 1e-4f);
}

TEST_F(Collide, SlidesAlongAWallAndAFloor) {
    struct Case {
        const char* what;
        bool useFloor;
        Vector from, to, end;
    } cases[] = {
        // Hits the wall at 40% of the way; the slide keeps the whole z move.
        {"wall at 45 degrees", false, {0, 0, 0}, {10, 0, 10}, {4 - 0.001f, 0, 10}},
        {"floor, falling forward", true, {0, 2, 0}, {5, 0, 0}, {5, 1.001f, 0}},
    };
    rules().addRule(1, 2, Collider::kPolygon, Collider::kSlide);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.useFloor) floor(2);
        else wall(2);
        Pivot* a = mover(1, c.from);
        a->setLocalPosition(c.to);
        world->update(1);
        EXPECT_TRUE(near(a->getWorldPosition(), c.end, 1e-4f));
        EXPECT_EQ(a->collisions().size(), 1u);
        Entity::destroyAll();
    }
}

TEST_F(Collide, SlidesIntoACornerAndStaysOutOfBothWalls) {
    rules().addRule(1, 2, Collider::kPolygon, Collider::kSlide);
    wall(2);
    Mesh* back = quad(2, {-20, -10, 5}, {-20, 10, 5}, {20, 10, 5}, {20, -10, 5});  // z = 5 facing −z
    Pivot* a = mover(1, {0, 0, 0});
    a->setLocalPosition({10, 0, 8});
    world->update(1);
    // The x wall first; the slide along it runs into the z wall and stops.
    EXPECT_TRUE(near(a->getWorldPosition(), {4 - 0.001f, 0, 4 - 0.001f}, 1e-4f));
    ASSERT_EQ(a->collisions().size(), 2u);
    EXPECT_TRUE(near(a->collisions()[0].normal, {-1, 0, 0}));
    EXPECT_EQ(a->collisions()[1].other, back);
    EXPECT_TRUE(near(a->collisions()[1].normal, {0, 0, -1}));
}

TEST_F(Collide, SlidesUpTheCreaseOfAWedgeWithoutEnteringEitherWall) {
    rules().addRule(1, 2, Collider::kPolygon, Collider::kSlide);
    wall(2);
    // A second wall through (0, 0, 5) leaning toward the first, so that a
    // slide along either runs into the other.
    const Vector n = Vector(0.3f, 0, -1).normalized();
    const Vector p0(0, 0, 5), along(1, 0, 0.3f), up(0, 1, 0);
    quad(2, p0 - along * 20 - up * 10, p0 - along * 20 + up * 10, p0 + along * 20 + up * 10,
         p0 + along * 20 - up * 10);
    Pivot* a = mover(1, {0, 0, 0});
    a->setLocalPosition({10, 5, 10});
    world->update(1);
    const Vector p = a->getWorldPosition();
    // Stopped 1.001 from both walls, on their crease; the upward part of
    // the move is carried along the crease whole.
    EXPECT_NEAR(5 - p.x, 1.001f, 1e-4f);
    EXPECT_NEAR(n.dot(p - p0), 1.001f, 1e-4f);
    EXPECT_NEAR(p.y, 5, 1e-3f);
    EXPECT_EQ(a->collisions().size(), 2u);
}

TEST_F(Collide, SlideLimitedHorizontallyDoesNotSlideDownASlope) {
    // The plane y = x, facing up and to −x.
    struct Case {
        const char* what;
        int response;
        bool slidDown;
    } cases[] = {{"slide", Collider::kSlide, true}, {"slide limited horizontally", Collider::kSlideLevel, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rules().clearRules();
        rules().addRule(1, 2, Collider::kPolygon, c.response);
        quad(2, {-10, -10, -10}, {-10, -10, 10}, {10, 10, 10}, {10, 10, -10});
        Pivot* a = mover(1, {0, 3, 0});
        a->setLocalPosition({0, 0, 0});  // straight down
        world->update(1);
        const Vector p = a->getWorldPosition();
        // Never inside the slope: the centre keeps at least the radius.
        EXPECT_GE((p.y - p.x) / std::sqrt(2.0f), 1 - 1e-4f);
        if (c.slidDown) {
            EXPECT_LT(p.x, -0.5f);
        } else {
            EXPECT_EQ(p.x, 0);
            EXPECT_NEAR(p.y, std::sqrt(2.0f), 0.01f);
        }
        Entity::destroyAll();
    }
}

TEST_F(Collide, AnEllipsoidTwiceAsTallStopsTwiceAsHigh) {
    rules().addRule(1, 2, Collider::kPolygon, Collider::kStop);
    floor(2);
    Pivot* a = mover(1, {0, 5, 0});
    a->setRadii({1, 2, 1});
    a->setLocalPosition({0, -5, 0});
    world->update(1);
    // The skin is pushed out in the squashed space, so it doubles too.
    EXPECT_NEAR(a->getWorldPosition().y, 2.002f, 1e-4f);
    ASSERT_EQ(a->collisions().size(), 1u);
    EXPECT_NEAR(a->collisions()[0].point.y, 0, 1e-4f);
}

TEST_F(Collide, OnlyTheFirstRuleForAPairCounts) {
    rules().addRule(1, 2, Collider::kSphere, Collider::kStop);
    rules().addRule(1, 2, Collider::kSphere, Collider::kSlide);
    rules().addRule(1, 3, Collider::kBox, Collider::kSlide);
    ASSERT_EQ(rules().rules(1).size(), 2u);
    EXPECT_EQ(rules().rules(1)[0].response, Collider::kStop);
    rules().clearRules();
    rules().addRule(1, 2, Collider::kSphere, Collider::kSlide);
    EXPECT_EQ(rules().rules(1)[0].response, Collider::kSlide);
}

TEST_F(Collide, ResetAndHiddenObjectsAreNotSwept) {
    rules().addRule(1, 2, Collider::kPolygon, Collider::kStop);
    Mesh* w = wall(2);
    Pivot* a = mover(1, {0, 0, 0});
    a->setLocalPosition({10, 0, 0});
    world->update(1);
    ASSERT_EQ(a->collisions().size(), 1u);

    // Moved through the wall after a reset: no sweep, and the reset emptied
    // the records.
    a->setLocalPosition({0, 0, 0});
    resetEntity(a);
    EXPECT_TRUE(a->collisions().empty());
    a->setLocalPosition({10, 0, 0});
    resetEntity(a);
    world->update(1);
    EXPECT_TRUE(near(a->getWorldPosition(), {10, 0, 0}));
    EXPECT_TRUE(a->collisions().empty());

    // A hidden wall is no obstacle.
    positionEntity(a, 0, 0, 0, true);
    resetEntity(a);
    w->setEnabled(false);
    positionEntity(a, 10, 0, 0, true);
    world->update(1);
    EXPECT_TRUE(near(a->getWorldPosition(), {10, 0, 0}));
}

TEST_F(Collide, StatisticZeroCountsTheTrianglesTestedInTheLastUpdate) {
    rules().addRule(1, 2, Collider::kPolygon, Collider::kStop);
    wall(2);
    Pivot* a = mover(1, {0, 0, 0});
    a->setLocalPosition({10, 0, 0});
    world->update(1);
    EXPECT_GE(world->stats[0], 2);  // both triangles of the wall, at least once
    world->update(1);               // nothing moves
    EXPECT_EQ(world->stats[0], 0);
}

TEST_F(Collide, MeshesIntersectOnlyWhereTrianglesCross) {
    Mesh* a = Mesh::create(MeshGeometry::createCube());
    Mesh* b = Mesh::create(MeshGeometry::createCube());
    struct Case {
        const char* what;
        Vector bAt;
        float bScale;
        float bRoll;
        bool crossing;
    } cases[] = {
        {"overlapping", {1, 0.5f, 0}, 1, 0, true},
        {"apart", {3, 0, 0}, 1, 0, false},
        {"one wholly inside the other", {0, 0, 0}, 0.5f, 0, false},
        // A corner of the turned cube reaches into the other's corner.
        {"turned and overlapping", {1.5f, 1.5f, 0}, 1, 45, true},
        {"turned and apart", {2.5f, 2.5f, 0}, 1, 45, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b->setLocalPosition(c.bAt);
        b->setLocalScale({c.bScale, c.bScale, c.bScale});
        rotateEntity(b, 0, 0, c.bRoll, true);
        EXPECT_EQ(meshesIntersect(a, b), c.crossing);
        EXPECT_EQ(meshesIntersect(b, a), c.crossing);
    }
}

}  // namespace
}  // namespace vantor
