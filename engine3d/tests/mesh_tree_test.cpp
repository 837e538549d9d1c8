// MeshTree: the split axis and its ties, stable halving, the shape of the tree,
// triangles that name missing vertices, a search through a placed mesh checked
// against testing every triangle in turn, and the geometry's lazy rebuild.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine3d/mesh.h"
#include "engine3d/mesh_geometry.h"
#include "engine3d/mesh_tree.h"
#include "engine3d/pivot.h"
#include "engine3d/tests/mesh_test_util.h"

using namespace vantor;

namespace {

// A small triangle with one corner a quarter along each axis from p, so every
// triangle adds the same 0.25 to the box on each axis.
void addSmallTriangle(Surface* s, const Vector& p) {
    int v = s->countVertices();
    s->addVertex(p.x + 0.25f, p.y, p.z, 0, 0);
    s->addVertex(p.x, p.y + 0.25f, p.z, 0, 0);
    s->addVertex(p.x, p.y, p.z + 0.25f, 0, 0);
    s->addTriangle(v, v + 1, v + 2);
}

// The triangle indices of node `n`, in the tree's order.
std::vector<int> trianglesOf(const MeshTree& tree, const MeshTree::Node& n) {
    return {tree.order().begin() + n.first, tree.order().begin() + n.first + n.count};
}

TEST(MeshTree, SplitsAlongTheLongestAxisPreferringYThenZ) {
    // Twenty triangles whose positions along x, y and z are three different
    // orders of 0..19, so the root's left half tells which axis was split.
    const int count = 20;
    auto place = [](int i, int axis) { return axis == 0 ? i : axis == 1 ? (i * 7) % 20 : (i * 3) % 20; };
    struct Case {
        Vector spacing;
        int axis;
    } cases[] = {
        {{1, 1, 1}, 1}, {{1, 1, 0.5f}, 1}, {{0.5f, 1, 1}, 1}, {{1, 0.5f, 1}, 2},
        {{0.5f, 0.5f, 1}, 2}, {{1, 0.5f, 0.5f}, 0}, {{2, 1, 0.5f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.spacing.x << " " << c.spacing.y << " " << c.spacing.z);
        Geometry g(new MeshGeometry);
        Surface* s = g->createSurface();
        for (int i = 0; i < count; ++i)
            addSmallTriangle(s, Vector(static_cast<float>(place(i, 0)), static_cast<float>(place(i, 1)),
                                       static_cast<float>(place(i, 2)))
                                    .scaled(c.spacing));
        MeshTree tree(*g);
        const MeshTree::Node& root = tree.nodes()[0];
        ASSERT_FALSE(root.leaf());
        std::vector<int> left = trianglesOf(tree, tree.nodes()[root.left]);
        std::sort(left.begin(), left.end());
        std::vector<int> expected;
        for (int i = 0; i < count; ++i)
            if (place(i, c.axis) < count / 2) expected.push_back(i);
        EXPECT_EQ(left, expected);
    }
}

TEST(MeshTree, EqualCentroidsKeepTheGeometryOrderAndTheFirstHalfGoesLeft) {
    // Fourteen triangles at x = 0 and seven at x = 10 (every third): the left
    // half, 21 / 2 = 10 of them, is the first ten at x = 0 in the order added.
    Geometry g(new MeshGeometry);
    Surface* s = g->createSurface();
    for (int i = 0; i < 21; ++i) addSmallTriangle(s, {i % 3 == 2 ? 10.0f : 0.0f, 0, 0});
    MeshTree tree(*g);
    const MeshTree::Node& root = tree.nodes()[0];
    ASSERT_FALSE(root.leaf());
    EXPECT_EQ(trianglesOf(tree, tree.nodes()[root.left]), (std::vector<int>{0, 1, 3, 4, 6, 7, 9, 10, 12, 13}));
    EXPECT_EQ(trianglesOf(tree, tree.nodes()[root.right]),
              (std::vector<int>{15, 16, 18, 19, 2, 5, 8, 11, 14, 17, 20}));
}

// A sphere and a second surface of scattered triangles, one of them naming a
// vertex that does not exist.
Geometry scatteredMesh() {
    Geometry g(MeshGeometry::createSphere(8));
    Surface* s = g->createSurface();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coord(-2, 2);
    for (int i = 0; i < 120; ++i) s->addVertex(coord(random), coord(random), coord(random), 0, 0);
    for (int i = 0; i < 40; ++i) s->addTriangle(3 * i, 3 * i + 1, 3 * i + 2);
    s->addTriangle(0, 1, 120);
    return g;
}

TEST(MeshTree, HoldsEveryTriangleOnceInLeavesOfAtMostSixteen) {
    Geometry g = scatteredMesh();
    const Surface* sphere = g->surface(0);
    const Surface* scattered = g->surface(1);
    MeshTree tree(*g);

    // Vertices surface after surface; the triangle naming vertex 120 is left out.
    ASSERT_EQ(tree.vertices().size(), static_cast<size_t>(sphere->countVertices() + 120));
    EXPECT_EQ(tree.vertices()[sphere->countVertices() + 5], pos(scattered->vertex(5)));
    ASSERT_EQ(tree.triangles().size(), static_cast<size_t>(sphere->countTriangles() + 40));
    const MeshTree::Tri& last = tree.triangles().back();
    EXPECT_EQ(last.surface, scattered);
    EXPECT_EQ(last.index, 39);
    EXPECT_EQ(last.v[2], sphere->countVertices() + 119);

    std::vector<int> seen(tree.triangles().size());
    for (const MeshTree::Node& n : tree.nodes()) {
        EXPECT_EQ(n.leaf(), n.count <= MeshTree::kLeafSize);
        if (!n.leaf()) {
            const MeshTree::Node& l = tree.nodes()[n.left];
            const MeshTree::Node& r = tree.nodes()[n.right];
            EXPECT_EQ(l.first, n.first);
            EXPECT_EQ(l.count, n.count / 2);
            EXPECT_EQ(r.first, n.first + n.count / 2);
            EXPECT_EQ(r.count, n.count - n.count / 2);
            continue;
        }
        for (int t : trianglesOf(tree, n)) {
            ++seen[t];
            for (int v : tree.triangles()[t].v) {
                Box point{tree.vertices()[v], tree.vertices()[v]};
                EXPECT_TRUE(n.box.overlaps(point));
            }
        }
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<long>(seen.size()));
}

// The reference: every triangle placed and tested in turn, read from its
// surface. A thick line that meets an edge or corner shared by neighbours meets
// them all at the same time, and the last one tested keeps the hit, so the
// triangles are taken in the tree's order.
bool collideEveryTriangle(const MeshTree& tree, const Line& line, float radius, Collision& record,
                          const Transform& world) {
    bool hit = false;
    for (int i : tree.order()) {
        Surface* s = tree.triangles()[i].surface;
        int index = tree.triangles()[i].index;
        const Triangle& t = s->triangle(index);
        if (sweepTriangle(line, radius, world * pos(s->vertex(t.v[0])), world * pos(s->vertex(t.v[1])),
                          world * pos(s->vertex(t.v[2])), record)) {
            record.surface = s;
            record.triangle = index;
            hit = true;
        }
    }
    return hit;
}

TEST(MeshTree, SearchOfAPlacedMeshFindsWhatTestingEveryTriangleFinds) {
    Geometry g = scatteredMesh();
    MeshTree tree(*g);
    const Transform world(rotationMatrix(0.5f, 0.8f, 0.2f) * Matrix({2, 0, 0}, {0, 1, 0}, {0, 0, 0.5f}),
                          {3, -1, 2});
    std::mt19937 random(11);
    std::uniform_real_distribution<float> around(-8, 8), close(-3, 3), reach(0.3f, 1.5f);
    const float radii[] = {0, 0.25f, 1};
    int hits = 0, misses = 0;
    const int lines = 400;
    for (int i = 0; i < lines; ++i) {
        Vector o = world.t + Vector(around(random), around(random), around(random));
        Vector target = world.t + Vector(close(random), close(random), close(random));
        Line line(o, (target - o) * reach(random));
        float radius = radii[i % 3];
        Collision viaTree, viaAll;
        // Every fourth search starts with a hit already at 0.6.
        if (i % 4 == 3) viaTree.time = viaAll.time = 0.6f;
        bool hit = tree.collide(line, radius, viaTree, world);
        SCOPED_TRACE(::testing::Message() << "line " << i);
        ASSERT_EQ(hit, collideEveryTriangle(tree, line, radius, viaAll, world));
        EXPECT_EQ(viaTree.time, viaAll.time);
        EXPECT_EQ(viaTree.normal, viaAll.normal);
        EXPECT_EQ(viaTree.surface, viaAll.surface);
        EXPECT_EQ(viaTree.triangle, viaAll.triangle);
        hit ? ++hits : ++misses;
    }
    EXPECT_GT(hits, lines / 5);
    EXPECT_GT(misses, lines / 5);
}

TEST(MeshTree, CountsTheTrianglesOfTheLeavesReached) {
    Geometry g(MeshGeometry::createSphere(8));
    MeshTree tree(*g);
    const Transform world;
    Collision record;
    int far = 0, through = 0;
    EXPECT_FALSE(tree.collide(Line({10, 10, -5}, {0, 0, 10}), 0.5f, record, world, &far));
    EXPECT_EQ(far, 0);
    EXPECT_TRUE(tree.collide(Line({0.2f, 0.1f, -5}, {0, 0, 10}), 0, record, world, &through));
    EXPECT_GT(through, 0);
    EXPECT_LT(through, static_cast<int>(tree.triangles().size()));
}

TEST(MeshTree, MeshWithoutTrianglesIsNeverHit) {
    Geometry g(new MeshGeometry);
    g->createSurface()->addVertex(0, 0, 0, 0, 0);
    MeshTree tree(*g);
    ASSERT_EQ(tree.nodes().size(), 1u);
    Collision record;
    int count = 0;
    EXPECT_FALSE(tree.collide(Line({0, 0, -1}, {0, 0, 2}), 1, record, Transform(), &count));
    EXPECT_EQ(count, 0);
}

TEST(MeshTree, GeometryRebuildsItsTreeOnlyAfterItsShapeChanged) {
    Geometry g(MeshGeometry::createCube());
    // Through the -z face's second triangle (corners 0, 2, 3 of the face).
    const Line line({0.5f, -0.7f, -5}, {0, 0, 10});
    const MeshTree* first = &g->meshTree();
    Collision record;
    ASSERT_TRUE(first->collide(line, 0, record, Transform()));
    EXPECT_FLOAT_EQ(record.time, 0.4f);
    EXPECT_EQ(record.surface, g->surface(0));
    EXPECT_EQ(record.triangle, 1);

    g->surface(0)->setColor(0, 1, 2, 3, 1);
    EXPECT_EQ(&g->meshTree(), first);

    g->scale(2, 2, 2);
    Collision scaled;
    ASSERT_TRUE(g->meshTree().collide(line, 0, scaled, Transform()));
    EXPECT_FLOAT_EQ(scaled.time, 0.3f);
    EXPECT_EQ(scaled.triangle, 1);
}

TEST(MeshTree, AMeshsPolygonTestIsItsTreePlacedByTheTransformGiven) {
    Mesh* mesh = Mesh::create(MeshGeometry::createCube());
    Transform placed;
    placed.t = {0, 0, 10};
    const Line line({0.5f, -0.7f, 0}, {0, 0, 20});  // meets the -z face at z = 9
    Collision record;
    int tested = 0;
    ASSERT_TRUE(mesh->collide(line, 0, record, placed, &tested));
    EXPECT_FLOAT_EQ(record.time, 0.45f);
    EXPECT_EQ(record.surface, mesh->geometry().surface(0));
    EXPECT_EQ(record.triangle, 1);
    EXPECT_GT(tested, 0);

    // A kind without geometry of its own never hits.
    Pivot pivot;
    Collision none;
    EXPECT_FALSE(static_cast<WorldObject&>(pivot).collide(line, 0, none, placed));
    delete mesh;
}

}  // namespace
