// Reading a BSP level file from memory: the header and lumps checked against
// the file, the node tree built from node 0 with its leaves, the faces those
// leaves name sorted into surfaces and collision triangles, then the shader
// textures, the lightmaps, the surface meshes and the visibility rows.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/path.h"
#include "engine3d/bsp.h"
#include "engine3d/mesh_tree.h"
#include "engine3d/surface.h"
#include "engine3d/texture.h"
#include "gx/canvas.h"
#include "gx/device3d.h"

namespace vantor {

namespace {

// Eight bytes of magic and version, then 17 directory entries of eight bytes each (offset,
// length); lump() reads entry `index` at 8 + index·8, so checking the size against this bounds
// every directory read.
constexpr size_t kHeaderSize = 8 + 17 * 8;
constexpr int kVersion = 46;
// Each lightmap record is 128 × 128 RGB texels of three bytes, so the lump's record size is 49152
// bytes.
constexpr int kLightmapSize = 128;
// Deeper than any compiled level's tree, shallow enough for the recursive walks.
constexpr int kMaxDepth = 512;
// A patch side past this gives more vertices at level 1 than a mesh indexes.
constexpr int kMaxPatchSide = 65;
// Surface indices are uint16_t, so one mesh can address vertices 0..65535; surfaceFor and addFace
// keep every surface within this count.
constexpr int kMaxMeshVertices = 65536;

// Positions of the entries in the header's directory; only the lumps this reader uses are named.
enum Lump {
    Shaders = 1,
    Planes = 2,
    Nodes = 3,
    Leaves = 4,
    LeafFaces = 5,
    Vertices = 10,
    MeshVertices = 11,
    Faces = 13,
    Lightmaps = 14,
    Visibility = 16,
};

// addFace drops any face of another type, with no collision triangles either.
enum FaceType { Polygon = 1, Patch = 2, MeshFace = 3 };

// Shader bits: contents solid; surface sky and no-draw.
constexpr int kContentsSolid = 1;
// A face whose shader has either bit keeps its collision triangles but gets no drawn part.
constexpr int kSurfaceInvisible = 0x80 | 0x04;

// Assembles a little-endian value byte by byte, so host byte order and alignment do not matter.
int32_t int32At(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// Reinterprets the same four bytes as a float through memcpy rather than a pointer cast.
float floatAt(const uint8_t* p) {
    const uint32_t bits = static_cast<uint32_t>(int32At(p));
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The file's axes (x, y, z) are the engine's (−y, z, x).
Vector convert(float x, float y, float z) { return {-y, z, x}; }
// Example: file (1, 2, 3) becomes engine (−2, 3, 1).
Vector vectorAt(const uint8_t* p) { return convert(floatAt(p), floatAt(p + 4), floatAt(p + 8)); }

// A box of whole numbers, converted, each axis sorted again.
Box boxAt(const uint8_t* p) {
    // Six int32 values follow: min x, y, z, then max x, y, z. Because convert negates y, the
    // file's min y becomes the larger engine x. Example: min y 10 and max y 20 give x −10 and −20,
    // so the re-sort yields min −20 and max −10.
    const Vector a = convert(static_cast<float>(int32At(p)), static_cast<float>(int32At(p + 4)),
                             static_cast<float>(int32At(p + 8)));
    const Vector b = convert(static_cast<float>(int32At(p + 12)), static_cast<float>(int32At(p + 16)),
                             static_cast<float>(int32At(p + 20)));
    return {{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)},
            {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}};
}

// A lump: whole records lying inside the file.
struct LumpView {
    // An absent lump keeps data null and size 0, so count() is 0 and has() is false for every
    // index.
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t record = 1;
    // lump() rejects lengths that are not a multiple of the record, so this division leaves no
    // remainder.
    int count() const { return static_cast<int>(size / record); }
    const uint8_t* at(int i) const { return data + static_cast<size_t>(i) * record; }
    // Every index read from the file goes through this check before at() is used.
    bool has(int i) const { return i >= 0 && i < count(); }
};

// The file's first three colour bytes become red, green and blue, with alpha forced opaque. UV set
// 0 takes the lightmap coordinates and set 1 the surface ones, which matches the lightmap on layer
// 0 in applyLighting and setCoords(1) on shader textures.
gxVertex deviceVertex(const BSPVertex& v) {
    gxVertex d;
    d.x = v.position.x, d.y = v.position.y, d.z = v.position.z;
    d.nx = v.normal.x, d.ny = v.normal.y, d.nz = v.normal.z;
    d.argb = 0xFF000000u | static_cast<uint32_t>(v.color[0]) << 16 | static_cast<uint32_t>(v.color[1]) << 8 |
             v.color[2];
    d.u0 = v.lu, d.v0 = v.lv;
    d.u1 = v.u, d.v1 = v.v;
    return d;
}

}  // namespace

// The state of one read: the lumps, and what the tree walk has made so far.
class BSPReader {
public:
    // gamma_ is the exponent applied in loadLightmaps: gammaAdjust 0 leaves texels as they are,
    // and 0.5 takes 64 to 255·(64/255)^0.5 ≈ 127.
    BSPReader(BSPModel& model, float gammaAdjust, gxGraphics* graphics, gxDevice3D* device)
        : m_(model), gamma_(1 - gammaAdjust), graphics_(graphics), device_(device) {}

    // The order matters: first the lumps and tree, then the collision tree, textures, lightmaps,
    // meshes and visibility, and lighting last.
    bool read(const uint8_t* bytes, size_t size);

private:
    bool lump(const uint8_t* bytes, size_t size, int index, size_t record, LumpView& out);
    // The node made from record `index` with everything below it; −1 on a
    // broken tree.
    int buildNode(int index, int depth);
    // The leaf made from record `index`; −1 when it names faces that are not there.
    int buildLeaf(int index);
    void addFace(int face, BSPModel::Leaf& leaf);
    BSPVertex vertex(int index) const;
    // The surface for a shader and lightmap with room for `vertices` more.
    int surfaceFor(int shader, int lightmap, size_t vertices);
    void loadShaderTextures();
    void loadLightmaps();
    bool makeMeshes();
    void readVisibility();

    BSPModel& m_;
    float gamma_;
    gxGraphics* graphics_;
    gxDevice3D* device_;
    LumpView shaders_, planes_, nodes_, leaves_, leafFaces_, vertices_, meshVertices_, faces_, lightmaps_, vis_;

    // Marks node records already built, so a node reached a second time fails the read instead of
    // looping.
    std::vector<char> nodeSeen_;
    std::vector<int> leafOf_;  // the leaf made from each leaf record, −1 until made
    // Set once a face has been handled in any way, including dropped or collision only, so no face
    // is processed twice.
    std::vector<char> faceDone_;
    // Lets a second leaf naming the same face share its part instead of drawing the face twice.
    std::vector<int> partOf_;  // the part made from each face, −1 for none
    // Maps each (shader, lightmap) key to the surface that currently takes its faces; the entry
    // moves on when that surface fills.
    std::vector<std::pair<uint64_t, int>> surfaceKeys_;
    // Indices into the collision positions: lump vertices first, then patchVertices_.
    std::vector<int> collisionTriangles_;
    std::vector<Vector> patchVertices_;  // collision vertices after the vertex lump's
    // Stays all −1 between faces; addFace resets the entries it used.
    std::vector<int> remap_;  // per-face vertex copies: lump vertex → surface vertex, −1 unused
};

// An offset or length of 0 marks an absent lump, which is not an error. The sum is taken in 64
// bits so a huge offset cannot wrap past the size check.
bool BSPReader::lump(const uint8_t* bytes, size_t size, int index, size_t record, LumpView& out) {
    const int32_t offset = int32At(bytes + 8 + index * 8), length = int32At(bytes + 12 + index * 8);
    out.record = record;
    if (offset == 0 || length == 0) return true;  // absent
    if (offset < 0 || length < 0) return false;
    if (static_cast<uint64_t>(offset) + static_cast<uint64_t>(length) > size) return false;
    if (static_cast<size_t>(length) % record != 0) return false;
    out.data = bytes + offset;
    out.size = static_cast<size_t>(length);
    return true;
}

bool BSPReader::read(const uint8_t* bytes, size_t size) {
    // Once size ≥ kHeaderSize, every directory read in lump() lies inside the buffer.
    if (size < kHeaderSize || std::memcmp(bytes, "IBSP", 4) != 0 || int32At(bytes + 4) != kVersion) return false;
    if (!lump(bytes, size, Shaders, 72, shaders_) || !lump(bytes, size, Planes, 16, planes_) ||
        !lump(bytes, size, Nodes, 36, nodes_) || !lump(bytes, size, Leaves, 48, leaves_) ||
        !lump(bytes, size, LeafFaces, 4, leafFaces_) || !lump(bytes, size, Vertices, 44, vertices_) ||
        !lump(bytes, size, MeshVertices, 4, meshVertices_) || !lump(bytes, size, Faces, 104, faces_) ||
        !lump(bytes, size, Lightmaps, 3 * kLightmapSize * kLightmapSize, lightmaps_) ||
        !lump(bytes, size, Visibility, 1, vis_))
        return false;
    // Without node 0 there is no root to build from.
    if (nodes_.count() == 0) return false;

    nodeSeen_.assign(static_cast<size_t>(nodes_.count()), 0);
    leafOf_.assign(static_cast<size_t>(leaves_.count()), -1);
    faceDone_.assign(static_cast<size_t>(faces_.count()), 0);
    partOf_.assign(static_cast<size_t>(faces_.count()), -1);
    remap_.assign(static_cast<size_t>(vertices_.count()), -1);
    // Only what is reachable from node 0 is built. Leaves and faces no node reaches are never
    // read, so they get neither collision nor drawing.
    if (buildNode(0, 0) < 0) return false;

    // The collision tree: every lump vertex, then the patches' own.
    std::vector<Vector> positions;
    // The order must match collisionTriangles_: lump vertex i sits at i, and patch vertices start
    // at vertices_.count(), as addFace's base assumed.
    positions.reserve(static_cast<size_t>(vertices_.count()) + patchVertices_.size());
    for (int i = 0; i < vertices_.count(); ++i) positions.push_back(vectorAt(vertices_.at(i)));
    positions.insert(positions.end(), patchVertices_.begin(), patchVertices_.end());
    m_.tree_ = std::make_unique<MeshTree>(std::move(positions), collisionTriangles_);

    loadShaderTextures();
    loadLightmaps();
    // A mesh the device cannot create fails the read; read() then releases the partial model with
    // whatever it already holds.
    if (!makeMeshes()) return false;
    readVisibility();
    // This runs last because it builds each surface's brush from the shader textures and lightmaps
    // loaded above.
    m_.applyLighting();
    return true;
}

int BSPReader::buildNode(int index, int depth) {
    // The depth limit bounds the recursion here and in the model's recursive walk. nodeSeen_
    // rejects both cycles and shared subtrees.
    if (!nodes_.has(index) || nodeSeen_[static_cast<size_t>(index)] || depth > kMaxDepth) return -1;
    nodeSeen_[static_cast<size_t>(index)] = 1;
    const uint8_t* rec = nodes_.at(index);
    const int plane = int32At(rec);
    if (!planes_.has(plane)) return -1;
    const uint8_t* p = planes_.at(plane);
    BSPModel::Node node;
    node.normal = vectorAt(p);
    // The file's plane satisfies normal·p = dist, so negating dist gives Node's rule that normal·p
    // + d ≥ 0 is in front.
    node.d = -floatAt(p + 12);
    node.box = boxAt(rec + 12);
    // The parent is pushed before its children, so the root is index 0. The node is written back
    // by index at the child step because the recursive push_backs may reallocate nodes_.
    const int self = static_cast<int>(m_.nodes_.size());
    m_.nodes_.push_back(node);
    for (int side = 0; side < 2; ++side) {
        const int c = int32At(rec + 4 + side * 4);
        int made;
        if (c >= 0) {
            made = buildNode(c, depth + 1);
            if (made < 0) return -1;
        } else {
            // −(c + 1) worked out without overflowing at the smallest int.
            const int leaf = buildLeaf(-(c + 1));
            if (leaf < 0) return -1;
            // Leaves are stored as −(leaf + 1): leaf 0 becomes −1 and leaf 5 becomes −6, and the
            // model undoes this with −(child + 1).
            made = -(leaf + 1);
        }
        m_.nodes_[static_cast<size_t>(self)].child[side] = made;
    }
    return self;
}

int BSPReader::buildLeaf(int index) {
    if (!leaves_.has(index)) return -1;
    // Unlike nodes, a leaf record named twice is allowed and yields the same built leaf.
    if (leafOf_[static_cast<size_t>(index)] >= 0) return leafOf_[static_cast<size_t>(index)];
    const uint8_t* rec = leaves_.at(index);
    const int first = int32At(rec + 32), count = int32At(rec + 36);
    // The 64-bit sum keeps first + count from overflowing.
    if (first < 0 || count < 0 || static_cast<int64_t>(first) + count > leafFaces_.count()) return -1;
    BSPModel::Leaf leaf;
    leaf.cluster = int32At(rec);
    leaf.box = boxAt(rec + 8);
    // A face index outside its lump fails the whole read; a face that addFace drops does not.
    for (int i = first; i < first + count; ++i) {
        const int face = int32At(leafFaces_.at(i));
        if (!faces_.has(face)) return -1;
        addFace(face, leaf);
    }
    const int made = static_cast<int>(m_.leaves_.size());
    m_.leaves_.push_back(std::move(leaf));
    leafOf_[static_cast<size_t>(index)] = made;
    return made;
}

// The index must already be checked against vertices_. The 44-byte record holds position, surface
// UV, lightmap UV, normal and RGBA.
BSPVertex BSPReader::vertex(int index) const {
    const uint8_t* p = vertices_.at(index);
    BSPVertex v;
    v.position = vectorAt(p);
    v.u = floatAt(p + 12), v.v = floatAt(p + 16);
    v.lu = floatAt(p + 20), v.lv = floatAt(p + 24);
    v.normal = vectorAt(p + 28);
    std::memcpy(v.color, p + 40, 4);
    return v;
}

int BSPReader::surfaceFor(int shader, int lightmap, size_t vertices) {
    // Both indices are small (checked against their lumps, or negative), so
    // one number keys the pair.
    const uint64_t key = static_cast<uint64_t>(static_cast<uint32_t>(shader)) << 32 | static_cast<uint32_t>(lightmap);
    for (auto& [k, s] : surfaceKeys_) {
        if (k != key) continue;
        // Example: a surface holding 65000 vertices and a face of 600 give 65600 > 65536, so `s`
        // (a reference into surfaceKeys_) is rebound to a fresh surface. The full one keeps its
        // faces.
        if (m_.surfaces_[static_cast<size_t>(s)].vertices.size() + vertices <= kMaxMeshVertices) return s;
        // Full: later faces of the pair go to a new surface.
        s = static_cast<int>(m_.surfaces_.size());
        m_.surfaces_.emplace_back().shader = shader;
        m_.surfaces_.back().lightmap = lightmap;
        return s;
    }
    const int s = static_cast<int>(m_.surfaces_.size());
    m_.surfaces_.emplace_back().shader = shader;
    m_.surfaces_.back().lightmap = lightmap;
    surfaceKeys_.emplace_back(key, s);
    return s;
}

void BSPReader::addFace(int face, BSPModel::Leaf& leaf) {
    const size_t f = static_cast<size_t>(face);
    if (partOf_[f] >= 0) {
        leaf.parts.push_back(partOf_[f]);
        return;
    }
    if (faceDone_[f]) return;  // collision only, or left out
    faceDone_[f] = 1;

    const uint8_t* rec = faces_.at(face);
    const int shader = int32At(rec), type = int32At(rec + 8);
    const int firstVertex = int32At(rec + 12), vertexCount = int32At(rec + 16);
    const int firstMesh = int32At(rec + 20), meshCount = int32At(rec + 24);
    int lightmap = int32At(rec + 28);
    // Both out-of-range and negative indices become −1, so applyLighting takes the vertex-colour
    // branch for that surface.
    if (lightmap >= lightmaps_.count()) lightmap = -1;
    if (lightmap < 0) lightmap = -1;

    if (type == Polygon || type == MeshFace) {
        // A polygon or mesh needs a positive multiple of three mesh indices, or it is dropped
        // entirely.
        if (meshCount <= 0 || meshCount % 3 != 0) return;
    } else if (type != Patch) {
        return;
    }
    bool drawn = true;
    // A negative shader skips these checks and is drawn; shaderTexture(−1) then gives no texture.
    if (shader >= 0) {
        if (!shaders_.has(shader)) return;
        const uint8_t* s = shaders_.at(shader);
        // A shader without solid contents drops the face from both collision and drawing.
        if (!(int32At(s + 68) & kContentsSolid)) return;
        if (int32At(s + 64) & kSurfaceInvisible) drawn = false;
    }
    if (firstVertex < 0 || vertexCount < 0 || static_cast<int64_t>(firstVertex) + vertexCount > vertices_.count())
        return;

    // The face's own vertices and triangles (as lump vertex indices) for
    // polygons and meshes; the grids for patches.
    std::vector<int> lumpTriangles;
    std::vector<BSPVertex> drawGrid, collisionGrid;
    std::vector<int> drawTriangles, collisionTris;
    if (type == Patch) {
        const int w = int32At(rec + 96), h = int32At(rec + 100);
        if (w < 3 || h < 3 || w % 2 == 0 || h % 2 == 0 || w > kMaxPatchSide || h > kMaxPatchSide) return;
        // The control points must lie within the face's own checked vertex range.
        if (w * h > vertexCount) return;
        std::vector<BSPVertex> control;
        control.reserve(static_cast<size_t>(w) * h);
        for (int i = 0; i < w * h; ++i) control.push_back(vertex(firstVertex + i));
        // Level 0 keeps the control grid for collision: 3 × 3 gives 9 vertices and 8 triangles.
        // Level 1 for drawing gives 5 × 5, that is 25 vertices and 32 triangles.
        tessellatePatch(control.data(), w, h, 0, collisionGrid, collisionTris);
        if (drawn) tessellatePatch(control.data(), w, h, 1, drawGrid, drawTriangles);
    } else {
        if (firstMesh < 0 || static_cast<int64_t>(firstMesh) + meshCount > meshVertices_.count()) return;
        lumpTriangles.reserve(static_cast<size_t>(meshCount));
        for (int i = 0; i < meshCount; ++i) {
            // Mesh-vertex entries are offsets from firstVertex. Any sum outside the vertex lump
            // drops the face before collision triangles are added.
            const int64_t v = static_cast<int64_t>(firstVertex) + int32At(meshVertices_.at(firstMesh + i));
            if (v < 0 || v >= vertices_.count()) return;
            lumpTriangles.push_back(static_cast<int>(v));
        }
    }

    // Collision triangles, for every face kept.
    if (type == Patch) {
        // Patch grid vertices are appended after every lump vertex, so their grid indices are
        // shifted by this base.
        const int base = vertices_.count() + static_cast<int>(patchVertices_.size());
        for (const BSPVertex& v : collisionGrid) patchVertices_.push_back(v.position);
        for (int i : collisionTris) collisionTriangles_.push_back(base + i);
    } else {
        collisionTriangles_.insert(collisionTriangles_.end(), lumpTriangles.begin(), lumpTriangles.end());
    }
    // Faces that are not drawn stop here with collision only; partOf_ stays −1.
    if (!drawn) return;

    // The drawn copy: its own vertices, indices counted from the surface's first.
    std::vector<gxVertex> verts;
    std::vector<int> tris;
    if (type == Patch) {
        for (const BSPVertex& v : drawGrid) verts.push_back(deviceVertex(v));
        tris = std::move(drawTriangles);
    } else {
        // Copies each lump vertex once per face. Example: triangles (7,8,9) and (7,9,10) give
        // vertices 7, 8, 9, 10 at 0..3 and indices 0,1,2,0,2,3.
        std::vector<int> used;
        for (int v : lumpTriangles) {
            int& local = remap_[static_cast<size_t>(v)];
            if (local < 0) {
                local = static_cast<int>(verts.size());
                verts.push_back(deviceVertex(vertex(v)));
                used.push_back(v);
            }
            tris.push_back(local);
        }
        for (int v : used) remap_[static_cast<size_t>(v)] = -1;
    }
    // A face too large for any mesh is skipped for drawing, though its collision triangles were
    // already added.
    if (verts.empty() || verts.size() > kMaxMeshVertices) return;

    // surfaceFor may append to surfaces_, so the reference is taken only after it returns.
    const int s = surfaceFor(shader, lightmap, verts.size());
    BSPModel::Surface& surface = m_.surfaces_[static_cast<size_t>(s)];
    BSPModel::Part part;
    part.surface = s;
    part.firstVertex = static_cast<int>(surface.vertices.size());
    part.vertexCount = static_cast<int>(verts.size());
    part.firstTriangle = static_cast<int>(surface.indices.size() / 3);
    part.triangleCount = static_cast<int>(tris.size() / 3);
    // Indices are offset by the part's first vertex within the mesh; the vertex limit in
    // surfaceFor keeps them within uint16_t.
    for (int i : tris) surface.indices.push_back(static_cast<uint16_t>(part.firstVertex + i));
    surface.vertices.insert(surface.vertices.end(), verts.begin(), verts.end());
    const int p = static_cast<int>(m_.parts_.size());
    m_.parts_.push_back(part);
    partOf_[f] = p;
    leaf.parts.push_back(p);
}

void BSPReader::loadShaderTextures() {
    // The extensions are tried in this order, and the first file that loads is used.
    static const char* const extensions[] = {".tga", ".jpg", ".png", ".dds"};
    // Sized to the shader count even without graphics, so shader indices always line up, with null
    // for no texture.
    m_.shaderTextures_.assign(static_cast<size_t>(shaders_.count()), nullptr);
    if (!graphics_) return;
    for (int i = 0; i < shaders_.count(); ++i) {
        // The name fills the record's first 64 bytes and may lack a terminator; strnlen stops at
        // 64.
        const char* name = reinterpret_cast<const char*>(shaders_.at(i));
        const std::string base(name, strnlen(name, 64));
        if (base.empty()) continue;
        Texture* t = nullptr;
        for (const char* ext : extensions) {
            t = Texture::load(graphics_, base + ext, 1);
            if (t) break;
        }
        // The texture reads UV set 1, where deviceVertex put the surface coordinates.
        if (t) t->setCoords(1);
        m_.shaderTextures_[static_cast<size_t>(i)] = t;
    }
}

void BSPReader::loadLightmaps() {
    uint32_t table[256];
    for (int i = 0; i < 256; ++i) {
        const double g = std::pow(i / 255.0, static_cast<double>(gamma_)) * 255.0;
        // Written so that a value that is not a number lands on 0.
        table[i] = g >= 255 ? 255u : g > 0 ? static_cast<uint32_t>(g) : 0u;
    }
    if (!graphics_) return;
    for (int l = 0; l < lightmaps_.count(); ++l) {
        Texture* t = Texture::create(graphics_, kLightmapSize, kLightmapSize, 57, 1);
        // Additive blending matches applyLighting, where the lightmap on layer 0 is added to the
        // lighting.
        t->setBlend(TexBlendAdd);
        if (gxCanvas* c = t->frame(0)) {
            const uint8_t* texel = lightmaps_.at(l);
            c->lock();
            for (int y = 0; y < kLightmapSize; ++y)
                for (int x = 0; x < kLightmapSize; ++x, texel += 3)
                    c->setPixelFast(x, y, 0xFF000000u | table[texel[0]] << 16 | table[texel[1]] << 8 | table[texel[2]]);
            c->unlock();
        }
        m_.lightmaps_.push_back(t);
    }
}

bool BSPReader::makeMeshes() {
    for (BSPModel::Surface& s : m_.surfaces_) {
        // Without a device every surface keeps a null mesh, and render queues nothing for it.
        if (!device_) break;
        s.mesh = device_->createMesh(std::max<int>(static_cast<int>(s.vertices.size()), 1),
                                     std::max<int>(static_cast<int>(s.indices.size() / 3), 1));
        if (!s.mesh) return false;
        // fillMesh copies the kept vertices and indices and clears needsRefill.
        m_.fillMesh(s);
    }
    return true;
}

void BSPReader::readVisibility() {
    // The lump starts with the cluster count and the row size in bytes; the rows follow, and
    // clusterVisible reads row `to`, bit `from`.
    if (vis_.size < 8) return;
    const int clusters = int32At(vis_.data), rowSize = int32At(vis_.data + 4);
    if (clusters <= 0 || rowSize <= 0) return;
    m_.rowSize_ = rowSize;
    // Only the rows the lump holds are kept; the rest read as visible.
    const size_t wanted = static_cast<size_t>(clusters) * static_cast<size_t>(rowSize);
    // Example: 100 clusters of 13 bytes want 1300; a lump with 1000 bytes after its header keeps
    // 1000, and clusterVisible reads anything past that as visible.
    m_.rows_.assign(vis_.data + 8, vis_.data + 8 + std::min(wanted, vis_.size - 8));
}

BSPModel* BSPModel::read(const uint8_t* bytes, size_t size, float gammaAdjust, gxGraphics* graphics,
                         gxDevice3D* device) {
    if (!bytes) return nullptr;
    struct Releaser {
        void operator()(BSPModel* m) const { m->release(); }
    };
    // The new model holds one reference. On failure the deleter drops it, and the destructor
    // releases the textures and meshes made so far.
    std::unique_ptr<BSPModel, Releaser> model(new BSPModel);
    BSPReader reader(*model, gammaAdjust, graphics, device);
    if (!reader.read(bytes, size)) return nullptr;
    // On success the caller takes over that single reference.
    return model.release();
}

BSPModel* BSPModel::load(const std::string& file, float gammaAdjust, gxGraphics* graphics, gxDevice3D* device) {
    std::vector<uint8_t> bytes;
    // The buffer is freed on return; the model copies what it needs and keeps no pointer into it.
    if (!readWholeFile(file, bytes)) return nullptr;
    return read(bytes.data(), bytes.size(), gammaAdjust, graphics, device);
}

}  // namespace vantor
