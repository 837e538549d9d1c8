// Light: the device light's settings and its placement each frame.
#include "engine3d/light.h"

#include <algorithm>

#include "gx/device3d.h"

namespace vantor {

// Wraps one device light, made at construction and freed at destruction; beginRender re-aims it
// from the render transform each frame, and the setters pass straight through to it.
Light::Light(gxDevice3D* device, int type) : device_(device), light_(device->createLight(type)), type_(type) {}

Light::~Light() {
    if (light_) device_->freeLight(light_);
}

bool Light::beginRender(float tween) {
    WorldObject::beginRender(tween);
    const Transform& t = getRenderWorldTransform();
    float position[3] = {t.t.x, t.t.y, t.t.z};
    // The render z axis, passed without normalising.
    float direction[3] = {t.m.k.x, t.m.k.y, t.m.k.z};
    light_->setPosition(position);
    light_->setDirection(direction);
    return true;
}

void Light::setColor(float r, float g, float b) { light_->setColor(r, g, b); }

void Light::setRange(float range) { light_->setRange(range); }

void Light::setConeAngles(float innerDeg, float outerDeg) {
    float inner = std::clamp(degToRad(innerDeg), 0.0f, kPi);
    // Outer's lower bound is inner: 10 and 5 degrees give 10 for both.
    float outer = std::clamp(degToRad(outerDeg), inner, kPi);
    light_->setConeAngles(inner, outer);
}

}  // namespace vantor
