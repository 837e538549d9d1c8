// Building a MeshTree by halving triangle lists along their box's longest axis,
// and searching it with a swept line brought into the mesh's own space.
#include "engine3d/mesh_tree.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine3d/mesh_geometry.h"

namespace vantor {

namespace {

float component(const Vector& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The longest extent's axis; ties go to y, then z, then x.
int splitAxis(const Box& box) {
    Vector size = box.max - box.min;
    if (size.y >= size.x && size.y >= size.z) return 1;
    if (size.z >= size.x) return 2;
    return 0;
}

// The largest coordinate size of a point, or infinity.
float extent(const Vector& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// The sum of the sizes of row `axis` of m: how far that coordinate of m·v can
// reach for a v no coordinate of which is larger than 1.
float rowSum(const Matrix& m, int axis) {
    return std::fabs(component(m.i, axis)) + std::fabs(component(m.j, axis)) + std::fabs(component(m.k, axis));
}

// Rounding slack, as a share of the coordinates' size. A swept sphere's hit
// point is computed from the root of a quadratic; near a grazing touch its
// distance from what it touches can be off by up to about 2·sqrt(ε) times the
// distance from the line's start, which this share covers with room to spare.
constexpr float kSlack = 4e-3f;

// Which boxes the swept sphere can reach. The line is taken into the mesh's
// space and followed back without end (a hit may lie a little behind the
// start) and forward to a given time; a box grown by the sphere's reach on
// each axis, plus the rounding slack, that no point of that part of the line
// enters holds no triangle the sphere can hit by then. Off (every box met)
// when anything is not a finite number.
class Reach {
public:
    Reach(const Line& line, float radius, const Transform& world, const Transform& toMesh, const Box& root) {
        const Vector o = toMesh * line.o;
        const Vector d = toMesh.m * line.d;
        const float rootSize = std::max(extent(root.min), extent(root.max));
        // Bounds of the coordinates met on either side: the line's ends, and
        // the tree's box in world space.
        float worldRoot = 0;
        for (int a = 0; a < 3; ++a)
            worldRoot = std::max(worldRoot, std::fabs(component(world.t, a)) + rootSize * rowSum(world.m, a));
        const float worldSize = std::max({extent(line.o), extent(line.o + line.d), worldRoot});
        const float meshSize = std::max({extent(o), extent(o + d), rootSize});
        // A world ball of radius r spans at most r times the row sum of the
        // inverse matrix along each mesh axis.
        const float r = radius + kSlack * (1 + worldSize);
        const float oa[3] = {o.x, o.y, o.z}, da[3] = {d.x, d.y, d.z};
        on_ = std::isfinite(worldSize) && std::isfinite(meshSize) && std::isfinite(r);
        for (int a = 0; a < 3; ++a) {
            o_[a] = oa[a];
            grow_[a] = r * rowSum(toMesh.m, a) + kSlack * (1 + meshSize);
            parallel_[a] = da[a] == 0;
            inv_[a] = parallel_[a] ? 0 : 1 / da[a];
            on_ = on_ && std::isfinite(da[a]) && std::isfinite(inv_[a]) && std::isfinite(grow_[a]);
        }
    }

    // Whether a point o + t·d with t <= until lies in the grown box.
    bool meets(const Vector& min, const Vector& max, float until) const {
        if (!on_) return true;
        const float lo[3] = {min.x, min.y, min.z}, hi[3] = {max.x, max.y, max.z};
        float enter = -std::numeric_limits<float>::infinity(), leave = until;
        for (int a = 0; a < 3; ++a) {
            const float l = lo[a] - grow_[a], h = hi[a] + grow_[a];
            if (parallel_[a]) {
                if (o_[a] < l || o_[a] > h) return false;
                continue;
            }
            float t1 = (l - o_[a]) * inv_[a], t2 = (h - o_[a]) * inv_[a];
            if (t1 > t2) std::swap(t1, t2);
            enter = std::max(enter, t1);
            leave = std::min(leave, t2);
            if (enter > leave) return false;
        }
        return true;
    }

private:
    float o_[3], inv_[3], grow_[3];
    bool parallel_[3];
    bool on_;
};

}  // namespace

MeshTree::MeshTree(const MeshGeometry& geometry) {
    for (Surface* s : geometry.surfaces()) {
        int base = static_cast<int>(vertices_.size());
        int count = s->countVertices();
        for (const Vertex& v : s->vertices()) vertices_.push_back({v.x, v.y, v.z});
        for (int i = 0; i < s->countTriangles(); ++i) {
            const Triangle& t = s->triangle(i);
            // Triangle indices are never checked when added; one that names a
            // missing vertex has no place in space and cannot be hit.
            if (t.v[0] >= count || t.v[1] >= count || t.v[2] >= count) continue;
            triangles_.push_back({s, {base + t.v[0], base + t.v[1], base + t.v[2]}, i});
        }
    }
    buildAll();
}

MeshTree::MeshTree(std::vector<Vector> vertices, const std::vector<int>& triangles) : vertices_(std::move(vertices)) {
    const size_t count = vertices_.size();
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        auto valid = [count](int v) { return v >= 0 && static_cast<size_t>(v) < count; };
        if (!valid(a) || !valid(b) || !valid(c)) continue;
        triangles_.push_back({nullptr, {a, b, c}, static_cast<int>(t / 3)});
    }
    buildAll();
}

void MeshTree::buildAll() {
    std::vector<Vector> centroids;
    centroids.reserve(triangles_.size());
    for (const Tri& t : triangles_)
        centroids.push_back((vertices_[t.v[0]] + vertices_[t.v[1]] + vertices_[t.v[2]]) / 3);
    order_.resize(triangles_.size());
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<int>(i);
    build(0, static_cast<int>(order_.size()), centroids);
}

int MeshTree::build(int first, int count, const std::vector<Vector>& centroids) {
    Box box;  // stays a point at the origin only for a mesh without triangles
    if (count > 0) box.min = box.max = vertices_[triangles_[order_[first]].v[0]];
    for (int i = first; i < first + count; ++i)
        for (int v : triangles_[order_[i]].v) box.include(vertices_[v]);
    int self = static_cast<int>(nodes_.size());
    nodes_.push_back({box, -1, -1, first, count});
    if (count <= kLeafSize) return self;
    int axis = splitAxis(box);
    // Stable, so triangles with the same key keep the geometry's order.
    std::stable_sort(order_.begin() + first, order_.begin() + first + count, [&](int a, int b) {
        return component(centroids[a], axis) < component(centroids[b], axis);
    });
    int half = count / 2;
    int left = build(first, half, centroids);
    int right = build(first + half, count - half, centroids);
    nodes_[self].left = left;
    nodes_[self].right = right;
    return self;
}

bool MeshTree::collide(const Line& line, float radius, Collision& record, const Transform& world, int* tested) const {
    // The query box holds the whole swept sphere once taken into mesh space,
    // so no triangle the sphere can touch is skipped, and only the triangles
    // that are tested are placed in world space. The walk goes to every leaf
    // the query box overlaps, in the same order always, so that of hits at
    // the same time the same one is kept; within it, only the leaves and
    // triangles the line itself comes near are swept.
    const Transform toMesh = world.inverse();
    const Box query = transformBox(line.box(radius), toMesh);
    const Reach reach(line, radius, world, toMesh, nodes_[0].box);
    // A sweep not much longer than its sphere is wide has a box hardly larger
    // than what it reaches, so its triangles are not tested one by one.
    const bool eachTriangle = line.d.dot(line.d) > 16 * radius * radius;
    bool hit = false;
    int stack[64];  // the tree halves at every level, so it is far shallower
    int depth = 0;
    stack[depth++] = 0;
    while (depth > 0) {
        const Node& node = nodes_[stack[--depth]];
        if (!node.box.overlaps(query)) continue;
        if (!node.leaf()) {
            stack[depth++] = node.right;
            stack[depth++] = node.left;
            continue;
        }
        if (tested) *tested += node.count;
        if (!reach.meets(node.box.min, node.box.max, record.time)) continue;
        for (int i = node.first; i < node.first + node.count; ++i) {
            const Tri& t = triangles_[order_[i]];
            const Vector& a = vertices_[t.v[0]];
            const Vector& b = vertices_[t.v[1]];
            const Vector& c = vertices_[t.v[2]];
            // The triangle's own box (a triangle with a corner that is not
            // a number is never hit, whatever its box).
            const Vector lo(std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::min({a.z, b.z, c.z}));
            const Vector hi(std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y}), std::max({a.z, b.z, c.z}));
            if (!Box{lo, hi}.overlaps(query) || (eachTriangle && !reach.meets(lo, hi, record.time))) continue;
            if (sweepTriangle(line, radius, world * a, world * b, world * c, record)) {
                record.surface = t.surface;
                record.triangle = t.index;
                hit = true;
            }
        }
    }
    return hit;
}

}  // namespace vantor
