// Entity: tree links, the lazy local and world transforms and their setters,
// enumeration, deep copy and destruction.
#include "engine3d/entity.h"

#include "cpu/arena.h"

namespace vantor {

// The root list has no owning entity, so these two statics stand in for a parent's firstChild_ and
// lastChild_ whenever parent_ is null.
Entity* Entity::rootsHead_ = nullptr;
Entity* Entity::rootsTail_ = nullptr;

// Handles are addresses the program holds as 32-bit numbers, so every entity
// kind is placed in the arena.
void* Entity::operator new(std::size_t size) { return Arena::get().allocate(size, 16); }
void Entity::operator delete(void* p) { Arena::get().free(p); }

// parent_ is still null here, so link appends the new entity to the tail of the root list.
Entity::Entity() { link(); }

Entity::Entity(const Entity& src)
    : visible_(src.visible_),
      enabled_(src.enabled_),
      name_(src.name_),
      invalid_(kLocalStale | kWorldStale),
      localRotation_(src.localRotation_),
      localPosition_(src.localPosition_),
      localScale_(src.localScale_) {
    // parent_ is null in the copy too, so it joins the root list; deepCopy moves it under its
    // parent afterwards.
    link();
}

// Deleting a child runs its unlink, which moves this entity's firstChild_ on to the next child, so
// the loop ends when the list is empty.
Entity::~Entity() {
    while (firstChild_) delete firstChild_;
    unlink();
}

// Each deleted root unlinks itself and advances rootsHead_, and it deletes its own subtree first.
void Entity::destroyAll() {
    while (rootsHead_) delete rootsHead_;
}

void Entity::link() {
    // The references make one code path serve both the root list and a parent's child list;
    // parent_ must already name the target list.
    Entity*& head = parent_ ? parent_->firstChild_ : rootsHead_;
    Entity*& tail = parent_ ? parent_->lastChild_ : rootsTail_;
    // An empty list has a null tail, and the entity then becomes its head as well.
    prev_ = tail;
    next_ = nullptr;
    if (tail)
        tail->next_ = this;
    else
        head = this;
    tail = this;
}

void Entity::unlink() {
    // parent_ must still name the list the entity is in, which is why setParent unlinks before it
    // changes parent_.
    Entity*& head = parent_ ? parent_->firstChild_ : rootsHead_;
    Entity*& tail = parent_ ? parent_->lastChild_ : rootsTail_;
    (prev_ ? prev_->next_ : head) = next_;
    (next_ ? next_->prev_ : tail) = prev_;
    prev_ = next_ = nullptr;
}

bool Entity::subtreeContains(const Entity* e) const {
    // Walks up from e; with root A over B over C, asking A about C visits C, B, A and finds A.
    for (; e; e = e->parent_)
        if (e == this) return true;
    return false;
}

bool Entity::setParent(Entity* parent) {
    // The same parent is accepted without relinking, so the entity keeps its place among its
    // siblings.
    if (parent == parent_) return true;
    if (parent && subtreeContains(parent)) return false;
    unlink();
    parent_ = parent;
    link();
    // The local transform is unchanged, but the world transform now depends on another parent.
    invalidateWorld();
    return true;
}

void Entity::invalidateWorld() {
    if (invalid_ & kWorldStale) return;
    invalid_ |= kWorldStale;
    for (Entity* c = firstChild_; c; c = c->next_) c->invalidateWorld();
}

void Entity::invalidateLocal() {
    invalid_ |= kLocalStale;
    invalidateWorld();
}

void Entity::setLocalPosition(const Vector& p) {
    localPosition_ = p;
    invalidateLocal();
}

void Entity::setLocalScale(const Vector& s) {
    localScale_ = s;
    invalidateLocal();
}

void Entity::setLocalRotation(const Quat& q) {
    localRotation_ = q.normalized();
    invalidateLocal();
}

void Entity::setLocalTransform(const Transform& m) {
    localPosition_ = m.t;
    // Each scale is the length of one axis; an axis i of (2,0,0) gives x scale 2.
    localScale_ = {m.m.i.length(), m.m.j.length(), m.m.k.length()};
    localRotation_ = quatOfMatrix(m.m).normalized();
    invalidateLocal();
}

const Transform& Entity::getLocalTransform() const {
    if (invalid_ & kLocalStale) {
        Matrix m = matrixOf(localRotation_);
        m.i *= localScale_.x;
        m.j *= localScale_.y;
        m.k *= localScale_.z;
        // Each rotation axis is stretched by its scale: identity rotation with scale (2,1,1) gives
        // i = (2,0,0).
        localTransform_ = {m, localPosition_};
        invalid_ &= ~kLocalStale;
    }
    return localTransform_;
}

const Transform& Entity::getWorldTransform() const {
    if (invalid_ & kWorldStale) {
        // The recursive call rebuilds any stale ancestor before it is used; a root's world
        // transform is its local one.
        worldTransform_ = parent_ ? parent_->getWorldTransform() * getLocalTransform() : getLocalTransform();
        invalid_ &= ~kWorldStale;
    }
    return worldTransform_;
}

void Entity::setWorldPosition(const Vector& p) {
    setLocalPosition(parent_ ? parent_->getWorldTransform().inverseApply(p) : p);
}

void Entity::setWorldScale(const Vector& s) {
    // Divides component by component: world scale (4,4,4) under a parent of (2,2,2) stores
    // (2,2,2).
    setLocalScale(parent_ ? s.divided(parent_->getWorldScale()) : s);
}

void Entity::setWorldRotation(const Quat& q) {
    // For a unit quaternion the conjugate is the inverse, so parent · local afterwards equals q.
    setLocalRotation(parent_ ? parent_->getWorldRotation().conjugate() * q : q);
}

void Entity::setWorldTransform(const Transform& m) {
    setLocalTransform(parent_ ? parent_->getWorldTransform().inverse() * m : m);
}

Vector Entity::getWorldScale() const {
    return parent_ ? localScale_.scaled(parent_->getWorldScale()) : localScale_;
}

Quat Entity::getWorldRotation() const {
    return parent_ ? parent_->getWorldRotation() * localRotation_ : localRotation_;
}

Matrix Entity::getLocalRotationMatrix() const { return matrixOf(localRotation_); }

Matrix Entity::getWorldRotationMatrix() const { return matrixOf(getWorldRotation()); }

Transform Entity::getInverseWorldTransform() const { return getWorldTransform().inverse(); }

void Entity::enumerate(std::vector<WorldObject*>& out, bool byVisible) {
    // A clear flag cuts off the whole subtree, not only this entity.
    if (!(byVisible ? visible_ : enabled_)) return;
    if (WorldObject* o = asWorldObject()) out.push_back(o);
    for (Entity* c = firstChild_; c; c = c->next_) c->enumerate(out, byVisible);
}

void Entity::enumerateVisible(std::vector<WorldObject*>& out) { enumerate(out, true); }
void Entity::enumerateEnabled(std::vector<WorldObject*>& out) { enumerate(out, false); }

Entity* Entity::deepCopy() const {
    Entity* copy = clone();
    // Each child's copy starts as a root and is appended to copy's children, so child order is
    // kept.
    for (const Entity* c = firstChild_; c; c = c->next_) c->deepCopy()->setParent(copy);
    // An animation driver bound to the copied subtree is added with animation.
    return copy;
}

}  // namespace vantor
