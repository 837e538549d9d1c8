// The mesh builder: triangles grouped by brush contents and turned into
// surfaces holding only the vertices they use, bone weights kept in falling
// order and scaled to sum 1, surfaces split before 16-bit indices would wrap,
// and nested states.
#include <gtest/gtest.h>

#include <memory>

#include "engine3d/mesh.h"
#include "loaders/mesh_builder.h"

namespace vantor {
namespace {

struct MeshDeleter {
    void operator()(Mesh* m) const { delete m; }
};
using MeshPtr = std::unique_ptr<Mesh, MeshDeleter>;

Vertex at(float x, float y = 0, float z = 0) {
    Vertex v{};
    v.x = x, v.y = y, v.z = z;
    v.argb = 0xFFFFFFFF;
    v.bones[0] = v.bones[1] = v.bones[2] = v.bones[3] = 255;
    return v;
}

Brush colored(float r, float g, float b) {
    Brush brush;
    brush.setColor(r, g, b);
    return brush;
}

TEST(MeshBuilder, GroupsByBrushContentsIntoSurfacesOfTheVerticesUsed) {
    MeshPtr mesh(Mesh::create());
    Brush red = colored(1, 0, 0), alsoRed = colored(1, 0, 0), green = colored(0, 1, 0);
    ASSERT_FALSE(red.sharesRecordWith(alsoRed));
    // An existing surface with an equal brush takes the group after its own vertices.
    Surface* existing = mesh->geometry().createSurface(&green);
    existing->addVertex(9, 9, 9, 0, 0);

    MeshBuilder b;
    b.begin();
    for (int n = 0; n < 6; ++n) b.addVertex(at(static_cast<float>(n)));
    b.addTriangle(4, 2, 0, red);
    b.addTriangle(1, 3, 5, green);
    b.addTriangle(0, 2, 5, alsoRed);
    b.end(mesh.get());
    EXPECT_EQ(0, b.depth());

    MeshGeometry& g = mesh->geometry();
    ASSERT_EQ(2, g.countSurfaces());
    // Red: vertices 4, 2, 0, 5 in first-use order, both red triangles.
    Surface* r = g.surface(1);
    EXPECT_TRUE(r->brush().sameAs(red));
    ASSERT_EQ(4, r->countVertices());
    const float xs[] = {4, 2, 0, 5};
    for (int n = 0; n < 4; ++n) EXPECT_EQ(xs[n], r->vertex(n).x);
    ASSERT_EQ(2, r->countTriangles());
    EXPECT_EQ(2, r->triangleVertex(1, 0));
    EXPECT_EQ(1, r->triangleVertex(1, 1));
    EXPECT_EQ(3, r->triangleVertex(1, 2));
    // Green went into the surface that was there.
    ASSERT_EQ(4, existing->countVertices());
    EXPECT_EQ(1, existing->vertex(1).x);
    EXPECT_EQ(1, existing->triangleVertex(0, 0));
    EXPECT_EQ(3, existing->triangleVertex(0, 2));
}

TEST(MeshBuilder, BoneWeightsFillSlotsInFallingOrderAndSumToOne) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, float>> added;  // (bone, weight) in order
        std::vector<std::pair<int, float>> slots;  // expected, before scaling
    } cases[] = {
        {"first weight", {{3, 0.5f}}, {{3, 0.5f}}},
        {"heavier goes first", {{1, 0.2f}, {2, 0.6f}}, {{2, 0.6f}, {1, 0.2f}}},
        {"equal weights keep their order", {{1, 0.3f}, {2, 0.3f}}, {{1, 0.3f}, {2, 0.3f}}},
        {"a fifth heavier one pushes the lightest out",
         {{1, 0.4f}, {2, 0.3f}, {3, 0.2f}, {4, 0.1f}, {5, 0.25f}},
         {{1, 0.4f}, {2, 0.3f}, {5, 0.25f}, {3, 0.2f}}},
        {"a fifth lighter one is ignored",
         {{1, 0.4f}, {2, 0.3f}, {3, 0.2f}, {4, 0.1f}, {5, 0.05f}},
         {{1, 0.4f}, {2, 0.3f}, {3, 0.2f}, {4, 0.1f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshBuilder b;
        b.begin();
        b.addVertex(at(0));
        for (auto [bone, weight] : c.added) b.addBoneWeight(0, weight, bone);
        const Vertex& v = b.vertex(0);
        float sum = 0;
        for (size_t s = 0; s < 4; ++s) {
            if (s < c.slots.size()) {
                EXPECT_EQ(c.slots[s].first, v.bones[s]);
                EXPECT_EQ(c.slots[s].second, v.weights[s]);
                sum += c.slots[s].second;
            } else {
                EXPECT_EQ(255, v.bones[s]);
            }
        }
        b.addTriangle(0, 0, 0, Brush());
        MeshPtr mesh(Mesh::create());
        b.end(mesh.get());
        const Vertex& out = mesh->geometry().surface(0)->vertex(0);
        for (size_t s = 0; s < c.slots.size(); ++s) EXPECT_FLOAT_EQ(c.slots[s].second / sum, out.weights[s]);
    }
}

TEST(MeshBuilder, AFullSurfaceContinuesInAnotherWithTheSameBrush) {
    // 21846 triangles of fresh vertices: 65538 vertices, two more than one
    // surface can index.
    const int triangles = 21846;
    MeshBuilder b;
    b.begin();
    for (int n = 0; n < triangles * 3; ++n) b.addVertex(at(static_cast<float>(n)));
    for (int t = 0; t < triangles; ++t) b.addTriangle(3 * t, 3 * t + 1, 3 * t + 2, Brush());
    // One more triangle reusing the first vertices lands in the second surface
    // with copies of them.
    b.addTriangle(0, 1, 2, Brush());
    MeshPtr mesh(Mesh::create());
    b.end(mesh.get());
    MeshGeometry& g = mesh->geometry();
    ASSERT_EQ(2, g.countSurfaces());
    Surface *first = g.surface(0), *second = g.surface(1);
    EXPECT_TRUE(second->brush().sameAs(first->brush()));
    EXPECT_EQ(65535, first->countVertices());
    EXPECT_EQ(21845, first->countTriangles());
    EXPECT_EQ(6, second->countVertices());
    ASSERT_EQ(2, second->countTriangles());
    // Every index points at the vertex the triangle named.
    EXPECT_EQ(65535 + 0.0f, second->vertex(second->triangleVertex(0, 0)).x);
    EXPECT_EQ(65537 + 0.0f, second->vertex(second->triangleVertex(0, 2)).x);
    EXPECT_EQ(2.0f, second->vertex(second->triangleVertex(1, 2)).x);
    EXPECT_EQ(65534.0f, first->vertex(first->triangleVertex(21844, 2)).x);
}

TEST(MeshBuilder, NestedStatesAndTrianglesNamingNoVertex) {
    MeshBuilder b;
    b.begin();
    b.addVertex(at(1));
    b.addVertex(at(2));
    b.addVertex(at(3));
    b.begin();  // an inner state sees none of the outer one's vertices
    EXPECT_EQ(0, b.vertexCount());
    b.addVertex(at(7));
    b.addTriangle(0, 0, 0, Brush());
    MeshPtr inner(Mesh::create());
    b.end(inner.get());
    EXPECT_EQ(1, b.depth());
    EXPECT_EQ(3, b.vertexCount());
    b.addTriangle(0, 1, 2, Brush());
    b.addTriangle(0, 1, 3, Brush());  // vertex 3 does not exist: dropped
    MeshPtr outer(Mesh::create());
    b.end(outer.get());
    ASSERT_EQ(1, inner->geometry().countSurfaces());
    EXPECT_EQ(7, inner->geometry().surface(0)->vertex(0).x);
    ASSERT_EQ(1, outer->geometry().countSurfaces());
    EXPECT_EQ(1, outer->geometry().surface(0)->countTriangles());
    EXPECT_EQ(3, outer->geometry().surface(0)->countVertices());
    // Ending without a mesh only drops the state.
    b.begin();
    b.addVertex(at(0));
    b.end(nullptr);
    EXPECT_EQ(0, b.depth());
}

}  // namespace
}  // namespace vantor
