// The built-in primitives: cube, sphere, cylinder and cone. Vertex order,
// texture coordinates, normals and triangle order are fixed, because programs
// address primitive vertices by index.
#include <cmath>

#include "engine3d/mesh_geometry.h"

namespace vantor {

namespace {

constexpr float kTwoPi = 2 * kPi;

// A white, unskinned vertex with the same (u, v) in both coordinate sets.
Vertex makeVertex(float x, float y, float z, float nx, float ny, float nz, float u, float v) {
    Vertex out{};
    out.x = x, out.y = y, out.z = z;
    out.nx = nx, out.ny = ny, out.nz = nz;
    out.argb = 0xffffffff;
    out.coords[0][0] = out.coords[1][0] = u;
    out.coords[0][1] = out.coords[1][1] = v;
    out.bones[0] = out.bones[1] = out.bones[2] = out.bones[3] = 255;
    return out;
}

// Angle of column c of a circle of n columns; the seam column n is column 0 again.
float columnAngle(int c, int n) { return static_cast<float>(c % n) * kTwoPi / static_cast<float>(n); }

// Used for texture coordinates, so the seam column j = n gets u = 1 while columnAngle puts it back
// at column 0's position.
float fraction(int a, int b) { return static_cast<float>(a) / static_cast<float>(b); }

}  // namespace

// Builds one surface of 24 vertices and 12 triangles, four vertices per face so that each face
// carries its own normal and texture corners, with face f using vertices 4f to 4f+3; for example
// face 0 takes corners 2, 3, 1, 0, which are (-1, 1, -1), (1, 1, -1), (1, -1, -1) and (-1, -1,
// -1), all with normal (0, 0, -1).
MeshGeometry* MeshGeometry::createCube() {
    // Corner bit 1 selects x = +1, bit 2 y = +1, bit 4 z = +1.
    static const int kFaceCorners[6][4] = {{2, 3, 1, 0}, {3, 7, 5, 1}, {7, 6, 4, 5},
                                           {6, 2, 0, 4}, {6, 7, 3, 2}, {0, 1, 5, 4}};
    static const float kFaceNormals[6][3] = {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    static const float kCornerUV[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    MeshGeometry* g = new MeshGeometry;
    Surface* s = g->createSurface();
    for (int f = 0; f < 6; ++f) {
        const float* n = kFaceNormals[f];
        for (int k = 0; k < 4; ++k) {
            int c = kFaceCorners[f][k];
            s->addVertex(makeVertex(c & 1 ? 1.0f : -1.0f, c & 2 ? 1.0f : -1.0f, c & 4 ? 1.0f : -1.0f, n[0], n[1], n[2],
                                    kCornerUV[k][0], kCornerUV[k][1]));
        }
        // Both triangles fan from the face's first corner: face-local (0, 1, 2) and (0, 2, 3).
        s->addTriangle(4 * f, 4 * f + 1, 4 * f + 2);
        s->addTriangle(4 * f, 4 * f + 2, 4 * f + 3);
    }
    return g;
}

// Builds n north-pole vertices, then rings - 1 rows of n + 1 vertices, then n south-pole vertices;
// for segments 2, n is 4, the pole vertices are 0 to 3, the single row is 4 to 8, south is 9, and
// there are 8 triangles.
MeshGeometry* MeshGeometry::createSphere(int segments) {
    const int rings = segments, n = 2 * segments;
    MeshGeometry* g = new MeshGeometry;
    Surface* s = g->createSurface();
    // Each pole is a row of n vertices, one per column, so every column's
    // triangle gets its own texture coordinate at the pole.
    for (int i = 0; i < n; ++i) s->addVertex(makeVertex(0, 1, 0, 0, 1, 0, (static_cast<float>(i) + 0.5f) / n, 0));
    for (int h = 1; h < rings; ++h) {
        // theta runs from 0 at the north pole to pi at the south pole, so y falls from 1 to -1 row
        // by row.
        float theta = static_cast<float>(h) * kPi / static_cast<float>(rings);
        float ringRadius = std::sin(theta), y = std::cos(theta);
        for (int j = 0; j <= n; ++j) {
            float phi = columnAngle(j, n);
            // Column 0 lies at +z; on this unit sphere the normal is the position itself.
            float x = -ringRadius * std::sin(phi), z = ringRadius * std::cos(phi);
            s->addVertex(makeVertex(x, y, z, x, y, z, fraction(j, n), fraction(h, rings)));
        }
    }
    const int south = s->countVertices();
    for (int i = 0; i < n; ++i) s->addVertex(makeVertex(0, -1, 0, 0, -1, 0, (static_cast<float>(i) + 0.5f) / n, 1));

    // Index of column j in row h: the n pole vertices come first, then n + 1 per earlier row; for
    // n = 4, ring(1, 0) is 4 and ring(2, 0) is 9.
    auto ring = [n](int h, int j) { return n + (h - 1) * (n + 1) + j; };
    for (int i = 0; i < n; ++i) s->addTriangle(i, ring(1, i + 1), ring(1, i));
    // h stops at rings - 2 so that h + 1 is still a row and not the south pole.
    for (int h = 1; h <= rings - 2; ++h) {
        for (int j = 0; j < n; ++j) {
            s->addTriangle(ring(h, j), ring(h, j + 1), ring(h + 1, j + 1));
            s->addTriangle(ring(h, j), ring(h + 1, j + 1), ring(h + 1, j));
        }
    }
    for (int i = 0; i < n; ++i) s->addTriangle(ring(rings - 1, i), ring(rings - 1, i + 1), south + i);
    return g;
}

// Side vertices come in pairs per column, the top one at 2c and the bottom one at 2c + 1, with
// segments + 1 columns so that the seam gets u = 1.
MeshGeometry* MeshGeometry::createCylinder(int segments, bool solid) {
    MeshGeometry* g = new MeshGeometry;
    Surface* side = g->createSurface();
    for (int c = 0; c <= segments; ++c) {
        float phi = columnAngle(c, segments);
        float x = -std::sin(phi), z = std::cos(phi), u = fraction(c, segments);
        side->addVertex(makeVertex(x, 1, z, x, 0, z, u, 0));
        side->addVertex(makeVertex(x, -1, z, x, 0, z, u, 1));
    }
    for (int i = 0; i < segments; ++i) {
        // The quad between columns i and i + 1 is split along top i to bottom i + 1.
        side->addTriangle(2 * i, 2 * i + 2, 2 * i + 3);
        side->addTriangle(2 * i, 2 * i + 3, 2 * i + 1);
    }
    if (!solid) return g;

    // As a surface of its own, the caps keep their normals apart from the side's at the shared rim
    // positions when updateNormals runs.
    Surface* caps = g->createSurface(&side->brush());
    for (int c = 0; c < segments; ++c) {
        float phi = columnAngle(c, segments);
        float x = -std::sin(phi), z = std::cos(phi);
        // Planar mapping: x and z from -1..1 become 0..1.
        float u = (x + 1) / 2, v = (z + 1) / 2;
        caps->addVertex(makeVertex(x, 1, z, 0, 1, 0, u, v));
        caps->addVertex(makeVertex(x, -1, z, 0, -1, 0, u, v));
    }
    // Each cap is a fan from column 0 with segments - 2 triangles. The bottom cap's corners run in
    // the reverse order, so it faces the other way.
    for (int i = 2; i < segments; ++i) {
        caps->addTriangle(0, 2 * i, 2 * i - 2);
        caps->addTriangle(1, 2 * i - 1, 2 * i + 1);
    }
    return g;
}

// Apex vertices take indices 0 to segments - 1. The segments + 1 rim vertices follow from index
// segments, so side triangle i joins apex i to rim columns i + 1 and i.
MeshGeometry* MeshGeometry::createCone(int segments, bool solid) {
    MeshGeometry* g = new MeshGeometry;
    Surface* side = g->createSurface();
    // One apex vertex per column, like the sphere's poles.
    for (int i = 0; i < segments; ++i)
        side->addVertex(makeVertex(0, 1, 0, 0, 1, 0, (static_cast<float>(i) + 0.5f) / segments, 0));
    for (int c = 0; c <= segments; ++c) {
        float phi = columnAngle(c, segments);
        float x = -std::sin(phi), z = std::cos(phi);
        side->addVertex(makeVertex(x, -1, z, x, 0, z, fraction(c, segments), 1));
    }
    for (int i = 0; i < segments; ++i) side->addTriangle(i, segments + i + 1, segments + i);
    if (!solid) return g;

    Surface* base = g->createSurface(&side->brush());
    for (int c = 0; c < segments; ++c) {
        float phi = columnAngle(c, segments);
        float x = -std::sin(phi), z = std::cos(phi);
        // The base keeps the side's horizontal normals.
        base->addVertex(makeVertex(x, -1, z, x, 0, z, (x + 1) / 2, (z + 1) / 2));
    }
    // A fan from base vertex 0 with segments - 2 triangles, without a seam column.
    for (int i = 2; i < segments; ++i) base->addTriangle(0, i - 1, i);
    return g;
}

}  // namespace vantor
