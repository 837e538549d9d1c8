// Terrain: a drawable height field over a square grid of 2^n by 2^n cells.
// It owns its height bytes and the node table of its triangle tree (each
// node's variance and maximum height), and its device mesh; every render
// splits a binary triangle tree over the square, most important triangles
// first, within a triangle budget (terrain_tessellation.cpp). Collisions and
// picks descend the same tree, pruned by the node table's boxes.
#pragma once
#include <cstdint>
#include <vector>

#include "engine3d/drawable.h"

namespace vantor {

class gxCanvas;
class gxMesh;

class Terrain : public Drawable {
public:
    // Heights and node table together take 5 bytes per grid point: the largest
    // size is the largest picture the platform loads (8192 x 8192).
    static constexpr int kMaxSize = 8192;
    static constexpr int kDefaultDetail = 2000;

    // A power of two from 1 to kMaxSize.
    static bool validSize(int size);
    // A terrain of size x size cells with every height 0; `size` must be valid.
    explicit Terrain(int size);
    ~Terrain() override;

    // A copy is a plain object (Drawable's clone): the height field is not
    // shared and not copied.
    Terrain* asTerrain() override { return this; }
    // Tessellates for the view and queues the result (terrain_tessellation.cpp).
    void render(const RenderView& view) override;
    // Swept sphere or thin line against the height field placed by `transform`.
    bool collide(const Line& line, float radius, Collision& record, const Transform& transform,
                 int* tested = nullptr) override;

    int size() const { return size_; }
    // The number of nodes of the triangle tree: 2 · size².
    int nodeCount() const { return nodeCount_; }

    // The height byte at grid point (x, z), wrapped by the size: the far row
    // and column repeat the first ones.
    int heightByte(int x, int z) const { return heights_[static_cast<size_t>(z & mask_) * size_ + (x & mask_)]; }
    // TerrainHeight: the byte / 255; 0 outside 0..size on either axis.
    float height(int x, int z) const;
    // ModifyTerrain: stores the low 8 bits of trunc(height · 255) at (x, z) for
    // 0 ≤ x, z ≤ size. With `realtime` the node table is brought up to date at
    // once along the point; otherwise it is rebuilt before it is next needed.
    void modify(int x, int z, float height, bool realtime);
    // Stores a height byte as modify does without realtime (LoadTerrain).
    void setHeightByte(int x, int z, int byte);
    // LoadTerrain's heights: the brightest channel of each pixel of a
    // picture at least the terrain's size, row 0 (the picture's top) at the
    // far edge (z = size - 1).
    void setHeightsFromPicture(gxCanvas& picture);
    // The bilinear height (0..1) at terrain-space x, z, heights wrapped.
    float interpolatedHeight(float x, float z) const;
    // TerrainX/Y/Z: the world point on the surface above or below `world`.
    Vector surfacePoint(const Vector& world);

    // TerrainDetail: the triangle budget and the morph flag.
    void setDetail(int level, bool morph);
    int detail() const { return detail_; }
    bool morph() const { return morph_; }
    // TerrainShading: per-vertex normals from the heights instead of straight up.
    void setShading(bool on) { shading_ = on; }
    bool shading() const { return shading_; }

    // The node table: variance and maximum height of a node, in 1/255 units.
    // Rebuilt first when it is not valid.
    int nodeVariance(int node);
    int nodeMaxHeight(int node);

    // The largest vertex and triangle counts any terrain draw has written since
    // the process started (statistics 1 and 2).
    static int largestVertexCount();
    static int largestTriangleCount();

private:
    struct Corner {
        int x, z;
    };
    // One node's table entry as the build returns it.
    struct Entry {
        int variance, maxHeight;
    };

    // Grows the vertex pool that every terrain's draw shares to `count`.
    static void reserveVertexPool(int count);
    void validateNodes();
    // Builds the entries of node `i` (apex a, left l, right r) and below. With
    // `only`, a node whose triangle does not contain one of the points keeps
    // its stored entry.
    Entry buildNode(int i, Corner a, Corner l, Corner r, const Corner* only, int onlyCount);

    // The collision descent below node `i`.
    struct Query;
    bool collideNode(const Query& q, int i, Corner a, Corner l, Corner r, Collision& record);

    int size_;
    int mask_;
    int nodeCount_;
    std::vector<uint8_t> heights_;
    // Low byte the variance, high byte the maximum height.
    std::vector<uint16_t> nodes_;
    bool nodesValid_ = true;  // all entries 0 match all heights 0

    int detail_ = kDefaultDetail;
    bool morph_ = false;
    bool shading_ = false;

    // The device mesh, made at the first render after the capacities were set
    // and replaced when a tessellation outgrows them.
    gxMesh* mesh_ = nullptr;
    bool meshStale_ = true;
    int meshVertexCapacity_ = kDefaultDetail + 32;
    int meshTriangleCapacity_ = kDefaultDetail + 32;

    friend class TerrainTessellator;
};

}  // namespace vantor
