// Sprites and planes in the world's render pass: where a sprite's quad lands
// for its handle and view mode, the shared slot buffer, and a plane's ground
// polygons; real GL where the picture is the point, the recording device where
// the geometry is.
#include <algorithm>
#include <set>

#include "engine3d/entity_ops.h"
#include "engine3d/mirror.h"
#include "engine3d/plane.h"
#include "engine3d/sprite.h"
#include "engine3d/tests/render_test_util.h"

using namespace vantor;

namespace {

using SpriteRecordedTest = RecordingFixture;
using SpriteRenderTest = RenderFixture;

TEST_F(SpriteRecordedTest, HandleOneOneHangsTheQuadBelowAndLeftOfTheEntity) {
    camera();
    auto* s = new Sprite();
    s->setViewMode(Sprite::Free);
    s->setLocalPosition({0, 0, 5});
    struct Case {
        float hx, hy;
        Vector topLeft, bottomRight;
    };
    const Case cases[] = {
        {0, 0, {-1, 1, 5}, {1, -1, 5}},
        {1, 1, {-2, 0, 5}, {0, -2, 5}},
        {-1, 0.5f, {0, 0.5f, 5}, {2, -1.5f, 5}},
    };
    for (const Case& c : cases) {
        s->setHandle(c.hx, c.hy);
        world->render(1);
        ASSERT_EQ(rec->draws().size(), 1u);
        EXPECT_EQ(s->corners()[0], c.topLeft) << c.hx << "," << c.hy;
        EXPECT_EQ(s->corners()[2], c.bottomRight) << c.hx << "," << c.hy;
    }
    // Turned and stretched: the roll turns +x toward +y, the scale is applied
    // before it.
    s->setHandle(0, 0);
    s->setScale(2, 1);
    s->setRotation(1.5707964f);
    world->render(1);
    EXPECT_NEAR(s->corners()[1].x, -1, 1e-5);  // the (+x, +y) corner
    EXPECT_NEAR(s->corners()[1].y, 2, 1e-5);
}

// A render between a capture and now turns and scales the quad part of the
// way; a sprite never captured is drawn as it is now.
TEST_F(SpriteRecordedTest, AngleAndScaleAreTweenedAfterACapture) {
    camera();
    auto* s = new Sprite();
    s->setViewMode(Sprite::Free);
    s->setLocalPosition({0, 0, 5});
    world->render(0.5f);
    EXPECT_EQ(s->corners()[1], Vector(1, 1, 5));
    world->capture();
    s->setRotation(1.5707964f);
    s->setScale(3, 3);
    world->render(0.5f);
    // Halfway: a quarter turn halved, scale 2. The (+x, +y) corner sits at
    // 2·(cos 45° − sin 45°, sin 45° + cos 45°).
    EXPECT_NEAR(s->corners()[1].x, 0, 1e-4);
    EXPECT_NEAR(s->corners()[1].y, 2 * std::sqrt(2.0f), 1e-4);
    world->render(1);
    EXPECT_NEAR(s->corners()[1].x, -3, 1e-4);
    EXPECT_NEAR(s->corners()[1].y, 3, 1e-4);
}

TEST_F(SpriteRecordedTest, SpritesShareOneBufferGrownBy256Slots) {
    camera();
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 257; ++i) {
        sprites.push_back(new Sprite());
        sprites.back()->setLocalPosition({0, 0, 5});
    }
    EXPECT_EQ(Sprite::slotCount(), 512);
    world->render(1);
    ASSERT_EQ(rec->draws().size(), 257u);
    gxMesh* shared = rec->draws()[0].mesh;
    std::set<int> quads;
    for (const auto& d : rec->draws()) {
        EXPECT_EQ(d.mesh, shared);
        EXPECT_EQ(d.triangleCount, 2);
        quads.insert(d.firstTriangle);
        // The slot's own four vertices.
        const uint16_t* t = shared->indices() + d.firstTriangle * 3;
        EXPECT_EQ(t[0], d.firstTriangle * 2);
        EXPECT_EQ(*std::max_element(t, t + 6), d.firstTriangle * 2 + 3);
    }
    EXPECT_EQ(quads.size(), 257u);
    EXPECT_GE(shared->maxVertices(), 512 * 4);
    // A freed slot is taken by the next sprite: no growth.
    freeEntity(sprites[3]);
    Entity* copy = copyEntity(sprites[0], nullptr);
    EXPECT_EQ(Sprite::slotCount(), 512);
    EXPECT_NE(copy, nullptr);
    // Out of view: nothing is drawn.
    for (Sprite* s : sprites)
        if (s != sprites[3]) s->setLocalPosition({0, 0, -5});
    static_cast<Sprite*>(copy->asDrawable())->setLocalPosition({0, 0, -5});
    world->render(1);
    EXPECT_EQ(rec->draws().size(), 0u);
}

// A device buffer holds 65536 vertices: past 16384 sprites the slots go on in
// a second buffer rather than not being drawn.
TEST_F(SpriteRecordedTest, SlotsBeyondOneDeviceBufferGoToAnother) {
    camera();
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 16385; ++i) sprites.push_back(new Sprite());
    for (Sprite* s : sprites) s->setLocalPosition({0, 0, -5});
    sprites.front()->setLocalPosition({0, 0, 5});
    sprites.back()->setLocalPosition({0, 0, 5});
    world->render(1);
    ASSERT_EQ(rec->draws().size(), 2u);
    const auto& first = rec->draws()[0];
    const auto& last = rec->draws()[1];
    EXPECT_NE(first.mesh, last.mesh);
    EXPECT_EQ(first.mesh->maxVertices(), 65536);
    EXPECT_EQ(last.firstVertex, 0);
    EXPECT_EQ(last.mesh->maxVertices(), 256 * 4);
}

TEST_F(SpriteRecordedTest, AMirrorPassWindsTheQuadTheOtherWay) {
    camera();
    auto* s = new Sprite();
    s->setLocalPosition({0, 2, 5});
    auto* m = new Mirror();
    (void)m;
    world->render(1);
    // The mirror pass first (flipped), then the direct one.
    ASSERT_EQ(rec->draws().size(), 2u);
    EXPECT_TRUE(rec->draws()[0].settings.flipped);
    EXPECT_FALSE(rec->draws()[1].settings.flipped);
    const uint16_t* t = rec->draws()[1].mesh->indices();
    // After the frame the buffer holds the direct pass's winding.
    EXPECT_EQ(t[1], 1);
    EXPECT_EQ(t[2], 2);
}

// Blended draws wait for the end of the view; copies of a plane share one
// mesh, so a blended copy must keep its own polygons until then.
TEST_F(SpriteRecordedTest, BlendedPlaneCopiesEachDrawTheirOwnPolygons) {
    Camera* cam = camera();
    cam->setLocalPosition({0, 3, 0});
    auto* low = new Plane(1);
    auto* high = low->clone();
    high->setLocalPosition({0, 2, 0});
    auto* opaque = low->clone();
    opaque->setLocalPosition({0, 1, 0});
    low->setAlpha(0.5f);
    high->setAlpha(0.5f);
    world->render(1);
    ASSERT_EQ(rec->draws().size(), 3u);
    // The eye stands 3, 2 and 1 above the three planes, so their nearest
    // ground points differ; each blended draw must still show its own.
    std::set<gxMesh*> meshes;
    std::set<float> nearest;
    for (const auto& d : rec->draws()) {
        meshes.insert(d.mesh);
        float z = 1e30f;
        for (int v = 0; v < d.vertexCount; ++v) z = std::min(z, d.mesh->vertices()[d.firstVertex + v].z);
        nearest.insert(z);
    }
    EXPECT_EQ(meshes.size(), 3u);
    EXPECT_EQ(nearest.size(), 3u);
    delete low;
    delete high;
    delete opaque;
}

// Mode 1 copies the camera's orientation, so whichever way the camera looks
// at the sprite, the sprite fills the same pixels.
TEST_F(SpriteRenderTest, FacingTheCameraLooksTheSameFromEveryDirection) {
    Camera* cam = camera(0x000040);
    auto* s = new Sprite();
    s->setFX(FxFullBright);
    s->setColor(1, 0.5f, 0);
    s->setLocalPosition({3, -2, 7});
    // Turned, stretched and off-centre: a wrong orientation cannot match.
    s->setRotation(0.4f);
    s->setScale(1.5f, 0.6f);
    s->setHandle(0.5f, 0);
    struct View {
        float pitch, yaw, roll;
    };
    const View views[] = {{0, 0, 0}, {0, 90, 0}, {0, 180, 0}, {60, -45, 0}, {-30, 130, 25}, {89, 0, 0}};
    std::vector<uint32_t> first;
    for (const View& v : views) {
        rotateEntity(cam, v.pitch, v.yaw, v.roll, false);
        // Back off from the sprite along the camera's forward axis.
        const Vector k = cam->getWorldTransform().m.k;
        cam->setLocalPosition(Vector(3, -2, 7) - k * 6);
        world->render(1);
        std::vector<uint32_t> picture;
        for (int y = 0; y < kRenderSize; ++y)
            for (int x = 0; x < kRenderSize; ++x) picture.push_back(pixel(x, y));
        if (first.empty()) {
            first = picture;
            EXPECT_NE(std::count(first.begin(), first.end(), 0xFF7F00u) + std::count(first.begin(), first.end(), 0xFF8000u), 0);
            continue;
        }
        int differing = 0;
        for (size_t i = 0; i < picture.size(); ++i)
            if (!nearColor(picture[i], first[i], 8)) ++differing;
        // Edge pixels may round the other way.
        EXPECT_LE(differing, 12) << "pitch " << v.pitch << " yaw " << v.yaw << " roll " << v.roll;
    }
}

TEST_F(SpriteRenderTest, PlaneFillsTheViewBelowTheHorizonAndNothingAbove) {
    Camera* cam = camera(0x0000FF);
    cam->setLocalPosition({0, 2, 0});
    auto* p = new Plane(4);
    p->setFX(FxFullBright);
    p->setColor(0, 1, 0);
    world->render(1);
    EXPECT_GT(world->trisRendered(), 0);
    // Looking along +z from above the ground: the lower half is ground out to
    // the far range, the upper half sky.
    EXPECT_EQ(pixel(32, 60), 0x00FF00u);
    EXPECT_EQ(pixel(32, 34), 0x00FF00u);
    EXPECT_EQ(pixel(32, 4), 0x0000FFu);
    // From below the plane nothing is drawn.
    cam->setLocalPosition({0, -2, 0});
    world->render(1);
    EXPECT_EQ(world->trisRendered(), 0);
    EXPECT_EQ(pixel(32, 60), 0x0000FFu);
    // A plane with more segments than its grid holds draws with the grid's.
    auto* fine = new Plane(20);
    EXPECT_EQ(fine->segments(), Plane::kMaxGridSegments);
}

}  // namespace
