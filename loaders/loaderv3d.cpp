// The V3D reader. A file is a tree of chunks, each an 8-byte header (a
// four-character tag, then the length of what follows the header) followed by
// its own data and its sub-chunks. The whole file is read into memory and
// walked with a cursor that never reads past the end of the chunk being read.
//
// What the reader does with input the format does not guard:
//  - a chunk running past its parent or the file, a record or string cut by
//    its chunk's end, a negative count or size, a version outside 0..1, a
//    vertex index outside the mesh's vertices (in TRIS or BONE), a BONE with
//    weights and no mesh above it, a MESH or BONE in a node that already has
//    its entity (a second MESH, a BONE beside a MESH, either after a child
//    NODE) and nodes nested more than 256 deep refuse the file: the
//    load returns null and frees every entity it made;
//  - a texture index outside the texture list leaves that brush slot empty;
//    a TRIS brush index outside the brush list drops that chunk's triangles;
//    a MESH brush index outside the list paints nothing;
//  - a brush record's texture indices past the eighth and a coordinate set's
//    floats past the second are read and dropped;
//  - weights of bones numbered 255 and up (vertices hold 8-bit bone numbers,
//    255 marking an unused slot) are dropped; the bones still animate;
//  - an ANIM frame count below 0 counts as 0.
// Only the last top-level node is returned; the trees of earlier top-level
// nodes are freed so nothing is left behind. A last top-level node that is a
// bone (a Pivot) is returned below a new unnamed empty Mesh, so the result is
// always a Mesh.
#include "loaders/loaderv3d.h"

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "core/path.h"
#include "engine3d/animation.h"
#include "engine3d/brush.h"
#include "engine3d/entity_ops.h"
#include "engine3d/mesh.h"
#include "engine3d/pivot.h"
#include "engine3d/texture.h"
#include "loaders/mesh_builder.h"

namespace vantor {

static_assert(std::endian::native == std::endian::little, "the reader copies little-endian fields as they are");

namespace {

constexpr uint32_t tag(const char (&name)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(name[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(name[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(name[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(name[3])) << 24;
}

constexpr uint32_t kFile = tag("KZ3D");
constexpr uint32_t kTextures = tag("TEXS");
constexpr uint32_t kBrushes = tag("BRUS");
constexpr uint32_t kNode = tag("NODE");
constexpr uint32_t kMesh = tag("MESH");
constexpr uint32_t kVertices = tag("VRTS");
constexpr uint32_t kTriangles = tag("TRIS");
constexpr uint32_t kBone = tag("BONE");
constexpr uint32_t kKeys = tag("KEYS");
constexpr uint32_t kAnim = tag("ANIM");

// Nodes nest by recursion (here and in every walk of the tree made); this
// bounds the stack a file can make us use, far beyond any real skeleton.
constexpr int kMaxNodeDepth = 256;
// Vertex bone numbers are 8-bit and 255 marks an unused slot.
constexpr size_t kMaxBoneNumber = 254;

// Thrown by the cursor and the checks at the first thing that does not fit;
// caught by the load, which then frees what it made.
struct BadFile {};

// One load: the cursor, the chunk ends and the lists the chunks fill.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    ~Reader() {
        for (Texture* t : textures_)
            if (t) t->release();  // brushes hold their own references
    }

    Mesh* run() {
        try {
            return readFile();
        } catch (const BadFile&) {
            // Every entity made is either the root of a tree or below one of
            // ours; freeing the roots frees them all.
            std::vector<Entity*> roots;
            for (Entity* e : made_)
                if (!e->getParent()) roots.push_back(e);
            for (Entity* e : roots) freeEntity(e);
            return nullptr;
        }
    }

private:
    // ---- the cursor: reads between pos_ and the end of the chunk on top of
    // the end stack ----

    size_t end() const { return ends_.back(); }
    size_t left() const { return end() - pos_; }

    const uint8_t* take(size_t n) {
        if (n > left()) throw BadFile{};
        const uint8_t* p = data_ + pos_;
        pos_ += n;
        return p;
    }
    int32_t i32() {
        int32_t v;
        std::memcpy(&v, take(4), 4);
        return v;
    }
    float f32() {
        float v;
        std::memcpy(&v, take(4), 4);
        return v;
    }
    Vector vec3() {
        const float x = f32(), y = f32();
        return {x, y, f32()};
    }
    Quat quat() {
        const float w = f32(), x = f32(), y = f32();
        return {w, x, y, f32()};
    }
    // A zero-terminated string; one that runs to the end of the chunk is refused.
    std::string str() {
        const uint8_t* begin = data_ + pos_;
        const void* zero = std::memchr(begin, 0, left());
        if (!zero) throw BadFile{};
        const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(zero) - begin);
        pos_ += length + 1;
        return std::string(reinterpret_cast<const char*>(begin), length);
    }

    // ---- the chunk walk ----

    // Reads the header of the next chunk inside the current one and makes it
    // the current one; a chunk that runs past its parent is refused.
    uint32_t enter() {
        uint32_t id, length;
        std::memcpy(&id, take(4), 4);
        std::memcpy(&length, take(4), 4);
        if (length > left()) throw BadFile{};
        ends_.push_back(pos_ + length);
        return id;
    }
    // Skips what is left of the current chunk and makes its parent current.
    void leave() {
        pos_ = end();
        ends_.pop_back();
    }
    bool more() const { return pos_ < end(); }

    template <class T>
    T* made(T* e) {
        made_.push_back(e);
        return e;
    }

    Mesh* readFile() {
        ends_.push_back(size_);
        if (enter() != kFile) throw BadFile{};
        const int32_t version = i32();
        if (version < 0 || version >= 2) throw BadFile{};
        std::vector<WorldObject*> tops;
        while (more()) {
            const uint32_t id = enter();
            if (id == kTextures) {
                readTextures();
            } else if (id == kBrushes) {
                readBrushes();
            } else if (id == kNode) {
                tops.push_back(readNode(nullptr, 1));
            }
            leave();
        }
        if (tops.empty()) throw BadFile{};
        WorldObject* last = tops.back();
        tops.pop_back();
        for (WorldObject* e : tops) freeEntity(e);
        Drawable* drawable = last->asDrawable();
        if (Mesh* mesh = drawable ? drawable->asMesh() : nullptr) return mesh;
        Mesh* wrapper = Mesh::create();
        last->setParent(wrapper);
        return wrapper;
    }

    // ---- textures and brushes ----

    void readTextures() {
        while (more()) {
            const std::string name = str();
            const int32_t flags = i32();
            const int32_t blend = i32();
            const float u = f32(), v = f32();
            const float su = f32(), sv = f32();
            const float angle = f32();
            Texture* t = loadModelTexture(name, flags & 0xFFFF);
            textures_.push_back(t);
            if (!t) continue;
            t->setBlend(blend);
            if (flags & 0x10000) t->setCoords(1);
            if (u != 0 || v != 0) t->setPosition(u, v);
            if (su != 1 || sv != 1) t->setScale(su, sv);
            if (angle != 0) t->setAngle(angle);
        }
    }

    void readBrushes() {
        const int32_t count = i32();
        if (count < 0) throw BadFile{};
        int32_t slots[kBrushLayers];
        for (int32_t& s : slots) s = -1;
        while (more()) {
            str();  // the brush's name, not kept
            const float red = f32(), green = f32(), blue = f32(), alpha = f32();
            const float shininess = f32();
            const int32_t blend = i32(), effects = i32();
            // Checked before reading, so a huge count in a short chunk is
            // refused at once rather than after looping over it.
            if (static_cast<uint64_t>(count) * 4 > left()) throw BadFile{};
            for (int32_t n = 0; n < count; ++n) {
                const int32_t t = i32();
                if (n < kBrushLayers) slots[n] = t;
            }
            Brush brush;
            brush.setColor(red, green, blue);
            brush.setAlpha(alpha);
            brush.setShininess(shininess);
            brush.setBlend(blend);
            brush.setEffects(effects);
            for (int layer = 0; layer < kBrushLayers; ++layer) {
                const int32_t t = slots[layer];
                if (t >= 0 && static_cast<size_t>(t) < textures_.size()) brush.setTexture(layer, textures_[t], 0);
            }
            brushes_.push_back(brush);
        }
    }

    // ---- nodes ----

    WorldObject* readNode(WorldObject* parent, int depth) {
        if (depth > kMaxNodeDepth) throw BadFile{};
        const std::string name = str();
        const Vector position = vec3();
        const Vector scale = vec3();
        const Quat rotation = quat();
        KeyTrack keys;
        WorldObject* entity = nullptr;
        Mesh* mesh = nullptr;
        int32_t meshBrush = -1;
        int32_t vertexFlags = 0;
        int32_t frames = 0;
        while (more()) {
            const uint32_t id = enter();
            if (id == kMesh) {
                if (entity) throw BadFile{};
                builder_.begin();
                entity = mesh = made(Mesh::create());
                readMesh(meshBrush, vertexFlags);
            } else if (id == kBone) {
                if (entity) throw BadFile{};
                entity = made(new Pivot);
                bones_.push_back(entity);
                readBone(bones_.size());
            } else if (id == kKeys) {
                readKeys(keys);
            } else if (id == kAnim) {
                i32();  // flags, not used
                frames = i32();
                f32();  // frames per second, not used
            } else if (id == kNode) {
                if (!entity) entity = made(Mesh::create());
                readNode(entity, depth + 1);
            }
            leave();
        }
        if (!entity) entity = made(Mesh::create());

        entity->setName(name);
        entity->setLocalPosition(position);
        entity->setLocalScale(scale);
        entity->setLocalRotation(rotation);
        entity->keys() = keys;
        if (frames < 0) frames = 0;

        if (mesh) {
            builder_.end(mesh);
            if (!(vertexFlags & 1)) mesh->geometry().updateNormals();
            if (meshBrush >= 0 && static_cast<size_t>(meshBrush) < brushes_.size())
                mesh->setBrush(brushes_[static_cast<size_t>(meshBrush)]);
            if (!bones_.empty()) {
                // Bone number b is entry b of the list; entry 0 is the mesh.
                bones_.insert(bones_.begin(), mesh);
                AnimDriver* driver = AnimDriver::create(mesh, bones_, frames);
                makeBones(mesh, *driver);
                bones_.clear();
            }
        } else if (frames != 0) {
            AnimDriver::create(entity, frames);
        }
        if (parent) entity->setParent(parent);
        return entity;
    }

    // A MESH chunk's brush index and sub-chunks, into the current builder
    // state; `vertexFlags` gets the flags of its last VRTS chunk.
    void readMesh(int32_t& brush, int32_t& vertexFlags) {
        brush = i32();
        while (more()) {
            const uint32_t part = enter();
            if (part == kVertices) {
                vertexFlags = readVertices();
            } else if (part == kTriangles) {
                readTriangles();
            }
            leave();
        }
    }

    // The vertices of a VRTS chunk into the current builder state; returns
    // the chunk's flags.
    int32_t readVertices() {
        const int32_t flags = i32();
        const int32_t sets = i32();
        const int32_t size = i32();
        if (sets < 0 || size < 0) throw BadFile{};
        // Fields a record does not give keep the previous record's values.
        Vertex v{};
        v.argb = 0xFFFFFFFF;
        v.bones[0] = 255;
        const uint64_t coordBytes = static_cast<uint64_t>(sets) * static_cast<uint64_t>(size) * 4;
        while (more()) {
            const Vector p = vec3();
            v.x = p.x, v.y = p.y, v.z = p.z;
            if (flags & 1) {
                const Vector n = vec3();
                v.nx = n.x, v.ny = n.y, v.nz = n.z;
            }
            if (flags & 2) {
                uint32_t argb[4];  // red, green, blue, alpha
                for (uint32_t& c : argb) {
                    const float f = f32();
                    // Clamped to 0..1 (NaN counts as 0), then truncated.
                    c = !(f > 0) ? 0 : f >= 1 ? 255 : static_cast<uint32_t>(f * 255);
                }
                v.argb = argb[3] << 24 | argb[0] << 16 | argb[1] << 8 | argb[2];
            }
            // The sets are checked whole before reading, so a huge count with a
            // size of 0 cannot keep the loop going.
            if (coordBytes > left()) throw BadFile{};
            if (size > 0) {
                for (int32_t k = 0; k < sets; ++k) {
                    for (int32_t j = 0; j < size; ++j) {
                        const float f = f32();
                        if (k < 2 && j < 2) v.coords[k][j] = f;
                    }
                }
            }
            builder_.addVertex(v);
        }
        return flags;
    }

    void readTriangles() {
        const int32_t index = i32();
        const Brush* brush = nullptr;
        if (index == -1) {
            brush = &defaultBrush_;
        } else if (index >= 0 && static_cast<size_t>(index) < brushes_.size()) {
            brush = &brushes_[static_cast<size_t>(index)];
        }
        const int64_t count = builder_.vertexCount();
        while (more()) {
            int32_t v[3];
            for (int32_t& corner : v) {
                corner = i32();
                if (corner < 0 || corner >= count) throw BadFile{};
            }
            if (brush)
                builder_.addTriangle(static_cast<uint32_t>(v[0]), static_cast<uint32_t>(v[1]),
                                     static_cast<uint32_t>(v[2]), *brush);
        }
    }

    void readBone(size_t bone) {
        while (more()) {
            const int32_t vertex = i32();
            const float weight = f32();
            if (builder_.depth() == 0 || vertex < 0 || vertex >= builder_.vertexCount()) throw BadFile{};
            if (bone <= kMaxBoneNumber) builder_.addBoneWeight(vertex, weight, static_cast<int>(bone));
        }
    }

    void readKeys(KeyTrack& keys) {
        const int32_t flags = i32();
        while (more()) {
            const int32_t frame = i32();
            if (flags & 1) keys.setPositionKey(frame, vec3());
            if (flags & 2) keys.setScaleKey(frame, vec3());
            if (flags & 4) keys.setRotationKey(frame, quat());
        }
    }

    // The file and the cursor.
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    std::vector<size_t> ends_;

    // The lists the chunks fill, and what the load made.
    std::vector<Texture*> textures_;  // one reference each, null where loading failed
    std::vector<Brush> brushes_;
    std::vector<WorldObject*> bones_;
    std::vector<WorldObject*> made_;
    MeshBuilder builder_;
    Brush defaultBrush_;
};

}  // namespace

LoaderV3D& LoaderV3D::instance() {
    static LoaderV3D loader;
    return loader;
}

Mesh* LoaderV3D::load(const std::string& file, const Transform&, uint32_t) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(file, bytes)) return nullptr;
    return Reader(bytes.data(), bytes.size()).run();
}

Mesh* LoaderV3D::loadMemory(const uint8_t* data, size_t size, const Transform&, uint32_t) {
    return Reader(data, size).run();
}

}  // namespace vantor
