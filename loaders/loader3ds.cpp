// The 3DS reader. A file is a tree of chunks, each a 6-byte header (id, then
// the length of header, own data and sub-chunks) followed by its own data and
// its sub-chunks. The whole file is read into memory and walked with a cursor
// that never reads past the end of the chunk being read; any chunk, string or
// list that does not fit where it stands refuses the whole file, and a refused
// file leaves nothing behind.
#include "loaders/loader3ds.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/path.h"
#include "engine3d/animation.h"
#include "engine3d/entity_ops.h"
#include "engine3d/mesh.h"
#include "engine3d/texture.h"
#include "loaders/mesh_builder.h"

namespace vantor {

static_assert(std::endian::native == std::endian::little, "the reader copies little-endian fields as they are");

namespace {

enum ChunkId : uint16_t {
    kMain = 0x4D4D,
    kEditor = 0x3D3D,
    kObject = 0x4000,
    kTriangleMesh = 0x4100,
    kVertices = 0x4110,
    kFaces = 0x4120,
    kFaceMaterial = 0x4130,
    kTexCoords = 0x4140,
    kMeshMatrix = 0x4160,
    kMaterial = 0xAFFF,
    kMaterialName = 0xA000,
    kDiffuse = 0xA020,
    kColorFloat = 0x0010,
    kColorBytes = 0x0011,
    kTextureMap = 0xA200,
    kMapName = 0xA300,
    kKeyframer = 0xB000,
    kCurrentFrame = 0xB009,
    kKeyframerHeader = 0xB00A,
    kObjectNode = 0xB002,
    kNodeHeader = 0xB010,
    kInstanceName = 0xB011,
    kPivot = 0xB013,
    kBoundingBox = 0xB014,
    kPositionTrack = 0xB020,
    kRotationTrack = 0xB021,
    kScaleTrack = 0xB022,
    kNodeId = 0xB030,
};

constexpr uint16_t kNoNode = 0xFFFF;
const char* const kDummyName = "$$$DUMMY";

// Thrown by the cursor at the first thing that does not fit; caught by the
// load, which then frees what it made.
struct BadFile {};

float floatAt(const uint8_t* p) {
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

uint16_t u16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

Vector vectorAt(const uint8_t* p) { return {floatAt(p), floatAt(p + 4), floatAt(p + 8)}; }

// One load: the cursor, the chunk walk and the working tables, all dropped
// when the load ends.
class Reader {
public:
    Reader(const uint8_t* data, size_t size, const Transform& conversion, uint32_t hint)
        : data_(data), size_(size), conversion_(conversion), hint_(hint) {}

    Mesh* run() {
        try {
            return readFile();
        } catch (const BadFile&) {
            // Everything made hangs under the root; brushes and textures go
            // with the tables and the entities that hold them.
            if (root_) freeEntity(root_);
            return nullptr;
        }
    }

private:
    struct Face {
        uint32_t v[3];
        const Brush* brush;
    };

    bool isStatic() const { return hint_ & kModelStatic; }
    bool animationOnly() const { return hint_ & kModelAnimationOnly; }

    // ---- the cursor: reads between pos_ and limit_, the end of the chunk
    // being read (or of its parent while a header is read) ----

    const uint8_t* take(size_t n) {
        if (n > limit_ - pos_) throw BadFile{};
        const uint8_t* p = data_ + pos_;
        pos_ += n;
        return p;
    }
    // n records of `size` bytes, checked before any is read.
    const uint8_t* takeArray(size_t n, size_t size) {
        if (n > (limit_ - pos_) / size) throw BadFile{};
        return take(n * size);
    }
    uint16_t u16() { return u16At(take(2)); }
    uint32_t u32() {
        uint32_t v;
        std::memcpy(&v, take(4), 4);
        return v;
    }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    float f32() { return floatAt(take(4)); }
    Vector vec3() { return vectorAt(take(12)); }
    // A zero-terminated string; one that runs to the end of the chunk is refused.
    std::string str() {
        const uint8_t* begin = data_ + pos_;
        const void* zero = std::memchr(begin, 0, limit_ - pos_);
        if (!zero) throw BadFile{};
        size_t length = static_cast<size_t>(static_cast<const uint8_t*>(zero) - begin);
        pos_ += length + 1;
        return std::string(reinterpret_cast<const char*>(begin), length);
    }

    Vector point(const Vector& p) const { return conversion_.point(p); }
    Vector direction(const Vector& v) const { return conversion_.direction(v); }

    // ---- the chunk walk ----

    // The next sub-chunk of the chunk on top of the end stack; false (and the
    // parent popped) once its end or a chunk of id 0 is reached. A true result
    // leaves the cursor on the chunk's own data, limited to the chunk.
    bool nextChunk(uint16_t& id) {
        const size_t parentEnd = ends_.back();
        pos_ = next_;
        if (next_ == parentEnd) {
            ends_.pop_back();
            return false;
        }
        limit_ = parentEnd;
        id = u16();
        uint32_t length = u32();
        if (id == 0) {
            ends_.pop_back();
            next_ = parentEnd;
            return false;
        }
        if (length < 6 || length - 6 > parentEnd - pos_) throw BadFile{};
        next_ = pos_ + (length - 6);
        limit_ = next_;
        return true;
    }

    // Makes the current chunk the parent: its sub-chunks start behind the own
    // data read so far.
    void descend() {
        ends_.push_back(next_);
        next_ = pos_;
    }

    Mesh* readFile() {
        limit_ = size_;
        if (u16() != kMain) return nullptr;
        uint32_t length = u32();
        if (length < 6 || length > size_) throw BadFile{};
        ends_.push_back(length);
        next_ = pos_;
        root_ = Mesh::create();
        uint16_t id;
        while (nextChunk(id)) {
            if (id == kEditor) {
                descend();
                readEditor();
            } else if (id == kKeyframer) {
                descend();
                readKeyframer();
            }
        }
        Mesh* root = root_;
        root_ = nullptr;
        return root;
    }

    void readEditor() {
        uint16_t id;
        while (nextChunk(id)) {
            if (id == kObject) {
                readObject();
            } else if (id == kMaterial && !animationOnly()) {
                descend();
                readMaterial();
            }
        }
    }

    // ---- materials ----

    void readMaterial() {
        Brush brush;
        std::string name, texture;
        uint16_t id;
        while (nextChunk(id)) {
            if (id == kMaterialName) {
                name = str();
            } else if (id == kDiffuse) {
                descend();
                Vector color = readColor();
                brush.setColor(color.x, color.y, color.z);
            } else if (id == kTextureMap) {
                descend();
                uint16_t sub;
                while (nextChunk(sub))
                    if (sub == kMapName) texture = str();
            }
        }
        if (!texture.empty()) {
            Texture* t = loadModelTexture(texture);
            brush.setTexture(0, t, 0);
            if (t) t->release();  // the brush holds its own reference
            // A textured material shows its texture unshaded by the diffuse
            // colour, loaded or not.
            brush.setColor(1, 1, 1);
        }
        if (!name.empty()) materials_[name] = brush;
    }

    Vector readColor() {
        Vector color;
        uint16_t id;
        while (nextChunk(id)) {
            if (id == kColorFloat) {
                color = vec3();
            } else if (id == kColorBytes) {
                const uint8_t* p = take(3);
                color = Vector(p[0], p[1], p[2]) * 0.003921569f;
            }
        }
        return color;
    }

    // ---- objects ----

    void readObject() {
        std::string name = str();
        descend();
        uint16_t id;
        while (nextChunk(id)) {
            if (id == kTriangleMesh) {
                descend();
                readTriangleMesh(name);
            }
        }
    }

    void readTriangleMesh(const std::string& name) {
        Mesh* mesh = Mesh::create();
        mesh->setName(name);
        mesh->setParent(root_);
        objects_[name] = mesh;
        builder_.begin();
        Transform matrix;
        faces_.clear();
        texCoords_.clear();
        uint16_t id;
        while (nextChunk(id)) {
            switch (id) {
            case kVertices:
                if (!animationOnly()) readVertices();
                break;
            case kFaces:
                if (!animationOnly()) readFaces();
                break;
            case kTexCoords:
                if (!animationOnly()) readTexCoords();
                break;
            case kMeshMatrix: {
                const uint8_t* p = take(48);
                matrix = Transform(Matrix(vectorAt(p), vectorAt(p + 12), vectorAt(p + 24)), vectorAt(p + 36));
                matrix = conversion_.transform(matrix);
                break;
            }
            default:
                break;
            }
        }
        // Coordinates are kept until the walk ends, so they reach their
        // vertices whichever of the two chunks comes first.
        const int vertexCount = builder_.vertexCount();
        for (size_t n = 0; n < texCoords_.size() && n < static_cast<size_t>(vertexCount); ++n) {
            Vertex& v = builder_.vertex(static_cast<int>(n));
            v.coords[0][0] = v.coords[1][0] = texCoords_[n].first;
            v.coords[0][1] = v.coords[1][1] = 1 - texCoords_[n].second;
        }
        for (const Face& f : faces_)
            if (f.v[0] >= static_cast<uint32_t>(vertexCount) || f.v[1] >= static_cast<uint32_t>(vertexCount) ||
                f.v[2] >= static_cast<uint32_t>(vertexCount))
                throw BadFile{};

        mesh->setWorldTransform(matrix);
        if (animationOnly()) {
            builder_.end(nullptr);
            return;
        }
        // The vertices are stored in the object's own space.
        if (!(matrix == Transform())) {
            const Transform inverse = matrix.inverse();
            for (int n = 0; n < vertexCount; ++n) {
                Vertex& v = builder_.vertex(n);
                Vector p = inverse * Vector(v.x, v.y, v.z);
                v.x = p.x, v.y = p.y, v.z = p.z;
            }
        }
        for (const Face& f : faces_) builder_.addTriangle(f.v[0], f.v[1], f.v[2], *f.brush);
        builder_.end(mesh);
        mesh->geometry().updateNormals();
        faces_.clear();
    }

    void readVertices() {
        uint16_t count = u16();
        const uint8_t* p = takeArray(count, 12);
        builder_.reserveVertices(static_cast<size_t>(builder_.vertexCount()) + count);
        Vertex v{};
        v.argb = 0xFFFFFFFF;
        v.bones[0] = 255;
        for (int n = 0; n < count; ++n, p += 12) {
            Vector at = point(vectorAt(p));
            v.x = at.x, v.y = at.y, v.z = at.z;
            builder_.addVertex(v);
        }
    }

    void readFaces() {
        uint16_t count = u16();
        const uint8_t* p = takeArray(count, 8);
        faces_.reserve(faces_.size() + count);
        for (int n = 0; n < count; ++n, p += 8) {
            Face f{{u16At(p), u16At(p + 2), u16At(p + 4)}, &defaultBrush_};
            if (conversion_.mirror) std::swap(f.v[1], f.v[2]);
            faces_.push_back(f);
        }
        descend();
        uint16_t id;
        while (nextChunk(id))
            if (id == kFaceMaterial) readFaceMaterial();
    }

    void readFaceMaterial() {
        std::string name = str();
        uint16_t count = u16();
        const uint8_t* p = takeArray(count, 2);
        // A name no material had gets a default brush of its own.
        const Brush* brush = &materials_[name];
        for (int n = 0; n < count; ++n, p += 2) {
            uint16_t face = u16At(p);
            if (face >= faces_.size()) throw BadFile{};
            faces_[face].brush = brush;
        }
    }

    void readTexCoords() {
        uint16_t count = u16();
        const uint8_t* p = takeArray(count, 8);
        if (texCoords_.size() < count) texCoords_.resize(count);
        for (int n = 0; n < count; ++n, p += 8) texCoords_[static_cast<size_t>(n)] = {floatAt(p), floatAt(p + 4)};
    }

    // ---- the keyframer ----

    void readKeyframer() {
        uint16_t id;
        while (nextChunk(id)) {
            if (id == kCurrentFrame) {
                u16();
            } else if (id == kKeyframerHeader) {
                u16();
                str();
                animationLength_ = u16();  // the low half of the 32-bit length
            } else if (id == kObjectNode) {
                descend();
                readNode();
            }
        }
        if (!isStatic()) AnimDriver::create(root_, animationLength_);
    }

    void readNode() {
        std::string name, instance;
        Vector pivot;
        uint16_t parentId = kNoNode, nodeId = kNoNode;
        KeyTrack keys;
        uint16_t id;
        while (nextChunk(id)) {
            switch (id) {
            case kNodeHeader:
                name = str();
                u16();
                u16();
                parentId = u16();
                break;
            case kInstanceName:
                instance = str();
                break;
            case kPivot:
                pivot = point(vec3());
                break;
            case kBoundingBox:
                take(24);
                break;
            case kPositionTrack:
            case kRotationTrack:
            case kScaleTrack:
                if (!isStatic()) readTrack(id, keys);
                break;
            case kNodeId:
                nodeId = u16();
                break;
            default:
                break;
            }
        }

        // A node whose parent or object is unknown is dropped, and so (its id
        // not being recorded) are the nodes below it.
        Entity* parent = root_;
        if (parentId != kNoNode) {
            auto it = nodes_.find(parentId);
            if (it == nodes_.end()) return;
            parent = it->second;
        }
        WorldObject* entity;
        if (name != kDummyName) {
            auto it = objects_.find(name);
            if (it == objects_.end()) return;
            Mesh* mesh = it->second;
            objects_.erase(it);  // an object is bound to one node at most
            if (std::fabs(pivot.x) > 1e-6f || std::fabs(pivot.y) > 1e-6f || std::fabs(pivot.z) > 1e-6f)
                mesh->geometry().position(-pivot.x, -pivot.y, -pivot.z);
            const Transform world = mesh->getWorldTransform();
            mesh->setParent(parent);
            mesh->setWorldTransform(world);
            entity = mesh;
        } else {
            Mesh* dummy = Mesh::create();
            dummy->setName(instance);
            dummy->setParent(parent);
            entity = dummy;
        }
        entity->keys() = keys;
        if (nodeId != kNoNode) nodes_[nodeId] = entity;
    }

    void readTrack(uint16_t kind, KeyTrack& keys) {
        u16();  // flags
        take(8);
        uint16_t count = u16();  // the low half of a 32-bit count
        take(2);
        Quat rotation;  // rotation keys turn on from the one before
        for (int n = 0; n < count; ++n) {
            int32_t frame = i32();
            uint16_t flags = u16();
            // Spline parameters: tension, continuity, bias, ease to, ease from.
            for (uint16_t bit = 0x01; bit <= 0x10; bit <<= 1)
                if (flags & bit) f32();
            const bool kept = !(frame > animationLength_);
            if (kind == kPositionTrack) {
                Vector p = point(vec3());
                if (kept) keys.setPositionKey(frame, p);
            } else if (kind == kScaleTrack) {
                Vector s = direction(vec3());
                if (kept) keys.setScaleKey(frame, s);
            } else {
                float angle = f32();
                Vector axis = vec3();
                if (axis.length() > 1e-6f) {
                    if (conversion_.mirror) angle = -angle;
                    axis = direction(axis).normalized();
                    Quat q(std::cos(angle / 2), axis * std::sin(angle / 2));
                    rotation = q * rotation;
                    rotation = rotation / rotation.length();
                }
                if (kept) keys.setRotationKey(frame, rotation);
            }
        }
    }

    // The file and the cursor.
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    size_t limit_ = 0;
    size_t next_ = 0;
    std::vector<size_t> ends_;

    // The conversion.
    const ModelConversion conversion_;
    uint32_t hint_;

    // What the load made and the tables that find it.
    Mesh* root_ = nullptr;
    MeshBuilder builder_;
    Brush defaultBrush_;
    std::map<std::string, Brush> materials_;
    std::map<std::string, Mesh*> objects_;
    std::map<uint16_t, WorldObject*> nodes_;
    std::vector<Face> faces_;
    std::vector<std::pair<float, float>> texCoords_;
    int animationLength_ = 0;
};

// Set while a load runs: a texture loader or callback that starts another
// 3DS load meanwhile gets null.
bool busy = false;

struct BusyScope {
    BusyScope() { busy = true; }
    ~BusyScope() { busy = false; }
};

}  // namespace

Loader3DS& Loader3DS::instance() {
    static Loader3DS loader;
    return loader;
}

Mesh* Loader3DS::load(const std::string& file, const Transform& conversion, uint32_t hint) {
    if (busy) return nullptr;
    BusyScope scope;
    std::vector<uint8_t> bytes;
    if (!readWholeFile(file, bytes)) return nullptr;
    return Reader(bytes.data(), bytes.size(), conversion, hint).run();
}

Mesh* Loader3DS::loadMemory(const uint8_t* data, size_t size, const Transform& conversion, uint32_t hint) {
    if (busy) return nullptr;
    BusyScope scope;
    return Reader(data, size, conversion, hint).run();
}

}  // namespace vantor
