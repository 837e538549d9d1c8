// Light: an entity that owns one device light and keeps its position and
// direction in step with its render transform.
#pragma once
#include "engine3d/worldobject.h"

namespace vantor {

class gxDevice3D;
class gxLight;

class Light : public WorldObject {
public:
    enum Type { Directional = 1, Point = 2, Spot = 3 };

    // Makes the device light of `type` (1 directional, 2 point, 3 spot).
    Light(gxDevice3D* device, int type);
    ~Light() override;
    // A copy of a light is a plain object.
    WorldObject* clone() const override { return WorldObject::clone(); }
    Light* asLight() override { return this; }
    // Also places the device light at the render position, pointing along the
    // render z axis.
    bool beginRender(float tween) override;

    void setColor(float r, float g, float b);  // 0..1
    void setRange(float range);
    // Degrees; inner is clamped to 0..180, outer to inner..180.
    void setConeAngles(float innerDeg, float outerDeg);

    gxLight* deviceLight() { return light_; }
    int type() const { return type_; }

private:
    gxDevice3D* device_;
    gxLight* light_;
    int type_;
};

}  // namespace vantor
