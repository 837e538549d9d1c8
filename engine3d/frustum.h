// Frustum: the volume a camera sees, as nine points (four near corners, four
// far corners, the eye) and the six planes through them. Culling moves the
// points into another space with one transform and rebuilds the planes there.
#pragma once
#include "engine3d/math.h"

namespace vantor {

// n⋅p + d: positive in front (inside the frustum), negative behind.
struct FrustumPlane {
    Vector n;
    float d = 0;
    float distance(const Vector& p) const { return n.dot(p) + d; }
};

struct Frustum {
    // Point order: near corners top-left, top-right, bottom-right, bottom-left,
    // the far corners in the same order, then the eye.
    enum Point { NearTL, NearTR, NearBR, NearBL, FarTL, FarTR, FarBR, FarBL, Eye, kPoints };
    enum Side { NearPlane, FarPlane, LeftPlane, RightPlane, TopPlane, BottomPlane, kPlanes };

    Vector points[kPoints];
    FrustumPlane planes[kPlanes];

    // A perspective frustum in camera space: the near rectangle is w x h at z =
    // nearZ, the far one the same scaled by farZ / nearZ, the eye at the origin.
    static Frustum perspective(float nearZ, float farZ, float w, float h);
    // An orthographic box w x h from nearZ to farZ; the eye sits at the origin.
    static Frustum orthographic(float nearZ, float farZ, float w, float h);

    // The frustum with every point mapped by t and the planes rebuilt.
    Frustum transformed(const Transform& t) const;
    // Rebuilds the planes from the points, each facing the frustum's inside.
    void buildPlanes();
    // False when all the points lie behind one plane, so none can be seen.
    bool mayContain(const Vector* points, int count) const;
};

}  // namespace vantor
