// Curved patches: a grid of quadratic Bezier pieces refined by splitting each
// piece at its middle, first along the control rows and then along every
// column of the refined rows.
#include <vector>

#include "engine3d/bsp.h"

namespace vantor {

namespace {

BSPVertex midpoint(const BSPVertex& a, const BSPVertex& b) {
    BSPVertex m;
    m.position = (a.position + b.position) * 0.5f;
    m.normal = (a.normal + b.normal) * 0.5f;
    m.u = (a.u + b.u) * 0.5f;
    m.v = (a.v + b.v) * 0.5f;
    m.lu = (a.lu + b.lu) * 0.5f;
    m.lv = (a.lv + b.lv) * 0.5f;
    for (int c = 0; c < 4; ++c) m.color[c] = static_cast<uint8_t>((a.color[c] + b.color[c] + 1) / 2);
    return m;
}

// The piece on grid positions first, first + stride·span/2, first + stride·span
// (end points on the curve, the middle one its control point) split at its
// middle until every piece spans two grid steps.
void split(std::vector<BSPVertex>& grid, int first, int span, int stride) {
    if (span <= 2) return;
    const int half = span / 2, quarter = span / 4;
    BSPVertex& a = grid[first];
    BSPVertex& b = grid[first + half * stride];
    BSPVertex& c = grid[first + span * stride];
    const BSPVertex ab = midpoint(a, b), bc = midpoint(b, c);
    b = midpoint(ab, bc);
    grid[first + quarter * stride] = ab;
    grid[first + (half + quarter) * stride] = bc;
    split(grid, first, half, stride);
    split(grid, first + half * stride, half, stride);
}

}  // namespace

int tessellatePatch(const BSPVertex* control, int width, int height, int level, std::vector<BSPVertex>& grid,
                    std::vector<int>& triangles) {
    const int step = 1 << level;
    const int w = (width - 1) * step + 1, h = (height - 1) * step + 1;
    grid.assign(static_cast<size_t>(w) * h, BSPVertex{});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) grid[static_cast<size_t>(y * step) * w + x * step] = control[y * width + x];
    // Along the control rows, each piece of three control points in turn.
    for (int y = 0; y < h; y += step)
        for (int x = 0; x + 1 < w; x += 2 * step) split(grid, y * w + x, 2 * step, 1);
    // Then every column, from the rows refined above.
    for (int x = 0; x < w; ++x)
        for (int y = 0; y + 1 < h; y += 2 * step) split(grid, y * w + x, 2 * step, w);
    triangles.clear();
    triangles.reserve(static_cast<size_t>(w - 1) * (h - 1) * 6);
    for (int y = 0; y + 1 < h; ++y) {
        for (int x = 0; x + 1 < w; ++x) {
            const int i = y * w + x;
            triangles.insert(triangles.end(), {i, i + w, i + 1, i + w + 1, i + 1, i + w});
        }
    }
    return w;
}

}  // namespace vantor
