// The data of the collision benchmark, shared by both sides so they work on the
// same numbers: a hilly ground mesh of square cells (two triangles each), the
// movers that walk over it and the moves asked of them each update, and the
// pick rays aimed at it.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

namespace bench3d {

// Seconds each side measures for, after its warm-up.
constexpr double kCollideSeconds = 3;

struct Point {
    float x, y, z;
};

// The ground's height at (x, z): rolling hills a few units high.
inline float groundHeight(float x, float z) {
    return 3.0f * std::sin(x * 0.11f) * std::cos(z * 0.09f) + 1.5f * std::sin(x * 0.031f + z * 0.047f);
}

// A ground of cols x rows cells of `cell` units, centred on the origin: the
// vertices row by row ((cols + 1) per row) and three indices per triangle,
// each facing up: (b − a) × (c − a) points to +y.
struct Ground {
    int cols, rows;
    float cell;
    std::vector<Point> vertices;
    std::vector<uint32_t> indices;

    Ground(int c, int r, float size) : cols(c), rows(r), cell(size) {
        for (int j = 0; j <= rows; ++j)
            for (int i = 0; i <= cols; ++i) {
                float x = (static_cast<float>(i) - cols * 0.5f) * cell;
                float z = (static_cast<float>(j) - rows * 0.5f) * cell;
                vertices.push_back({x, groundHeight(x, z), z});
            }
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < cols; ++i) {
                uint32_t a = j * (cols + 1) + i, b = a + 1, c = a + cols + 1, d = c + 1;
                // a, b, c, d at (x, z), (x + 1, z), (x, z + 1), (x + 1, z + 1):
                // (c − a) × (d − a) and (d − a) × (b − a) both point up.
                indices.insert(indices.end(), {a, c, d, a, d, b});
            }
    }
    int triangles() const { return static_cast<int>(indices.size() / 3); }
    float halfWidth() const { return cols * cell * 0.5f; }
    float halfDepth() const { return rows * cell * 0.5f; }
};

// A small deterministic generator, so both programs draw the same numbers.
struct Random {
    uint32_t state;
    explicit Random(uint32_t seed) : state(seed) {}
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Uniform in [lo, hi).
    float range(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(next() >> 8) / 16777216.0f; }
};

// ---- UpdateWorld: ellipsoids walking over the 20000-triangle ground ----

constexpr int kWalkCols = 100, kWalkRows = 100;  // 20000 triangles
constexpr float kWalkCell = 2;
constexpr int kMovers = 200;
constexpr float kMoverRadiusX = 1, kMoverRadiusY = 1.5f;

inline Ground walkGround() { return Ground(kWalkCols, kWalkRows, kWalkCell); }

// Mover i starts a few units above the ground somewhere within its middle.
inline std::vector<Point> moverStarts(const Ground& g) {
    Random r(12345);
    std::vector<Point> out;
    for (int i = 0; i < kMovers; ++i) {
        float x = r.range(-g.halfWidth() * 0.6f, g.halfWidth() * 0.6f);
        float z = r.range(-g.halfDepth() * 0.6f, g.halfDepth() * 0.6f);
        out.push_back({x, groundHeight(x, z) + 4, z});
    }
    return out;
}

// The move asked of mover i in update `frame` from where it stands at (x, z):
// half a unit forward along a heading that turns slowly, so each walks a
// circle some 33 units across, and a unit down, which the ground takes back.
// The slopes push the circles about; a mover that strays more than 80 units
// from the middle heads back to it, so none walks off the ground.
inline Point moverStep(int i, int frame, float x, float z) {
    float d = std::sqrt(x * x + z * z);
    if (d > 80) return {-0.5f * x / d, -1.0f, -0.5f * z / d};
    float heading = static_cast<float>(i) * 2.39996f + static_cast<float>(frame) * 0.03f;
    return {0.5f * std::cos(heading), -1.0f, 0.5f * std::sin(heading)};
}

// ---- LinePick: rays against the 100000-triangle ground ----

constexpr int kPickCols = 250, kPickRows = 200;  // 100000 triangles
constexpr float kPickCell = 2;
constexpr int kRays = 4096;

inline Ground pickGround() { return Ground(kPickCols, kPickRows, kPickCell); }

struct Ray {
    Point from, along;  // the segment from .. from + along
};

// Rays from 20 to 50 units over the ground, each aimed at a ground point up to
// 40 units off horizontally and running on half as far again, as picks under
// a mouse pointer from a camera looking down on the ground would be.
inline std::vector<Ray> pickRays(const Ground& g) {
    Random r(777);
    std::vector<Ray> out;
    for (int i = 0; i < kRays; ++i) {
        float x = r.range(-g.halfWidth() * 0.8f, g.halfWidth() * 0.8f);
        float z = r.range(-g.halfDepth() * 0.8f, g.halfDepth() * 0.8f);
        float tx = x + r.range(-40, 40), tz = z + r.range(-40, 40);
        Point from{x, groundHeight(x, z) + r.range(20, 50), z};
        Point to{tx, groundHeight(tx, tz), tz};
        out.push_back({from, {(to.x - from.x) * 1.5f, (to.y - from.y) * 1.5f, (to.z - from.z) * 1.5f}});
    }
    return out;
}

}  // namespace bench3d
