// Camera settings, its frustum, and projecting points through it.
#include "engine3d/camera.h"

#include "engine3d/mesh.h"

namespace vantor {

Camera::Camera(int vpX, int vpY, int vpW, int vpH) : vpX_(vpX), vpY_(vpY), vpW_(vpW), vpH_(vpH) {}

void Camera::setZoom(float zoom) {
    zoom_ = zoom;
    frustumValid_ = false;
}

void Camera::setRange(float nearZ, float farZ) {
    near_ = nearZ;
    far_ = farZ;
    frustumValid_ = false;
}

void Camera::setClsColor(float r, float g, float b) {
    clsColor_[0] = r, clsColor_[1] = g, clsColor_[2] = b;
}

void Camera::setClsMode(bool color, bool z) {
    clsColorOn_ = color;
    clsZOn_ = z;
}

void Camera::setProjMode(int mode) {
    projMode_ = mode;
    // The frustum's shape follows the projection.
    frustumValid_ = false;
}

void Camera::setViewport(int x, int y, int w, int h) {
    vpX_ = x, vpY_ = y, vpW_ = w, vpH_ = h;
    frustumValid_ = false;
}

void Camera::setFogColor(float r, float g, float b) {
    fogColor_[0] = r, fogColor_[1] = g, fogColor_[2] = b;
}

void Camera::setFogRange(float nearZ, float farZ) {
    fogNear_ = nearZ;
    fogFar_ = farZ;
}

void Camera::setFogMode(int mode) { fogMode_ = mode; }

// Rebuilds the frustum only after a setter cleared frustumValid_. Clear and fog settings never
// clear it, because the frustum depends only on zoom, range, projection and viewport.
void Camera::validate() {
    if (frustumValid_) return;
    // For example, near 1 and zoom 1 give a width of 2, and a 640×480 viewport then gives a height
    // of 1.5. Zoom and viewport width must be nonzero for these sizes to be finite.
    frustumW_ = 2 * near_ / zoom_;
    frustumH_ = frustumW_ * static_cast<float>(vpH_) / static_cast<float>(vpW_);
    // An orthographic view sees a box the size of the near rectangle; the
    // perspective pyramid would cull what lies beside it.
    frustum_ = projMode_ == ProjOrthographic ? Frustum::orthographic(near_, far_, frustumW_, frustumH_)
                                             : Frustum::perspective(near_, far_, frustumW_, frustumH_);
    frustumValid_ = true;
}

float Camera::frustumWidth() {
    validate();
    return frustumW_;
}

float Camera::frustumHeight() {
    validate();
    return frustumH_;
}

const Frustum& Camera::localFrustum() {
    validate();
    return frustum_;
}

bool Camera::project(const Vector& world, Vector& out) {
    validate();
    // Undoing the camera's world transform brings the point into camera space, where the frustum
    // sizes apply.
    Vector p = getWorldTransform().inverseApply(world);
    const float w = frustumW_, h = frustumH_;
    const float vw = static_cast<float>(vpW_), vh = static_cast<float>(vpH_);
    if (projMode_ == ProjOrthographic) {
        // The orthographic case maps camera x from -w/2..w/2 onto 0..vw and flips y so that up
        // goes toward row 0. For example, w 2, vw 640 and x 0.5 give (0.25+0.5)·640 = 480. There
        // is no depth test, so the result is always true.
        out = {(p.x / w + 0.5f) * vw, (0.5f - p.y / h) * vh, near_};
        return true;
    }
    // Points between the camera and the near range still project; only z ≤ 0 or z beyond far is
    // rejected.
    if (p.z <= 0 || p.z > far_) {
        out = {0, 0, 0};
        return false;
    }
    // Scaling by near/z brings the point onto the near rectangle. For example, near 1, p (1,0,2),
    // w 2 and vw 640 give (0.25+0.5)·640 = 480.
    out = {(near_ * p.x / p.z / w + 0.5f) * vw, (0.5f - near_ * p.y / p.z / h) * vh, near_};
    return true;
}

bool Camera::inView(Entity* entity) {
    Vector points[8];
    int count = 1;
    Drawable* d = entity->asDrawable();
    Mesh* mesh = d ? d->asMesh() : nullptr;
    const Transform toCamera = getInverseWorldTransform();
    if (mesh) {
        const Box& box = mesh->geometry().boundingBox();
        const Transform& world = entity->getWorldTransform();
        count = 8;
        for (int c = 0; c < 8; ++c) {
            // Bits 0, 1 and 2 of c pick max or min in x, y and z, so c = 0..7 yields each box
            // corner once. The box is in the mesh's own space, hence the world transform.
            Vector corner{c & 1 ? box.max.x : box.min.x, c & 2 ? box.max.y : box.min.y,
                          c & 4 ? box.max.z : box.min.z};
            points[c] = world * corner;
        }
    } else {
        points[0] = entity->getWorldPosition();
    }
    // localFrustum is in camera space, so every test point is moved there first.
    for (int i = 0; i < count; ++i) points[i] = toCamera * points[i];
    return localFrustum().mayContain(points, count);
}

}  // namespace vantor
