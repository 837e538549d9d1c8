// The scene tree: root and child lists, reparenting, destruction of subtrees,
// the lazy transform caches, world setters, enumeration and deep copies.
#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

#include "cpu/arena.h"
#include "engine3d/pivot.h"
#include "engine3d/worldobject.h"
#include "scene_test_util.h"

namespace vantor {
namespace {

// A kind that keeps WorldObject's clone, as cameras, lights and terrains do.
class PlainKind : public WorldObject {};

// Walks the root list from Entity::firstRoot through nextSibling, so root entities are chained by
// the same sibling links as child lists; the vector keeps list order, so comparisons check order
// as well as membership.
std::vector<Entity*> roots() {
    std::vector<Entity*> out;
    for (Entity* e = Entity::firstRoot(); e; e = e->nextSibling()) out.push_back(e);
    return out;
}

// Same forward walk from firstChild.
std::vector<Entity*> children(Entity* p) {
    std::vector<Entity*> out;
    for (Entity* e = p->firstChild(); e; e = e->nextSibling()) out.push_back(e);
    return out;
}

// Walks the list backwards too, so a broken prev link shows.
std::vector<Entity*> childrenBackwards(Entity* p) {
    std::vector<Entity*> out;
    // Inserting at the front gives the backward walk in forward order, so it compares directly
    // against children(); a stale prev link makes the two vectors differ.
    for (Entity* e = p->lastChild(); e; e = e->prevSibling()) out.insert(out.begin(), e);
    return out;
}

using EntityTree = SceneTest;

// Each new Pivot is appended to the root list, so root order is creation order.
TEST_F(EntityTree, NewEntitiesAreRootsInCreationOrder) {
    Pivot* a = new Pivot;
    Pivot* b = new Pivot;
    EXPECT_EQ(roots(), (std::vector<Entity*>{a, b}));
    EXPECT_EQ(Entity::lastRoot(), b);
    // The entity's storage comes from the Arena, which is what lets later tests balance
    // bytesInUse.
    EXPECT_TRUE(Arena::get().owns(Arena::addr(a)));
    EXPECT_TRUE(a->visible() && a->enabled());
    EXPECT_EQ(a->getLocalScale(), Vector(1, 1, 1));
    // A fresh entity's world transform is the default Transform.
    EXPECT_EQ(a->getWorldTransform(), Transform());
}

TEST_F(EntityTree, ReparentingAppendsAndUnlinks) {
    Pivot* p = new Pivot;
    Pivot* a = new Pivot;
    Pivot* b = new Pivot;
    Pivot* c = new Pivot;
    // Attaching appends to the end of the child list, so the order is c, a, b by call order, not
    // creation order.
    ASSERT_TRUE(c->setParent(p));
    ASSERT_TRUE(a->setParent(p));
    ASSERT_TRUE(b->setParent(p));
    EXPECT_EQ(children(p), (std::vector<Entity*>{c, a, b}));
    // Attached entities leave the root list.
    EXPECT_EQ(roots(), (std::vector<Entity*>{p}));

    // Taking the middle child out keeps both neighbours linked.
    a->setParent(nullptr);
    EXPECT_EQ(children(p), (std::vector<Entity*>{c, b}));
    EXPECT_EQ(childrenBackwards(p), (std::vector<Entity*>{c, b}));
    // Detaching with nullptr appends a to the root list after p.
    EXPECT_EQ(roots(), (std::vector<Entity*>{p, a}));
    EXPECT_EQ(a->getParent(), nullptr);

    // Setting the same parent again does not move the entity to the end.
    c->setParent(p);
    // c stays first because re-setting the current parent does not relink it.
    EXPECT_EQ(children(p), (std::vector<Entity*>{c, b}));
}

TEST_F(EntityTree, CyclesAreRefused) {
    Pivot* a = new Pivot;
    Pivot* b = new Pivot;
    Pivot* c = new Pivot;
    b->setParent(a);
    c->setParent(b);
    // Both refusals return false and leave every link as it was: a stays a root and b keeps only
    // c.
    EXPECT_FALSE(a->setParent(a));
    EXPECT_FALSE(a->setParent(c));
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(children(b), (std::vector<Entity*>{c}));
    // subtreeContains looks downward only: a holds its grandchild c, but c does not hold a.
    EXPECT_TRUE(a->subtreeContains(c));
    EXPECT_FALSE(c->subtreeContains(a));
}

TEST_F(EntityTree, DestroyingTakesTheSubtreeAndLeavesSiblings) {
    // Baseline taken before any entity exists; equality at the end shows every entity of the
    // deleted subtrees, grandchild included, went back to the arena.
    size_t before = Arena::get().bytesInUse();
    Pivot* root = new Pivot;
    Pivot* a = new Pivot;
    Pivot* b = new Pivot;
    Pivot* c = new Pivot;
    a->setParent(root);
    b->setParent(root);
    c->setParent(root);
    // Three children under b, then one grandchild under b's first child.
    for (int n = 0; n < 3; ++n) (new Pivot)->setParent(b);
    (new Pivot)->setParent(b->firstChild());

    // Deleting b takes its four descendants and relinks a and c in both directions.
    delete b;
    EXPECT_EQ(children(root), (std::vector<Entity*>{a, c}));
    EXPECT_EQ(childrenBackwards(root), (std::vector<Entity*>{a, c}));
    // other is created after root, so deleting root must unlink it from the root list ahead of
    // other.
    Pivot* other = new Pivot;
    delete root;
    EXPECT_EQ(roots(), (std::vector<Entity*>{other}));
    delete other;
    EXPECT_EQ(Arena::get().bytesInUse(), before);
}

TEST_F(EntityTree, WorldTransformIsParentTimesLocal) {
    Pivot* parent = new Pivot;
    Pivot* child = new Pivot;
    child->setParent(parent);
    parent->setLocalRotation(rotationQuat(0, degToRad(90), 0));
    parent->setLocalScale({2, 2, 2});
    parent->setLocalPosition({10, 0, 0});
    // Local (0,0,1) scaled by 2 is (0,0,2), yawed to (-2,0,0), plus the parent's (10,0,0) gives
    // world (8,0,0).
    child->setLocalPosition({0, 0, 1});
    // Forward under a parent yawed by 90 and scaled by 2 is 2 units along −x.
    EXPECT_TRUE(near(child->getWorldPosition(), {8, 0, 0}));
    EXPECT_TRUE(near(child->getWorldTransform().m.k, {-2, 0, 0}));
    // The child has identity local scale and rotation, so its world scale and rotation are the
    // parent's.
    EXPECT_EQ(child->getWorldScale(), Vector(2, 2, 2));
    EXPECT_TRUE(sameRotation(child->getWorldRotation(), parent->getLocalRotation()));
}

TEST_F(EntityTree, MovingAParentMovesItsDescendantsLazily) {
    Pivot* a = new Pivot;
    Pivot* b = new Pivot;
    Pivot* c = new Pivot;
    b->setParent(a);
    c->setParent(b);
    c->setLocalPosition({0, 1, 0});
    EXPECT_EQ(c->getWorldPosition(), Vector(0, 1, 0));
    // invalid() holds the stale bits; all zero shows that reading c's world position also
    // refreshed a and b.
    EXPECT_EQ(a->invalid() | b->invalid() | c->invalid(), 0u);

    a->setLocalPosition({5, 0, 0});
    // The moved entity gets both bits; descendants get only kWorldStale, since their local
    // transforms did not change.
    EXPECT_EQ(a->invalid(), Entity::kLocalStale | Entity::kWorldStale);
    EXPECT_EQ(b->invalid(), Entity::kWorldStale);
    EXPECT_EQ(c->invalid(), Entity::kWorldStale);
    // Recomputed down the chain: a at (5,0,0), b at identity, c at local (0,1,0), giving (5,1,0).
    EXPECT_EQ(c->getWorldPosition(), Vector(5, 1, 0));
    EXPECT_EQ(a->invalid() | b->invalid() | c->invalid(), 0u);

    // A child's own move leaves the ancestors' caches alone.
    c->setLocalPosition({0, 2, 0});
    EXPECT_EQ(a->invalid() | b->invalid(), 0u);
    EXPECT_EQ(c->getWorldPosition(), Vector(5, 2, 0));

    // Reparenting changes the world place: the local place stays.
    c->setParent(nullptr);
    // With no parent, the kept local (0,2,0) is now the world position.
    EXPECT_EQ(c->getWorldPosition(), Vector(0, 2, 0));
}

TEST_F(EntityTree, ChildAttachedToAStaleParentFollowsIt) {
    // Marking stops at entities already stale, so a clean child attached under
    // a stale parent must be marked by the attach itself.
    Pivot* a = new Pivot;
    Pivot* b = new Pivot;
    b->setLocalPosition({0, 1, 0});
    // Reading here leaves b clean before the attach.
    EXPECT_EQ(b->getWorldPosition(), Vector(0, 1, 0));
    a->setLocalPosition({2, 0, 0});
    b->setParent(a);
    EXPECT_EQ(b->getWorldPosition(), Vector(2, 1, 0));
    // The first move marks a and b; the second finds a already stale and stops there, so b relies
    // on the mark from the first.
    a->setLocalPosition({3, 0, 0});
    a->setLocalPosition({4, 0, 0});
    EXPECT_EQ(b->getWorldPosition(), Vector(4, 1, 0));
}

TEST_F(EntityTree, WorldSettersUnderATransformedParent) {
    Pivot* parent = new Pivot;
    Pivot* child = new Pivot;
    child->setParent(parent);
    // Rotation on every axis plus non-uniform scale, so the world setters must undo the whole
    // parent transform.
    parent->setLocalRotation(rotationQuat(degToRad(20), degToRad(-35), degToRad(60)));
    parent->setLocalScale({4, 1, 2});
    parent->setLocalPosition({1, -2, 3});

    child->setWorldPosition({7, 8, 9});
    EXPECT_TRUE(near(child->getWorldPosition(), {7, 8, 9}, 1e-4f));

    Quat q = rotationQuat(degToRad(10), degToRad(100), degToRad(-20));
    child->setWorldRotation(q);
    EXPECT_TRUE(sameRotation(child->getWorldRotation(), q));

    // The expected local scale is the world scale divided per axis by the parent's (4,1,2): 2/4,
    // 2/1, 2/2 = (0.5, 2, 1).
    child->setWorldScale({2, 2, 2});
    EXPECT_TRUE(near(child->getLocalScale(), {0.5f, 2, 1}));
    EXPECT_TRUE(near(child->getWorldScale(), {2, 2, 2}));
}

TEST_F(EntityTree, SetWorldTransformRoundTripsARigidPlacement) {
    Pivot* parent = new Pivot;
    Pivot* child = new Pivot;
    child->setParent(parent);
    parent->setLocalRotation(rotationQuat(degToRad(45), degToRad(30), 0));
    parent->setLocalPosition({0, 5, 0});
    // The parent has no scale, so tripling the wanted y column must come out as local scale
    // (1,3,1).
    Transform wanted(matrixOf(rotationQuat(degToRad(-10), degToRad(70), degToRad(25))), {3, 2, 1});
    wanted.m.j *= 3;  // scale along y survives
    child->setWorldTransform(wanted);
    EXPECT_TRUE(near(child->getWorldTransform().m, wanted.m, 1e-4f));
    EXPECT_TRUE(near(child->getWorldPosition(), wanted.t, 1e-4f));
    EXPECT_TRUE(near(child->getLocalScale(), {1, 3, 1}, 1e-4f));
}

TEST_F(EntityTree, LocalRotationIsStoredNormalised) {
    Pivot* e = new Pivot;
    // Dividing by the length √8 gives 0.7071 for each nonzero component.
    e->setLocalRotation({2, 0, 2, 0});
    EXPECT_TRUE(sameRotation(e->getLocalRotation(), {0.70710678f, 0, 0.70710678f, 0}));
}

TEST_F(EntityTree, EnumerationIsPreOrderAndSkipsClearedSubtrees) {
    Pivot* r = new Pivot;
    Pivot* a = new Pivot;
    Pivot* a1 = new Pivot;
    Pivot* b = new Pivot;
    Pivot* b1 = new Pivot;
    a->setParent(r);
    a1->setParent(a);
    b->setParent(r);
    b1->setParent(b);

    std::vector<WorldObject*> all;
    // Pre-order: each entity comes before its children, and the children are visited in child-list
    // order.
    r->enumerateVisible(all);
    EXPECT_EQ(all, (std::vector<WorldObject*>{r, a, a1, b, b1}));

    // Each enumeration skips the flagged entity with all its descendants, and it looks only at its
    // own flag: b still counts as visible and a as enabled.
    a->setVisible(false);
    b->setEnabled(false);
    std::vector<WorldObject*> visible, enabled;
    r->enumerateVisible(visible);
    r->enumerateEnabled(enabled);
    EXPECT_EQ(visible, (std::vector<WorldObject*>{r, b, b1}));
    EXPECT_EQ(enabled, (std::vector<WorldObject*>{r, a, a1}));
    // The descendants keep their own flags.
    EXPECT_TRUE(a1->visible());
}

TEST_F(EntityTree, DeepCopyClonesTheSubtreeAsANewRoot) {
    Pivot* holder = new Pivot;
    Pivot* src = new Pivot;
    // src sits under holder, so a copy that comes out as a root shows deepCopy does not reuse the
    // parent.
    src->setParent(holder);
    src->setName("src");
    src->setLocalPosition({1, 2, 3});
    src->setLocalScale({2, 2, 2});
    src->setLocalRotation(rotationQuat(0, 1, 0));
    src->setVisible(false);
    src->setCollisionType(7);
    src->setOrder(-1);
    src->setRadii({2, 3, 2});
    src->setPickGeometry(3);
    src->setObscurer(true);
    // Set only to show that velocity is not copied.
    src->setVelocity({9, 9, 9});
    Pivot* kid1 = new Pivot;
    Pivot* kid2 = new Pivot;
    kid1->setName("one");
    kid2->setName("two");
    kid1->setParent(src);
    kid2->setParent(src);
    (new Pivot)->setParent(kid2);

    Entity* copy = src->deepCopy();
    EXPECT_EQ(copy->getParent(), nullptr);
    // The copy is appended as the last root.
    EXPECT_EQ(Entity::lastRoot(), copy);
    EXPECT_EQ(typeid(*copy), typeid(Pivot));
    // The copy starts with both stale bits, so its caches are built on first read.
    EXPECT_EQ(copy->invalid(), Entity::kLocalStale | Entity::kWorldStale);
    EXPECT_EQ(copy->getName(), "src");
    EXPECT_FALSE(copy->visible());
    // Visibility is copied as false; enabled was never changed and stays true.
    EXPECT_TRUE(copy->enabled());
    EXPECT_EQ(copy->getLocalPosition(), src->getLocalPosition());
    EXPECT_EQ(copy->getLocalScale(), src->getLocalScale());
    EXPECT_EQ(copy->getLocalRotation(), src->getLocalRotation());
    WorldObject* o = copy->asWorldObject();
    EXPECT_EQ(o->getCollisionType(), 7);
    EXPECT_EQ(o->getOrder(), -1);
    EXPECT_EQ(o->getRadii(), Vector(2, 3, 2));
    EXPECT_EQ(o->getPickGeometry(), 3);
    EXPECT_TRUE(o->isObscurer());
    // Velocity is not carried over: the copy's is the zero vector.
    EXPECT_EQ(o->getVelocity(), Vector());

    auto kids = children(copy);
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(kids[0]->getName(), "one");
    EXPECT_EQ(kids[1]->getName(), "two");
    // The children are new entities, in the same order and with the same names.
    EXPECT_NE(kids[0], kid1);
    EXPECT_EQ(children(kids[1]).size(), 1u);
    // The source is untouched.
    EXPECT_EQ(children(src), (std::vector<Entity*>{kid1, kid2}));
}

TEST_F(EntityTree, KindsWithoutTheirOwnCloneCopyAsPlainWorldObjects) {
    PlainKind* src = new PlainKind;
    (new PlainKind)->setParent(src);
    Entity* copy = src->deepCopy();
    // PlainKind has no clone of its own, so the copy and its child are plain WorldObjects, not
    // PlainKinds.
    EXPECT_EQ(typeid(*copy), typeid(WorldObject));
    EXPECT_EQ(typeid(*copy->firstChild()), typeid(WorldObject));
    // asWorldObject returns the object itself, while the other casts give null for this kind.
    EXPECT_EQ(copy->asWorldObject(), copy);
    EXPECT_EQ(copy->asCamera(), nullptr);
    EXPECT_EQ(copy->asDrawable(), nullptr);
}

TEST_F(EntityTree, TweenedRenderTransformFollowsTheParent) {
    Pivot* parent = new Pivot;
    Pivot* child = new Pivot;
    child->setParent(parent);
    child->setLocalPosition({0, 0, 1});
    // capture stores the current placement as the previous one for tweening: parent at the origin,
    // child at local (0,0,1).
    parent->capture();
    child->capture();
    parent->setLocalPosition({10, 0, 0});
    child->setLocalPosition({0, 0, 3});
    child->setLocalRotation(rotationQuat(0, degToRad(90), 0));

    EXPECT_TRUE(parent->beginRender(0.5f));
    EXPECT_TRUE(child->beginRender(0.5f));
    // At tween 0.5 the parent is at (5,0,0) and the child's local position halfway is (0,0,2),
    // giving (5,0,2); the rotation halfway from identity to a 90 degree yaw is a 45 degree yaw.
    EXPECT_TRUE(near(child->getRenderWorldTransform().t, {5, 0, 2}));
    EXPECT_TRUE(near(child->getRenderWorldTransform().m.k, matrixOf(rotationQuat(0, degToRad(45), 0)).k));
    // Tween 1 draws the current placement.
    parent->beginRender(1);
    child->beginRender(1);
    EXPECT_EQ(child->getRenderWorldTransform(), child->getWorldTransform());
}

}  // namespace
}  // namespace vantor
