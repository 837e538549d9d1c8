// The transform and hierarchy operations as the program uses them: local
// against global space, turning, pointing and aligning, space conversions,
// parenting, child queries, visibility, copying and freeing.
#include <gtest/gtest.h>

#include "cpu/arena.h"
#include "engine3d/entity_ops.h"
#include "engine3d/pivot.h"
#include "scene_test_util.h"

namespace vantor {
namespace {

using EntityOps = SceneTest;

// Normalizing strips the scale that the world matrix's k column carries, so tests compare only the
// direction forward points to.
Vector worldAxisK(Entity* e) { return e->getWorldTransform().m.k.normalized(); }

// A parent that is moved, yawed by 90 and scaled, so local and world differ.
Pivot* transformedParent() {
    // The parent is shifted, yawed and scaled unevenly so that local and world values differ for
    // its children. A child at local (0, 0, 1) keeps z = 1, because the x4 scale only acts on x,
    // and yaw 90 turns +z to −x, so it lands at (10 − 1, 0, 0) = (9, 0, 0).
    Pivot* p = new Pivot;
    positionEntity(p, 10, 0, 0, false);
    rotateEntity(p, 0, 90, 0, false);
    scaleEntity(p, 4, 1, 1, false);
    return p;
}

TEST_F(EntityOps, RotateThenReadBackTheAngles) {
    Pivot* e = new Pivot;
    rotateEntity(e, 30, 40, 50, false);
    EXPECT_NEAR(entityPitch(e, false), 30, 1e-3);
    EXPECT_NEAR(entityYaw(e, false), 40, 1e-3);
    EXPECT_NEAR(entityRoll(e, false), 50, 1e-3);

    // Globally under a turned parent: world angles are the ones given.
    Pivot* p = transformedParent();
    Pivot* c = new Pivot;
    c->setParent(p);
    rotateEntity(c, -20, 10, 70, true);
    EXPECT_NEAR(entityPitch(c, true), -20, 1e-3);
    EXPECT_NEAR(entityYaw(c, true), 10, 1e-3);
    EXPECT_NEAR(entityRoll(c, true), 70, 1e-3);
    // The local yaw is the world yaw less the parent's: 10 − 90 = −80.
    EXPECT_NEAR(entityYaw(c, false), -80, 1e-3);
}

TEST_F(EntityOps, PositionAndTranslateLocalAgainstGlobal) {
    Pivot* p = transformedParent();
    Pivot* c = new Pivot;
    c->setParent(p);

    positionEntity(c, 0, 0, 1, false);
    EXPECT_EQ(entityZ(c, false), 1);
    EXPECT_TRUE(near({entityX(c, true), entityY(c, true), entityZ(c, true)}, {9, 0, 0}));

    // Global positioning has to undo the parent's offset, yaw and uneven scale to find the local
    // position, so float error is allowed on read back.
    positionEntity(c, 3, 4, 5, true);
    EXPECT_TRUE(near({entityX(c, true), entityY(c, true), entityZ(c, true)}, {3, 4, 5}, 1e-5f));

    translateEntity(c, 1, 0, 0, true);
    EXPECT_TRUE(near(c->getWorldPosition(), {4, 4, 5}, 1e-5f));
    Vector before = c->getLocalPosition();
    // A local translate adds the offset to the local position unchanged and ignores the entity's
    // own rotation, unlike moveEntity.
    translateEntity(c, 0, 0, 2, false);
    EXPECT_TRUE(near(c->getLocalPosition(), before + Vector(0, 0, 2)));
}

TEST_F(EntityOps, MoveFollowsTheOwnRotationButNotTheScale) {
    Pivot* p = transformedParent();
    Pivot* c = new Pivot;
    c->setParent(p);
    rotateEntity(c, 0, 90, 0, false);
    scaleEntity(c, 3, 3, 3, false);
    // The step is turned by the child's own yaw, but neither its scale of 3 nor the parent's x4
    // lengthens it. Local forward (0, 0, 1) becomes (−1, 0, 0) in the parent's space.
    moveEntity(c, 0, 0, 1);
    // Forward of a child yawed by 90 is −x in the parent's space, length 1.
    EXPECT_TRUE(near(c->getLocalPosition(), {-1, 0, 0}));
}

TEST_F(EntityOps, TurnLocalUsesOwnAxesGlobalUsesWorldAxes) {
    const float h = 0.70710678f;
    Pivot* local = new Pivot;
    rotateEntity(local, 45, 0, 0, false);
    // With global false the yaw turns about the entity's pitched y axis.
    turnEntity(local, 0, 90, 0, false);
    // About its own tilted y axis: forward swings to −x and stays level.
    EXPECT_TRUE(near(worldAxisK(local), {-1, 0, 0}));

    Pivot* global = new Pivot;
    rotateEntity(global, 45, 0, 0, false);
    // With global true the yaw turns about world y, so the 45 degree pitch survives and reads back
    // as world pitch 45 and yaw 90.
    turnEntity(global, 0, 90, 0, true);
    // About the world y axis: the downward tilt is kept.
    EXPECT_TRUE(near(worldAxisK(global), {-h, -h, 0}));
    EXPECT_NEAR(entityPitch(global, true), 45, 1e-3);
    EXPECT_NEAR(entityYaw(global, true), 90, 1e-3);
}

TEST_F(EntityOps, GlobalScaleDividesByTheParentsScale) {
    Pivot* p = transformedParent();
    Pivot* c = new Pivot;
    c->setParent(p);
    // A global scale is divided by the parent's scale of (4, 1, 1): 2 / 4 = 0.5 on x and 2 / 1 = 2
    // elsewhere. A local scale is stored exactly as given.
    scaleEntity(c, 2, 2, 2, true);
    EXPECT_EQ(c->getLocalScale(), Vector(0.5f, 2, 2));
    scaleEntity(c, 2, 2, 2, false);
    EXPECT_EQ(c->getLocalScale(), Vector(2, 2, 2));
}

TEST_F(EntityOps, PointEntityAimsTheForwardAxis) {
    Pivot* e = new Pivot;
    Pivot* target = new Pivot;
    positionEntity(e, 1, 1, 1, false);
    positionEntity(target, -2, 5, 3, false);
    // The third argument sets the roll about the new forward axis.
    pointEntity(e, target, 30);
    Vector d = (target->getWorldPosition() - e->getWorldPosition()).normalized();
    EXPECT_TRUE(near(worldAxisK(e), d));
    EXPECT_NEAR(entityRoll(e, true), 30, 1e-3);
}

TEST_F(EntityOps, AlignToVector) {
    struct Case {
        const char* what;
        Vector v;
        int axis;
        float rate;
        Vector axisAfter;  // the chosen axis afterwards
    };
    const float h = 0.70710678f;
    const Case cases[] = {
        {"zero vector does nothing", {0, 0, 0}, 3, 1, {0, 0, 1}},
        {"already aligned", {0, 0, 5}, 3, 1, {0, 0, 1}},
        {"z fully to x", {2, 0, 0}, 3, 1, {1, 0, 0}},
        {"z half way to x", {1, 0, 0}, 3, 0.5f, {h, 0, h}},
        {"x to y", {0, 1, 0}, 1, 1, {0, 1, 0}},
        {"y to z", {0, 0, 1}, 2, 1, {0, 0, 1}},
        {"axis 0 means z", {0, -1, 0}, 0, 1, {0, -1, 0}},
        {"z to opposite", {0, 0, -1}, 3, 1, {0, 0, -1}},
        {"x to opposite", {-1, 0, 0}, 1, 1, {-1, 0, 0}},
        {"y half way to opposite", {0, -1, 0}, 2, 0.5f, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pivot* e = new Pivot;
        // The axis is the column the call turns toward v: 1 is i, 2 is j, and both 0 and 3 are k.
        // The rate scales the turn, so 0.5 stops half way. A zero vector leaves the rotation as it
        // was.
        alignToVector(e, c.v.x, c.v.y, c.v.z, c.axis, c.rate);
        const Matrix& m = e->getWorldTransform().m;
        Vector a = c.axis == 1 ? m.i : c.axis == 2 ? m.j : m.k;
        EXPECT_TRUE(near(a, c.axisAfter, 1e-5f));
        // Each case frees its own Pivot, so the next case starts again from the identity.
        delete e;
    }
}

TEST_F(EntityOps, AlignToVectorWorksInWorldSpace) {
    Pivot* p = transformedParent();
    Pivot* c = new Pivot;
    c->setParent(p);
    // v is taken in world space, so the parent's yaw and scale do not bend the result.
    alignToVector(c, 0, 1, 0, 3, 1);
    EXPECT_TRUE(near(worldAxisK(c), {0, 1, 0}));
}

TEST_F(EntityOps, TFormBetweenSpaces) {
    Pivot* a = new Pivot;
    positionEntity(a, 1, 2, 3, false);
    rotateEntity(a, 0, 90, 0, false);
    scaleEntity(a, 2, 1, 1, false);
    Pivot* b = new Pivot;
    positionEntity(b, -5, 0, 0, false);
    rotateEntity(b, 30, 0, 0, false);

    // Local (0, 0, 1) in a: the x scale does not touch it, yaw 90 gives (−1, 0, 0), and adding the
    // offset (1, 2, 3) gives (0, 2, 3).
    EXPECT_TRUE(near(tformPoint(0, 0, 1, a, nullptr), {0, 2, 3}));
    // Each tform call writes into one shared result that tformed() hands back by reference, so a
    // later call overwrites a value kept as a reference.
    EXPECT_EQ(&tformed(), &tformPoint(0, 0, 1, a, nullptr));
    EXPECT_TRUE(near(tformPoint(0, 2, 3, nullptr, a), {0, 0, 1}, 1e-5f));
    // Vectors take scale and rotation but no offset: (1, 0, 0) scales to (2, 0, 0) and yaw 90
    // turns it to (0, 0, 2).
    EXPECT_TRUE(near(tformVector(1, 0, 0, a, nullptr), {0, 0, 2}));
    EXPECT_TRUE(near(tformVector(0, 0, 2, nullptr, a), {1, 0, 0}));
    EXPECT_TRUE(near(tformed(), {1, 0, 0}));
    // With no source and no destination the point comes back unchanged.
    EXPECT_EQ(tformPoint(4, 5, 6, nullptr, nullptr), Vector(4, 5, 6));

    // a → b → world equals a → world.
    Vector inB = tformPoint(7, -1, 2, a, b);
    EXPECT_TRUE(near(tformPoint(inB.x, inB.y, inB.z, b, nullptr), a->getWorldTransform() * Vector(7, -1, 2), 1e-4f));

    // A normal stays at right angles to a transformed tangent under an uneven
    // scale, and comes out of unit length.
    Vector tangent = tformVector(1, 0, 1, a, nullptr);
    // A normal goes through the inverse transpose and is then normalized, so it stays at right
    // angles to tangents under uneven scale. 741 shows the normalizing alone: (0, 3, 4) has length
    // 5, which gives (0, 0.6, 0.8).
    Vector normal = tformNormal(1, 0, -1, a, nullptr);
    EXPECT_NEAR(tangent.dot(normal), 0, 1e-5);
    EXPECT_NEAR(normal.length(), 1, 1e-6);
    Vector back = tformNormal(normal.x, normal.y, normal.z, nullptr, a);
    EXPECT_TRUE(near(back, Vector(1, 0, -1).normalized(), 1e-5f));
    EXPECT_TRUE(near(tformNormal(0, 3, 4, nullptr, nullptr), {0, 0.6f, 0.8f}));
}

TEST_F(EntityOps, AngleQueries) {
    struct Case {
        Vector target;
        float yaw;  // DeltaYaw from an entity at the origin facing +z
    };
    const Case cases[] = {{{0, 0, 5}, 0}, {{1, 0, 1}, -45}, {{-1, 0, 1}, 45}, {{0, 0, -1}, -180}, {{-1, 0, -1}, 135},
                          {{1, 0, -1}, -135}};
    Pivot* src = new Pivot;
    Pivot* dest = new Pivot;
    for (const Case& c : cases) {
        positionEntity(dest, c.target.x, c.target.y, c.target.z, false);
        // deltaYaw is positive toward −x and lies in [−180, 180), so a target straight behind
        // gives −180 and never +180.
        float d = deltaYaw(src, dest);
        EXPECT_NEAR(d, c.yaw, 1e-3) << c.target.x << " " << c.target.z;
        EXPECT_GE(d, -180);
        EXPECT_LT(d, 180);
        // From a source facing +z the answer is the target's own yaw.
        EXPECT_NEAR(vectorYaw(c.target.x, c.target.y, c.target.z), c.yaw, 1e-3);
    }
    positionEntity(dest, 0, 1, 1, false);
    // A target above and ahead gives negative pitch: upward is a negative angle.
    EXPECT_NEAR(deltaPitch(src, dest), -45, 1e-3);
    EXPECT_NEAR(vectorPitch(0, 1, 1), -45, 1e-3);
    positionEntity(dest, 3, 4, 0, false);
    EXPECT_NEAR(entityDistance(src, dest), 5, 1e-6);
}

TEST_F(EntityOps, MatrixElements) {
    Pivot* p = transformedParent();
    Pivot* c = new Pivot;
    c->setParent(p);
    positionEntity(c, 1, 2, 3, false);
    const Transform& w = c->getWorldTransform();
    // Row 3 holds the translation and rows 0 to 2 hold i, j and k. Column 3 and negative rows read
    // 0.
    EXPECT_EQ(getMatElement(c, 3, 1), entityY(c, true));
    EXPECT_EQ(getMatElement(c, 9, 0), w.t.x);  // rows above 3 read row 3
    EXPECT_EQ(getMatElement(c, 0, 2), w.m.i.z);
    EXPECT_EQ(getMatElement(c, 2, 0), w.m.k.x);
    EXPECT_EQ(getMatElement(c, 1, 3), 0);
    EXPECT_EQ(getMatElement(c, -1, 0), 0);
}

TEST_F(EntityOps, ParentingKeepsOrChangesTheWorldPlace) {
    Pivot* p = transformedParent();
    // Uneven parent scales would shear a turned child, which no local rotation
    // and scale can hold; an even one keeps the whole world transform.
    scaleEntity(p, 2, 2, 2, false);
    Pivot* c = new Pivot;
    positionEntity(c, 1, 2, 3, false);
    rotateEntity(c, 10, 20, 30, false);
    Transform before = c->getWorldTransform();
    // A velocity is set first so the checks can see whether reparenting keeps or clears motion
    // history.
    c->asWorldObject()->setVelocity({1, 1, 1});

    // With global true the local values are recomputed so that the world transform and the
    // velocity stay as they were.
    ASSERT_TRUE(entityParent(c, p, true));
    EXPECT_EQ(getParent(c), p);
    EXPECT_TRUE(near(c->getWorldTransform().m, before.m, 1e-5f));
    EXPECT_TRUE(near(c->getWorldPosition(), before.t, 1e-5f));
    EXPECT_EQ(c->asWorldObject()->getVelocity(), Vector(1, 1, 1));

    // Without global the local placement stays, so the entity jumps with the
    // parent, and its motion history is reset.
    Vector local = c->getLocalPosition();
    ASSERT_TRUE(entityParent(c, nullptr, false));
    EXPECT_EQ(getParent(c), nullptr);
    EXPECT_EQ(c->getWorldPosition(), local);
    EXPECT_EQ(c->asWorldObject()->getVelocity(), Vector());
    EXPECT_EQ(c->asWorldObject()->getPrevWorldTransform(), c->getWorldTransform());

    // A parent inside the entity's own subtree is refused.
    ASSERT_TRUE(entityParent(c, p, false));
    // Making p a child of its own child c would form a cycle, and making p its own parent would
    // too. Both calls return false and leave p without a parent.
    EXPECT_FALSE(entityParent(p, c, true));
    EXPECT_FALSE(entityParent(p, p, false));
    EXPECT_EQ(getParent(p), nullptr);
}

TEST_F(EntityOps, ChildQueries) {
    Pivot* root = new Pivot;
    nameEntity(root, "root");
    Pivot* a = new Pivot;
    Pivot* b = new Pivot;
    Pivot* deep = new Pivot;
    a->setParent(root);
    b->setParent(root);
    deep->setParent(a);
    nameEntity(a, "a");
    nameEntity(b, "twin");
    nameEntity(deep, "twin");

    EXPECT_EQ(countChildren(root), 2);
    EXPECT_EQ(countChildren(deep), 0);
    // Child indices count from 1. Index 0, negative indices and indices past the last child give
    // null.
    const std::pair<int, Entity*> indices[] = {{-1, nullptr}, {0, nullptr}, {1, a}, {2, b}, {3, nullptr}};
    for (auto [index, child] : indices) EXPECT_EQ(getChild(root, index), child) << index;

    // findChild tests the start entity before its descendants. It matches the full name and is
    // case sensitive, so "A" and the prefix "twi" are not found, and neither is a name with a
    // trailing NUL.
    EXPECT_EQ(findChild(root, "root"), root);
    // Depth first: the grandchild under the first child comes before the second child.
    EXPECT_EQ(findChild(root, "twin"), deep);
    EXPECT_EQ(findChild(b, "twin"), b);
    EXPECT_EQ(findChild(root, "A"), nullptr);
    EXPECT_EQ(findChild(root, "twi"), nullptr);
    EXPECT_EQ(findChild(root, std::string("a\0", 2)), nullptr);
    EXPECT_EQ(entityName(deep), "twin");
}

TEST_F(EntityOps, HideAndShow) {
    Pivot* p = new Pivot;
    Pivot* c = new Pivot;
    c->setParent(p);
    // Hiding clears only p's own flags. The child keeps its flags but is not listed when
    // enumerating from a hidden parent.
    hideEntity(p);
    EXPECT_FALSE(p->visible() || p->enabled());
    EXPECT_TRUE(c->visible() && c->enabled());
    std::vector<WorldObject*> listed;
    p->enumerateVisible(listed);
    p->enumerateEnabled(listed);
    EXPECT_TRUE(listed.empty());

    p->asWorldObject()->setVelocity({1, 0, 0});
    positionEntity(p, 0, 3, 0, false);
    // Showing clears the velocity and sets the previous world transform to the current placement,
    // so no motion is derived from the time the entity was hidden. The enumeration that follows
    // lists both p and c.
    showEntity(p);
    EXPECT_TRUE(p->visible() && p->enabled());
    EXPECT_EQ(p->asWorldObject()->getVelocity(), Vector());
    EXPECT_EQ(p->asWorldObject()->getPrevWorldTransform().t, Vector(0, 3, 0));
    p->enumerateVisible(listed);
    EXPECT_EQ(listed.size(), 2u);
}

TEST_F(EntityOps, CopyShowsTheWholeCopyUnderTheNewParent) {
    Pivot* parent = transformedParent();
    Pivot* src = new Pivot;
    Pivot* kid = new Pivot;
    kid->setParent(src);
    positionEntity(src, 1, 0, 0, false);
    hideEntity(src);
    hideEntity(kid);

    // The copy is added as the parent's last child, and it and its whole subtree are shown even
    // though the source is hidden. The source stays hidden.
    Entity* copy = copyEntity(src, parent);
    EXPECT_EQ(getParent(copy), parent);
    EXPECT_EQ(parent->lastChild(), copy);
    EXPECT_EQ(countChildren(copy), 1);
    copy->forEachInSubtree([](Entity* e) { EXPECT_TRUE(e->visible() && e->enabled()); });
    EXPECT_FALSE(src->visible());
    // The local placement is copied, so the copy sits relative to its new parent.
    EXPECT_EQ(copy->getLocalPosition(), Vector(1, 0, 0));
    EXPECT_EQ(copy->asWorldObject()->getPrevWorldTransform(), copy->getWorldTransform());

    // A copy with no parent becomes the last root.
    Entity* rootCopy = copyEntity(src, nullptr);
    EXPECT_EQ(Entity::lastRoot(), rootCopy);
}

TEST_F(EntityOps, FreeTakesTheSubtree) {
    size_t before = Arena::get().bytesInUse();
    Pivot* keep = new Pivot;
    Pivot* doomed = new Pivot;
    doomed->setParent(keep);
    for (int n = 0; n < 4; ++n) (new Pivot)->setParent(doomed);
    Entity* copy = copyEntity(doomed, keep);
    // Freeing null does nothing. Freeing doomed also frees its four children but leaves its copy,
    // which is a sibling, so the copy becomes keep's only child.
    freeEntity(nullptr);
    freeEntity(doomed);
    EXPECT_EQ(countChildren(keep), 1);
    EXPECT_EQ(getChild(keep, 1), copy);
    freeEntity(keep);
    EXPECT_EQ(Entity::firstRoot(), nullptr);
    // After the last root is freed, the arena's byte count is back where it started, so freeing
    // the subtree gave back every allocation made since.
    EXPECT_EQ(Arena::get().bytesInUse(), before);
}

}  // namespace
}  // namespace vantor
