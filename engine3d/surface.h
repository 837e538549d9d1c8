// Surface: one brush with its own vertices and 16-bit triangles. The first 44
// bytes of each vertex are what the 3D device draws; the surface remembers the
// first vertex and triangle not yet sent, so only changed data is uploaded
// again. Edits bump the owning mesh geometry's version counters.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine3d/brush.h"

namespace vantor {

class gxMesh;

struct Vertex {
    float x, y, z;
    float nx, ny, nz;  // not kept normalised
    uint32_t argb;
    float coords[2][2];  // two texture-coordinate sets of (u, v)
    uint8_t bones[4];    // 255 ends the list; 255 first: not skinned
    float weights[4];
};
static_assert(sizeof(Vertex) == 64);
static_assert(offsetof(Vertex, argb) == 24 && offsetof(Vertex, coords) == 28 && offsetof(Vertex, bones) == 44 &&
              offsetof(Vertex, weights) == 48);
// The part of a vertex the 3D device receives.
inline constexpr size_t kDeviceVertexSize = 44;

struct Triangle {
    uint16_t v[3];
};
static_assert(sizeof(Triangle) == 6);

// The change counters of a mesh geometry, which its surfaces bump.
struct MeshVersions {
    int brush = 0;     // surface brushes changed or surfaces added
    int geometry = 0;  // positions, vertex or triangle counts changed
};

class Surface {
public:
    Surface(MeshVersions* versions, const Brush& brush);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    const Brush& brush() const { return brush_; }
    // PaintSurface: the surface shares the brush's record.
    void paint(const Brush& brush);

    // A new vertex: normal 0, white, both coordinate sets (u, v), not skinned.
    // Returns its index.
    int addVertex(float x, float y, float z, float u, float v);
    int addVertex(const Vertex& vertex);
    // Returns the new triangle's index; the indices are not checked.
    int addTriangle(int v0, int v1, int v2);

    int countVertices() const { return static_cast<int>(vertices_.size()); }
    int countTriangles() const { return static_cast<int>(triangles_.size()); }
    // Indices are the caller's to check.
    const Vertex& vertex(int index) const { return vertices_[static_cast<size_t>(index)]; }
    const Triangle& triangle(int index) const { return triangles_[static_cast<size_t>(index)]; }
    int triangleVertex(int triangle, int corner) const { return triangles_[static_cast<size_t>(triangle)].v[corner]; }
    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<Triangle>& triangles() const { return triangles_; }

    void setCoords(int index, float x, float y, float z);
    void setNormal(int index, float nx, float ny, float nz);
    // Red, green and blue 0..255 and alpha 0..1, each clamped, packed as ARGB.
    void setColor(int index, float red, float green, float blue, float alpha);
    void setTexCoords(int index, float u, float v, int set);
    // Colour bytes of a vertex; alpha as byte / 255.
    int red(int index) const { return (vertex(index).argb >> 16) & 255; }
    int green(int index) const { return (vertex(index).argb >> 8) & 255; }
    int blue(int index) const { return vertex(index).argb & 255; }
    float alpha(int index) const { return static_cast<float>(vertex(index).argb >> 24) / 255.0f; }

    // Whole-vertex edits for the geometry algorithms and loaders. `edit` marks
    // the vertex for upload; `editPosition` also bumps the geometry version.
    Vertex& edit(int index);
    Vertex& editPosition(int index);
    Triangle& editTriangle(int index);
    // Every vertex and triangle needs uploading again (whole-mesh edits).
    void touchAll();

    // ClearSurface.
    void clear(bool vertices, bool triangles);

    MeshVersions* versions() const { return versions_; }

    // Device side, managed by the renderer: the vertex and index buffer (absent
    // until first drawn), its capacities and the first vertex and triangle that
    // it does not hold yet.
    gxMesh* deviceMesh = nullptr;
    int deviceVertexCapacity = 0;
    int deviceTriangleCapacity = 0;
    int firstNewVertex = 0;
    int firstNewTriangle = 0;
    // Set by the renderer: frees a device mesh when its surface goes.
    static inline void (*freeDeviceMesh)(gxMesh*) = nullptr;

private:
    void touchVertex(int index) {
        if (index < firstNewVertex) firstNewVertex = index;
    }

    Brush brush_;
    std::vector<Vertex> vertices_;
    std::vector<Triangle> triangles_;
    MeshVersions* versions_;
};

}  // namespace vantor
