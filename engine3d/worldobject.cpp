// WorldObject: the base versions of the per-object world operations (collide,
// capture, animate, begin-render) and the tweened render transform.
#include "engine3d/worldobject.h"

#include <algorithm>

#include "gx/audio.h"

namespace vantor {

WorldObject::WorldObject(const WorldObject& src)
    : Entity(src),
      collisionType_(src.collisionType_),
      order_(src.order_),
      radii_(src.radii_),
      box_(src.box_),
      pickGeometry_(src.pickGeometry_),
      obscurer_(src.obscurer_),
      keys_(src.keys_) {}

WorldObject::~WorldObject() {
    // The driver goes first: it unhooks itself from the objects it animates,
    // which may include this one.
    driver_.reset();
    for (AnimDriver* d : animatedBy_) d->forget(this);
}

void WorldObject::setDriver(AnimDriver* driver) { driver_.reset(driver); }

bool WorldObject::collide(const Line&, float, Collision&, const Transform&, int*) { return false; }

void WorldObject::capture() {
    capturedPosition_ = getLocalPosition();
    capturedScale_ = getLocalScale();
    capturedRotation_ = getLocalRotation();
    captured_ = true;
}

void WorldObject::animate(float elapsed) {
    if (driver_) driver_->update(elapsed);
}

void WorldObject::addChannel(gxChannel* channel) {
    if (std::find(channels_.begin(), channels_.end(), channel) != channels_.end()) return;
    auto hole = std::find(channels_.begin(), channels_.end(), nullptr);
    if (hole != channels_.end())
        *hole = channel;
    else
        channels_.push_back(channel);
}

bool WorldObject::beginRender(float tween) {
    if (!channels_.empty()) {
        // A channel that stopped playing leaves the list: the audio hands
        // finished channels out again, to sounds that are not this object's.
        const Vector& at = getWorldTransform().t;
        const gxVector3 position{at.x, at.y, at.z}, velocity{velocity_.x, velocity_.y, velocity_.z};
        for (gxChannel*& c : channels_) {
            if (!c) continue;
            if (c->isPlaying())
                c->set3D(position, velocity);
            else
                c = nullptr;
        }
    }
    if (tween == 1 || !captured_) {
        renderWorldTransform_ = getWorldTransform();
        renderWorldValid_ = true;
        return true;
    }
    const float t = tween;
    Vector position = capturedPosition_ + (getLocalPosition() - capturedPosition_) * t;
    Vector scale = capturedScale_ + (getLocalScale() - capturedScale_) * t;
    // Spherical interpolation along the shorter arc; the result is left
    // unnormalised: its small length error shows as a slight scale.
    Quat q0 = capturedRotation_;
    const Quat& q1 = getLocalRotation();
    float d = q0.w * q1.w + q0.x * q1.x + q0.y * q1.y + q0.z * q1.z;
    if (d < 0) {
        q0 = {-q0.w, -q0.x, -q0.y, -q0.z};
        d = -d;
    }
    float k0, k1;
    if (d < 0.999999f) {
        float a = std::acos(d);
        k0 = std::sin((1 - t) * a) / std::sin(a);
        k1 = std::sin(t * a) / std::sin(a);
    } else {
        k0 = 1 - t;
        k1 = t;
    }
    Quat rotation(k0 * q0.w + k1 * q1.w, k0 * q0.x + k1 * q1.x, k0 * q0.y + k1 * q1.y, k0 * q0.z + k1 * q1.z);
    Matrix m = matrixOf(rotation);
    m.i *= scale.x;
    m.j *= scale.y;
    m.k *= scale.z;
    renderLocalTransform_ = {m, position};
    renderWorldValid_ = false;
    return true;
}

const Transform& WorldObject::getRenderWorldTransform() {
    if (!renderWorldValid_) {
        // Parents are enumerated before their children, so a parent's render
        // transform is already set up for this frame.
        WorldObject* parent = getParent() ? getParent()->asWorldObject() : nullptr;
        renderWorldTransform_ =
            parent ? parent->getRenderWorldTransform() * renderLocalTransform_ : renderLocalTransform_;
        renderWorldValid_ = true;
    }
    return renderWorldTransform_;
}

void WorldObject::reset() {
    collisions_.clear();
    velocity_ = {};
    prevWorldTransform_ = getWorldTransform();
}

}  // namespace vantor
