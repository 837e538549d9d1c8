// Building a MeshTree by halving triangle lists along their box's longest axis,
// and searching it with a swept line brought into the mesh's own space.
#include "engine3d/mesh_tree.h"

#include <algorithm>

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
    // that are tested are placed in world space.
    Box query = transformBox(line.box(radius), world.inverse());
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
        for (int i = node.first; i < node.first + node.count; ++i) {
            const Tri& t = triangles_[order_[i]];
            const Vector& a = vertices_[t.v[0]];
            const Vector& b = vertices_[t.v[1]];
            const Vector& c = vertices_[t.v[2]];
            Box own{a, a};
            own.include(b);
            own.include(c);
            if (!own.overlaps(query)) continue;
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
