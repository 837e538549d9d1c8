// The swept-sphere tests: the record's acceptance rule, and hand-worked hits
// and misses of thin and thick lines against a sphere, a triangle (face, edge
// capsules, corner spheres, back face) and boxes, plain and placed, and random
// thick lines whose first touch of a triangle is checked by sampling.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "engine3d/swept.h"
#include "engine3d/tests/scene_test_util.h"

using namespace vantor;

namespace {

TEST(Collision, AcceptsOnlyHitsNoFurtherAlongThatFaceTheLine) {
    const Line line({0, 0, 0}, {0, 0, 10});
    const Vector facing(0, 0, -1);
    struct Case {
        const char* what;
        float t;
        Vector n;
        bool accepted;
    } cases[] = {
        {"nearer", 0.3f, facing, true},
        {"as near as the best", 0.5f, facing, true},
        {"further than the best", 0.6f, facing, false},
        {"surface facing away", 0.3f, {0, 0, 1}, false},
        {"line running along the surface", 0.3f, {1, 0, 0}, false},
        // 10·t is how far behind the start the hit lies, along n.
        {"just behind the start", -0.00005f, facing, true},
        {"too far behind the start", -0.0002f, facing, false},
        {"time not a number", std::numeric_limits<float>::quiet_NaN(), facing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Collision record;
        record.time = 0.5f;
        EXPECT_EQ(record.accept(line, c.t, c.n), c.accepted);
        EXPECT_EQ(record.time, c.accepted ? c.t : 0.5f);
        EXPECT_EQ(record.normal, c.accepted ? c.n : Vector());
    }
}

enum class Shape { Sphere, Triangle, Box };

// A sphere of radius 1 at the origin; the triangle (-2, 2, 0), (2, 2, 0),
// (2, -2, 0), whose front faces -z and whose long edge runs along x + y = 0;
// the box from -1 to 1.
bool sweep(Shape shape, const Line& line, float radius, Collision& record) {
    switch (shape) {
    case Shape::Sphere:
        return sweepSphere(line, radius, {0, 0, 0}, 1, record);
    case Shape::Triangle:
        return sweepTriangle(line, radius, {-2, 2, 0}, {2, 2, 0}, {2, -2, 0}, record);
    case Shape::Box:
        return sweepBox(line, radius, {{-1, -1, -1}, {1, 1, 1}}, record);
    }
    return false;
}

TEST(Sweep, HandWorkedHitsAndMisses) {
    const float root05 = std::sqrt(0.5f), root075 = std::sqrt(0.75f);
    const Vector ahead(0, 0, 10);
    struct Case {
        const char* what;
        Shape shape;
        Vector o, d;
        float radius;
        bool hit;
        float t;
        Vector n;
    } cases[] = {
        {"sphere, thin, head on", Shape::Sphere, {0, 0, -5}, ahead, 0, true, 0.4f, {0, 0, -1}},
        {"sphere, thick, head on", Shape::Sphere, {0, 0, -5}, ahead, 0.5f, true, 0.35f, {0, 0, -1}},
        {"sphere, thin, off centre", Shape::Sphere, {0.6f, 0, -5}, ahead, 0, true, 0.42f, {0.6f, 0, -0.8f}},
        {"sphere, thick, passing beside", Shape::Sphere, {1.6f, 0, -5}, ahead, 0.5f, false, 0, {}},
        {"sphere, line without length", Shape::Sphere, {0, 0, -5}, {0, 0, 0}, 0.5f, false, 0, {}},
        {"sphere, starting inside", Shape::Sphere, {0, 0, 0}, ahead, 0, false, 0, {}},
        {"sphere, starting behind it", Shape::Sphere, {0, 0, 5}, ahead, 0, false, 0, {}},

        {"triangle, thin, face", Shape::Triangle, {1, 0, -5}, ahead, 0, true, 0.5f, {0, 0, -1}},
        {"triangle, thick, face", Shape::Triangle, {1, 0, -5}, ahead, 1, true, 0.4f, {0, 0, -1}},
        {"triangle, thin, back face", Shape::Triangle, {1, 0, 5}, -ahead, 0, false, 0, {}},
        {"triangle, thick, back face", Shape::Triangle, {1, 0, 5}, -ahead, 1, false, 0, {}},
        // Neighbours share their edges, so a point on an edge belongs to both.
        {"triangle, thin, on the long edge", Shape::Triangle, {0, 0, -5}, ahead, 0, true, 0.5f, {0, 0, -1}},
        {"triangle, thin, beside the long edge", Shape::Triangle, {-0.5f, -0.5f, -5}, ahead, 0, false, 0, {}},
        // Within 1 of the long edge at its middle, (0, 0, 0).
        {"triangle, long edge's capsule", Shape::Triangle, {-0.5f, -0.5f, -5}, ahead, 1, true,
         (5 - root05) / 10, {-0.5f, -0.5f, -root05}},
        // Beyond both edges that meet at (2, 2, 0), 0.5 from that corner.
        {"triangle, corner sphere", Shape::Triangle, {2.3f, 2.4f, -5}, ahead, 1, true, (5 - root075) / 10,
         {0.3f, 0.4f, -root075}},
        {"triangle, thick, beside the long edge", Shape::Triangle, {-1.5f, -1.5f, -5}, ahead, 1, false, 0, {}},
        {"triangle, line too short", Shape::Triangle, {1, 0, -5}, {0, 0, 4}, 0, false, 0, {}},

        {"box, thin, -z face", Shape::Box, {0, 0, -5}, ahead, 0, true, 0.4f, {0, 0, -1}},
        {"box, thick, +x face", Shape::Box, {5, 0, 0}, {-10, 0, 0}, 0.5f, true, 0.35f, {1, 0, 0}},
        {"box, thin, beside", Shape::Box, {1.2f, 0, -5}, ahead, 0, false, 0, {}},
        // 0.5 above the edge along x at y = 1, z = -1.
        {"box, edge capsule", Shape::Box, {0, 1.5f, -5}, ahead, 1, true, (4 - root075) / 10,
         {0, 0.5f, -root075}},
        {"box, corner sphere", Shape::Box, {1.3f, 1.4f, -5}, ahead, 1, true, (4 - root075) / 10,
         {0.3f, 0.4f, -root075}},
        {"box, thick, passing beside", Shape::Box, {1.8f, 1.8f, -5}, ahead, 1, false, 0, {}},
        {"box, starting inside", Shape::Box, {0, 0, 0}, ahead, 0, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Collision record;
        ASSERT_EQ(sweep(c.shape, Line(c.o, c.d), c.radius, record), c.hit);
        if (!c.hit) {
            EXPECT_EQ(record.time, 1);
            continue;
        }
        EXPECT_NEAR(record.time, c.t, 1e-6f);
        EXPECT_TRUE(near(record.normal, c.n));
    }
}

TEST(Sweep, ALaterHitDoesNotReplaceAnEarlierOne) {
    const Line line({0.5f, 0, -5}, {0, 0, 10});
    for (float radius : {0.0f, 0.5f}) {
        SCOPED_TRACE(radius);
        // Two squares' halves facing the line, at z = 0 and z = 2.
        auto atZ = [&](float z, Collision& record) {
            return sweepTriangle(line, radius, {-1, 1, z}, {1, 1, z}, {1, -1, z}, record);
        };
        Collision nearFirst;
        EXPECT_TRUE(atZ(0, nearFirst));
        EXPECT_FALSE(atZ(2, nearFirst));
        Collision farFirst;
        EXPECT_TRUE(atZ(2, farFirst));
        EXPECT_TRUE(atZ(0, farFirst));
        EXPECT_EQ(nearFirst.time, farFirst.time);
        EXPECT_NEAR(nearFirst.time, (5 - radius) / 10, 1e-6f);

        // A record already holding a nearer hit of something else.
        Collision earlier;
        earlier.time = 0.25f;
        earlier.normal = {1, 0, 0};
        EXPECT_FALSE(atZ(0, earlier));
        EXPECT_FALSE(sweepSphere(line, radius, {0, 0, 0}, 1, earlier));
        EXPECT_FALSE(sweepBox(line, radius, {{-1, -1, -1}, {1, 1, 1}}, earlier));
        EXPECT_EQ(earlier.time, 0.25f);
        EXPECT_EQ(earlier.normal, Vector(1, 0, 0));
    }
}

// The point of the triangle (a, b, c) nearest to p.
Vector nearestOnTriangle(const Vector& p, const Vector& a, const Vector& b, const Vector& c) {
    Vector n = (b - a).cross(c - a).normalized();
    Vector onPlane = p - n * (p - a).dot(n);
    const Vector q[3] = {a, b, c};
    bool inside = true;
    for (int i = 0; i < 3; ++i) inside = inside && (onPlane - q[i]).dot(n.cross(q[(i + 1) % 3] - q[i])) >= 0;
    if (inside) return onPlane;
    Vector best;
    float bestDistance = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        Vector e = q[(i + 1) % 3] - q[i];
        float s = std::fmin(1, std::fmax(0, (p - q[i]).dot(e) / e.dot(e)));
        Vector on = q[i] + e * s;
        if ((p - on).length() < bestDistance) bestDistance = (p - on).length(), best = on;
    }
    return best;
}

TEST(Sweep, ThickLineFirstTouchesTheTriangleAtTheTimeFound) {
    const Vector a(-1, 0, 0.5f), b(2, 3, 0), c(1.5f, -2, -0.5f);
    const Vector facing = (b - a).cross(c - a).normalized();
    auto distance = [&](const Vector& p) { return (p - nearestOnTriangle(p, a, b, c)).length(); };
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coord(-5, 5), radii(0.1f, 1.5f), reach(0.6f, 1.4f);
    std::uniform_real_distribution<float> aimX(-2, 3), aimY(-3, 4), aimZ(-1, 1);
    int faceHits = 0, edgeHits = 0, misses = 0;
    for (int i = 0; i < 500; ++i) {
        // Aimed around the triangle, some lines stopping short of it.
        Vector o(coord(random), coord(random), coord(random));
        Vector aim(aimX(random), aimY(random), aimZ(random));
        Line line(o, (aim - o) * reach(random));
        float r = radii(random);
        // A sphere that starts on the triangle is the acceptance rule's matter.
        if (distance(line.o) < r + 0.01f) continue;
        SCOPED_TRACE(::testing::Message() << "line " << i);
        Collision record;
        bool hit = sweepTriangle(line, r, a, b, c, record);
        if (facing.dot(line.d) >= 0) {
            EXPECT_FALSE(hit);
            continue;
        }
        // The first of 400 samples along the line where the sphere overlaps.
        float firstOverlap = 2;
        for (int k = 0; k <= 400 && firstOverlap > 1; ++k)
            if (distance(line.at(k / 400.0f)) < r) firstOverlap = k / 400.0f;
        if (!hit) {
            EXPECT_GT(firstOverlap, 1);
            ++misses;
            continue;
        }
        Vector centre = line.at(record.time);
        EXPECT_NEAR(distance(centre), r, 1e-3f);
        EXPECT_LE(record.time, firstOverlap);
        EXPECT_GT(record.time, firstOverlap - 1 / 400.0f - 1e-4f);
        Vector away = (centre - nearestOnTriangle(centre, a, b, c)).normalized();
        EXPECT_TRUE(near(record.normal, away, 1e-3f));
        near(record.normal, facing, 1e-4f) ? ++faceHits : ++edgeHits;
    }
    EXPECT_GT(faceHits, 10);
    EXPECT_GT(edgeHits, 10);
    EXPECT_GT(misses, 10);
}

TEST(Sweep, PlacedBoxIgnoresScaleAndTurnsTheNormalBack) {
    // Turned a quarter about y, so the box's x axis runs along world z and its
    // z axis along world -x; scaled by 2, which the box must not follow.
    Transform placement(rotationMatrix(0, kPi / 2, 0) * Matrix({2, 0, 0}, {0, 2, 0}, {0, 0, 2}), {10, 0, 0});
    const Box box{{-1, -1, -1}, {3, 1, 1}};
    struct Case {
        const char* what;
        Vector o, d;
        float t;
        Vector n;
    } cases[] = {
        // Meets the box's +x face at world z = 3.
        {"from +z", {10, 0, 10}, {0, 0, -20}, 0.35f, {0, 0, 1}},
        // Meets the box's -z face at world x = 11.
        {"from +x", {20, 0, 0}, {-20, 0, 0}, 0.45f, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Collision record;
        record.surface = reinterpret_cast<Surface*>(16);
        record.triangle = 7;
        ASSERT_TRUE(sweepPlacedBox(Line(c.o, c.d), 0, box, placement, record));
        EXPECT_NEAR(record.time, c.t, 1e-5f);
        EXPECT_TRUE(near(record.normal, c.n));
        EXPECT_EQ(record.surface, reinterpret_cast<Surface*>(16));
        EXPECT_EQ(record.triangle, 7);
    }
    Collision record;
    EXPECT_FALSE(sweepPlacedBox(Line({10, 5, 10}, {0, 0, -20}), 0, box, placement, record));
    EXPECT_EQ(record.time, 1);
}

}  // namespace
