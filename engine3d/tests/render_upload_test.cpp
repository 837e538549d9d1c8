// Surface data on the device: buffers made on first draw at the exact size,
// grown by half their old capacity, partial re-uploads of edited vertices,
// refills after the device lost its copy, and empty surfaces.
#include "engine3d/device_upload.h"
#include "engine3d/tests/render_test_util.h"

using namespace vantor;

namespace {

class RenderUploadTest : public RenderFixture {
protected:
    // Appends a full-bright-white square of side 1 centred at (x, y, 0),
    // facing −z.
    static void addSquare(Surface* s, float x, float y) {
        int base = s->countVertices();
        const float xs[4] = {-0.5f, -0.5f, 0.5f, 0.5f}, ys[4] = {-0.5f, 0.5f, 0.5f, -0.5f};
        for (int i = 0; i < 4; ++i) s->addVertex(x + xs[i], y + ys[i], 0, 0, 0);
        s->addTriangle(base, base + 1, base + 2);
        s->addTriangle(base, base + 2, base + 3);
    }
    void SetUp() override {
        RenderFixture::SetUp();
        if (HasFatalFailure()) return;
        camera();
        mesh = Mesh::create();
        mesh->setFX(FxFullBright | FxVertexColor);
        mesh->setLocalPosition({0, 0, 4});  // one unit is 8 pixels
        surface = mesh->geometry().createSurface();
    }

    Mesh* mesh = nullptr;
    Surface* surface = nullptr;
};

TEST_F(RenderUploadTest, BuffersStartExactAndGrowByHalf) {
    world->render(1);
    EXPECT_EQ(surface->deviceMesh, nullptr);  // never had data: nothing made

    addSquare(surface, 0, 0);
    world->render(1);
    ASSERT_NE(surface->deviceMesh, nullptr);
    EXPECT_EQ(surface->deviceVertexCapacity, 4);
    EXPECT_EQ(surface->deviceTriangleCapacity, 2);
    EXPECT_EQ(centre(), 0xFFFFFFu);
    EXPECT_EQ(pixel(48, 32), 0u);

    addSquare(surface, 2, 0);  // 8 vertices, 4 triangles
    world->render(1);
    EXPECT_EQ(surface->deviceVertexCapacity, 8 + 2);
    EXPECT_EQ(surface->deviceTriangleCapacity, 4 + 1);
    EXPECT_EQ(pixel(48, 32), 0xFFFFFFu);
    EXPECT_EQ(world->trisRendered(), 4);

    // One more triangle fits: the buffer stays.
    gxMesh* before = surface->deviceMesh;
    surface->addTriangle(0, 1, 2);
    world->render(1);
    EXPECT_EQ(surface->deviceMesh, before);
    EXPECT_EQ(world->trisRendered(), 5);
    EXPECT_EQ(surface->firstNewVertex, 8);
    EXPECT_EQ(surface->firstNewTriangle, 5);
}

TEST_F(RenderUploadTest, EditsAreSentAgainAndLostCopiesRefilled) {
    addSquare(surface, 0, 0);
    addSquare(surface, 2, 0);
    world->render(1);
    // A colour edit of an uploaded vertex lowers the first index to send.
    for (int i = 4; i < 8; ++i) surface->setColor(i, 255, 0, 0, 1);
    EXPECT_EQ(surface->firstNewVertex, 4);
    world->render(1);
    EXPECT_EQ(centre(), 0xFFFFFFu);
    EXPECT_EQ(pixel(48, 32), 0xFF0000u);

    // Spoil the device copy, then report it lost: everything is sent again.
    gxMesh* dm = surface->deviceMesh;
    dm->lock(true);
    for (int i = 0; i < 8; ++i) dm->vertices()[i].argb = 0xFF0000FF;
    dm->unlock();
    world->render(1);
    EXPECT_EQ(centre(), 0x0000FFu);  // nothing marked the surface: the spoilt copy shows
    dm->needsRefill = true;
    world->render(1);
    EXPECT_EQ(centre(), 0xFFFFFFu);
    EXPECT_EQ(pixel(48, 32), 0xFF0000u);
    EXPECT_FALSE(dm->needsRefill);
}

TEST_F(RenderUploadTest, ClearedSurfacesDrawOnlyWhatIsAddedAfterwards) {
    addSquare(surface, 0, 0);
    addSquare(surface, 2, 0);
    world->render(1);
    surface->clear(true, true);
    world->render(1);
    EXPECT_EQ(world->trisRendered(), 0);
    EXPECT_EQ(centre(), 0u);
    addSquare(surface, 2, 0);
    for (int i = 0; i < 4; ++i) surface->setColor(i, 0, 255, 0, 1);
    world->render(1);
    EXPECT_EQ(world->trisRendered(), 2);
    EXPECT_EQ(centre(), 0u);
    EXPECT_EQ(pixel(48, 32), 0x00FF00u);
}

}  // namespace
