// Frustum construction, transformation and the plane test used for culling.
#include "engine3d/frustum.h"

namespace vantor {

namespace {

// The plane through a, b and c, turned so that `inside` lies in front of it.
FrustumPlane planeThrough(const Vector& a, const Vector& b, const Vector& c, const Vector& inside) {
    FrustumPlane p;
    p.n = (b - a).cross(c - a);
    float len = p.n.length();
    if (len > 0) p.n = p.n / len;
    p.d = -p.n.dot(a);
    // Orientation from the winding alone would flip under a mirroring
    // transform; the inside point settles it whatever the handedness.
    if (p.distance(inside) < 0) {
        p.n = -p.n;
        p.d = -p.d;
    }
    return p;
}

}  // namespace

Frustum Frustum::perspective(float nearZ, float farZ, float w, float h) {
    Frustum f;
    f.points[NearTL] = {-w / 2, h / 2, nearZ};
    f.points[NearTR] = {w / 2, h / 2, nearZ};
    f.points[NearBR] = {w / 2, -h / 2, nearZ};
    f.points[NearBL] = {-w / 2, -h / 2, nearZ};
    float s = farZ / nearZ;
    for (int i = 0; i < 4; ++i) f.points[FarTL + i] = f.points[NearTL + i] * s;
    f.points[Eye] = {0, 0, 0};
    f.buildPlanes();
    return f;
}

Frustum Frustum::orthographic(float nearZ, float farZ, float w, float h) {
    Frustum f = perspective(nearZ, farZ, w, h);
    for (int i = 0; i < 4; ++i) {
        f.points[FarTL + i] = f.points[NearTL + i];
        f.points[FarTL + i].z = farZ;
    }
    f.buildPlanes();
    return f;
}

Frustum Frustum::transformed(const Transform& t) const {
    Frustum f;
    for (int i = 0; i < kPoints; ++i) f.points[i] = t * points[i];
    f.buildPlanes();
    return f;
}

void Frustum::buildPlanes() {
    Vector centre;
    for (int i = NearTL; i <= FarBL; ++i) centre += points[i];
    centre = centre * 0.125f;
    const Vector* p = points;
    planes[NearPlane] = planeThrough(p[NearTL], p[NearTR], p[NearBR], centre);
    planes[FarPlane] = planeThrough(p[FarTL], p[FarTR], p[FarBR], centre);
    planes[LeftPlane] = planeThrough(p[NearTL], p[NearBL], p[FarBL], centre);
    planes[RightPlane] = planeThrough(p[NearTR], p[NearBR], p[FarBR], centre);
    planes[TopPlane] = planeThrough(p[NearTL], p[NearTR], p[FarTR], centre);
    planes[BottomPlane] = planeThrough(p[NearBL], p[NearBR], p[FarBR], centre);
}

bool Frustum::mayContain(const Vector* pts, int count) const {
    for (const FrustumPlane& plane : planes) {
        bool anyInFront = false;
        for (int i = 0; i < count && !anyInFront; ++i) anyInFront = plane.distance(pts[i]) >= 0;
        if (!anyInFront) return false;
    }
    return true;
}

}  // namespace vantor
