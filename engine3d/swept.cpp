// The swept-sphere primitive tests: a face is met on its plane moved out by the
// sphere's radius; when that point falls outside the face, the sphere can still
// touch an edge (a capsule: a cylinder around the edge closed by end spheres).
#include "engine3d/swept.h"

#include <cmath>

namespace vantor {

namespace {

// Below this share of |d|² the line's motion across an edge is too small to
// solve the cylinder quadratic; moving (nearly) along the edge it can only meet
// an end first.
constexpr float kAlongEdge = 1e-6f;

// The capsule of radius r around the edge from a to b.
bool sweepEdge(const Line& line, float r, const Vector& a, const Vector& b, Collision& record) {
    Vector e = b - a;
    float ee = e.dot(e);
    if (!(ee > 0)) return false;
    // The quadratic lives in the plane across the edge: only the parts of the
    // start and the motion perpendicular to e bring the sphere nearer.
    Vector m = line.o - a;
    float me = m.dot(e), de = line.d.dot(e);
    Vector mp = m - e * (me / ee);
    Vector dp = line.d - e * (de / ee);
    float qa = dp.dot(dp);
    if (qa <= kAlongEdge * line.d.dot(line.d)) {
        bool hit = sweepSphere(line, r, a, 0, record);
        hit |= sweepSphere(line, r, b, 0, record);
        return hit;
    }
    float qb = mp.dot(dp);
    float qc = mp.dot(mp) - r * r;
    float disc = qb * qb - qa * qc;
    if (disc < 0) return false;
    float t = (-qb - std::sqrt(disc)) / qa;
    if (t > record.time) return false;
    // Where along the edge the nearest point lies at that time: beyond an end
    // the cylinder is not part of the capsule and that end's sphere is met.
    float s = (me + t * de) / ee;
    if (s < 0) return sweepSphere(line, r, a, 0, record);
    if (s > 1) return sweepSphere(line, r, b, 0, record);
    Vector n = (line.at(t) - (a + e * s)).normalized();
    return record.accept(line, t, n);
}

// A flat convex face with corners in order, its front side the one
// (q1 − q0) × (q2 − q0) points to.
bool sweepFace(const Line& line, float r, const Vector* q, int corners, Collision& record) {
    Vector n = (q[1] - q[0]).cross(q[2] - q[0]).normalized();
    float nd = n.dot(line.d);
    // Also false for a degenerate face, whose normal is not a number.
    if (!(nd < 0)) return false;
    float t = -(n.dot(line.o) - n.dot(q[0]) - r) / nd;
    // No part of the face can be met before the sphere reaches its plane.
    if (t > record.time) return false;
    Vector p = line.at(t);
    bool inside = true;
    for (int i = 0; i < corners && inside; ++i) {
        const Vector& from = q[i];
        const Vector& to = q[(i + 1) % corners];
        // n × edge points into the face; a point on an edge is inside, so
        // neighbouring triangles leave no gap between them.
        inside = (p - from).dot(n.cross(to - from)) >= 0;
    }
    if (inside) return record.accept(line, t, n);
    if (!(r > 0)) return false;
    bool hit = false;
    for (int i = 0; i < corners; ++i) hit |= sweepEdge(line, r, q[i], q[(i + 1) % corners], record);
    return hit;
}

// Corner c of a box: bit 1 selects max x, bit 2 max y, bit 4 max z.
Vector boxCorner(const Box& box, int c) {
    return {c & 1 ? box.max.x : box.min.x, c & 2 ? box.max.y : box.min.y, c & 4 ? box.max.z : box.min.z};
}

// The faces of a box as the cube primitive builds them: -z, +x, +z, -x, +y, -y,
// each wound to face outwards.
constexpr int kBoxFaces[6][4] = {{2, 3, 1, 0}, {3, 7, 5, 1}, {7, 6, 4, 5}, {6, 2, 0, 4}, {6, 7, 3, 2}, {0, 1, 5, 4}};

}  // namespace

Box Line::box(float radius) const {
    Box b{o, o};
    b.include(o + d);
    Vector grow(radius, radius, radius);
    return {b.min - grow, b.max + grow};
}

bool Collision::accept(const Line& line, float t, const Vector& n) {
    // Written so that a time or normal that is not a number is refused.
    if (!(t <= time)) return false;
    if (!(n.dot(line.d) < 0)) return false;
    if (!(n.dot(line.o) - n.dot(line.at(t)) >= -0.001f)) return false;
    time = t;
    normal = n;
    return true;
}

bool sweepSphere(const Line& line, float radius, const Vector& centre, float sphereRadius, Collision& record) {
    float a = line.d.dot(line.d);
    if (a == 0) return false;
    Vector m = line.o - centre;
    float reach = sphereRadius + radius;
    float b = m.dot(line.d);
    float c = m.dot(m) - reach * reach;
    float disc = b * b - a * c;
    if (disc < 0) return false;
    float t = (-b - std::sqrt(disc)) / a;
    if (t > record.time) return false;
    Vector n = (line.at(t) - centre).normalized();
    return record.accept(line, t, n);
}

bool sweepTriangle(const Line& line, float radius, const Vector& a, const Vector& b, const Vector& c,
                   Collision& record) {
    const Vector corners[3] = {a, b, c};
    return sweepFace(line, radius, corners, 3, record);
}

bool sweepBox(const Line& line, float radius, const Box& box, Collision& record) {
    bool hit = false;
    for (const auto& face : kBoxFaces) {
        const Vector corners[4] = {boxCorner(box, face[0]), boxCorner(box, face[1]), boxCorner(box, face[2]),
                                   boxCorner(box, face[3])};
        hit |= sweepFace(line, radius, corners, 4, record);
    }
    return hit;
}

bool sweepPlacedBox(const Line& line, float radius, const Box& box, const Transform& placement, Collision& record) {
    const Matrix& m = placement.m;
    Matrix rotation(m.i.normalized(), m.j.normalized(), m.k.normalized());
    Matrix toBox = rotation.inverse();
    Line local(toBox * (line.o - placement.t), toBox * line.d);
    // The record's time carries over unchanged: moving the line does not
    // change where along it a point lies.
    Collision inBox = record;
    if (!sweepBox(local, radius, box, inBox)) return false;
    record.time = inBox.time;
    record.normal = rotation * inBox.normal;
    return true;
}

}  // namespace vantor
