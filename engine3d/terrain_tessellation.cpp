// The terrain's render operation: each draw splits a binary tree of right
// triangles over the square, highest priority (variance over distance) first,
// until the triangle budget is spent. A split also splits the triangle across
// its hypotenuse, first forcing coarser neighbours to split, so the mesh has
// no cracks. Triangles the frustum cannot see are dropped before anything
// below them is made. The vertex pool and the triangle records are shared by
// every terrain and reused from draw to draw.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "engine3d/frustum.h"
#include "engine3d/surface.h"
#include "engine3d/terrain.h"
#include "engine3d/world.h"
#include "gx/device3d.h"

namespace vantor {

namespace {

struct TerrainVertex {
    uint16_t gx, gz;  // grid coordinates
    float x, y, z;    // terrain space: grid units across, height 0..1 up
    float morphStart;  // the mean height of the hypotenuse the vertex split
};

// Flags of a triangle: the frustum planes it is not yet known to be inside
// (one bit per plane, in the frustum's plane order), and final: drawn as it
// is, never queued.
constexpr uint16_t kAllPlanes = 63;
constexpr uint16_t kFinal = 0x80;

struct TerrainTri {
    int node;  // 0 once split
    uint16_t flags;
    // Vertex indices: the right-angle corner and the hypotenuse's ends. Whole
    // ints, as a large budget can make more vertices than 16 bits number
    // (a draw that large has no device mesh and shows nothing).
    int apex, left, right;
    // Across the apex–right leg, across the apex–left leg, across the
    // hypotenuse.
    TerrainTri *leftN, *rightN, *baseN;
    TerrainTri* nextFree;
};

// A queued triangle under its sort key: the priority's bits above (a float
// that is above 0 orders as its bits do), the queue order inverted below, so
// that of equal priorities the one queued first leaves first and refinement
// does not depend on the heap's layout. Comparing keys reads no record.
struct Queued {
    uint64_t key;
    TerrainTri* tri;
};

// The split queue: a max-heap with four children a node (children of i at
// 4i + 1 .. 4i + 4), half as deep as a binary one, whose siblings lie side
// by side. Keys are unique, so the order of leaving is the keys' order
// whatever the layout.
class SplitQueue {
public:
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }
    const Queued* begin() const { return items_.data(); }
    const Queued* end() const { return items_.data() + items_.size(); }

    void push(const Queued& q) {
        size_t i = items_.size();
        items_.push_back(q);
        while (i > 0) {
            const size_t parent = (i - 1) / 4;
            if (items_[parent].key > q.key) break;
            items_[i] = items_[parent];
            i = parent;
        }
        items_[i] = q;
    }

    TerrainTri* pop() {
        TerrainTri* top = items_[0].tri;
        const Queued last = items_.back();
        items_.pop_back();
        const size_t n = items_.size();
        if (n == 0) return top;
        // The hole left at the top moves down past every larger child.
        size_t i = 0;
        for (;;) {
            const size_t first = 4 * i + 1;
            if (first >= n) break;
            const size_t stop = std::min(first + 4, n);
            size_t best = first;
            uint64_t bestKey = items_[first].key;
            for (size_t c = first + 1; c < stop; ++c) {
                const uint64_t k = items_[c].key;
                const bool larger = k > bestKey;
                bestKey = larger ? k : bestKey;
                best = larger ? c : best;
            }
            if (bestKey < last.key) break;
            items_[i] = items_[best];
            i = best;
        }
        items_[i] = last;
        return top;
    }

private:
    std::vector<Queued> items_;
};

// Records come from blocks of 64 and go back to a free list, never to the
// heap: a warm draw allocates nothing.
class TriPool {
public:
    TerrainTri* take() {
        if (!free_) {
            blocks_.push_back(std::make_unique<TerrainTri[]>(kBlock));
            TerrainTri* block = blocks_.back().get();
            for (int i = 0; i < kBlock; ++i) block[i].nextFree = i + 1 < kBlock ? &block[i + 1] : nullptr;
            free_ = block;
        }
        TerrainTri* t = free_;
        free_ = t->nextFree;
        return t;
    }
    void give(TerrainTri* t) {
        t->nextFree = free_;
        free_ = t;
    }

private:
    static constexpr int kBlock = 64;
    std::vector<std::unique_ptr<TerrainTri[]>> blocks_;
    TerrainTri* free_ = nullptr;
};

// What every terrain's draw shares.
struct Shared {
    std::vector<TerrainVertex> pool;
    int vertexCount = 0;
    TriPool tris;
    SplitQueue queue;
    std::vector<TerrainTri*> output;
    // The output's order of writing: nearest first, ties in output order.
    // Distances are never negative nor not a number, so their bits order as
    // they do; a stable radix sort of the bits keeps ties in output order.
    struct Near {
        uint32_t distanceBits;
        int index;
    };
    std::vector<Near> nearFirst, nearScratch;
    int largestVertices = 0, largestTriangles = 0;
};

Shared& shared() {
    static Shared s;
    return s;
}

}  // namespace

void Terrain::reserveVertexPool(int count) {
    // The pool only grows. Beyond what a device mesh can index it is grown on
    // demand instead: a budget that large draws nothing anyway.
    std::vector<TerrainVertex>& pool = shared().pool;
    if (count <= 0) return;
    const size_t want = static_cast<size_t>(std::min(count, 65536 + 32));
    if (pool.size() < want) pool.resize(want);
}

int Terrain::largestVertexCount() { return shared().largestVertices; }
int Terrain::largestTriangleCount() { return shared().largestTriangles; }

// One draw of one terrain for one view.
class TerrainTessellator {
public:
    TerrainTessellator(Terrain& terrain, const Frustum& frustum)
        : t_(terrain), s_(shared()), frustum_(frustum), eye_(frustum.points[Frustum::Eye]) {}

    // Resets the pool to the four corners, makes and evaluates the roots and
    // splits until the queue is empty or the budget is spent.
    void refine() {
        s_.vertexCount = 0;
        s_.queue.clear();
        s_.output.clear();
        counter_ = 0;
        const int n = t_.size_;
        const int c0 = addVertex(0, 0, -1), c1 = addVertex(n, 0, -1), c2 = addVertex(n, n, -1),
                  c3 = addVertex(0, n, -1);
        TerrainTri* a = make(2, kAllPlanes, c1, c2, c0);
        TerrainTri* b = make(3, kAllPlanes, c3, c0, c2);
        a->baseN = b;
        b->baseN = a;
        evaluate(a);
        evaluate(b);
        while (!s_.queue.empty() && counter_ < t_.detail_) {
            TerrainTri* top = pop();
            if (top->node != 0) split(top);
            s_.tris.give(top);
        }
    }

    // Gives every record back without drawing.
    void discardAll() {
        for (const Queued& q : s_.queue) s_.tris.give(q.tri);
        for (TerrainTri* tri : s_.output) s_.tris.give(tri);
        s_.queue.clear();
        s_.output.clear();
    }

    int counter() const { return counter_; }

    // Moves what is still queued to the output; returns how many were moved.
    int flushQueue() {
        int moved = 0;
        for (const Queued& q : s_.queue) {
            TerrainTri* tri = q.tri;
            if (tri->node != 0) {
                s_.output.push_back(tri);
                ++moved;
            } else {
                s_.tris.give(tri);
            }
        }
        s_.queue.clear();
        return moved;
    }

    // Pulls the last `count` vertices made towards the mean of the ends of the
    // hypotenuse each split, the newest the most: the splits the budget only
    // just allowed blend in rather than pop.
    void morph(int count) {
        count = std::min(count, s_.vertexCount);
        if (count <= 0) return;
        const int first = s_.vertexCount - count;
        for (int k = 0; k < count; ++k) {
            TerrainVertex& v = s_.pool[static_cast<size_t>(first + k)];
            const float f = static_cast<float>(k) / static_cast<float>(count);
            v.y = v.y + f * (v.morphStart - v.y);
        }
    }

    // Writes the vertices and the output triangles into the locked mesh and
    // gives every output record back; returns the triangles written.
    int write(gxMesh* mesh) {
        gxVertex* dv = mesh->vertices();
        const float size = static_cast<float>(t_.size_);
        for (int i = 0; i < s_.vertexCount; ++i) {
            const TerrainVertex& v = s_.pool[static_cast<size_t>(i)];
            gxVertex& d = dv[i];
            d.x = v.x;
            d.y = v.y;
            d.z = v.z;
            Vector n(0, 1, 0);
            if (t_.shading_) n = shadedNormal(v.gx, v.gz);
            d.nx = n.x;
            d.ny = n.y;
            d.nz = n.z;
            d.argb = 0xFFFFFFFF;
            d.u0 = d.u1 = v.x;
            d.v0 = d.v1 = size - v.z;
        }
        uint16_t* di = mesh->indices();
        // Nearest first (by the centre across the grid), so that the depth
        // test turns away what hills hide before it is shaded.
        s_.nearFirst.clear();
        for (size_t i = 0; i < s_.output.size(); ++i) {
            const TerrainTri* tri = s_.output[i];
            const TerrainVertex &a = vertex(tri->apex), &l = vertex(tri->left), &r = vertex(tri->right);
            const float dx = (a.x + l.x + r.x) * (1 / 3.0f) - eye_.x, dz = (a.z + l.z + r.z) * (1 / 3.0f) - eye_.z;
            float distance = dx * dx + dz * dz;
            if (!(distance <= std::numeric_limits<float>::max())) distance = std::numeric_limits<float>::max();
            uint32_t bits;
            std::memcpy(&bits, &distance, sizeof bits);
            s_.nearFirst.push_back({bits, static_cast<int>(i)});
        }
        sortNearFirst();
        int written = 0;
        for (const auto& n : s_.nearFirst) {
            TerrainTri* tri = s_.output[static_cast<size_t>(n.index)];
            if (tri->node != 0) {
                // Apex, right, left: clockwise seen from above.
                di[written * 3] = static_cast<uint16_t>(tri->apex);
                di[written * 3 + 1] = static_cast<uint16_t>(tri->right);
                di[written * 3 + 2] = static_cast<uint16_t>(tri->left);
                ++written;
            }
            s_.tris.give(tri);
        }
        s_.output.clear();
        return written;
    }

private:
    // Sorts nearFirst by distance, stably: one counting pass a byte of the
    // key, low byte first, skipping a byte every key shares.
    void sortNearFirst() {
        std::vector<Shared::Near>& items = s_.nearFirst;
        std::vector<Shared::Near>& scratch = s_.nearScratch;
        const size_t n = items.size();
        if (n < 2) return;
        scratch.resize(n);
        uint32_t counts[4][256] = {};
        for (const Shared::Near& e : items)
            for (int b = 0; b < 4; ++b) ++counts[b][(e.distanceBits >> (8 * b)) & 255];
        for (int b = 0; b < 4; ++b) {
            uint32_t* c = counts[b];
            if (c[(items[0].distanceBits >> (8 * b)) & 255] == n) continue;
            uint32_t at = 0;
            for (int k = 0; k < 256; ++k) {
                const uint32_t here = c[k];
                c[k] = at;
                at += here;
            }
            for (const Shared::Near& e : items) scratch[c[(e.distanceBits >> (8 * b)) & 255]++] = e;
            items.swap(scratch);
        }
    }

    float heightAt(int x, int z) const { return static_cast<float>(t_.heightByte(x, z)) / 255.0f; }

    // A new vertex at grid point (x, z) with its true height; the morph start
    // is `start`, or the true height when it is below 0.
    int addVertex(int x, int z, float start) {
        std::vector<TerrainVertex>& pool = s_.pool;
        if (s_.vertexCount == static_cast<int>(pool.size())) pool.resize(pool.size() + pool.size() / 2 + 32);
        const float h = heightAt(x, z);
        pool[static_cast<size_t>(s_.vertexCount)] = {static_cast<uint16_t>(x), static_cast<uint16_t>(z),
                                                     static_cast<float>(x), h, static_cast<float>(z),
                                                     start < 0 ? h : start};
        return s_.vertexCount++;
    }

    TerrainTri* make(int node, uint16_t flags, int apex, int left, int right) {
        TerrainTri* tri = s_.tris.take();
        tri->node = node;
        tri->flags = flags;
        tri->apex = apex;
        tri->left = left;
        tri->right = right;
        tri->leftN = tri->rightN = tri->baseN = nullptr;
        return tri;
    }

    void push(TerrainTri* tri, float priority) {
        uint32_t bits;
        std::memcpy(&bits, &priority, sizeof bits);
        s_.queue.push({static_cast<uint64_t>(bits) << 32 | (0xFFFFFFFFu - queued_++), tri});
    }

    TerrainTri* pop() { return s_.queue.pop(); }

    // Whichever of x's links pointed at `from` points at `to`.
    static void relink(TerrainTri* x, const TerrainTri* from, TerrainTri* to) {
        if (!x) return;
        if (x->leftN == from) x->leftN = to;
        if (x->rightN == from) x->rightN = to;
        if (x->baseN == from) x->baseN = to;
    }

    // Drops a triangle the view cannot see; its neighbours lose their links.
    void discard(TerrainTri* tri) {
        relink(tri->leftN, tri, nullptr);
        relink(tri->rightN, tri, nullptr);
        relink(tri->baseN, tri, nullptr);
        s_.tris.give(tri);
        ++counter_;
    }

    const TerrainVertex& vertex(int index) const { return s_.pool[static_cast<size_t>(index)]; }

    void evaluate(TerrainTri* tri) {
        const int node = tri->node;
        const uint16_t entry = node < t_.nodeCount_ ? t_.nodes_[static_cast<size_t>(node)] : 0;
        const int variance = entry & 255;
        const TerrainVertex* corners[3] = {&vertex(tri->apex), &vertex(tri->left), &vertex(tri->right)};
        if (node < t_.nodeCount_ && variance != 0) {
            // Only a triangle that may still be split is worth the six-point
            // test: the box from the ground to the node's maximum height
            // holds everything below it.
            if (node < t_.nodeCount_ / 2 && (tri->flags & kAllPlanes)) {
                const float top = static_cast<float>(entry >> 8) / 255.0f;
                for (int p = 0; p < Frustum::kPlanes; ++p) {
                    if (!(tri->flags & (1 << p))) continue;
                    const FrustumPlane& plane = frustum_.planes[p];
                    const float up = plane.n.y * top;
                    int inFront = 0;
                    for (const TerrainVertex* c : corners) {
                        const float ground = plane.n.x * c->x + plane.n.z * c->z + plane.d;
                        inFront += (ground >= 0) + (ground + up >= 0);
                    }
                    if (inFront == 0) {
                        discard(tri);
                        return;
                    }
                    if (inFront == 6) tri->flags &= static_cast<uint16_t>(~(1 << p));
                }
            }
            if (!(tri->flags & kFinal)) {
                const TerrainVertex& l = *corners[1];
                const TerrainVertex& r = *corners[2];
                const Vector mid((l.x + r.x) * 0.5f, (l.y + r.y) * 0.5f, (l.z + r.z) * 0.5f);
                const float dist = (eye_ - mid).length();
                // A distance that is not a number leaves a priority that is
                // not one either, which the test below refuses.
                const float priority = static_cast<float>(variance) / std::max(dist, 0.000001f);
                if (priority > 0.000001f) {
                    push(tri, priority);
                    ++counter_;
                    return;
                }
                tri->flags |= kFinal;
            }
            s_.output.push_back(tri);
        } else {
            for (int p = 0; p < Frustum::kPlanes; ++p) {
                if (!(tri->flags & (1 << p))) continue;
                const FrustumPlane& plane = frustum_.planes[p];
                bool allBehind = true;
                for (const TerrainVertex* c : corners) allBehind = allBehind && plane.distance({c->x, c->y, c->z}) < 0;
                if (allBehind) {
                    discard(tri);
                    return;
                }
            }
            tri->flags |= kFinal;
            s_.output.push_back(tri);
        }
        ++counter_;
    }

    // Makes the two children of `tri` around vertex m; `outer` are the
    // children's base neighbours (tri's left and right neighbours).
    void makeChildren(TerrainTri* tri, int m, TerrainTri*& a, TerrainTri*& c) {
        a = make(2 * tri->node, tri->flags, m, tri->right, tri->apex);
        c = make(2 * tri->node + 1, tri->flags, m, tri->apex, tri->left);
        a->baseN = tri->leftN;
        c->baseN = tri->rightN;
        a->leftN = c;
        c->rightN = a;
        relink(tri->leftN, tri, a);
        relink(tri->rightN, tri, c);
    }

    void split(TerrainTri* tri) {
        // A coarser triangle across the hypotenuse is split first, so that
        // the one across it is this triangle's size and shares the new vertex.
        if (tri->baseN && tri->baseN->baseN != tri) split(tri->baseN);
        TerrainTri* base = tri->baseN;
        const TerrainVertex& l = vertex(tri->left);
        const TerrainVertex& r = vertex(tri->right);
        const int mx = (l.gx + r.gx) / 2, mz = (l.gz + r.gz) / 2;
        const float start = (l.y + r.y) * 0.5f;
        const int m = addVertex(mx, mz, start);
        TerrainTri *a, *c;
        makeChildren(tri, m, a, c);
        if (base) {
            TerrainTri *a2, *c2;
            makeChildren(base, m, a2, c2);
            c->leftN = a2;
            a2->rightN = c;
            c2->leftN = a;
            a->rightN = c2;
            base->node = 0;
            --counter_;
            evaluate(a2);
            evaluate(c2);
        }
        tri->node = 0;
        --counter_;
        evaluate(a);
        evaluate(c);
    }

    // The mean of the normals of the four triangles round (x, z) made with its
    // neighbours on the grid, heights read with the wrap.
    Vector shadedNormal(int x, int z) const {
        const Vector p(static_cast<float>(x), heightAt(x, z), static_cast<float>(z));
        const int nx[4] = {x, x - 1, x, x + 1}, nz[4] = {z - 1, z, z + 1, z};
        Vector around[4];
        for (int k = 0; k < 4; ++k)
            around[k] = Vector(static_cast<float>(nx[k]), heightAt(nx[k], nz[k]), static_cast<float>(nz[k])) - p;
        Vector sum;
        for (int k = 0; k < 4; ++k) sum += around[k].cross(around[(k + 1) % 4]).normalized();
        return sum.normalized();
    }

    Terrain& t_;
    Shared& s_;
    const Frustum& frustum_;
    const Vector eye_;
    int counter_ = 0;
    uint32_t queued_ = 0;
};

void Terrain::render(const RenderView& view) {
    validateNodes();
    if (meshStale_) {
        if (mesh_ && Surface::freeDeviceMesh) Surface::freeDeviceMesh(mesh_);
        mesh_ = view.device->createMesh(meshVertexCapacity_, meshTriangleCapacity_);
        meshStale_ = false;
    }
    const Frustum local = view.frustum.transformed(getRenderWorldTransform().inverse());
    TerrainTessellator tess(*this, local);
    tess.refine();
    if (!mesh_ || tess.counter() == 0) {
        tess.discardAll();
        return;
    }
    const int queued = tess.flushQueue();
    if (morph_) tess.morph(queued / 4);

    Shared& s = shared();
    const int vertices = s.vertexCount;
    const int triangles = static_cast<int>(s.output.size());
    if (vertices > meshVertexCapacity_ || triangles > meshTriangleCapacity_) {
        meshVertexCapacity_ = std::max(meshVertexCapacity_, vertices + 32);
        meshTriangleCapacity_ = std::max(meshTriangleCapacity_, triangles + 32);
        if (Surface::freeDeviceMesh) Surface::freeDeviceMesh(mesh_);
        // More vertices than 16-bit indices reach give no mesh: nothing is
        // drawn until the budget changes.
        mesh_ = view.device->createMesh(meshVertexCapacity_, meshTriangleCapacity_);
        if (!mesh_) {
            tess.discardAll();
            return;
        }
    }
    mesh_->lock(true);
    const int written = tess.write(mesh_);
    mesh_->unlock();

    s.largestVertices = std::max(s.largestVertices, vertices);
    s.largestTriangles = std::max(s.largestTriangles, written);
    World::stats[1] = static_cast<float>(s.largestVertices);
    World::stats[2] = static_cast<float>(s.largestTriangles);
    enqueue(mesh_, 0, vertices, 0, written, renderBrush());
}

}  // namespace vantor
