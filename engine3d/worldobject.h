// WorldObject: the base of every concrete entity kind. Beside the tree it holds
// what the world passes need per object: collision settings and motion, pick
// settings, the tween start captured for rendering and the render transforms.
// It also carries the object's own animation keys and, at the root of an
// animated tree, the animation driver, and the 3D sound channels started at
// the object, which follow it while they play.
#pragma once
#include <memory>
#include <vector>

#include "engine3d/animation.h"
#include "engine3d/entity.h"

namespace vantor {

class Line;
struct Collision;
class gxChannel;
class Surface;

// An axis-aligned box in the object's own space.
struct CollisionBox {
    Vector min{-1, -1, -1};
    Vector max{1, 1, 1};
};

// One contact of the last update, as read back by the collision queries.
struct CollisionRecord {
    Entity* other = nullptr;
    Vector point;
    float time = 0;
    Vector normal;
    Surface* surface = nullptr;
    int triangle = 0;
};

class WorldObject : public Entity {
public:
    ~WorldObject() override;
    WorldObject* clone() const override { return new WorldObject(*this); }
    WorldObject* asWorldObject() override { return this; }

    // Virtual operations WorldObject adds, in slot order.
    // Sweep test of a sphere of `radius` along `line` against this object's own
    // geometry placed by `transform`; a hit nearer than the record's time updates
    // it. Kinds without geometry of their own never hit. Each triangle tested is
    // added to *tested (the world's statistic 0) when it is given.
    virtual bool collide(const Line& line, float radius, Collision& record, const Transform& transform,
                         int* tested = nullptr);
    // Stores the current local placement as the tween start.
    virtual void capture();
    // Advances the animation driver by `elapsed`.
    virtual void animate(float elapsed);
    // Computes the render transform for tween `tween` (1: the current placement);
    // returns whether the object is to be drawn.
    virtual bool beginRender(float tween);
    virtual void endRender() {}

    // Empties the motion history and the collision list, so the next update
    // sweeps nothing.
    void reset();

    int getCollisionType() const { return collisionType_; }
    void setCollisionType(int type) { collisionType_ = type; }
    int getOrder() const { return order_; }
    void setOrder(int order) { order_ = order; }
    // Ellipsoid radii (x, y, x).
    const Vector& getRadii() const { return radii_; }
    void setRadii(const Vector& r) { radii_ = r; }
    const CollisionBox& getBox() const { return box_; }
    void setBox(const CollisionBox& b) { box_ = b; }
    // 0 none, 1 sphere, 2 polygon, 3 box.
    int getPickGeometry() const { return pickGeometry_; }
    void setPickGeometry(int geometry) { pickGeometry_ = geometry; }
    bool isObscurer() const { return obscurer_; }
    void setObscurer(bool obscurer) { obscurer_ = obscurer; }
    float getElapsed() const { return elapsed_; }
    void setElapsed(float e) { elapsed_ = e; }
    const Vector& getVelocity() const { return velocity_; }
    void setVelocity(const Vector& v) { velocity_ = v; }
    const Transform& getPrevWorldTransform() const { return prevWorldTransform_; }
    void setPrevWorldTransform(const Transform& t) { prevWorldTransform_ = t; }
    // The contacts of the last update, in the order made.
    std::vector<CollisionRecord>& collisions() { return collisions_; }

    // Animation: the keys recorded for this object and not yet made into a
    // sequence, and the driver this object owns (null: none).
    KeyTrack& keys() { return keys_; }
    AnimDriver* driver() const { return driver_.get(); }
    // Takes ownership of `driver`, deleting the one held before.
    void setDriver(AnimDriver* driver);
    // Drivers that animate this object; each is told when it is destroyed.
    std::vector<AnimDriver*>& animatedBy() { return animatedBy_; }

    // EmitSound: a channel playing at this object. It takes the first free
    // place of the list and is not added twice.
    void addChannel(gxChannel* channel);
    // The channels not yet seen finished (free places are null).
    const std::vector<gxChannel*>& channels() const { return channels_; }

    bool isCaptured() const { return captured_; }
    const Vector& getCapturedPosition() const { return capturedPosition_; }
    const Vector& getCapturedScale() const { return capturedScale_; }
    const Quat& getCapturedRotation() const { return capturedRotation_; }
    // The placement to draw with, as set up by the last beginRender: the world
    // transform, or the tweened local transform under the parent's render
    // transform.
    const Transform& getRenderWorldTransform();

protected:
    WorldObject() = default;
    // For clone: copies the collision and pick settings, render order and own
    // keys (shared until written), not the collisions, motion, captured state,
    // render transforms or driver (copyEntity gives a copy its own driver).
    WorldObject(const WorldObject& src);

private:
    int collisionType_ = 0;
    int order_ = 0;
    Vector radii_{1, 1, 1};
    bool captured_ = false;
    CollisionBox box_;
    int pickGeometry_ = 0;
    bool obscurer_ = false;
    float elapsed_ = 0;
    Vector velocity_;
    Vector capturedPosition_;
    Vector capturedScale_{1, 1, 1};
    Quat capturedRotation_;
    Transform prevWorldTransform_;
    Transform renderLocalTransform_;
    Transform renderWorldTransform_;
    bool renderWorldValid_ = false;
    std::vector<CollisionRecord> collisions_;
    KeyTrack keys_;
    std::unique_ptr<AnimDriver> driver_;
    std::vector<AnimDriver*> animatedBy_;
    std::vector<gxChannel*> channels_;
};

}  // namespace vantor
