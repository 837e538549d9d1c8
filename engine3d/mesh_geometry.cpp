// Mesh geometry bookkeeping: sharing, surfaces, brush lookup, boxes, the
// triangle tree and merging one geometry into another.
#include "engine3d/mesh_geometry.h"

#include <algorithm>

#include "cpu/arena.h"
#include "engine3d/mesh_tree.h"

namespace vantor {

namespace {

// Start values of every box: a box around nothing.
constexpr float kFar = 10000000.0f;
constexpr Box kNoBox{{kFar, kFar, kFar}, {-kFar, -kFar, -kFar}};

}  // namespace

MeshGeometry::MeshGeometry() : bounds_(kNoBox), cullBox_(kNoBox) {}

MeshGeometry::~MeshGeometry() {
    for (Surface* s : surfaces_) Arena::get().destroy(s);
}

void MeshGeometry::release() {
    if (--shares_ == 0) delete this;
}

Surface* MeshGeometry::createSurface(const Brush* brush) {
    // Surface handles are addresses the program holds, so surfaces live in the arena.
    Surface* s = Arena::get().create<Surface>(&versions, brush ? *brush : Brush());
    surfaces_.push_back(s);
    ++versions.brush;
    return s;
}

Surface* MeshGeometry::findSurface(const Brush& brush) const {
    for (Surface* s : surfaces_)
        if (Brush::compare(s->brush(), brush) == 0) return s;
    return nullptr;
}

void MeshGeometry::paint(const Brush& brush) {
    int version = versions.brush;
    for (Surface* s : surfaces_) s->paint(brush);
    versions.brush = version + 1;
}

const Box& MeshGeometry::boundingBox() {
    if (boundsVersion == versions.geometry) return bounds_;
    bounds_ = kNoBox;
    for (const Surface* s : surfaces_) {
        for (const Vertex& v : s->vertices()) {
            bounds_.min = {std::min(bounds_.min.x, v.x), std::min(bounds_.min.y, v.y), std::min(bounds_.min.z, v.z)};
            bounds_.max = {std::max(bounds_.max.x, v.x), std::max(bounds_.max.y, v.y), std::max(bounds_.max.z, v.z)};
        }
    }
    boundsVersion = versions.geometry;
    return bounds_;
}

const MeshTree& MeshGeometry::meshTree() {
    if (!meshTree_ || collisionVersion != versions.geometry) {
        meshTree_ = std::make_unique<MeshTree>(*this);
        collisionVersion = versions.geometry;
    }
    return *meshTree_;
}

void MeshGeometry::setCullBox(float x, float y, float z, float width, float height, float depth) {
    cullBox_ = {{x, y, z}, {x + width, y + height, z + depth}};
}

void MeshGeometry::add(const MeshGeometry& source) {
    if (&source == this) return;
    if (cullBox_.empty() && !source.cullBox_.empty()) cullBox_ = source.cullBox_;
    for (const Surface* from : source.surfaces_) {
        // The first surface with an equal brush, unless the source vertices
        // would take it past what 16-bit indices address: then the next
        // equal one with room, or a new surface with the same brush.
        Surface* to = nullptr;
        for (Surface* s : surfaces_)
            if (Brush::compare(s->brush(), from->brush()) == 0 && s->countVertices() + from->countVertices() <= 65536) {
                to = s;
                break;
            }
        if (!to) to = createSurface(&from->brush());
        // The source triangles address the source vertices, which land after
        // the ones already there.
        int base = to->countVertices();
        for (const Triangle& t : from->triangles()) to->addTriangle(t.v[0] + base, t.v[1] + base, t.v[2] + base);
        for (const Vertex& v : from->vertices()) to->addVertex(v);
    }
    ++versions.geometry;
}

MeshGeometry* MeshGeometry::copy() const {
    MeshGeometry* g = new MeshGeometry;
    g->add(*this);
    return g;
}

}  // namespace vantor
