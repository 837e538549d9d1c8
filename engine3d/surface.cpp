// Surface edits: every one lowers the first-not-uploaded index it touches;
// position and count changes also bump the geometry version.
#include "engine3d/surface.h"

#include <algorithm>

namespace vantor {

namespace {

// Float to colour byte: clamped to 0..255, then truncated like every colour
// packing of the engine (alpha 0.5 stores 127).
uint32_t colorByte(float value) {
    // 300 gives 255, 12.7 gives 12, and -3 gives 0.
    if (!(value > 0)) return 0;  // NaN too
    return value >= 255 ? 255u : static_cast<uint32_t>(value);
}

}  // namespace

// `versions` is stored as given; the destructor never deletes it, so it must outlive the surface.
Surface::Surface(MeshVersions* versions, const Brush& brush) : brush_(brush), versions_(versions) {}

Surface::~Surface() {
    // Without an installed `freeDeviceMesh`, the device mesh is left as it is.
    if (deviceMesh && freeDeviceMesh) freeDeviceMesh(deviceMesh);
}

// Only the brush counter moves. The upload marks are untouched, because vertex data has not
// changed.
void Surface::paint(const Brush& brush) {
    brush_ = brush;
    ++versions_->brush;
}

int Surface::addVertex(float x, float y, float z, float u, float v) {
    // `{}` zeroes the normal and the weights before the chosen fields are set.
    Vertex n{};
    n.x = x, n.y = y, n.z = z;
    n.argb = 0xffffffff;
    n.coords[0][0] = n.coords[1][0] = u;
    n.coords[0][1] = n.coords[1][1] = v;
    n.bones[0] = n.bones[1] = n.bones[2] = n.bones[3] = 255;
    return addVertex(n);
}

int Surface::addVertex(const Vertex& vertex) {
    vertices_.push_back(vertex);
    // The new vertex sits at the old count. Only the geometry version changes here;
    // `firstNewVertex` is not lowered.
    ++versions_->geometry;
    return countVertices() - 1;
}

int Surface::addTriangle(int v0, int v1, int v2) {
    // Indices are truncated to 16 bits: 65536 stores 0.
    triangles_.push_back({{static_cast<uint16_t>(v0), static_cast<uint16_t>(v1), static_cast<uint16_t>(v2)}});
    ++versions_->geometry;
    return countTriangles() - 1;
}

Vertex& Surface::edit(int index) {
    // Lowers the upload mark without bumping the geometry version, for edits that leave positions
    // alone.
    touchVertex(index);
    return vertices_[static_cast<size_t>(index)];
}

Vertex& Surface::editPosition(int index) {
    ++versions_->geometry;
    return edit(index);
}

Triangle& Surface::editTriangle(int index) {
    if (index < firstNewTriangle) firstNewTriangle = index;
    ++versions_->geometry;
    return triangles_[static_cast<size_t>(index)];
}

void Surface::touchAll() { firstNewVertex = firstNewTriangle = 0; }

void Surface::setCoords(int index, float x, float y, float z) {
    Vertex& v = editPosition(index);
    v.x = x, v.y = y, v.z = z;
}

void Surface::setNormal(int index, float nx, float ny, float nz) {
    Vertex& v = edit(index);
    v.nx = nx, v.ny = ny, v.nz = nz;
}

void Surface::setColor(int index, float red, float green, float blue, float alpha) {
    // Alpha is scaled to 0..255 first: 0.5 gives 127.5, packed as 127.
    edit(index).argb = colorByte(alpha * 255) << 24 | colorByte(red) << 16 | colorByte(green) << 8 | colorByte(blue);
}

void Surface::setTexCoords(int index, float u, float v, int set) {
    Vertex& vx = edit(index);
    // `set & 1` maps any set number to 0 or 1: set 2 writes set 0 and set 3 writes set 1.
    vx.coords[set & 1][0] = u;
    vx.coords[set & 1][1] = v;
}

void Surface::clear(bool vertices, bool triangles) {
    if (vertices) vertices_.clear();
    if (triangles) triangles_.clear();
    // Keeps each upload mark within the new count. For example, a mark of 10 becomes 0 once the
    // vertices are cleared.
    firstNewVertex = std::min(firstNewVertex, countVertices());
    firstNewTriangle = std::min(firstNewTriangle, countTriangles());
    ++versions_->geometry;
}

}  // namespace vantor
