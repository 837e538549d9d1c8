// Surfaces and mesh geometry: vertex edits and what they mark for upload,
// colour packing, normals, flipping, the mesh transforms, boxes, merging by
// brush, copying and vertex lighting.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine3d/mesh_geometry.h"
#include "engine3d/tests/mesh_test_util.h"

using namespace vantor;

namespace {

// The bytes of every surface, to tell whether an operation changed anything.
std::vector<uint8_t> snapshot(const MeshGeometry& g) {
    std::vector<uint8_t> out;
    for (const Surface* s : g.surfaces()) {
        auto add = [&](const void* p, size_t n) {
            out.insert(out.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
        };
        add(s->vertices().data(), s->vertices().size() * sizeof(Vertex));
        add(s->triangles().data(), s->triangles().size() * sizeof(Triangle));
    }
    return out;
}

TEST(Surface, AddVertexDefaultsAndIndices) {
    Geometry g(new MeshGeometry);
    Surface* s = g->createSurface();
    int version = g->versions.geometry;
    EXPECT_EQ(s->addVertex(1, 2, 3, 0.25f, 0.75f), 0);
    EXPECT_EQ(s->addVertex(4, 5, 6, 0, 0), 1);
    EXPECT_EQ(s->addVertex(7, 8, 9, 0, 0), 2);
    EXPECT_EQ(s->addTriangle(0, 1, 2), 0);
    EXPECT_EQ(s->addTriangle(2, 1, 0), 1);
    EXPECT_EQ(g->versions.geometry, version + 5);
    const Vertex& v = s->vertex(0);
    EXPECT_EQ(pos(v), Vector(1, 2, 3));
    EXPECT_EQ(normal(v), Vector(0, 0, 0));
    EXPECT_EQ(v.argb, 0xffffffffu);
    EXPECT_EQ(v.coords[0][0], 0.25f);
    EXPECT_EQ(v.coords[1][1], 0.75f);
    EXPECT_EQ(v.bones[0], 255);
    EXPECT_EQ(s->triangleVertex(1, 0), 2);
}

TEST(Surface, EditsMarkVerticesForUploadAndOnlyPositionsBumpTheGeometryVersion) {
    Geometry g(new MeshGeometry);
    Surface* s = g->createSurface();
    for (int i = 0; i < 6; ++i) s->addVertex(0, 0, 0, 0, 0);
    s->firstNewVertex = 6;  // as after an upload
    int version = g->versions.geometry, brushVersion = g->versions.brush;

    s->setNormal(4, 0, 1, 0);
    s->setColor(5, 1, 2, 3, 1);
    s->setTexCoords(3, 0.5f, 0.5f, 1);
    EXPECT_EQ(s->firstNewVertex, 3);
    EXPECT_EQ(g->versions.geometry, version);
    EXPECT_EQ(s->vertex(3).coords[1][0], 0.5f);
    EXPECT_EQ(s->vertex(3).coords[0][0], 0);

    s->setCoords(2, 1, 1, 1);
    EXPECT_EQ(s->firstNewVertex, 2);
    EXPECT_EQ(g->versions.geometry, version + 1);
    EXPECT_EQ(g->versions.brush, brushVersion);

    s->clear(true, false);
    EXPECT_EQ(s->countVertices(), 0);
    EXPECT_EQ(s->firstNewVertex, 0);
}

TEST(Surface, ClearSurfaceChoosesWhatToEmpty) {
    Geometry g(MeshGeometry::createCube());
    Surface* s = g->surface(0);
    s->clear(false, true);
    EXPECT_EQ(s->countVertices(), 24);
    EXPECT_EQ(s->countTriangles(), 0);
    s->clear(true, false);
    EXPECT_EQ(s->countVertices(), 0);
}

TEST(Surface, VertexColorClampsTruncatesAndPacks) {
    struct Case {
        float r, g, b, a;
        int red, green, blue;
        uint32_t alphaByte;
    };
    const Case cases[] = {
        {300, -5, 128, 0.5f, 255, 0, 128, 127},  // alpha 0.5 is 127.5: truncated
        {12.9f, 255, 0, 1, 12, 255, 0, 255},
        {0, 0, 0, 2, 0, 0, 0, 255},
        {0, 0, 0, -1, 0, 0, 0, 0},
    };
    Geometry g(new MeshGeometry);
    Surface* s = g->createSurface();
    s->addVertex(0, 0, 0, 0, 0);
    for (const Case& c : cases) {
        s->setColor(0, c.r, c.g, c.b, c.a);
        EXPECT_EQ(s->red(0), c.red) << c.r;
        EXPECT_EQ(s->green(0), c.green) << c.g;
        EXPECT_EQ(s->blue(0), c.blue) << c.b;
        EXPECT_EQ(s->vertex(0).argb >> 24, c.alphaByte) << c.a;
        EXPECT_EQ(s->alpha(0), static_cast<float>(c.alphaByte) / 255.0f);
    }
}

TEST(MeshNormals, CubeCornersAreSmoothedBecauseNormalsFollowPositions) {
    // The faces have their own vertices, but the corners of adjacent faces lie
    // at the same positions, and normals are accumulated per position.
    Geometry g(MeshGeometry::createCube());
    Surface* s = g->surface(0);
    for (int i = 0; i < 24; ++i) s->setNormal(i, 0, 0, 0);
    g->updateNormals();
    for (int i = 0; i < 24; ++i) {
        Vector n = normal(s->vertex(i)), p = pos(s->vertex(i));
        EXPECT_NEAR(n.length(), 1, 1e-5f) << i;
        // Each corner's normal leans out on all three axes.
        EXPECT_GT(n.x * p.x, 0) << i;
        EXPECT_GT(n.y * p.y, 0) << i;
        EXPECT_GT(n.z * p.z, 0) << i;
        for (int j = 0; j < 24; ++j) {
            if (pos(s->vertex(j)) == p) {
                EXPECT_EQ(normal(s->vertex(j)), n) << i << " " << j;
            }
        }
    }
    // Corner 0 (-1, -1, -1) is on one triangle of face 0 and two each of
    // faces 3 and 5: the sum (-2, -2, -1) normalised.
    EXPECT_TRUE(near(normal(s->vertex(3)), Vector(-2, -2, -1) * (1.0f / 3)));
}

TEST(MeshNormals, SphereIsSmoothAcrossTheSeamAndAtThePoles) {
    const int segs = 6, n = 12;
    Geometry g(MeshGeometry::createSphere(segs));
    Surface* s = g->surface(0);
    for (int i = 0; i < s->countVertices(); ++i) s->setNormal(i, 0, 0, 0);
    g->updateNormals();
    auto ring = [&](int h, int j) { return n + (h - 1) * (n + 1) + j; };
    for (int h = 1; h < segs; ++h) EXPECT_EQ(normal(s->vertex(ring(h, 0))), normal(s->vertex(ring(h, n)))) << h;
    // All pole vertices share the pole's position and so one normal.
    for (int i = 0; i < n; ++i) EXPECT_TRUE(near(normal(s->vertex(i)), {0, 1, 0})) << i;
    // Smooth on a sphere: close to the position everywhere.
    for (int i = 0; i < s->countVertices(); ++i) {
        EXPECT_NEAR(normal(s->vertex(i)).length(), 1, 1e-5f);
        EXPECT_GT(normal(s->vertex(i)).dot(pos(s->vertex(i))), 0.95f) << i;
    }
}

TEST(MeshNormals, SurfacesDoNotShareAndStrayVerticesGetZero) {
    // Two surfaces meet at an edge with vertices at the same positions.
    Geometry g(new MeshGeometry);
    Surface* floor = g->createSurface();
    floor->addVertex(0, 0, 0, 0, 0), floor->addVertex(0, 0, 1, 0, 0), floor->addVertex(1, 0, 0, 0, 0);
    floor->addTriangle(0, 1, 2);
    floor->addVertex(5, 5, 5, 0, 0);  // in no triangle
    Surface* wall = g->createSurface();
    wall->addVertex(0, 0, 0, 0, 0), wall->addVertex(0, 1, 0, 0, 0), wall->addVertex(0, 0, 1, 0, 0);
    wall->addTriangle(0, 1, 2);
    g->updateNormals();
    EXPECT_TRUE(near(normal(floor->vertex(0)), {0, 1, 0}));
    EXPECT_TRUE(near(normal(wall->vertex(0)), {1, 0, 0}));
    EXPECT_EQ(normal(floor->vertex(3)), Vector(0, 0, 0));
}

TEST(MeshNormals, RecomputedOnlyAfterTheGeometryChanged) {
    Geometry g(MeshGeometry::createCube()), reference(MeshGeometry::createCube());
    reference->updateNormals();
    Surface* s = g->surface(0);
    g->updateNormals();
    s->setNormal(0, 9, 9, 9);  // a normal edit is not a geometry change
    g->updateNormals();
    EXPECT_EQ(normal(s->vertex(0)), Vector(9, 9, 9));
    s->setCoords(1, 1, 1, -1);  // same place, but a position write
    g->updateNormals();
    EXPECT_EQ(normal(s->vertex(0)), normal(reference->surface(0)->vertex(0)));
}

TEST(MeshFlip, ReversesWindingNegatesNormalsAndTwiceRestores) {
    Geometry g(MeshGeometry::createCylinder(6, true));
    auto before = snapshot(*g);
    g->flip();
    Surface* s = g->surface(0);
    EXPECT_EQ(s->triangleVertex(0, 0), 3);
    EXPECT_EQ(s->triangleVertex(0, 2), 0);
    EXPECT_EQ(normal(s->vertex(0)), Vector(-0.0f, -0.0f, -1));
    EXPECT_EQ(s->firstNewTriangle, 0);
    g->flip();
    EXPECT_EQ(snapshot(*g), before);
}

TEST(MeshTransform, ScaleCarriesNormalsThroughTheCofactorMatrix) {
    Geometry g(MeshGeometry::createCube());
    g->scale(2, 1, 1);
    EXPECT_EQ(g->width(), 4);
    EXPECT_EQ(g->height(), 2);
    Surface* s = g->surface(0);
    // diag(2, 1, 1) has cofactor diag(1, 2, 2); normals are not renormalised.
    EXPECT_TRUE(near(normal(s->vertex(4)), {1, 0, 0}));    // face +x
    EXPECT_TRUE(near(normal(s->vertex(16)), {0, 2, 0}));   // face +y
    EXPECT_TRUE(near(normal(s->vertex(8)), {0, 0, 2}));    // face +z
}

TEST(MeshTransform, RotateAndPosition) {
    Geometry g(MeshGeometry::createCube());
    g->rotate(0, 90, 0);
    Surface* s = g->surface(0);
    // Yaw 90 turns +z to -x, positions and normals alike.
    EXPECT_TRUE(near(normal(s->vertex(8)), {-1, 0, 0}));
    EXPECT_TRUE(near(pos(s->vertex(8)) * 0.5f + pos(s->vertex(10)) * 0.5f, {-1, 0, 0}));
    g->position(10, 0, -3);
    const Box& b = g->boundingBox();
    EXPECT_TRUE(near(b.min, {9, -1, -4}));
    EXPECT_TRUE(near(b.max, {11, 1, -2}));
}

TEST(MeshTransform, FitMeshIntoABox) {
    struct Case {
        float x, y, z, w, h, d;
        bool uniform;
        Vector min, max;
    };
    const Case cases[] = {
        // The 2x2x2 cube into 2 by 4 by 8: uniform keeps scale 1, centred.
        {0, 0, 0, 2, 4, 8, true, {0, 1, 3}, {2, 3, 5}},
        {0, 0, 0, 2, 4, 8, false, {0, 0, 0}, {2, 4, 8}},
        // A negative size spans the box the other way.
        {0, 0, 0, -4, 2, 2, false, {-4, 0, 0}, {0, 2, 2}},
    };
    for (const Case& c : cases) {
        Geometry g(MeshGeometry::createCube());
        g->fit(c.x, c.y, c.z, c.w, c.h, c.d, c.uniform);
        EXPECT_TRUE(near(g->boundingBox().min, c.min)) << c.w << " " << c.uniform;
        EXPECT_TRUE(near(g->boundingBox().max, c.max)) << c.w << " " << c.uniform;
    }
    // A flat mesh keeps its flat axis and still fits the others.
    Geometry flat(new MeshGeometry);
    Surface* s = flat->createSurface();
    s->addVertex(0, 0, 0, 0, 0), s->addVertex(1, 0, 1, 0, 0);
    flat->fit(0, 0, 0, 4, 4, 4, true);
    EXPECT_TRUE(near(flat->boundingBox().min, {0, 2, 0}));
    EXPECT_TRUE(near(flat->boundingBox().max, {4, 2, 4}));
}

TEST(MeshBounds, SizesFollowTheGeometryAndAnEmptyMeshKeepsTheStartValues) {
    Geometry g(MeshGeometry::createCube());
    EXPECT_EQ(g->width(), 2);
    EXPECT_EQ(g->depth(), 2);
    g->surface(0)->setCoords(0, -1, 5, -1);
    EXPECT_EQ(g->height(), 6);
    Geometry empty(new MeshGeometry);
    EXPECT_EQ(empty->width(), -20000000);
    EXPECT_TRUE(empty->cullBox().empty());
}

TEST(MeshMerge, AddMeshMergesSurfacesWithEqualBrushesAndOffsetsTriangles) {
    Brush red, blue;
    red.setColor(1, 0, 0);
    blue.setColor(0, 0, 1);
    Geometry dest(new MeshGeometry);
    Surface* d = dest->createSurface(&red);
    d->addVertex(0, 0, 0, 0, 0), d->addVertex(1, 0, 0, 0, 0), d->addVertex(0, 1, 0, 0, 0);
    d->addTriangle(0, 1, 2);

    Geometry source(new MeshGeometry);
    Brush alsoRed;  // a different record with equal contents
    alsoRed.setColor(1, 0, 0);
    Surface* sRed = source->createSurface(&alsoRed);
    sRed->addVertex(5, 5, 5, 0, 0), sRed->addVertex(6, 5, 5, 0, 0), sRed->addVertex(5, 6, 5, 0, 0);
    sRed->setColor(2, 10, 20, 30, 1);
    sRed->addTriangle(2, 1, 0);
    Surface* sBlue = source->createSurface(&blue);
    sBlue->addVertex(0, 0, 9, 0, 0);
    sBlue->addTriangle(0, 0, 0);
    source->setCullBox(-1, -1, -1, 2, 2, 2);

    dest->add(*source);
    ASSERT_EQ(dest->countSurfaces(), 2);
    EXPECT_EQ(d->countVertices(), 6);
    EXPECT_EQ(d->triangleVertex(1, 0), 5);
    EXPECT_EQ(d->triangleVertex(1, 2), 3);
    EXPECT_EQ(std::memcmp(&d->vertex(5), &sRed->vertex(2), sizeof(Vertex)), 0);
    EXPECT_TRUE(Brush::compare(dest->surface(1)->brush(), blue) == 0);
    EXPECT_EQ(dest->cullBox().min, Vector(-1, -1, -1));
    EXPECT_EQ(dest->cullBox().max, Vector(1, 1, 1));

    // Adding a geometry to itself changes nothing.
    auto before = snapshot(*dest);
    dest->add(*dest);
    EXPECT_EQ(snapshot(*dest), before);
}

// Merged vertices past what 16-bit indices address go to a further surface
// with the same brush instead of wrapping the indices round.
TEST(MeshMerge, AddMeshStartsAnotherSurfaceRatherThanPassIndex65535) {
    Geometry part(new MeshGeometry);
    Surface* p = part->createSurface();
    for (int i = 0; i < 40000; ++i) p->addVertex(static_cast<float>(i), 0, 0, 0, 0);
    p->addTriangle(39997, 39998, 39999);
    Geometry dest(new MeshGeometry);
    dest->add(*part);
    dest->add(*part);
    ASSERT_EQ(dest->countSurfaces(), 2);
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(dest->surface(s)->countVertices(), 40000);
        EXPECT_EQ(dest->surface(s)->triangleVertex(0, 2), 39999);
    }
    // A third part fills neither: a third surface.
    dest->add(*part);
    EXPECT_EQ(dest->countSurfaces(), 3);
}

TEST(MeshMerge, FindSurfaceMatchesByContentsAndTakesTheFirst) {
    Geometry g(new MeshGeometry);
    Brush a, b;
    b.setShininess(0.5f);
    Surface* first = g->createSurface(&a);
    g->createSurface(&b);
    g->createSurface(&a);
    EXPECT_EQ(g->findSurface(Brush()), first);
    Brush shiny;
    shiny.setShininess(0.5f);
    EXPECT_EQ(g->findSurface(shiny), g->surface(1));
    shiny.setShininess(0.25f);
    EXPECT_EQ(g->findSurface(shiny), nullptr);
}

TEST(MeshMerge, CopyMergesEqualBrushesAndSharesNothing) {
    Geometry g(new MeshGeometry);
    for (int i = 0; i < 2; ++i) {
        Surface* s = g->createSurface();
        s->addVertex(static_cast<float>(i), 0, 0, 0, 0);
    }
    Geometry copy(g->copy());
    ASSERT_EQ(copy->countSurfaces(), 1);
    EXPECT_EQ(copy->surface(0)->countVertices(), 2);
    copy->surface(0)->setCoords(0, 7, 7, 7);
    EXPECT_EQ(g->surface(0)->vertex(0).x, 0);
}

TEST(MeshVersions, BrushVersionCountsSurfacesAndPaints) {
    Geometry g(new MeshGeometry);
    int v = g->versions.brush;
    Surface* s = g->createSurface();
    g->createSurface();
    EXPECT_EQ(g->versions.brush, v + 2);
    Brush red;
    red.setColor(1, 0, 0);
    s->paint(red);
    EXPECT_EQ(g->versions.brush, v + 3);
    g->paint(red);
    EXPECT_EQ(g->versions.brush, v + 4);
    EXPECT_TRUE(g->surface(1)->brush().sharesRecordWith(red));
}

TEST(MeshLight, AddsColourOrLightsByNormalAndDistance) {
    Geometry g(new MeshGeometry);
    Surface* s = g->createSurface();
    s->addVertex(0, 0, 0, 0, 0);
    s->addVertex(0, 0, 0, 0, 0);
    s->setNormal(0, 0, 2, 0);  // not unit: the light normalises it
    s->setNormal(1, 0, -1, 0);
    s->setColor(0, 100, 250, 0, 0.5f);
    s->setColor(1, 100, 250, 0, 0.5f);

    g->light(50, 10, 0, 0, 0, 0, 0);  // range 0: plain addition, clamped
    EXPECT_EQ(s->vertex(0).argb, 0xff96ff00u);
    EXPECT_EQ(s->vertex(1).argb, 0xff96ff00u);

    s->setColor(0, 0, 0, 0, 1);
    s->setColor(1, 0, 0, 0, 0.5f);
    // Light 2 units above: w = 2, |d|^2 = 4, so the colour scales by range / 2.
    g->light(100, 40, 10, 1, 0, 2, 0);
    EXPECT_EQ(s->vertex(0).argb, 0xff321405u);
    EXPECT_EQ(s->vertex(1).argb, 0xff000000u);  // faces away: unlit but opaque
}

}  // namespace
