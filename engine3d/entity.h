// Entity: a node of the one scene tree. It owns its place in the tree (the global
// list of roots or its parent's child list, children in insertion order), its
// name and visibility flags, and its local rotation, position and scale. Local
// and world transforms are caches rebuilt on demand from two stale bits.
// Entities live in the program's arena: an entity's address is its handle.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine3d/math.h"

namespace vantor {

class WorldObject;
class Camera;
class Light;
class Drawable;
class Mirror;
class Listener;

class Entity {
public:
    // Bits of invalid(): the local transform or the world transform is stale.
    enum : uint32_t { kLocalStale = 1, kWorldStale = 2 };

    static void* operator new(std::size_t size);
    static void operator delete(void* p);

    Entity& operator=(const Entity&) = delete;

    // Virtual operations, in slot order. Destroying an entity destroys its
    // children first (always the current first child), then leaves its list.
    virtual ~Entity();
    // A copy of this object alone: no parent, no children (see deepCopy).
    virtual Entity* clone() const = 0;
    virtual WorldObject* asWorldObject() { return nullptr; }
    virtual Camera* asCamera() { return nullptr; }
    virtual Light* asLight() { return nullptr; }
    virtual Drawable* asDrawable() { return nullptr; }
    virtual Mirror* asMirror() { return nullptr; }
    virtual Listener* asListener() { return nullptr; }

    // Tree. The roots form one global list; an entity made or unparented goes
    // to its tail, a reparented one to the end of its new parent's children.
    static Entity* firstRoot() { return rootsHead_; }
    static Entity* lastRoot() { return rootsTail_; }
    // Destroys every root and so every entity.
    static void destroyAll();
    Entity* getParent() const { return parent_; }
    Entity* firstChild() const { return firstChild_; }
    Entity* lastChild() const { return lastChild_; }
    Entity* nextSibling() const { return next_; }
    Entity* prevSibling() const { return prev_; }
    // Moves the entity under `parent` (null: to the roots). Its local transform
    // stays, so its place in the world follows the new parent. A parent that is
    // the entity itself or one of its descendants would make a cycle and is
    // refused: nothing changes and the result is false.
    bool setParent(Entity* parent);
    // True when `e` is this entity or one of its descendants.
    bool subtreeContains(const Entity* e) const;

    // Name and flags.
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    bool visible() const { return visible_ != 0; }
    bool enabled() const { return enabled_ != 0; }
    void setVisible(bool v) { visible_ = v; }
    void setEnabled(bool e) { enabled_ = e; }
    uint32_t invalid() const { return invalid_; }

    // Local placement relative to the parent.
    void setLocalPosition(const Vector& p);
    void setLocalScale(const Vector& s);
    // Stores q divided by its length.
    void setLocalRotation(const Quat& q);
    // Splits m into position, scale (the axis lengths) and rotation (of the
    // orthonormal basis made from k and j).
    void setLocalTransform(const Transform& m);
    const Vector& getLocalPosition() const { return localPosition_; }
    const Vector& getLocalScale() const { return localScale_; }
    const Quat& getLocalRotation() const { return localRotation_; }
    const Transform& getLocalTransform() const;

    // World placement; setters convert through the parent's world transform.
    void setWorldPosition(const Vector& p);
    void setWorldScale(const Vector& s);
    void setWorldRotation(const Quat& q);
    void setWorldTransform(const Transform& m);
    const Transform& getWorldTransform() const;
    const Vector& getWorldPosition() const { return getWorldTransform().t; }
    // Local scale times the parents' world scales; rotation and shear ignored.
    Vector getWorldScale() const;
    // Parent world rotation · local rotation, recomputed on every call.
    Quat getWorldRotation() const;

    // Worked out on every call and returned as values: no caller can hold on
    // to storage that a later call reuses.
    Matrix getLocalRotationMatrix() const;  // unscaled
    Matrix getWorldRotationMatrix() const;
    Transform getInverseWorldTransform() const;

    // Appends every world object of the subtree in depth-first pre-order, not
    // descending below an entity whose flag is clear.
    void enumerateVisible(std::vector<WorldObject*>& out);
    void enumerateEnabled(std::vector<WorldObject*>& out);

    // A copy of the whole subtree: the clone of this entity (a new root) with a
    // deep copy of each child, in child order, under it.
    Entity* deepCopy() const;

    // Calls f(Entity*) for the entity and each descendant in pre-order.
    template <class F>
    void forEachInSubtree(F&& f) {
        f(this);
        for (Entity* c = firstChild_; c; c = c->next_) c->forEachInSubtree(f);
    }

protected:
    // A new root with identity placement.
    Entity();
    // For clone: copies name, flags and local rotation, position and scale;
    // the copy is a new root with both transforms stale.
    Entity(const Entity& src);

private:
    void link();
    void unlink();
    // Marks this entity's world transform and its subtree's stale, stopping at
    // entities already marked: below a stale entity everything is stale.
    void invalidateWorld();
    void invalidateLocal();
    void enumerate(std::vector<WorldObject*>& out, bool byVisible);

    static Entity* rootsHead_;
    static Entity* rootsTail_;

    Entity* next_ = nullptr;
    Entity* prev_ = nullptr;
    Entity* parent_ = nullptr;
    Entity* firstChild_ = nullptr;
    Entity* lastChild_ = nullptr;
    bool visible_ = true;
    bool enabled_ = true;
    std::string name_;
    mutable uint32_t invalid_ = 0;
    Quat localRotation_;
    Vector localPosition_;
    Vector localScale_{1, 1, 1};
    mutable Transform localTransform_;
    mutable Transform worldTransform_;
};

}  // namespace vantor
