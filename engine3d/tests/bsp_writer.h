// Writes small BSP level files ("IBSP" version 46) for the tests: the records
// of each lump the reader uses, laid out after the header in lump order, plus
// ways to overwrite a lump's offset and length and to find a record's bytes so
// a test can make a file lie. `room()` is a small valid level to start from.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace vantor::testbsp {

using Bytes = std::vector<uint8_t>;

enum LumpIndex {
    Entities = 0, Shaders = 1, Planes = 2, Nodes = 3, Leaves = 4, LeafFaces = 5, LeafBrushes = 6, Models = 7,
    Brushes = 8, BrushSides = 9, Vertices = 10, MeshVertices = 11, Effects = 12, Faces = 13, Lightmaps = 14,
    LightVolumes = 15, Visibility = 16, kLumps = 17
};

struct Shader {
    std::string name;
    int32_t surfaceFlags = 0, contents = 1;
};
struct PlaneRec {
    float normal[3];
    float dist;
};
struct NodeRec {
    int32_t plane, children[2];
    int32_t mins[3], maxs[3];
};
struct LeafRec {
    int32_t cluster, area = 0;
    int32_t mins[3], maxs[3];
    int32_t firstFace, faceCount;
};
struct VertexRec {
    float position[3];
    float st[2] = {0, 0}, lm[2] = {0, 0};
    float normal[3] = {0, 0, 1};
    uint8_t color[4] = {255, 255, 255, 255};
};
struct FaceRec {
    int32_t shader, type, firstVertex, vertexCount, firstMesh = 0, meshCount = 0, lightmap = -1;
    int32_t size[2] = {0, 0};
};

struct Level {
    std::vector<Shader> shaders;
    std::vector<PlaneRec> planes;
    std::vector<NodeRec> nodes;
    std::vector<LeafRec> leaves;
    std::vector<int32_t> leafFaces;
    std::vector<VertexRec> vertices;
    std::vector<int32_t> meshVertices;
    std::vector<FaceRec> faces;
    std::vector<Bytes> lightmaps;  // 128 x 128 x 3 bytes each
    int32_t clusters = 0, rowSize = 0;
    Bytes rows;
};

inline void put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void putFloat(Bytes& b, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    put32(b, v);
}

inline void set32(Bytes& b, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}
inline int32_t get32(const Bytes& b, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b[at + i]) << (8 * i);
    return static_cast<int32_t>(v);
}

// Where a lump's offset and length fields are in the header.
inline size_t offsetField(int lump) { return 8 + static_cast<size_t>(lump) * 8; }
inline size_t lengthField(int lump) { return 12 + static_cast<size_t>(lump) * 8; }
// The file position of record `index` of `record` bytes in a lump.
inline size_t recordAt(const Bytes& b, int lump, int index, size_t record) {
    return static_cast<size_t>(get32(b, offsetField(lump))) + static_cast<size_t>(index) * record;
}

inline Bytes file(const Level& l) {
    Bytes lumps[kLumps];
    for (const Shader& s : l.shaders) {
        Bytes& b = lumps[Shaders];
        char name[64] = {};
        std::memcpy(name, s.name.data(), std::min<size_t>(s.name.size(), 63));
        b.insert(b.end(), name, name + 64);
        put32(b, static_cast<uint32_t>(s.surfaceFlags));
        put32(b, static_cast<uint32_t>(s.contents));
    }
    for (const PlaneRec& p : l.planes) {
        for (float f : p.normal) putFloat(lumps[Planes], f);
        putFloat(lumps[Planes], p.dist);
    }
    for (const NodeRec& n : l.nodes) {
        Bytes& b = lumps[Nodes];
        put32(b, static_cast<uint32_t>(n.plane));
        for (int32_t c : n.children) put32(b, static_cast<uint32_t>(c));
        for (int32_t v : n.mins) put32(b, static_cast<uint32_t>(v));
        for (int32_t v : n.maxs) put32(b, static_cast<uint32_t>(v));
    }
    for (const LeafRec& f : l.leaves) {
        Bytes& b = lumps[Leaves];
        put32(b, static_cast<uint32_t>(f.cluster));
        put32(b, static_cast<uint32_t>(f.area));
        for (int32_t v : f.mins) put32(b, static_cast<uint32_t>(v));
        for (int32_t v : f.maxs) put32(b, static_cast<uint32_t>(v));
        put32(b, static_cast<uint32_t>(f.firstFace));
        put32(b, static_cast<uint32_t>(f.faceCount));
        put32(b, 0);
        put32(b, 0);
    }
    for (int32_t f : l.leafFaces) put32(lumps[LeafFaces], static_cast<uint32_t>(f));
    for (const VertexRec& v : l.vertices) {
        Bytes& b = lumps[Vertices];
        for (float f : v.position) putFloat(b, f);
        for (float f : v.st) putFloat(b, f);
        for (float f : v.lm) putFloat(b, f);
        for (float f : v.normal) putFloat(b, f);
        b.insert(b.end(), v.color, v.color + 4);
    }
    for (int32_t m : l.meshVertices) put32(lumps[MeshVertices], static_cast<uint32_t>(m));
    for (const FaceRec& f : l.faces) {
        Bytes& b = lumps[Faces];
        const size_t start = b.size();
        for (int32_t v : {f.shader, 0, f.type, f.firstVertex, f.vertexCount, f.firstMesh, f.meshCount, f.lightmap})
            put32(b, static_cast<uint32_t>(v));
        b.resize(start + 96, 0);
        put32(b, static_cast<uint32_t>(f.size[0]));
        put32(b, static_cast<uint32_t>(f.size[1]));
    }
    for (const Bytes& m : l.lightmaps) lumps[Lightmaps].insert(lumps[Lightmaps].end(), m.begin(), m.end());
    if (l.clusters > 0) {
        Bytes& b = lumps[Visibility];
        put32(b, static_cast<uint32_t>(l.clusters));
        put32(b, static_cast<uint32_t>(l.rowSize));
        b.insert(b.end(), l.rows.begin(), l.rows.end());
    }

    Bytes out = {'I', 'B', 'S', 'P'};
    put32(out, 46);
    out.resize(8 + kLumps * 8, 0);
    for (int i = 0; i < kLumps; ++i) {
        if (lumps[i].empty()) continue;
        set32(out, offsetField(i), static_cast<int32_t>(out.size()));
        set32(out, lengthField(i), static_cast<int32_t>(lumps[i].size()));
        out.insert(out.end(), lumps[i].begin(), lumps[i].end());
    }
    return out;
}

inline bool save(const Bytes& b, const std::string& path) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return static_cast<bool>(f);
}

// A room in the file's axes (z up): a floor 256 units square at z = 0 split
// by the plane x = 0 into two leaves, the front one (x >= 0) cluster 1 and the
// back one cluster 0. Face 0 is the floor, a quad named by both leaves. Face 1
// is a wall at x = -128 with lightmap 0, in the back leaf; face 2 a 3 x 3 patch
// raised at its middle and face 3 a sky quad (solid, not drawn), in the front
// leaf; face 4 a water quad in the back leaf (not solid). Each cluster sees
// only itself.
inline Level room() {
    Level l;
    l.shaders = {{"floor", 0, 1}, {"wall", 0, 1}, {"sky", 0x04, 1}, {"water", 0, 32}};
    l.planes = {{{1, 0, 0}, 0}};
    l.nodes = {{0, {-1, -2}, {-128, -128, -16}, {128, 128, 256}}};
    // Leaf 0 is the front (x ≥ 0, cluster 1), leaf 1 the back (cluster 0).
    l.leaves = {{1, 0, {0, -128, -16}, {128, 128, 256}, 0, 3}, {0, 0, {-128, -128, -16}, {0, 128, 256}, 3, 3}};
    l.leafFaces = {0, 2, 3, 0, 1, 4};
    auto quad = [&](std::array<std::array<float, 3>, 4> corners, std::array<float, 3> normal) {
        const int first = static_cast<int>(l.vertices.size());
        for (int i = 0; i < 4; ++i) {
            VertexRec v{{corners[i][0], corners[i][1], corners[i][2]}};
            v.st[0] = i == 1 || i == 2 ? 1.0f : 0.0f;
            v.st[1] = i >= 2 ? 1.0f : 0.0f;
            v.lm[0] = v.st[0], v.lm[1] = v.st[1];
            std::memcpy(v.normal, normal.data(), sizeof v.normal);
            v.color[0] = static_cast<uint8_t>(200 - 40 * i);
            l.vertices.push_back(v);
        }
        return first;
    };
    const int mesh = static_cast<int>(l.meshVertices.size());
    l.meshVertices.insert(l.meshVertices.end(), {0, 2, 1, 0, 3, 2});
    // Floor, seen from above.
    int v = quad({{{-128, -128, 0}, {128, -128, 0}, {128, 128, 0}, {-128, 128, 0}}}, {0, 0, 1});
    l.faces.push_back({0, 1, v, 4, mesh, 6, -1});
    // Wall, facing +x.
    v = quad({{{-128, -128, 0}, {-128, 128, 0}, {-128, 128, 128}, {-128, -128, 128}}}, {1, 0, 0});
    l.faces.push_back({1, 1, v, 4, mesh, 6, 0});
    // Patch over the front half, 3 x 3 control points, the middle one raised.
    const int patch = static_cast<int>(l.vertices.size());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            VertexRec p{{16.0f + 48.0f * x, -48.0f + 48.0f * y, x == 1 && y == 1 ? 64.0f : 8.0f}};
            l.vertices.push_back(p);
        }
    FaceRec pf{0, 2, patch, 9};
    pf.size[0] = pf.size[1] = 3;
    l.faces.push_back(pf);
    // Sky over the front half; water in the back half.
    v = quad({{{0, -128, 200}, {0, 128, 200}, {128, 128, 200}, {128, -128, 200}}}, {0, 0, -1});
    l.faces.push_back({2, 1, v, 4, mesh, 6, -1});
    v = quad({{{-120, -120, 16}, {-8, -120, 16}, {-8, 120, 16}, {-120, 120, 16}}}, {0, 0, 1});
    l.faces.push_back({3, 1, v, 4, mesh, 6, -1});
    // One lightmap, a ramp of greys.
    Bytes lm(128 * 128 * 3);
    for (size_t i = 0; i < lm.size(); ++i) lm[i] = static_cast<uint8_t>((i / 3) % 128 + 64);
    l.lightmaps.push_back(lm);
    l.clusters = 2;
    l.rowSize = 1;
    l.rows = {0x01, 0x02};
    return l;
}

}  // namespace vantor::testbsp
