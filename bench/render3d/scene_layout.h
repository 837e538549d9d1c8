// The scenes of the 3D benchmark, shared by both sides so they draw the same:
// a grid of cubes in front of a camera at the origin looking along +z, or one
// large mesh of small quads; one 64x64 checker texture.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

namespace bench3d {

constexpr int kSeconds = 3;
// The flown scenes time a fixed flight instead, so both sides draw the same
// views: the terrain one full circle (0.6 degrees a frame), the level every
// point of its camera path once.
constexpr int kTerrainFrames = 600;
constexpr int kMeshTriangles = 100000;
// The camera's vertical field of view for a zoom of 1 at 4:3 (the horizontal
// one is 90 degrees).
inline const float kFieldOfViewY = 2.0f * std::atan(0.75f);

inline uint32_t texel(unsigned x, unsigned y) { return ((x / 8 + y / 8) & 1) ? 0xFFE0C040u : 0xFF4060C0u; }

// Cube i of n: a square grid at distance 60, spread so the whole grid fits
// the view.
inline void cubePosition(int i, int n, float& x, float& y, float& z) {
    int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    float spacing = 90.0f / static_cast<float>(side);
    x = (static_cast<float>(i % side) - (side - 1) * 0.5f) * spacing;
    y = (static_cast<float>(i / side) - (side - 1) * 0.5f) * spacing * 0.75f;
    z = 60;
}

struct Vertex {
    float x, y, z, u, v;
};
struct Chunk {
    std::vector<Vertex> vertices;
    std::vector<unsigned short> indices;  // counted from the chunk's first vertex
};

// The mesh: a 250 x 200 grid of quads (two triangles each) facing the camera
// at distance 50, cut into chunks of whole rows of at most 65536 vertices.
template <class F>
void forEachMeshChunk(F f) {
    const int cols = 250, rows = kMeshTriangles / 2 / cols;
    const float w = 80, h = 60;
    const int rowsPerChunk = 65536 / ((cols + 1) * 2);
    for (int r0 = 0; r0 < rows; r0 += rowsPerChunk) {
        Chunk c;
        int r1 = std::min(rows, r0 + rowsPerChunk);
        for (int r = r0; r < r1; ++r) {
            float y0 = h / 2 - h * r / rows, y1 = h / 2 - h * (r + 1) / rows;
            int base = static_cast<int>(c.vertices.size());
            for (int i = 0; i <= cols; ++i) {
                float x = -w / 2 + w * i / cols, u = static_cast<float>(i) / 8;
                c.vertices.push_back({x, y0, 50, u, static_cast<float>(r) / 8});
                c.vertices.push_back({x, y1, 50, u, static_cast<float>(r + 1) / 8});
            }
            for (int i = 0; i < cols; ++i) {
                unsigned short a = static_cast<unsigned short>(base + i * 2), b = a + 1, cc = a + 2, d = a + 3;
                // Clockwise as seen from the camera: top-left, top-right, bottom-right.
                c.indices.insert(c.indices.end(), {a, cc, d, a, d, b});
            }
        }
        f(c);
    }
}

}  // namespace bench3d
