// The builder's states and their conversion into surfaces.
#include "loaders/mesh_builder.h"

#include "engine3d/mesh.h"

namespace vantor {

namespace {

// A surface's triangles hold 16-bit indices.
constexpr int kMaxSurfaceVertices = 65536;

// The last surface of the mesh with a brush equal to `brush`: when a group
// overflowed into further surfaces before, the last one is the one with room.
Surface* lastSurfaceWith(MeshGeometry& geometry, const Brush& brush) {
    const std::vector<Surface*>& surfaces = geometry.surfaces();
    for (auto it = surfaces.rbegin(); it != surfaces.rend(); ++it)
        if (Brush::compare((*it)->brush(), brush) == 0) return *it;
    return nullptr;
}

}  // namespace

MeshBuilder::MeshBuilder() = default;
MeshBuilder::~MeshBuilder() = default;

void MeshBuilder::begin() { states_.push_back(std::make_unique<State>()); }

void MeshBuilder::addTriangle(uint32_t v0, uint32_t v1, uint32_t v2, const Brush& brush) {
    State& s = top();
    if (!s.lastGroup || !brush.sharesRecordWith(s.lastBrush)) {
        s.lastGroup = &s.groups[brush];
        s.lastBrush = brush;
    }
    s.lastGroup->insert(s.lastGroup->end(), {v0, v1, v2});
}

void MeshBuilder::addBoneWeight(int n, float w, int b) {
    Vertex& v = vertex(n);
    int slot = 0;
    while (slot < 4 && v.bones[slot] != 255 && !(v.weights[slot] < w)) ++slot;
    if (slot == 4) return;
    for (int i = 3; i > slot; --i) {
        v.bones[i] = v.bones[i - 1];
        v.weights[i] = v.weights[i - 1];
    }
    v.bones[slot] = static_cast<uint8_t>(b);
    v.weights[slot] = w;
}

void MeshBuilder::end(Mesh* mesh) {
    std::unique_ptr<State> state = std::move(states_.back());
    states_.pop_back();
    if (mesh) emit(*state, mesh);
}

void MeshBuilder::emit(State& state, Mesh* mesh) {
    for (Vertex& v : state.vertices) {
        if (v.bones[0] == 255) continue;
        float sum = 0;
        for (int i = 0; i < 4 && v.bones[i] != 255; ++i) sum += v.weights[i];
        // Weights that add up to nothing cannot be scaled to 1; they stay.
        if (!(sum > 0)) continue;
        float scale = 1 / sum;
        for (float& w : v.weights) w *= scale;
    }

    MeshGeometry& geometry = mesh->geometry();
    const size_t count = state.vertices.size();
    // Where each builder vertex went in the current surface: valid while its
    // stamp equals the current one, so starting a new surface is one increment.
    std::vector<uint32_t> stamp(count, 0);
    std::vector<int> index(count);
    uint32_t current = 0;
    for (auto& [brush, group] : state.groups) {
        Surface* surface = lastSurfaceWith(geometry, brush);
        if (!surface) surface = geometry.createSurface(&brush);
        ++current;
        for (size_t t = 0; t + 2 < group.size(); t += 3) {
            const uint32_t corners[3] = {group[t], group[t + 1], group[t + 2]};
            // A corner naming no vertex drops its triangle (readers check their
            // indices; this keeps a slip from reading past the list).
            if (corners[0] >= count || corners[1] >= count || corners[2] >= count) continue;
            int fresh = 0;
            for (uint32_t c : corners) fresh += stamp[c] != current;
            // A surface holds at most 65536 vertices. A triangle that would take
            // it past that starts a further surface with the same brush, so no
            // index ever wraps; the triangle's vertices are copied there anew.
            if (surface->countVertices() + fresh > kMaxSurfaceVertices) {
                surface = geometry.createSurface(&brush);
                ++current;
            }
            int out[3];
            for (int k = 0; k < 3; ++k) {
                uint32_t c = corners[k];
                if (stamp[c] != current) {
                    stamp[c] = current;
                    index[c] = surface->addVertex(state.vertices[c]);
                }
                out[k] = index[c];
            }
            surface->addTriangle(out[0], out[1], out[2]);
        }
    }
}

}  // namespace vantor
