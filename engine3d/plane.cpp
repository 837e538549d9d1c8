// Plane: the per-view ground polygons and the plane's own collision test.
#include "engine3d/plane.h"

#include <algorithm>

#include "engine3d/surface.h"
#include "engine3d/swept.h"
#include "gx/device3d.h"

namespace vantor {

namespace {

Vector lerp(const Vector& a, const Vector& b, float t) { return a + (b - a) * t; }

// Where the segment from a (above y = 0) to b (not above), or the other way,
// crosses y = 0.
Vector crossing(const Vector& from, const Vector& to) { return from + (to - from) * (from.y / (from.y - to.y)); }

}  // namespace

// Segments are clamped to 1..16: Plane(40) draws 16 cells a side and Plane(0) draws 1.
Plane::Plane(int segments) : record_(new Record) {
    record_->segments = std::clamp(segments, 1, kMaxGridSegments);
}

// The copy counts itself on the shared record; blendedMesh_ takes its default null, so a copy
// makes its own blended mesh when first drawn blended.
Plane::Plane(const Plane& src) : Drawable(src), record_(src.record_) { ++record_->shares; }

// The blended mesh belongs to this plane alone and is freed first; the shared mesh and the record
// go only with the last share.
Plane::~Plane() {
    if (blendedMesh_ && Surface::freeDeviceMesh) Surface::freeDeviceMesh(blendedMesh_);
    if (--record_->shares > 0) return;
    if (record_->mesh && Surface::freeDeviceMesh) Surface::freeDeviceMesh(record_->mesh);
    delete record_;
}

void Plane::render(const RenderView& view) {
    const Transform& placed = getRenderWorldTransform();
    // The view frustum is moved into the plane's space, where the ground is y = 0. An eye at or
    // below it, or with a NaN height, draws nothing.
    const Frustum f = view.frustum.transformed(placed.inverse());
    const Vector& eye = f.points[Frustum::Eye];
    if (!(eye.y > 0)) return;

    const int n = record_->segments;
    if (record_->device != view.device) {
        // A mesh of an earlier device went with that device.
        record_->mesh = nullptr;
        record_->device = view.device;
    }
    // Each cell yields at most 5 vertices and 3 fan triangles, so n=16 needs 1280 vertices and 768
    // triangles.
    if (!record_->mesh) record_->mesh = view.device->createMesh(n * n * 5, n * n * 3);
    gxMesh* mesh = record_->mesh;
    if (renderBrush().effectiveBlend() != BlendNone) {
        if (blendedDevice_ != view.device) {
            blendedMesh_ = nullptr;
            blendedDevice_ = view.device;
        }
        if (!blendedMesh_) blendedMesh_ = view.device->createMesh(n * n * 5, n * n * 3);
        mesh = blendedMesh_;
    }
    if (!mesh) return;

    Vector grid[kMaxGridSegments + 1][kMaxGridSegments + 1];
    const Vector &tl = f.points[Frustum::FarTL], &tr = f.points[Frustum::FarTR];
    const Vector &br = f.points[Frustum::FarBR], &bl = f.points[Frustum::FarBL];
    // r runs across from the left edge to the right and c down from the top. With n=2, grid[1][1]
    // is the centre of the far rectangle.
    for (int r = 0; r <= n; ++r) {
        const float across = static_cast<float>(r) / n;
        const Vector top = lerp(tl, tr, across), bottom = lerp(bl, br, across);
        for (int c = 0; c <= n; ++c) grid[r][c] = lerp(top, bottom, static_cast<float>(c) / n);
    }

    mesh->lock(true);
    gxVertex* vertices = mesh->vertices();
    uint16_t* indices = mesh->indices();
    int nv = 0, nt = 0;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            const Vector* corner[4] = {&grid[r][c], &grid[r + 1][c], &grid[r + 1][c + 1], &grid[r][c + 1]};
            Vector poly[8];
            int count = 0;
            // Walks each corner together with the one before it. A corner above the horizon is
            // dropped, and an edge crossing y = 0 adds its crossing, which already lies on the
            // plane. Each corner at or below the horizon is projected from the eye.
            for (int k = 0; k < 4; ++k) {
                const Vector& p = *corner[k];
                const Vector& prev = *corner[(k + 3) % 4];
                const bool above = p.y > 0, prevAbove = prev.y > 0;
                if (above) {
                    if (!prevAbove) poly[count++] = crossing(prev, p);
                } else {
                    if (prevAbove) poly[count++] = crossing(prev, p);
                    // Seen from the eye, a point below the horizon lies on the
                    // plane where the sight line through it meets y = 0.
                    poly[count++] = crossing(eye, p);
                }
            }
            // Clipping a quad along one line leaves 0 or 3 to 5 points; only 3 to 5 are drawn,
            // which keeps each cell within its 5-vertex share.
            if (count < 3 || count > 5) continue;
            const int first = nv;
            for (int k = 0; k < count; ++k) {
                const Vector& p = poly[k];
                // The point lies on y = 0 with an up normal and white colour, and both texture
                // coordinate sets take x and z, so the texture follows the plane's own units.
                vertices[nv++] = gxVertex{p.x, 0, p.z, 0, 1, 0, 0xFFFFFFFF, p.x, p.z, p.x, p.z};
            }
            // Fans from the first point: a pentagon gives triangles (0,1,2), (0,2,3) and (0,3,4).
            for (int k = 1; k + 1 < count; ++k) {
                indices[nt * 3] = static_cast<uint16_t>(first);
                indices[nt * 3 + 1] = static_cast<uint16_t>(first + k);
                indices[nt * 3 + 2] = static_cast<uint16_t>(first + k + 1);
                ++nt;
            }
        }
    }
    mesh->unlock();
    if (nv > 2) enqueue(mesh, 0, nv, 0, nt, renderBrush());
}

// Works in the plane's own space. A line parallel to the plane (d.y == 0) misses; otherwise t
// solves o.y + t·d.y = radius, so o.y = 5, d.y = -10 and radius 1 give t = 0.4. The normal goes
// through the cofactor so it stays perpendicular under non-uniform scale.
bool Plane::collide(const Line& line, float radius, Collision& record, const Transform& transform, int*) {
    const Transform inverse = transform.inverse();
    const Vector o = inverse * line.o, d = inverse.m * line.d;
    if (d.y == 0) return false;
    const float t = -(o.y - radius) / d.y;
    const Vector normal = (transform.m.cofactor() * Vector(0, 1, 0)).normalized();
    return record.accept(line, t, normal);
}

}  // namespace vantor
