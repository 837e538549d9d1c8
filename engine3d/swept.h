// Swept-sphere tests shared by picking and collisions: the swept line, the
// collision record that keeps the nearest accepted hit, and the primitive tests
// of a line thickened to a sphere against a sphere, a box and a triangle.
#pragma once
#include "engine3d/math.h"

namespace vantor {

class Surface;

// The segment o + t·d for t from 0 to 1. The radius of the sphere swept along
// it travels beside the line (0 for a thin line).
class Line {
public:
    Vector o, d;

    Line() = default;
    Line(const Vector& origin, const Vector& direction) : o(origin), d(direction) {}

    Vector at(float t) const { return o + d * t; }
    // The box of o and o + d grown by `radius` on every side.
    Box box(float radius) const;
};

// The result of one search. The time starts at 1, so a test only succeeds with
// a hit at most as far along the line as the best one so far. Tests set the
// time and normal; the mesh search also sets the surface and triangle, which
// other tests leave as they were.
struct Collision {
    float time = 1;
    Vector normal;
    Surface* surface = nullptr;
    int triangle = 0;

    // Takes (t, n) unless t lies beyond the record's time, the line runs along
    // or away from the surface (n⋅d ≥ 0), or the hit lies more than 0.001
    // behind the line's start, measured along n.
    bool accept(const Line& line, float t, const Vector& n);
};

// Each test returns whether it updated the record; `radius` is the swept
// sphere's.
bool sweepSphere(const Line& line, float radius, const Vector& centre, float sphereRadius, Collision& record);
// Only the front face counts: the side (b − a) × (c − a) points to.
bool sweepTriangle(const Line& line, float radius, const Vector& a, const Vector& b, const Vector& c,
                   Collision& record);
// An axis-aligned box, its faces seen from outside.
bool sweepBox(const Line& line, float radius, const Box& box, Collision& record);
// The box placed by the rotation and position of `placement` only: its axes are
// normalised, so an entity's scale does not stretch its collision box. The
// normal of a hit is given in the line's space.
bool sweepPlacedBox(const Line& line, float radius, const Box& box, const Transform& placement, Collision& record);

}  // namespace vantor
