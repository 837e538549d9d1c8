// Camera: a viewpoint with its viewport, clear settings, projection, fog and
// view range. The frustum in camera space is derived from zoom, range and
// viewport and rebuilt only after one of them changed.
#pragma once
#include "engine3d/frustum.h"
#include "engine3d/worldobject.h"

namespace vantor {

class Camera : public WorldObject {
public:
    enum ProjMode { ProjNone = 0, ProjPerspective = 1, ProjOrthographic = 2 };

    Camera(int vpX, int vpY, int vpW, int vpH);
    // A copy of a camera is a plain object.
    WorldObject* clone() const override { return WorldObject::clone(); }
    Camera* asCamera() override { return this; }

    void setZoom(float zoom);
    void setRange(float nearZ, float farZ);
    void setClsColor(float r, float g, float b);  // 0..1
    void setClsMode(bool color, bool z);
    void setProjMode(int mode);
    void setViewport(int x, int y, int w, int h);
    void setFogColor(float r, float g, float b);  // 0..1
    void setFogRange(float nearZ, float farZ);
    void setFogMode(int mode);

    float zoom() const { return zoom_; }
    float nearZ() const { return near_; }
    float farZ() const { return far_; }
    const float* clsColor() const { return clsColor_; }
    bool clsColorOn() const { return clsColorOn_; }
    bool clsZOn() const { return clsZOn_; }
    int projMode() const { return projMode_; }
    int viewportX() const { return vpX_; }
    int viewportY() const { return vpY_; }
    int viewportWidth() const { return vpW_; }
    int viewportHeight() const { return vpH_; }
    const float* fogColor() const { return fogColor_; }
    float fogNear() const { return fogNear_; }
    float fogFar() const { return fogFar_; }
    int fogMode() const { return fogMode_; }

    // Width and height of the near rectangle: 2·near/zoom, and that times the
    // viewport's aspect.
    float frustumWidth();
    float frustumHeight();
    // The frustum in camera space, rebuilt when zoom, range or viewport changed.
    const Frustum& localFrustum();

    // CameraProject: the point's viewport coordinates in out.x and out.y and
    // the near range in out.z. False with all three 0 for a point behind the
    // camera or beyond its far range (perspective only).
    bool project(const Vector& world, Vector& out);
    // EntityInView: false when the entity's test points (a mesh's box corners,
    // else its position) all lie behind one of the frustum's planes.
    bool inView(Entity* entity);

private:
    void validate();

    float zoom_ = 1;
    int vpX_, vpY_, vpW_, vpH_;
    float clsColor_[3] = {0, 0, 0};
    bool clsColorOn_ = true, clsZOn_ = true;
    int projMode_ = ProjPerspective;
    float fogColor_[3] = {0, 0, 0};
    float fogNear_ = 1, fogFar_ = 1000;
    int fogMode_ = 0;
    float near_ = 1, far_ = 1000;
    float frustumW_ = 0, frustumH_ = 0;
    Frustum frustum_;
    bool frustumValid_ = false;
};

}  // namespace vantor
