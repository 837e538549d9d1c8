// MeshTree: the triangles of a mesh geometry gathered surface after surface,
// under a binary tree of boxes, so that a swept line tests only the triangles
// near it. The geometry owns its tree and rebuilds it when its shape changed.
#pragma once
#include <vector>

#include "engine3d/math.h"
#include "engine3d/swept.h"

namespace vantor {

class MeshGeometry;
class Surface;

class MeshTree {
public:
    // A node with more triangles than this is split in two.
    static constexpr int kLeafSize = 16;

    struct Tri {
        Surface* surface;
        int v[3];   // into vertices()
        int index;  // within its surface
    };
    struct Node {
        Box box;  // around the vertices of every triangle below
        int left = -1, right = -1;  // node indices; none for a leaf
        int first = 0, count = 0;   // the node's triangles: order()[first .. first + count)
        bool leaf() const { return left < 0; }
    };

    explicit MeshTree(const MeshGeometry& geometry);
    // A tree over loose triangles (three indices into `vertices` each) that
    // belong to no surface; a triangle naming a missing vertex is left out.
    MeshTree(std::vector<Vector> vertices, const std::vector<int>& triangles);

    // Tests the line against every triangle near it, each placed in world space
    // by `world`. A hit also stores its triangle's surface and index. Every
    // triangle of a leaf whose box meets the line's box is added to *tested,
    // the count the world's statistics report, though only those the swept
    // sphere can reach are swept.
    bool collide(const Line& line, float radius, Collision& record, const Transform& world,
                 int* tested = nullptr) const;

    const std::vector<Vector>& vertices() const { return vertices_; }
    const std::vector<Tri>& triangles() const { return triangles_; }
    // The root first. A mesh without triangles has one leaf with none.
    const std::vector<Node>& nodes() const { return nodes_; }
    // Triangle indices ordered so that each node's triangles are adjacent.
    const std::vector<int>& order() const { return order_; }

private:
    // Builds the nodes over every triangle gathered.
    void buildAll();
    int build(int first, int count, const std::vector<Vector>& centroids);

    std::vector<Vector> vertices_;
    std::vector<Tri> triangles_;
    std::vector<Node> nodes_;
    std::vector<int> order_;
};

}  // namespace vantor
