// MeshBuilder: where the model readers gather a mesh before it becomes
// surfaces. A state holds one vertex list (engine vertex records) and the
// triangles grouped by brush; states nest, so a reader of a file whose meshes
// nest can open one while another is open. end() turns the current state into
// surfaces of a mesh (one per brush, holding only the vertices its triangles
// use) and drops it.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine3d/brush.h"
#include "engine3d/surface.h"

namespace vantor {

class Mesh;

class MeshBuilder {
public:
    MeshBuilder();
    ~MeshBuilder();
    MeshBuilder(const MeshBuilder&) = delete;
    MeshBuilder& operator=(const MeshBuilder&) = delete;

    // Opens a new, empty state over the current one.
    void begin();
    // Open states.
    int depth() const { return static_cast<int>(states_.size()); }

    // The current state's vertices (indices are the caller's to check).
    int vertexCount() const { return static_cast<int>(top().vertices.size()); }
    Vertex& vertex(int n) { return top().vertices[static_cast<size_t>(n)]; }
    void addVertex(const Vertex& v) { top().vertices.push_back(v); }
    void reserveVertices(size_t count) { top().vertices.reserve(count); }
    // A triangle of three vertex indices in the group of `brush`; brushes with
    // equal contents share a group. A triangle naming a vertex the state does
    // not have when it ends is dropped.
    void addTriangle(uint32_t v0, uint32_t v1, uint32_t v2, const Brush& brush);
    // Gives vertex n bone b with weight w: the weight goes into the first slot
    // that is unused or holds a smaller weight, the slots after it move down
    // and the last one falls off. A weight smaller than all four is ignored.
    void addBoneWeight(int n, float w, int b);

    // Ends the current state. With a mesh, skinned vertices first get weights
    // that sum to 1, then each brush group (in brush order) goes into the
    // mesh's surface of an equal brush, or a new one, taking copies of the
    // vertices its triangles use. The previous state is current again.
    void end(Mesh* mesh);

private:
    struct BrushLess {
        bool operator()(const Brush& a, const Brush& b) const { return Brush::compare(a, b) < 0; }
    };
    using Group = std::vector<uint32_t>;  // three indices per triangle
    struct State {
        std::vector<Vertex> vertices;
        std::map<Brush, Group, BrushLess> groups;
        // The group the last triangle went to, so runs of one brush skip the
        // comparison of brush contents.
        Brush lastBrush;
        Group* lastGroup = nullptr;
    };

    State& top() { return *states_.back(); }
    const State& top() const { return *states_.back(); }
    void emit(State& state, Mesh* mesh);

    std::vector<std::unique_ptr<State>> states_;
};

}  // namespace vantor
