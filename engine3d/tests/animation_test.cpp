// Key lookup, the driver's playback modes and transitions, sequences, copies,
// and skinned meshes posed by their bones.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine3d/animation.h"
#include "engine3d/entity_ops.h"
#include "engine3d/pivot.h"
#include "engine3d/tests/render_test_util.h"
#include "gx/imagefile.h"
#include "tests/files.h"

namespace vantor {
namespace {

constexpr float kPi = 3.14159265f;

Quat aboutY(float radians) { return {std::cos(radians / 2), 0, std::sin(radians / 2), 0}; }

void expectNear(const Vector& got, const Vector& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

TEST(KeyTrack, LookupClampsAtTheEndsAndInterpolatesBetweenKeys) {
    KeyTrack t;
    t.setPositionKey(0, {0, 0, 0});
    t.setPositionKey(10, {8, 4, -4});
    t.setRotationKey(0, Quat());
    t.setRotationKey(10, aboutY(kPi / 2));
    const struct {
        float time;
        Vector position;
        float yaw;  // radians about y
    } cases[] = {
        {2.5f, {2, 1, -1}, kPi / 8}, {5, {4, 2, -2}, kPi / 4}, {-3, {0, 0, 0}, 0},
        {0, {0, 0, 0}, 0},            {10, {8, 4, -4}, kPi / 2}, {12, {8, 4, -4}, kPi / 2},
    };
    for (const auto& c : cases) {
        expectNear(t.position(c.time), c.position, "position");
        const Quat q = t.rotation(c.time), want = aboutY(c.yaw);
        EXPECT_NEAR(q.w, want.w, 1e-5f) << c.time;
        EXPECT_NEAR(q.y, want.y, 1e-5f) << c.time;
    }
    // Kinds without keys give their defaults; one key gives its value always.
    expectNear(t.scale(3), {1, 1, 1}, "default scale");
    KeyTrack one;
    one.setScaleKey(4, {2, 2, 2});
    expectNear(one.scale(-10), {2, 2, 2}, "single key before");
    expectNear(one.scale(10), {2, 2, 2}, "single key after");
}

TEST(KeyTrack, RotationTakesTheShorterWayRound) {
    // q and -q are the same rotation; half way from identity to -(90° about
    // y) is 45° about y, not a turn the long way.
    KeyTrack t;
    const Quat q = aboutY(kPi / 2);
    t.setRotationKey(0, Quat());
    t.setRotationKey(2, {-q.w, -q.x, -q.y, -q.z});
    const Quat mid = t.rotation(1), want = aboutY(kPi / 4);
    EXPECT_NEAR(std::abs(mid.w), want.w, 1e-5f);
    EXPECT_NEAR(std::abs(mid.y), want.y, 1e-5f);
    EXPECT_GT(mid.w * mid.y, 0);
}

TEST(KeyTrack, WritingACopyLeavesTheSharedKeysAlone) {
    KeyTrack a;
    a.setPositionKey(0, {1, 0, 0});
    KeyTrack b = a;
    EXPECT_EQ(a.shareCount(), 2);
    b.setPositionKey(0, {2, 0, 0});
    EXPECT_EQ(a.position(0).x, 1);
    EXPECT_EQ(b.position(0).x, 2);
    EXPECT_EQ(a.shareCount(), 1);
}

// A root with an arm whose one 10-frame sequence slides it from x 0 to x 10.
class Driver : public ::testing::Test {
protected:
    void SetUp() override {
        root = new Pivot;
        arm = new Pivot;
        arm->setParent(root);
        arm->keys().setPositionKey(0, {0, 0, 0});
        arm->keys().setPositionKey(10, {10, 0, 0});
        driver = AnimDriver::create(root, 10);
    }
    void TearDown() override { Entity::destroyAll(); }
    void run(int updates, float elapsed = 1) {
        for (int i = 0; i < updates; ++i) root->animate(elapsed);
    }

    Pivot* root = nullptr;
    Pivot* arm = nullptr;
    AnimDriver* driver = nullptr;
};

TEST_F(Driver, ModesAndSpeeds) {
    const struct {
        const char* name;
        int mode;
        float speed;
        int updates;
        float time;
        bool animating;
    } cases[] = {
        {"loop wraps past the end", 1, 1, 12, 2, true},
        {"loop backwards starts at the end", 1, -1, 3, 7, true},
        {"loop at half speed", 1, 0.5f, 5, 2.5f, true},
        {"ping-pong comes back", 2, 1, 13, 7, true},
        {"one-shot stops at the last frame", 3, 1, 12, 10, false},
        {"one-shot backwards stops at frame 0", 3, -1, 12, 0, false},
    };
    for (const auto& c : cases) {
        driver->animate(c.mode, c.speed, 0, 0);
        run(c.updates);
        EXPECT_FLOAT_EQ(driver->time(), c.time) << c.name;
        EXPECT_EQ(driver->animating(), c.animating) << c.name;
        EXPECT_NEAR(arm->getLocalPosition().x, c.time, 1e-4f) << c.name;
    }
}

TEST_F(Driver, PingPongReflectsAtTheEndAndTurnsTheSpeed) {
    driver->animate(2, 2, 0, 0);
    run(1, 4.5f);
    EXPECT_FLOAT_EQ(driver->time(), 9);
    run(1);  // 11 is reflected to 9
    EXPECT_FLOAT_EQ(driver->time(), 9);
    EXPECT_FLOAT_EQ(driver->speed(), -2);
    run(1);
    EXPECT_FLOAT_EQ(driver->time(), 7);
}

TEST_F(Driver, StoppingKeepsThePoseAndTime) {
    driver->animate(1, 1, 0, 0);
    run(3);
    driver->animate(0, 0, 0, 0);
    run(4);
    EXPECT_FLOAT_EQ(driver->time(), 3);
    EXPECT_FLOAT_EQ(arm->getLocalPosition().x, 3);
    EXPECT_FALSE(driver->animating());
    // Speed 0 poses the start of the sequence and leaves it stopped.
    driver->animate(1, 0, 0, 0);
    EXPECT_FLOAT_EQ(arm->getLocalPosition().x, 0);
    EXPECT_FALSE(driver->animating());
}

TEST_F(Driver, ATransitionBlendsFromThePoseToTheSequenceStart) {
    arm->setLocalPosition({0, 5, 0});
    driver->animate(1, 1, 0, 4);
    EXPECT_EQ(driver->mode(), 1 | AnimDriver::Transition);
    EXPECT_FLOAT_EQ(arm->getLocalPosition().y, 5);  // nothing moves yet
    run(2);
    expectNear(arm->getLocalPosition(), {0, 2.5f, 0}, "half way");
    EXPECT_FLOAT_EQ(driver->time(), 0);
    run(2);  // the transition ends and the sequence starts in the same update
    EXPECT_EQ(driver->mode(), 1);
    EXPECT_FLOAT_EQ(driver->time(), 1);
    expectNear(arm->getLocalPosition(), {1, 0, 0}, "playing");
}

TEST_F(Driver, SetTimeWrapsAndOutOfRangeSequencesDoNothing) {
    driver->setTime(-3, 0);
    EXPECT_FLOAT_EQ(driver->time(), 7);
    EXPECT_FLOAT_EQ(arm->getLocalPosition().x, 7);
    driver->setTime(4, 1);
    driver->animate(1, 1, -1, 0);
    EXPECT_FLOAT_EQ(driver->time(), 7);
    EXPECT_EQ(driver->sequence(), 0);
}

TEST_F(Driver, SequencesFromOwnKeysAndExtractedRanges) {
    arm->keys().setPositionKey(0, {0, 3, 0});
    EXPECT_EQ(driver->addSequence(5), 1);
    EXPECT_TRUE(arm->keys().empty());  // recorded keys went into the sequence
    EXPECT_EQ(driver->extractSequence(4, 10, 0), 2);
    EXPECT_EQ(driver->sequenceLength(2), 6);
    const KeyTrack& cut = driver->track(1, 2);
    ASSERT_EQ(cut.positionKeys().size(), 1u);  // the key at 10, renumbered to 6
    EXPECT_EQ(cut.positionKeys().begin()->first, 6);
    EXPECT_EQ(driver->extractSequence(0, 1, 3), -1);
    driver->animate(1, 1, 1, 0);
    EXPECT_EQ(driver->length(), 5);
    EXPECT_FLOAT_EQ(arm->getLocalPosition().y, 3);
}

TEST_F(Driver, CopiesPlayOnTheirOwnAndFreedObjectsAreForgotten) {
    Entity* copy = copyEntity(root, nullptr);
    AnimDriver* copied = copy->asWorldObject()->driver();
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied, driver);
    ASSERT_EQ(copied->objects().size(), 2u);
    EXPECT_EQ(copied->objects()[1], copy->firstChild());
    copied->animate(1, 1, 0, 0);
    copy->asWorldObject()->animate(3);
    EXPECT_FLOAT_EQ(copy->firstChild()->getLocalPosition().x, 3);
    EXPECT_FLOAT_EQ(arm->getLocalPosition().x, 0);

    delete arm;
    EXPECT_EQ(driver->objects()[1], nullptr);
    driver->animate(1, 1, 0, 0);
    run(2);  // nothing left to pose for the arm; the root plays on
    EXPECT_FLOAT_EQ(driver->time(), 2);
    delete copy;  // the copy's driver goes with it, unhooked from its objects
}

// A bar of four segments along x, the left half bound to one bone and the
// right half to another, with the middle column shared half and half. The
// second bone turns the right half up about the middle.
class Skinned : public RenderFixture {
protected:
    void build() {
        root = new Pivot;
        left = new Pivot;
        right = new Pivot;
        left->setParent(root);
        right->setParent(root);
        right->setLocalPosition({0, 0, 0});
        bar = Mesh::create();
        bar->setParent(root);
        bar->setFX(FxFullBright);
        bar->setColor(0.9f, 0.6f, 0.1f);
        Surface* s = bar->geometry().createSurface();
        for (int col = 0; col <= 4; ++col) {
            for (int row = 0; row < 2; ++row) {
                Vertex v{};
                v.x = col * 0.5f - 1;
                v.y = row * 0.4f - 0.2f;
                v.z = 0;
                v.nz = -1;
                v.argb = 0xFFFFFFFF;
                for (int k = 0; k < 4; ++k) v.bones[k] = 255;
                // Bones are numbered in driver order: root 0, left 1, right 2.
                if (col < 2) {
                    v.bones[0] = 1;
                    v.weights[0] = 1;
                } else if (col > 2) {
                    v.bones[0] = 2;
                    v.weights[0] = 1;
                } else {
                    v.bones[0] = 1;
                    v.bones[1] = 2;
                    v.weights[0] = v.weights[1] = 0.5f;
                }
                s->addVertex(v);
            }
        }
        for (int col = 0; col < 4; ++col) {
            const int a = col * 2;
            s->addTriangle(a, a + 1, a + 3);
            s->addTriangle(a, a + 3, a + 2);
        }
        AnimDriver* d = AnimDriver::create(root, 1);
        makeBones(bar, *d);
        // Pose: the right bone turns 90° about z, raising the right half.
        right->setLocalRotation({std::cos(kPi / 4), 0, 0, -std::sin(kPi / 4)});
    }

    Pivot *root = nullptr, *left = nullptr, *right = nullptr;
    Mesh* bar = nullptr;
};

TEST_F(Skinned, TwoBonesBendABarDrawnInWorldSpace) {
    build();
    Camera* c = camera(0x102030);
    c->setLocalPosition({0, 0.4f, -1.8f});
    world->render();
    // The right end (1, ±0.2) turns about the origin to (∓0.2, 1); the middle
    // column is half way between not turning and turning.
    gxVertex* dv = bar->geometry().surface(0)->deviceMesh->vertices();
    const struct {
        int vertex;
        Vector world;
    } cases[] = {
        {0, {-1, -0.2f, 0}}, {8, {0.2f, 1, 0}}, {9, {-0.2f, 1, 0}}, {4, {0.1f, -0.1f, 0}}, {5, {-0.1f, 0.1f, 0}},
    };
    for (const auto& k : cases) expectNear({dv[k.vertex].x, dv[k.vertex].y, dv[k.vertex].z}, k.world, "vertex");
    // Normals follow the bones' rotation and stay of unit length.
    EXPECT_NEAR(dv[8].nz, -1, 1e-5f);

    namespace fs = std::filesystem;
    const fs::path made = fs::temp_directory_path() / ("vantor-skinned-" + std::to_string(getpid()) + ".bmp");
    ASSERT_TRUE(saveCanvas(*g->backCanvas(), made.string()));
    auto result = test::matchesStoredPicture(made, fs::path(VANTOR_ENGINE3D_GOLDEN_DIR) / "skinned_bar.bmp");
    EXPECT_TRUE(result);
    if (result) fs::remove(made);
}

}  // namespace
}  // namespace vantor
