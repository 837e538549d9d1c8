// Terrain: heights and their wrap, the node table kept up to date by realtime
// edits, the tessellation (budget, no cracks, morph, shading, statistics),
// collisions and picks against a brute-force search over the finest
// triangles, and a stored picture of a lit, shaded terrain.
#include "engine3d/terrain.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine3d/collision.h"
#include "engine3d/light.h"
#include "engine3d/pick.h"
#include "engine3d/pivot.h"
#include "engine3d/swept.h"
#include "engine3d/tests/render_test_util.h"
#include "engine3d/tests/scene_test_util.h"
#include "gx/imagefile.h"
#include "tests/files.h"

namespace vantor {
namespace {

// Rolling hills with every byte value in reach, the same on every run.
int hills(int x, int z) {
    return static_cast<int>(127.5f + 120.0f * std::sin(static_cast<float>(x) * 0.37f) *
                                         std::cos(static_cast<float>(z) * 0.23f + 0.5f));
}

void fill(Terrain& t, int (*heightOf)(int, int)) {
    for (int z = 0; z < t.size(); ++z)
        for (int x = 0; x < t.size(); ++x) t.setHeightByte(x, z, heightOf(x, z));
}

using TerrainHeights = SceneTest;

TEST_F(TerrainHeights, EditsAndReadsWrapAtTheFarEdges) {
    const int size = 8;
    auto* t = new Terrain(size);
    struct Case {
        const char* what;
        int x, z;
        float height;
        int readX, readZ;
        float expected;
    } cases[] = {
        {"a half is truncated to 127", 3, 4, 0.5f, 3, 4, 127 / 255.0f},
        {"one is 255", 1, 1, 1.0f, 1, 1, 1.0f},
        {"only the low 8 bits are kept", 2, 1, 257 / 255.0f, 2, 1, 1 / 255.0f},
        {"below zero truncates toward zero", 5, 5, -0.5f, 5, 5, 129 / 255.0f},
        {"x = size is column 0", size, 0, 0.2f, 0, 0, 51 / 255.0f},
        {"z = size is row 0", 6, size, 0.4f, 6, 0, 102 / 255.0f},
        {"and reads back at size", 6, size, 0.4f, 6, size, 102 / 255.0f},
        {"past the size nothing is stored", size + 1, 2, 1.0f, 1, 2, 0},
        {"below 0 nothing is stored", -1, 3, 1.0f, 7, 3, 0},
        {"reading at -1 gives 0", 7, 3, 1.0f, -1, 3, 0},
        {"reading past the size gives 0", 0, 7, 1.0f, 0, size + 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t->modify(c.x, c.z, c.height, false);
        EXPECT_EQ(t->height(c.readX, c.readZ), c.expected);
    }
}

// Realtime edits recompute only the nodes over the point (the far row and
// column included, which the wrap makes the same point); the table must come
// out as a full rebuild makes it.
TEST_F(TerrainHeights, RealtimeEditsKeepTheNodeTableAsARebuildMakesIt) {
    const int size = 16;
    auto* live = new Terrain(size);
    auto* rebuilt = new Terrain(size);
    fill(*live, hills);
    fill(*rebuilt, hills);
    live->nodeVariance(2);  // the table is valid: edits now go in realtime
    const int points[][2] = {{5, 9}, {0, 7}, {16, 3}, {0, 0}, {16, 16}, {8, 0}, {15, 15}, {1, 16}};
    float h = 0.1f;
    for (const auto& p : points) {
        live->modify(p[0], p[1], h, true);
        rebuilt->modify(p[0], p[1], h, false);
        h += 0.1f;
    }
    for (int node = 2; node < live->nodeCount(); ++node) {
        ASSERT_EQ(live->nodeVariance(node), rebuilt->nodeVariance(node)) << "node " << node;
        ASSERT_EQ(live->nodeMaxHeight(node), rebuilt->nodeMaxHeight(node)) << "node " << node;
    }
}

TEST_F(TerrainHeights, VarianceAndMaximumOfAPeakInTheMiddle) {
    auto* t = new Terrain(2);
    EXPECT_EQ(t->nodeVariance(2), 0);  // all heights 0: the table starts valid
    t->modify(1, 1, 1, false);
    // The peak is the midpoint of both roots' hypotenuses: a full error.
    EXPECT_EQ(t->nodeVariance(2), 255);
    EXPECT_EQ(t->nodeVariance(3), 255);
    EXPECT_EQ(t->nodeMaxHeight(3), 255);
    t->setHeightByte(1, 1, 3);
    EXPECT_EQ(t->nodeVariance(2), 3);
    EXPECT_EQ(t->nodeMaxHeight(2), 3);
    // Node 8 of a terrain of 4 runs from (4, 0) to (2, 2): a height of 1 at
    // (2, 2) leaves an error of half a 255th at (3, 1), which rounds up.
    auto* four = new Terrain(4);
    four->setHeightByte(2, 2, 1);
    EXPECT_EQ(four->nodeVariance(8), 1);
    EXPECT_EQ(four->nodeMaxHeight(8), 1);
    EXPECT_EQ(four->nodeMaxHeight(17), 0);  // (3, 1), (2, 0), (4, 0): away from (2, 2)
}

TEST_F(TerrainHeights, SurfacePointInterpolatesBetweenSamples) {
    auto* t = new Terrain(4);
    t->modify(1, 0, 1, false);  // 0 at x = 0, 1 at x = 1 along z = 0
    t->modify(1, 1, 1, false);
    t->setLocalScale({2, 10, 2});
    t->setLocalPosition({100, 5, 0});
    struct Case {
        Vector world;
        float y;
    } cases[] = {
        {{101, 0, 0}, 5 + 5.0f},       // half way from 0 to 1 along x
        {{102, 0, 0}, 5 + 10.0f},      // on the sample of height 1
        {{101.5f, 0, 1}, 5 + 7.5f},    // three quarters along x, half along z
        {{103, 0, 0}, 5 + 5.0f},       // half way back down to 0
        {{100 + 8 + 1, 0, 0}, 5 + 5.0f},  // a whole size further: wrapped
    };
    for (const Case& c : cases) {
        Vector p = t->surfacePoint(c.world);
        EXPECT_NEAR(p.y, c.y, 1e-4f) << c.world.x;
        EXPECT_NEAR(p.x, c.world.x, 1e-4f);
    }
}

// ---- drawing ----

class TerrainDraw : public RecordingFixture {
protected:
    // A camera above the middle of a terrain of `size` cells of 1 unit, heights
    // up to 20 units, looking at it from `height` with pitch `pitch` degrees.
    Camera* overhead(Terrain* t, float height, float pitch) {
        Camera* c = camera();
        c->setRange(0.5f, 10000);
        float half = static_cast<float>(t->size()) / 2;
        c->setLocalPosition({half, height, half});
        c->setLocalRotation(rotationQuat(degToRad(pitch), 0, 0));
        return c;
    }
    Terrain* bumpy(int size) {
        auto* t = new Terrain(size);
        fill(*t, hills);
        t->setLocalScale({1, 20, 1});
        return t;
    }
    // The one draw of the last render, with its mesh's vertices.
    const gxNullDevice3D::Draw& draw() {
        EXPECT_EQ(rec->draws().size(), 1u);
        return rec->draws().front();
    }
    std::vector<gxVertex> vertices() {
        const auto& d = draw();
        return std::vector<gxVertex>(d.mesh->vertices(), d.mesh->vertices() + d.vertexCount);
    }
    std::vector<std::array<int, 3>> triangles() {
        const auto& d = draw();
        std::vector<std::array<int, 3>> out;
        for (int i = 0; i < d.triangleCount; ++i)
            out.push_back({d.mesh->indices()[i * 3], d.mesh->indices()[i * 3 + 1], d.mesh->indices()[i * 3 + 2]});
        return out;
    }
};

TEST_F(TerrainDraw, AFlatTerrainIsTheTwoRootTriangles) {
    for (int level : {10, 2000, 50000}) {
        auto* t = new Terrain(64);
        for (int z = 0; z < 64; ++z)
            for (int x = 0; x < 64; ++x) t->modify(x, z, 0.5f, false);
        t->setDetail(level, false);
        overhead(t, 30, 60);
        world->render();
        EXPECT_EQ(draw().vertexCount, 4) << level;
        EXPECT_EQ(draw().triangleCount, 2) << level;
        for (const gxVertex& v : vertices()) EXPECT_FLOAT_EQ(v.y, 127 / 255.0f);
        Entity::destroyAll();
    }
}

// The counter includes the triangles dropped by the frustum, and the last
// split may run past the budget by one chain of forced splits: two triangles
// per level of the tree.
TEST_F(TerrainDraw, TrianglesStayWithinTheBudgetWhileTheCameraMoves) {
    const int size = 256, levels = 2 * 8 + 1;
    Terrain* t = bumpy(size);
    Camera* c = overhead(t, 30, 30);
    for (int budget : {100, 1000, 4000}) {
        t->setDetail(budget, false);
        int most = 0;
        for (int step = 0; step < 12; ++step) {
            c->setLocalPosition({20.0f + 18 * step, 25.0f + 3 * step, 10.0f + 9 * step});
            c->setLocalRotation(rotationQuat(degToRad(25), degToRad(30.0f * step), 0));
            world->render();
            ASSERT_EQ(rec->draws().size(), 1u);
            const int drawn = draw().triangleCount;
            EXPECT_LE(drawn, budget + 2 * levels) << budget << " at step " << step;
            most = std::max(most, drawn);
        }
        // The budget is used, not merely respected.
        EXPECT_GT(most, budget / 2) << budget;
    }
}

// Triangles are written nearest first (by the centre across the grid), so
// that the depth test turns hidden hills away before they are shaded.
TEST_F(TerrainDraw, TrianglesAreWrittenNearestFirst) {
    Terrain* t = bumpy(256);
    t->setDetail(3000, false);
    Camera* c = overhead(t, 30, 30);
    for (int step = 0; step < 8; ++step) {
        const Vector eye(20.0f + 27 * step, 25.0f + 3 * step, 10.0f + 11 * step);
        c->setLocalPosition(eye);
        c->setLocalRotation(rotationQuat(degToRad(25), degToRad(45.0f * step), 0));
        world->render();
        const std::vector<gxVertex> v = vertices();
        const auto tris = triangles();
        ASSERT_GT(tris.size(), 1000u) << step;
        float last = 0;
        for (size_t i = 0; i < tris.size(); ++i) {
            const gxVertex &a = v[tris[i][0]], &b = v[tris[i][1]], &d = v[tris[i][2]];
            const float dx = (a.x + b.x + d.x) / 3 - eye.x, dz = (a.z + b.z + d.z) / 3 - eye.z;
            const float distance = dx * dx + dz * dz;
            ASSERT_GE(distance, last * (1 - 1e-5f)) << "triangle " << i << " at step " << step;
            last = distance;
        }
    }
}

// Seen whole from high above, a refined terrain has no T-junctions: no vertex
// lies inside another triangle's edge, and every edge inside the square is
// shared by two triangles running it opposite ways.
TEST_F(TerrainDraw, TheMeshHasNoCracks) {
    const int size = 64;
    Terrain* t = bumpy(size);
    t->setDetail(1500, false);
    Camera* c = overhead(t, 120, 90);
    c->setLocalPosition({10, 120, 10});  // off centre: refinement is uneven
    world->render();
    const std::vector<gxVertex> v = vertices();
    const auto tris = triangles();
    ASSERT_GT(tris.size(), 500u);
    std::map<std::pair<int, int>, int> grid;  // grid point -> vertex
    for (size_t i = 0; i < v.size(); ++i) {
        auto key = std::make_pair(static_cast<int>(v[i].x), static_cast<int>(v[i].z));
        ASSERT_EQ(grid.count(key), 0u) << "a grid point made twice";
        grid[key] = static_cast<int>(i);
    }
    std::map<std::pair<int, int>, int> edges;
    for (const auto& tri : tris) {
        for (int e = 0; e < 3; ++e) {
            const gxVertex &a = v[tri[e]], &b = v[tri[(e + 1) % 3]];
            edges[{tri[e], tri[(e + 1) % 3]}]++;
            // Every grid point strictly between a and b.
            const int ax = static_cast<int>(a.x), az = static_cast<int>(a.z);
            const int dx = static_cast<int>(b.x) - ax, dz = static_cast<int>(b.z) - az;
            const int steps = std::max(std::abs(dx), std::abs(dz));
            for (int s = 1; s < steps; ++s) {
                if ((dx * s) % steps || (dz * s) % steps) continue;
                EXPECT_EQ(grid.count({ax + dx * s / steps, az + dz * s / steps}), 0u)
                    << "a vertex inside the edge (" << ax << "," << az << ")-(" << b.x << "," << b.z << ")";
            }
        }
    }
    for (const auto& [edge, count] : edges) {
        const gxVertex &a = v[edge.first], &b = v[edge.second];
        const bool border = (a.x == b.x && (a.x == 0 || a.x == size)) || (a.z == b.z && (a.z == 0 || a.z == size));
        EXPECT_EQ(count, 1);
        if (!border) {
            EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << "an edge seen from one side only";
        }
    }
}

TEST_F(TerrainDraw, MorphPullsOnlyTheNewestVerticesTowardsTheirHypotenuse) {
    Terrain* t = bumpy(128);
    overhead(t, 40, 40);
    auto trueHeight = [&](const gxVertex& v) {
        return static_cast<float>(t->heightByte(static_cast<int>(v.x), static_cast<int>(v.z))) / 255.0f;
    };
    t->setDetail(800, false);
    world->render();
    const std::vector<gxVertex> plain = vertices();
    for (const gxVertex& v : plain) ASSERT_EQ(v.y, trueHeight(v));

    t->setDetail(800, true);
    world->render();
    const std::vector<gxVertex> morphed = vertices();
    // The same tessellation, only heights moved.
    ASSERT_EQ(morphed.size(), plain.size());
    const int count = static_cast<int>(morphed.size());
    int moved = 0, firstMoved = count;
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(morphed[i].x, plain[i].x);
        ASSERT_EQ(morphed[i].z, plain[i].z);
        if (morphed[i].y != plain[i].y) {
            ++moved;
            firstMoved = std::min(firstMoved, i);
        }
    }
    EXPECT_GT(moved, 10);
    // Only the newest: at most a quarter as many as the triangles queued.
    EXPECT_GE(firstMoved, count - draw().triangleCount / 4);
}

TEST_F(TerrainDraw, ShadingTiltsNormalsDownhill) {
    auto* t = new Terrain(16);
    // Rising 8/255 per cell along x, then falling back (so the wrap is smooth),
    // with one peak that makes the tessellation put vertices on the slope.
    fill(*t, [](int x, int z) { return 8 * (x < 8 ? x : 16 - x) + (x == 4 && z == 12 ? 40 : 0); });
    t->setDetail(400, false);
    overhead(t, 20, 60);
    world->render();
    for (const gxVertex& v : vertices()) EXPECT_EQ(v.ny, 1.0f);
    t->setShading(true);
    world->render();
    const float s = 8 / 255.0f, len = std::sqrt(1 + s * s);
    int checked = 0;
    for (const gxVertex& v : vertices()) {
        // On the rising part, away from its ends and the peak.
        if (v.x < 1 || v.x > 7 || std::fabs(v.x - 4) + std::fabs(v.z - 12) <= 1) continue;
        EXPECT_NEAR(v.nx, -s / len, 1e-5f) << v.x;
        EXPECT_NEAR(v.ny, 1 / len, 1e-5f);
        EXPECT_NEAR(v.nz, 0, 1e-5f);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST_F(TerrainDraw, DetailReplacesTheMeshAndStatisticsKeepTheLargestCounts) {
    Terrain* t = bumpy(64);
    overhead(t, 30, 45);
    t->setDetail(300, false);
    world->render();
    EXPECT_EQ(draw().mesh->maxVertices(), 332);
    EXPECT_EQ(draw().mesh->maxTriangles(), 332);
    const int vertices = draw().vertexCount, tris = draw().triangleCount;
    EXPECT_GE(World::stat(1), vertices);
    EXPECT_GE(World::stat(2), tris);
    const float before = World::stat(2);
    t->setDetail(20, false);
    world->render();
    EXPECT_EQ(draw().mesh->maxVertices(), 52);
    EXPECT_EQ(World::stat(2), before);  // a smaller draw leaves the largest
    EXPECT_EQ(rec->liveMeshes(), 1);    // the old mesh went back to the device
}

TEST_F(TerrainDraw, NothingInViewDrawsNothing) {
    Terrain* t = bumpy(64);
    overhead(t, 30, -60);  // looking up at the sky
    world->render();
    int drawn = 0;
    for (const auto& d : rec->draws()) drawn += d.triangleCount;
    EXPECT_EQ(drawn, 0);
}

// Budgets a device mesh cannot hold, heights and points that are not numbers
// and a terrain squashed flat: nothing is read or written out of place, and
// what cannot be drawn is not.
TEST_F(TerrainDraw, OddSettingsAndValuesAreSurvived) {
    Terrain* t = bumpy(64);
    overhead(t, 30, 45);
    for (int level : {-100, 0, 1, 70000, 1 << 30}) {
        t->setDetail(level, true);
        world->render();
        int drawn = 0;
        for (const auto& d : rec->draws()) drawn += d.triangleCount;
        if (level <= 0) {
            EXPECT_LE(drawn, 4) << level;
        }
        if (level > 65536) {
            EXPECT_EQ(drawn, 0) << level;  // no mesh that large
        }
    }
    t->setDetail(500, false);
    const float nan = std::nanf(""), inf = INFINITY;
    for (float h : {nan, inf, -inf, 1e20f, -1e20f}) {
        t->modify(5, 5, h, true);
        EXPECT_EQ(t->heightByte(5, 5), 0) << h;
    }
    for (const Vector& p : {Vector(nan, 0, 0), Vector(1e30f, 0, -1e30f), Vector(-2e9f, 0, 3e9f)}) t->surfacePoint(p);
    EXPECT_TRUE(std::isnan(t->surfacePoint({nan, 0, 0}).y));
    t->setLocalScale({0, 0, 0});
    world->render();
    Collision record;
    EXPECT_FALSE(t->collide(Line({1, 5, 1}, {0, -10, 0}), 0, record, t->getWorldTransform()));
    EXPECT_FALSE(t->collide(Line({1, 5, 1}, {0, -10, 0}), 1, record, t->getWorldTransform()));
}

// ---- collisions and picks ----

// Every triangle of the finest level of the tree, as the split rule makes
// them, wound to face up.
void finestTriangles(const Terrain& t, int node, int ax, int az, int lx, int lz, int rx, int rz,
                     std::vector<std::array<Vector, 3>>& out) {
    if (node >= t.nodeCount()) {
        auto at = [&](int x, int z) {
            return Vector(static_cast<float>(x), t.heightByte(x, z) / 255.0f, static_cast<float>(z));
        };
        out.push_back({at(ax, az), at(rx, rz), at(lx, lz)});
        return;
    }
    const int mx = (lx + rx) / 2, mz = (lz + rz) / 2;
    finestTriangles(t, 2 * node, mx, mz, rx, rz, ax, az, out);
    finestTriangles(t, 2 * node + 1, mx, mz, ax, az, lx, lz, out);
}

class TerrainCollide : public RecordingFixture {};

// The descent through the node boxes finds what testing every finest
// triangle finds, for thin lines and swept spheres from all sides.
TEST_F(TerrainCollide, TheDescentFindsWhatEveryTriangleFinds) {
    const int size = 16;
    auto* t = new Terrain(size);
    fill(*t, hills);
    // Flat in one corner, so flat nodes are tested whole.
    for (int z = 0; z <= 8; ++z)
        for (int x = 0; x <= 8; ++x) t->modify(x, z, 0.25f, false);
    const Transform place(Matrix({2, 0, 0}, {0, 6, 0}, {0, 0, 2}) * rotationMatrix(0, 0.3f, 0), {3, -1, 2});
    std::vector<std::array<Vector, 3>> all;
    finestTriangles(*t, 2, size, 0, size, size, 0, 0, all);
    finestTriangles(*t, 3, 0, size, 0, 0, size, size, all);
    ASSERT_EQ(all.size(), 2u * size * size);
    uint32_t seed = 12345;
    auto random = [&](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
    };
    int hits = 0;
    for (int k = 0; k < 300; ++k) {
        const float radius = k % 3 == 0 ? 0 : random(0.05f, 1.5f);
        const Vector from(random(-5, 40), random(-3, 12), random(-5, 40));
        const Vector to(random(-5, 40), random(-3, 12), random(-5, 40));
        const Line line(from, to - from);
        Collision expected;
        for (const auto& tri : all) sweepTriangle(line, radius, place * tri[0], place * tri[1], place * tri[2], expected);
        Collision got;
        const bool hit = t->collide(line, radius, got, place);
        ASSERT_EQ(hit, expected.time < 1) << "line " << k;
        if (!hit) continue;
        ++hits;
        EXPECT_NEAR(got.time, expected.time, 1e-4f) << "line " << k;
        EXPECT_TRUE(near(got.normal, expected.normal, 1e-3f)) << "line " << k;
    }
    EXPECT_GT(hits, 30);
}

TEST_F(TerrainCollide, ADroppedSphereComesToRestOnTheSurface) {
    auto* t = new Terrain(32);
    fill(*t, hills);
    for (int z = 10; z <= 14; ++z)
        for (int x = 10; x <= 14; ++x) t->modify(x, z, 0.6f, false);  // a level patch
    t->setLocalScale({2, 10, 2});
    t->setCollisionType(2);
    t->reset();
    world->collider().addRule(1, 2, Collider::kPolygon, Collider::kSlide);
    auto* ball = new Pivot();
    ball->setCollisionType(1);
    ball->setRadii({0.5f, 0.5f, 0.5f});
    ball->setLocalPosition({24, 30, 24});
    ball->reset();
    for (int frame = 0; frame < 40; ++frame) {
        ball->setLocalPosition(ball->getLocalPosition() - Vector(0, 1, 0));
        world->update(1);
    }
    const float ground = 153 / 255.0f * 10;
    EXPECT_NEAR(ball->getWorldPosition().y, ground + 0.5f, 0.01f);
    EXPECT_NEAR(ball->getWorldPosition().x, 24, 1e-3f);
    ASSERT_FALSE(ball->collisions().empty());
    EXPECT_EQ(ball->collisions()[0].other, t);
    EXPECT_TRUE(near(ball->collisions()[0].normal, {0, 1, 0}, 1e-4f));
}

TEST_F(TerrainCollide, PicksHitTheTopAndNotTheUnderside) {
    auto* t = new Terrain(32);
    fill(*t, hills);
    t->setLocalScale({2, 10, 2});
    t->setPickGeometry(PickPolygon);
    PickResult result;
    // Straight down onto a grid point: the surface there is its height.
    Line down({20, 50, 30}, {0, -100, 0});
    ASSERT_EQ(pick(down, 0, result), t);
    EXPECT_NEAR(result.position.y, t->heightByte(10, 15) / 255.0f * 10, 1e-3f);
    EXPECT_EQ(result.surface, nullptr);
    // A sphere stops a radius short of where the line met.
    PickResult thick;
    ASSERT_EQ(pick(down, 1, thick), t);
    EXPECT_LT(thick.time, result.time);
    // From below the faces look away.
    Line up({20, -50, 30}, {0, 100, 0});
    EXPECT_EQ(pick(up, 0, result), nullptr);
}

// ---- the picture ----

class TerrainPicture : public RenderFixture {};

TEST_F(TerrainPicture, ALitShadedTerrainMatchesTheStoredPicture) {
    auto* t = new Terrain(64);
    fill(*t, hills);
    t->setLocalScale({1, 12, 1});
    t->setShading(true);
    t->setColor(0.4f, 0.8f, 0.3f);
    t->setDetail(3000, false);
    auto* light = new Light(dev, Light::Directional);
    light->setLocalRotation(rotationQuat(degToRad(50), degToRad(-40), 0));
    Camera* c = camera(0x203050);
    c->setRange(0.5f, 500);
    c->setLocalPosition({32, 26, 0});
    c->setLocalRotation(rotationQuat(degToRad(40), 0, 0));
    world->render();
    namespace fs = std::filesystem;
    const fs::path made = fs::temp_directory_path() / ("vantor-terrain-" + std::to_string(getpid()) + ".bmp");
    ASSERT_TRUE(saveCanvas(*g->backCanvas(), made.string()));
    auto result = test::matchesStoredPicture(made, fs::path(VANTOR_ENGINE3D_GOLDEN_DIR) / "shaded_terrain.bmp");
    EXPECT_TRUE(result);
    if (result) fs::remove(made);
}

}  // namespace
}  // namespace vantor
