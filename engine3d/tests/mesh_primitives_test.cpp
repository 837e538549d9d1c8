// The built-in primitives: vertex and triangle counts per segment count, vertex
// order and placement, texture coordinates at the seams, and triangles that
// face outward.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine3d/mesh_geometry.h"
#include "engine3d/tests/mesh_test_util.h"

using namespace vantor;

namespace {

void expectNear(const Vector& a, const Vector& b, const char* what, int index) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what << " " << index;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what << " " << index;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what << " " << index;
}

TEST(MeshPrimitives, VertexAndTriangleCounts) {
    struct Case {
        const char* kind;
        int segments;
        bool solid;
        std::vector<std::pair<int, int>> surfaces;  // vertices, triangles
    };
    // Sphere: 2n pole vertices and s - 1 rings of n + 1, 2n(s - 1) triangles (n = 2s).
    // Cylinder: 2(s + 1) side vertices and 2s triangles; caps 2s and 2(s - 2).
    // Cone: 2s + 1 side vertices and s triangles; base s and s - 2.
    const Case cases[] = {
        {"cube", 0, false, {{24, 12}}},
        {"sphere", 2, false, {{13, 8}}},
        {"sphere", 3, false, {{26, 24}}},
        {"sphere", 8, false, {{151, 224}}},
        {"cylinder", 3, true, {{8, 6}, {6, 2}}},
        {"cylinder", 8, true, {{18, 16}, {16, 12}}},
        {"cylinder", 8, false, {{18, 16}}},
        {"cone", 3, true, {{7, 3}, {3, 1}}},
        {"cone", 8, true, {{17, 8}, {8, 6}}},
        {"cone", 8, false, {{17, 8}}},
    };
    for (const Case& c : cases) {
        std::string kind = c.kind;
        Geometry g(kind == "cube"       ? MeshGeometry::createCube()
                   : kind == "sphere"   ? MeshGeometry::createSphere(c.segments)
                   : kind == "cylinder" ? MeshGeometry::createCylinder(c.segments, c.solid)
                                        : MeshGeometry::createCone(c.segments, c.solid));
        SCOPED_TRACE(kind + " " + std::to_string(c.segments));
        ASSERT_EQ(g->countSurfaces(), static_cast<int>(c.surfaces.size()));
        for (size_t i = 0; i < c.surfaces.size(); ++i) {
            Surface* s = g->surface(static_cast<int>(i));
            EXPECT_EQ(s->countVertices(), c.surfaces[i].first) << "surface " << i;
            EXPECT_EQ(s->countTriangles(), c.surfaces[i].second) << "surface " << i;
        }
        // Caps and base are painted with the side's brush.
        if (c.surfaces.size() == 2) {
            EXPECT_TRUE(g->surface(0)->brush().sharesRecordWith(g->surface(1)->brush()));
        }
    }
}

TEST(MeshPrimitives, EveryTriangleFacesOutwardAndVerticesAreWhiteWithEqualCoordinateSets) {
    std::vector<Geometry> all;
    all.emplace_back(MeshGeometry::createCube());
    for (int s : {2, 5, 8}) all.emplace_back(MeshGeometry::createSphere(s));
    for (int s : {3, 8}) all.emplace_back(MeshGeometry::createCylinder(s, true));
    for (int s : {3, 8}) all.emplace_back(MeshGeometry::createCone(s, true));
    for (size_t m = 0; m < all.size(); ++m) {
        for (Surface* s : all[m]->surfaces()) {
            for (const Vertex& v : s->vertices()) {
                EXPECT_EQ(v.argb, 0xffffffffu);
                EXPECT_EQ(v.coords[0][0], v.coords[1][0]);
                EXPECT_EQ(v.coords[0][1], v.coords[1][1]);
                EXPECT_EQ(v.bones[0], 255);
            }
            for (int t = 0; t < s->countTriangles(); ++t) {
                const Triangle& tri = s->triangle(t);
                for (int k = 0; k < 3; ++k) ASSERT_LT(tri.v[k], s->countVertices()) << "mesh " << m;
                Vector a = pos(s->vertex(tri.v[0])), b = pos(s->vertex(tri.v[1])), c = pos(s->vertex(tri.v[2]));
                // Every primitive is convex around the origin, so an outward
                // face points the way its centre lies.
                Vector n = (b - a).cross(c - a);
                EXPECT_GT(n.dot(a + b + c), 0) << "mesh " << m << " triangle " << t;
            }
        }
    }
}

TEST(MeshPrimitives, CubeFacesCornersAndCoordinates) {
    Geometry g(MeshGeometry::createCube());
    Surface* s = g->surface(0);
    const Vector normals[6] = {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 24; ++i) {
        const Vertex& v = s->vertex(i);
        expectNear(normal(v), normals[i / 4], "normal", i);
        // Every corner lies on its face's plane.
        EXPECT_EQ(pos(v).dot(normals[i / 4]), 1) << i;
        EXPECT_EQ(v.coords[0][0], uv[i % 4][0]) << i;
        EXPECT_EQ(v.coords[0][1], uv[i % 4][1]) << i;
    }
    // Face 0 starts at corner 2 (x -1, y +1, z -1) and goes to corner 3 (x +1).
    expectNear(pos(s->vertex(0)), {-1, 1, -1}, "corner", 0);
    expectNear(pos(s->vertex(1)), {1, 1, -1}, "corner", 1);
    expectNear(pos(s->vertex(23)), {-1, -1, 1}, "corner", 23);
    EXPECT_EQ(s->triangleVertex(11, 0), 20);
    EXPECT_EQ(s->triangleVertex(11, 1), 22);
    EXPECT_EQ(s->triangleVertex(11, 2), 23);
}

TEST(MeshPrimitives, SphereRingsPolesAndSeam) {
    const int s = 4, n = 8;
    Geometry g(MeshGeometry::createSphere(s));
    Surface* surf = g->surface(0);
    auto ring = [&](int h, int j) { return n + (h - 1) * (n + 1) + j; };
    for (int i = 0; i < surf->countVertices(); ++i) {
        const Vertex& v = surf->vertex(i);
        EXPECT_NEAR(pos(v).length(), 1, 1e-5f) << i;
        EXPECT_EQ(pos(v), normal(v)) << i;
    }
    // Pole rows: one vertex per column, u in the middle of the column.
    EXPECT_FLOAT_EQ(surf->vertex(0).coords[0][0], 0.5f / n);
    EXPECT_EQ(pos(surf->vertex(n - 1)), Vector(0, 1, 0));
    EXPECT_EQ(pos(surf->vertex(ring(s, 0))), Vector(0, -1, 0));
    EXPECT_EQ(surf->vertex(ring(s, 0)).coords[0][1], 1);
    for (int h = 1; h < s; ++h) {
        // The seam column repeats column 0's position with u = 1.
        EXPECT_EQ(pos(surf->vertex(ring(h, 0))), pos(surf->vertex(ring(h, n))));
        EXPECT_EQ(surf->vertex(ring(h, 0)).coords[0][0], 0);
        EXPECT_EQ(surf->vertex(ring(h, n)).coords[0][0], 1);
        EXPECT_FLOAT_EQ(surf->vertex(ring(h, 3)).coords[0][1], static_cast<float>(h) / s);
    }
    // Column 0 lies toward +z, a quarter turn later toward -x.
    expectNear(pos(surf->vertex(ring(2, 0))), {0, 0, 1}, "equator", 0);
    expectNear(pos(surf->vertex(ring(2, 2))), {-1, 0, 0}, "equator", 2);
}

TEST(MeshPrimitives, CylinderAndConePlacement) {
    Geometry cyl(MeshGeometry::createCylinder(4, true));
    Surface* side = cyl->surface(0);
    expectNear(pos(side->vertex(0)), {0, 1, 1}, "side", 0);
    expectNear(pos(side->vertex(3)), {-1, -1, 0}, "side", 3);
    expectNear(normal(side->vertex(3)), {-1, 0, 0}, "side normal", 3);
    EXPECT_EQ(side->vertex(3).coords[0][0], 0.25f);
    EXPECT_EQ(side->vertex(3).coords[0][1], 1);
    expectNear(pos(side->vertex(8)), pos(side->vertex(0)), "seam", 8);
    EXPECT_EQ(side->vertex(8).coords[0][0], 1);
    Surface* caps = cyl->surface(1);
    expectNear(normal(caps->vertex(2)), {0, 1, 0}, "top", 2);
    expectNear(normal(caps->vertex(3)), {0, -1, 0}, "bottom", 3);
    // Cap coordinates map x and z from -1..1 to 0..1.
    EXPECT_NEAR(caps->vertex(2).coords[0][0], 0, 1e-6f);
    EXPECT_NEAR(caps->vertex(2).coords[0][1], 0.5f, 1e-6f);

    Geometry cone(MeshGeometry::createCone(4, true));
    Surface* cs = cone->surface(0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pos(cs->vertex(i)), Vector(0, 1, 0));
    EXPECT_EQ(cs->vertex(1).coords[0][0], 1.5f / 4);
    expectNear(pos(cs->vertex(5)), {-1, -1, 0}, "base", 5);
    // The base keeps the side's horizontal normals.
    expectNear(normal(cone->surface(1)->vertex(1)), {-1, 0, 0}, "base normal", 1);
}

}  // namespace
