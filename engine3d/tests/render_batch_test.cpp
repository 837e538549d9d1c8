// Merging runs of small opaque draws: which draws join a run and in what
// order runs reach the device (recording device), the merged vertices placed
// as the device would place them, the buffer wrapping round, and a lit
// scene looking the same merged and unmerged (real GL).
#include <cmath>
#include <set>

#include "engine3d/entity_ops.h"
#include "engine3d/light.h"
#include "engine3d/render_batch.h"
#include "engine3d/tests/render_test_util.h"

using namespace vantor;

namespace {

using RenderBatchRecorded = RecordingFixture;
using RenderBatchPicture = RenderFixture;

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00;

TEST_F(RenderBatchRecorded, RunsOfOneStateMergeInDrawingOrder) {
    struct Case {
        std::vector<uint32_t> cubes;  // colours, in the order made
        std::vector<uint32_t> colors;  // what the device draws, in order
        std::vector<int> triangles;
        const char* what;
    };
    const Case cases[] = {
        {{kRed}, {kRed}, {12}, "one cube: drawn as queued"},
        {{kRed, kRed, kRed, kRed}, {kRed}, {48}, "four alike: one call"},
        {{kRed, kRed, kGreen, kRed}, {kRed, kGreen, kRed}, {24, 12, 12}, "another state ends the run"},
        {{kGreen, kRed, kGreen, kRed}, {kGreen, kRed, kGreen, kRed}, {12, 12, 12, 12}, "alternating: no merging"},
    };
    for (const Case& c : cases) {
        camera();
        std::vector<Mesh*> cubes;
        for (size_t i = 0; i < c.cubes.size(); ++i)
            cubes.push_back(cube(static_cast<float>(i) * 2 - 3, 0, 10, c.cubes[i]));
        world->render(1);
        ASSERT_EQ(drawnColors(), c.colors) << c.what;
        int total = 0;
        for (size_t i = 0; i < c.triangles.size(); ++i) {
            const auto& d = rec->draws()[i];
            EXPECT_EQ(d.triangleCount, c.triangles[i]) << c.what << ", draw " << i;
            total += d.triangleCount;
            // A draw of one cube is the cube's own mesh with its placement;
            // a merged one is the batch's mesh, already in world space.
            const bool merged = d.triangleCount > 12;
            bool ownMesh = false;
            for (Mesh* m : cubes) ownMesh = ownMesh || d.mesh == m->geometry().surfaces()[0]->deviceMesh;
            EXPECT_EQ(ownMesh, !merged) << c.what << ", draw " << i;
            EXPECT_EQ(d.settings.world.m[3][2], merged ? 0.0f : 10.0f) << c.what << ", draw " << i;
        }
        EXPECT_EQ(world->trisRendered(), total) << c.what;
        Entity::destroyAll();
    }
}

TEST_F(RenderBatchRecorded, LargeMeshesAndMergingOffAreDrawnAsQueued) {
    camera();
    Mesh* a = Mesh::create(MeshGeometry::createSphere(16));
    Mesh* b = Mesh::create(MeshGeometry::createSphere(16));
    for (Mesh* m : {a, b}) m->setFX(FxFullBright), m->setLocalPosition({0, 0, 10});
    ASSERT_GT(a->geometry().surfaces()[0]->countVertices(), RenderBatch::kMaxVertices);
    world->render(1);
    EXPECT_EQ(rec->draws().size(), 2u) << "spheres past the size merged";
    Entity::destroyAll();

    camera();
    for (int i = 0; i < 3; ++i) cube(static_cast<float>(i), 0, 10, kRed);
    world->batch().merging = false;
    world->render(1);
    EXPECT_EQ(rec->draws().size(), 3u);
    world->batch().merging = true;
    world->render(1);
    EXPECT_EQ(rec->draws().size(), 1u);
}

TEST_F(RenderBatchRecorded, MergedVerticesArePlacedAsTheirEntities) {
    // Two cubes, turned, stretched and one mirrored: each merged vertex is
    // where the cube's transform puts it, and its normal points the way the
    // transform's inverse transpose turns it (outwards on the mirrored one).
    camera();
    Mesh* plain = cube(-2, 1, 10, kRed);
    Mesh* mirrored = cube(2, -1, 12, kRed);
    rotateEntity(plain, 30, 45, 10, false);
    scaleEntity(plain, 1, 2, 0.5f, false);
    scaleEntity(mirrored, -1, 1, 1, false);
    world->render(1);
    ASSERT_EQ(rec->draws().size(), 1u);
    const auto& d = rec->draws()[0];
    ASSERT_EQ(d.vertexCount, 48);
    const gxVertex* merged = d.mesh->vertices() + d.firstVertex;
    int at = 0;
    for (Mesh* m : {plain, mirrored}) {
        const Transform& t = m->getRenderWorldTransform();
        const Matrix normals = t.m.inverse().transposed();
        const gxVertex* own = m->geometry().surfaces()[0]->deviceMesh->vertices();
        for (int v = 0; v < 24; ++v, ++at) {
            const Vector want = t * Vector{own[v].x, own[v].y, own[v].z};
            const gxVertex& got = merged[at];
            EXPECT_NEAR(got.x, want.x, 1e-4f) << at;
            EXPECT_NEAR(got.y, want.y, 1e-4f) << at;
            EXPECT_NEAR(got.z, want.z, 1e-4f) << at;
            const Vector wantN = (normals * Vector{own[v].nx, own[v].ny, own[v].nz}).normalized();
            const Vector gotN = Vector{got.nx, got.ny, got.nz}.normalized();
            EXPECT_GT(gotN.dot(wantN), 0.9999f) << at;
            EXPECT_EQ(got.argb, own[v].argb) << at;
            EXPECT_EQ(got.u0, own[v].u0) << at;
        }
    }
    // Triangles keep their vertices: the second cube's are counted from its
    // first merged vertex.
    const uint16_t* idx = d.mesh->indices() + d.firstTriangle * 3;
    const uint16_t* own = mirrored->geometry().surfaces()[0]->deviceMesh->indices();
    for (int k = 0; k < 36; ++k) EXPECT_EQ(idx[36 + k], own[k] + 24) << k;
}

TEST_F(RenderBatchRecorded, RunsWrapRoundTheBufferAndEveryTriangleIsDrawn) {
    // More cubes than the buffer holds, over several frames: every run's
    // triangles name vertices of that run only.
    camera();
    const int kCubes = RenderBatch::kBufferVertices / 24 + 300;
    for (int i = 0; i < kCubes; ++i) cube(static_cast<float>(i % 60) * 0.1f - 3, static_cast<float>(i / 60) * 0.1f - 2, 50, kRed);
    for (int frame = 0; frame < 3; ++frame) {
        world->render(1);
        int triangles = 0;
        for (const auto& d : rec->draws()) {
            ASSERT_LE(d.firstVertex + d.vertexCount, d.mesh->maxVertices());
            const uint16_t* idx = d.mesh->indices() + d.firstTriangle * 3;
            for (int k = 0; k < d.triangleCount * 3; ++k) ASSERT_LT(idx[k], d.vertexCount) << frame;
            triangles += d.triangleCount;
        }
        EXPECT_EQ(triangles, kCubes * 12) << frame;
        EXPECT_GE(rec->draws().size(), 2u) << frame;
        EXPECT_LE(rec->draws().size(), 3u) << frame;
    }
}

TEST_F(RenderBatchPicture, LitSceneLooksTheSameMergedOrNot) {
    // A grid of lit, textured-colour cubes in several poses, one mirrored:
    // the picture merged and unmerged agrees everywhere but at a few edge
    // pixels, where the two ways of rounding may land on either side.
    Camera* c = camera(0x202040);
    (void)c;
    auto* light = new Light(dev, Light::Directional);
    rotateEntity(light, 40, 30, 0, false);
    for (int i = 0; i < 36; ++i) {
        Mesh* m = Mesh::create(MeshGeometry::createCube());
        m->setColor(0.9f, 0.6f, 0.3f);
        m->setLocalPosition({static_cast<float>(i % 6) * 3 - 7.5f, static_cast<float>(i / 6) * 3 - 7.5f, 12});
        rotateEntity(m, static_cast<float>(i * 17), static_cast<float>(i * 29), 0, false);
        if (i % 5 == 0) scaleEntity(m, -1, 1, 1, false);
        if (i % 7 == 0) scaleEntity(m, 1.2f, 0.6f, 1, false);
    }
    auto picture = [&] {
        world->render(1);
        std::vector<uint32_t> p;
        for (int y = 0; y < kRenderSize; ++y)
            for (int x = 0; x < kRenderSize; ++x) p.push_back(pixel(x, y));
        return p;
    };
    world->batch().merging = false;
    const std::vector<uint32_t> unmerged = picture();
    world->batch().merging = true;
    const int callsBefore = world->batch().mergedCalls();
    const std::vector<uint32_t> merged = picture();
    EXPECT_GT(world->batch().mergedCalls(), callsBefore);
    int differing = 0, lit = 0;
    for (size_t i = 0; i < merged.size(); ++i) {
        if (!nearColor(merged[i], unmerged[i], 4)) ++differing;
        if (unmerged[i] != 0x202040) ++lit;
    }
    EXPECT_GT(lit, kRenderSize * kRenderSize / 4) << "the cubes are in view";
    EXPECT_LE(differing, kRenderSize * kRenderSize / 200) << "pixels lit: " << lit;
}

}  // namespace
