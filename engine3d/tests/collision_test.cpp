// The update pass and its collisions: stopping against spheres, boxes and
// polygons, sliding along walls, floors and slopes, the moves put back (ten
// hits, or a slide between facing walls), a thin wall against a fast mover,
// the records left on both entities, ResetEntity, the rule list, statistic 0
// and MeshesIntersect.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

// The inside of a round room: 64 wall facets 20 high, facing the middle,
// each at distance 10 from it. Facet k spans the angles 2πk/64 .. 2π(k+1)/64
// around y, from +x toward +z.
constexpr int kRoomFacets = 64;
constexpr float kRoomApothem = 10;

Vector roomFacetNormal(int k) {
    const double a = 2 * M_PI * (k + 0.5) / kRoomFacets;
    return {static_cast<float>(-std::cos(a)), 0, static_cast<float>(-std::sin(a))};
}

TEST_F(Collide, TheTenthHitInOneUpdatePutsTheMoverBackWhereItStarted) {
    rules().addRule(1, 2, Collider::kPolygon, Collider::kSlide);
    Mesh* room = Mesh::create(new MeshGeometry());
    Surface* s = room->geometry().createSurface();
    const double corner = kRoomApothem / std::cos(M_PI / kRoomFacets);
    for (int k = 0; k < kRoomFacets; ++k) {
        const double a0 = 2 * M_PI * k / kRoomFacets, a1 = 2 * M_PI * (k + 1) / kRoomFacets;
        const float x0 = static_cast<float>(corner * std::cos(a0)), z0 = static_cast<float>(corner * std::sin(a0));
        const float x1 = static_cast<float>(corner * std::cos(a1)), z1 = static_cast<float>(corner * std::sin(a1));
        const int v = s->addVertex(x0, -10, z0, 0, 0);
        s->addVertex(x0, 10, z0, 0, 0);
        s->addVertex(x1, 10, z1, 0, 0);
        s->addVertex(x1, -10, z1, 0, 0);
        s->addTriangle(v, v + 3, v + 2);
        s->addTriangle(v, v + 2, v + 1);
    }
    room->setCollisionType(2);
    room->reset();

    // A move along the wall near its far side: the mover slides from facet to
    // facet (50, 51, ...), turning a little at each, so every slide runs into
    // the next facet.
    struct Case {
        const char* what;
        Vector to;
        size_t hits;
    } cases[] = {
        {"seven facets on", {8, 0, -10}, 7},
        // The tenth hit is not recorded.
        {"ten facets on", {20, 0, -10}, 9},
    };
    const Vector start(0, 0, -8.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pivot* a = mover(1, start);
        a->setLocalPosition(c.to);
        world->update(1);
        const Vector p = a->getWorldPosition();
        ASSERT_EQ(a->collisions().size(), c.hits);
        for (size_t i = 0; i < c.hits; ++i) {
            EXPECT_EQ(a->collisions()[i].other, room);
            EXPECT_TRUE(near(a->collisions()[i].normal, roomFacetNormal(50 + static_cast<int>(i)), 1e-4f)) << i;
        }
        if (c.hits < 9) {
            EXPECT_FALSE(near(p, start, 1));
            // Clear of every facet by the radius.
            for (int k = 0; k < kRoomFacets; ++k) EXPECT_LE(-roomFacetNormal(k).dot(p), kRoomApothem - 1 + 1e-4f);
        } else {
            EXPECT_TRUE(near(p, start, 0)) << "the tenth hit puts the mover back where it started";
        }
        freeEntity(a);
    }
}

TEST_F(Collide, ASlideBetweenTwoParallelWallsPutsTheMoverBack) {
    // A slot between the walls x = ±1.00025, each facing into it, just wider
    // than a mover of radius 1, over a floor rising gently toward +x
    // (y = 0.01 x). A mover in the slot touches each wall within the skin:
    // sliding off one wall drives it into the other, whose plane faces the
    // first, so no direction is left and the mover goes back to where the
    // update began.
    rules().addRule(1, 2, Collider::kPolygon, Collider::kSlide);
    const float g = 1.00025f;
    Mesh* plus = quad(2, {g, -10, -20}, {g, -10, 20}, {g, 10, 20}, {g, 10, -20});
    Mesh* minus = quad(2, {-g, -10, 20}, {-g, -10, -20}, {-g, 10, -20}, {-g, 10, 20});
    Mesh* floor = quad(2, {-5, -0.05f, -20}, {-5, -0.05f, 20}, {5, 0.05f, 20}, {5, 0.05f, -20});
    struct Case {
        const char* what;
        Vector from, to;
        std::vector<Mesh*> hit;
    } cases[] = {
        {"well above the floor", {0, 5, 0}, {1, 5, 1}, {plus, minus}},
        // It lands on the floor first, which moves it on before the walls;
        // it still goes back to its start, not to where it landed.
        {"landing on the floor", {0, 1.002f, 0}, {0.1f, 0.002f, 1}, {floor, plus, minus}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pivot* a = mover(1, c.from);
        a->setLocalPosition(c.to);
        world->update(1);
        EXPECT_TRUE(near(a->getWorldPosition(), c.from, 0));
        ASSERT_EQ(a->collisions().size(), c.hit.size());
        for (size_t i = 0; i < c.hit.size(); ++i) EXPECT_EQ(a->collisions()[i].other, c.hit[i]) << i;
        freeEntity(a);
    }
}

TEST_F(Collide, AFastMoverDoesNotPassThroughAThinWall) {
    // A cube mesh scaled to a wall 0.01 thick: faces x = 49.995 and 50.005,
    // 20 high and 80 wide.
    Mesh* wall = Mesh::create(MeshGeometry::createCube());
    wall->setLocalPosition({50, 0, 0});
    wall->setLocalScale({0.005f, 10, 40});
    wall->setCollisionType(2);
    wall->reset();
    struct Case {
        const char* what;
        int response;
        float radius;
        Vector from, to, end;
    } cases[] = {
        // Stopped one radius and the skin before the near face.
        {"stop", Collider::kStop, 1, {0, 0, 0}, {100, 0, 0}, {48.994f, 0, 0}},
        {"stop, from the other side", Collider::kStop, 1, {100, 0, 0}, {0, 0, 0}, {51.006f, 0, 0}},
        {"stop, radius as thin as the wall", Collider::kStop, 0.01f, {0, 0, 0}, {100, 0, 0}, {49.984f, 0, 0}},
        // The slide keeps the whole z move.
        {"slide", Collider::kSlide, 1, {0, 0, 0}, {100, 0, 30}, {48.994f, 0, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rules().clearRules();
        rules().addRule(1, 2, Collider::kPolygon, c.response);
        Pivot* a = mover(1, c.from);
        a->setRadii({c.radius, c.radius, c.radius});
        a->setLocalPosition(c.to);
        world->update(1);
        EXPECT_TRUE(near(a->getWorldPosition(), c.end, 1e-4f));
        ASSERT_EQ(a->collisions().size(), 1u);
        EXPECT_EQ(a->collisions()[0].other, wall);
        freeEntity(a);
    }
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
