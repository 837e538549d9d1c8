// Terrain: the height bytes, the node table of the triangle tree (variance and
// maximum height per node), the height queries and edits, and the collision
// descent through the node boxes. Drawing is in terrain_tessellation.cpp.
#include "engine3d/terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/errors.h"
#include "engine3d/surface.h"
#include "engine3d/swept.h"
#include "gx/canvas.h"
#include "gx/device3d.h"

namespace vantor {

namespace {

// The root triangles: node 2 and node 3, as (apex, left, right).
struct RootCorners {
    int ax, az, lx, lz, rx, rz;
};
RootCorners rootOf(int node, int size) {
    if (node == 2) return {size, 0, size, size, 0, 0};
    return {0, size, 0, 0, size, size};
}

// The sign of p against the edge from a to b, on grid coordinates.
long long edgeSide(int ax, int az, int bx, int bz, int px, int pz) {
    return static_cast<long long>(bx - ax) * (pz - az) - static_cast<long long>(bz - az) * (px - ax);
}

}  // namespace

bool Terrain::validSize(int size) { return size >= 1 && size <= kMaxSize && (size & (size - 1)) == 0; }

Terrain::Terrain(int size)
    : size_(size),
      mask_(size - 1),
      nodeCount_(2 * size * size),
      heights_(static_cast<size_t>(size) * size, 0),
      nodes_(static_cast<size_t>(nodeCount_), 0) {
    reserveVertexPool(kDefaultDetail + 32);
}

Terrain::~Terrain() {
    // The device mesh goes the way surfaces' meshes go: to the device while
    // it lives, nowhere once it has gone.
    if (mesh_ && Surface::freeDeviceMesh) Surface::freeDeviceMesh(mesh_);
}

float Terrain::height(int x, int z) const {
    if (x < 0 || z < 0 || x > size_ || z > size_) return 0;
    return static_cast<float>(heightByte(x, z)) / 255.0f;
}

void Terrain::setHeightByte(int x, int z, int byte) {
    heights_[static_cast<size_t>(z & mask_) * size_ + (x & mask_)] = static_cast<uint8_t>(byte);
    nodesValid_ = false;
}

void Terrain::setHeightsFromPicture(gxCanvas& picture) {
    picture.lock();
    for (int y = 0; y < size_; ++y) {
        for (int x = 0; x < size_; ++x) {
            const uint32_t argb = picture.getPixelFast(x, y);
            const int r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
            setHeightByte(x, size_ - 1 - y, std::max({r, g, b}));
        }
    }
    picture.unlock();
}

void Terrain::modify(int x, int z, float height, bool realtime) {
    if (x < 0 || z < 0 || x > size_ || z > size_) return;
    // The integer part of height · 255, its low 8 bits; a value no integer
    // holds (or not a number) converts to the integer indefinite, whose low
    // bits are 0.
    const float scaled = height * 255.0f;
    const int byte = std::fabs(scaled) < 2147483648.0f ? static_cast<int>(scaled) & 255 : 0;
    heights_[static_cast<size_t>(z & mask_) * size_ + (x & mask_)] = static_cast<uint8_t>(byte);
    if (!nodesValid_) return;
    if (!realtime) {
        nodesValid_ = false;
        return;
    }
    // The height sits at every grid point the wrap maps to it: on the first
    // row or column it is also the far one's, and the triangles there depend
    // on it as well.
    const int wx = x & mask_, wz = z & mask_;
    Corner points[4];
    int n = 0;
    points[n++] = {wx, wz};
    if (wx == 0) points[n++] = {size_, wz};
    if (wz == 0) points[n++] = {wx, size_};
    if (wx == 0 && wz == 0) points[n++] = {size_, size_};
    for (int root = 2; root <= 3; ++root) {
        RootCorners c = rootOf(root, size_);
        buildNode(root, {c.ax, c.az}, {c.lx, c.lz}, {c.rx, c.rz}, points, n);
    }
}

float Terrain::interpolatedHeight(float x, float z) const {
    if (!std::isfinite(x) || !std::isfinite(z)) return std::numeric_limits<float>::quiet_NaN();
    const float fx = std::floor(x), fz = std::floor(z);
    // Grid indices reduced by the size first, so coordinates of any size
    // stay within an int; the mask does the rest.
    const double s = size_;
    const int ix = static_cast<int>(fx - s * std::floor(fx / s));
    const int iz = static_cast<int>(fz - s * std::floor(fz / s));
    const float tx = x - fx, tz = z - fz;
    auto h = [&](int gx, int gz) { return static_cast<float>(heightByte(gx, gz)) / 255.0f; };
    const float near = h(ix, iz) + (h(ix + 1, iz) - h(ix, iz)) * tx;
    const float far = h(ix, iz + 1) + (h(ix + 1, iz + 1) - h(ix, iz + 1)) * tx;
    return near + (far - near) * tz;
}

Vector Terrain::surfacePoint(const Vector& world) {
    const Transform& t = getWorldTransform();
    const Vector local = t.inverseApply(world);
    return t * Vector(local.x, interpolatedHeight(local.x, local.z), local.z);
}

void Terrain::setDetail(int level, bool morph) {
    morph_ = morph;
    if (level == detail_) return;
    detail_ = level;
    const long long capacity = std::min<long long>(static_cast<long long>(level) + 32, std::numeric_limits<int>::max());
    reserveVertexPool(static_cast<int>(capacity));
    meshVertexCapacity_ = meshTriangleCapacity_ = static_cast<int>(capacity);
    meshStale_ = true;
}

// ---- the node table ----

void Terrain::validateNodes() {
    if (nodesValid_) return;
    for (int root = 2; root <= 3; ++root) {
        RootCorners c = rootOf(root, size_);
        buildNode(root, {c.ax, c.az}, {c.lx, c.lz}, {c.rx, c.rz}, nullptr, 0);
    }
    nodesValid_ = true;
}

int Terrain::nodeVariance(int node) {
    validateNodes();
    return node >= 0 && node < nodeCount_ ? nodes_[static_cast<size_t>(node)] & 255 : 0;
}

int Terrain::nodeMaxHeight(int node) {
    validateNodes();
    return node >= 0 && node < nodeCount_ ? nodes_[static_cast<size_t>(node)] >> 8 : 0;
}

Terrain::Entry Terrain::buildNode(int i, Corner a, Corner l, Corner r, const Corner* only, int onlyCount) {
    const int ha = heightByte(a.x, a.z), hl = heightByte(l.x, l.z), hr = heightByte(r.x, r.z);
    // Heights are whole 255ths, so the quantised maximum is the largest byte.
    int maxHeight = std::max({ha, hl, hr});
    if (i >= nodeCount_) return {0, maxHeight};
    if (only) {
        bool contains = false;
        for (int k = 0; k < onlyCount && !contains; ++k) {
            const Corner& p = only[k];
            const long long e0 = edgeSide(a.x, a.z, l.x, l.z, p.x, p.z);
            const long long e1 = edgeSide(l.x, l.z, r.x, r.z, p.x, p.z);
            const long long e2 = edgeSide(r.x, r.z, a.x, a.z, p.x, p.z);
            // On an edge counts as inside, whichever way the triangle turns.
            contains = (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
        }
        if (!contains) {
            const uint16_t e = nodes_[static_cast<size_t>(i)];
            return {e & 255, e >> 8};
        }
    }
    const Corner m{(l.x + r.x) / 2, (l.z + r.z) / 2};
    // The error at the midpoint is d/510 for a whole d; ceil((e − 0.000001)·255)
    // is then d/2 rounded up, and 255 from e = 1 on.
    const int d = std::abs(2 * heightByte(m.x, m.z) - hl - hr);
    int variance = std::min(255, (d + 1) / 2);
    const Entry left = buildNode(2 * i, m, r, a, only, onlyCount);
    const Entry right = buildNode(2 * i + 1, m, a, l, only, onlyCount);
    variance = std::max({variance, left.variance, right.variance});
    maxHeight = std::max({maxHeight, left.maxHeight, right.maxHeight});
    nodes_[static_cast<size_t>(i)] = static_cast<uint16_t>(variance | maxHeight << 8);
    return {variance, maxHeight};
}

// ---- collisions and picks ----

struct Terrain::Query {
    const Line* line;
    float radius;
    const Transform* world;
    // Where the sphere can be, in terrain space: the swept box grown by the
    // radius, taken through the inverse placement.
    Box box;
    // A thin line is followed itself, in terrain space, through the node
    // boxes grown by a little slack against rounding.
    bool thin;
    Vector o, d;
    float slack;
};

namespace {

// Whether o + t·d for t in [0, until] meets the box grown by `slack`.
bool lineMeetsBox(const Vector& o, const Vector& d, const Box& box, float slack, float until) {
    const float oa[3] = {o.x, o.y, o.z}, da[3] = {d.x, d.y, d.z};
    const float lo[3] = {box.min.x - slack, box.min.y - slack, box.min.z - slack};
    const float hi[3] = {box.max.x + slack, box.max.y + slack, box.max.z + slack};
    float enter = -1e-4f, leave = until + 1e-4f;
    for (int a = 0; a < 3; ++a) {
        if (da[a] == 0) {
            if (oa[a] < lo[a] || oa[a] > hi[a]) return false;
            continue;
        }
        float t1 = (lo[a] - oa[a]) / da[a], t2 = (hi[a] - oa[a]) / da[a];
        if (t1 > t2) std::swap(t1, t2);
        enter = std::max(enter, t1);
        leave = std::min(leave, t2);
        // Written so that a bound that is not a number keeps the box.
        if (enter > leave) return false;
    }
    return true;
}

float largestCoordinate(const Vector& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

}  // namespace

bool Terrain::collide(const Line& line, float radius, Collision& record, const Transform& transform, int*) {
    validateNodes();
    Query q;
    q.line = &line;
    q.radius = radius;
    q.world = &transform;
    const Transform toTerrain = transform.inverse();
    q.box = transformBox(line.box(radius), toTerrain);
    q.thin = radius == 0;
    q.o = toTerrain * line.o;
    q.d = toTerrain.m * line.d;
    q.slack = 1e-5f * (1 + std::max({largestCoordinate(q.o), largestCoordinate(q.o + q.d), static_cast<float>(size_)}));
    bool hit = false;
    for (int root = 2; root <= 3; ++root) {
        RootCorners c = rootOf(root, size_);
        hit |= collideNode(q, root, {c.ax, c.az}, {c.lx, c.lz}, {c.rx, c.rz}, record);
    }
    return hit;
}

bool Terrain::collideNode(const Query& q, int i, Corner a, Corner l, Corner r, Collision& record) {
    if (i < nodeCount_) {
        const uint16_t entry = nodes_[static_cast<size_t>(i)];
        if ((entry & 255) != 0) {
            // Below a node with variance the surface bends: its box (the
            // corners across, 0 up to the maximum height) bounds every
            // triangle under it.
            Box box{{static_cast<float>(std::min({a.x, l.x, r.x})), 0, static_cast<float>(std::min({a.z, l.z, r.z}))},
                    {static_cast<float>(std::max({a.x, l.x, r.x})), static_cast<float>(entry >> 8) / 255.0f,
                     static_cast<float>(std::max({a.z, l.z, r.z}))}};
            if (q.thin ? !lineMeetsBox(q.o, q.d, box, q.slack, record.time) : !box.overlaps(q.box)) return false;
            const Corner m{(l.x + r.x) / 2, (l.z + r.z) / 2};
            bool hit = collideNode(q, 2 * i + 1, m, a, l, record);
            hit |= collideNode(q, 2 * i, m, r, a, record);
            return hit;
        }
    }
    // A flat node (or one past the tree) is its own triangle.
    auto at = [&](Corner c) {
        return Vector(static_cast<float>(c.x), static_cast<float>(heightByte(c.x, c.z)) / 255.0f,
                      static_cast<float>(c.z));
    };
    const Vector pa = at(a), pl = at(l), pr = at(r);
    Box own{pa, pa};
    own.include(pl);
    own.include(pr);
    if (!own.overlaps(q.box)) return false;
    const Transform& w = *q.world;
    // Wound apex, right, left: the face looks up.
    const Vector wa = w * pa, wr = w * pr, wl = w * pl;
    if (!q.thin) {
        auto same = [](const Vector& u, const Vector& v) {
            return std::fabs(u.x - v.x) <= 0.000001f && std::fabs(u.y - v.y) <= 0.000001f &&
                   std::fabs(u.z - v.z) <= 0.000001f;
        };
        if (same(wa, wr) || same(wr, wl) || same(wl, wa)) debugLog("OUCH!");
    }
    if (!sweepTriangle(*q.line, q.radius, wa, wr, wl, record)) return false;
    // No surface of a mesh was hit: a farther mesh's must not stay.
    record.surface = nullptr;
    record.triangle = 0;
    return true;
}

}  // namespace vantor
