// The ".x" reader. The file is parsed whole into its tree of data objects
// (loaders/xfile_objects.h); the reader then walks the top-level objects in
// file order. Each known template's data is read field by field, every array
// sized by the count before it and checked against what remains; an object
// whose data does not fit is skipped, and indices that name no vertex,
// material or face are passed over, so no list is read or written outside.
#include "loaders/loaderx.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>

#include "core/path.h"
#include "engine3d/animation.h"
#include "engine3d/entity_ops.h"
#include "engine3d/mesh.h"
#include "engine3d/texture.h"
#include "loaders/mesh_builder.h"
#include "loaders/xfile_objects.h"

namespace vantor {

namespace {

// A known template's fields, taken in order from an object's numbers.
class Fields {
public:
    explicit Fields(const XObject& object) : v_(object.numbers) {}

    size_t remaining() const { return v_.size() - pos_; }

    bool number(double& out) {
        if (pos_ == v_.size()) return false;
        out = v_[pos_++];
        return true;
    }
    // A count of items of `per` numbers each, refused when the numbers left
    // cannot hold that many.
    bool count(size_t& out, size_t per) {
        double d;
        if (!number(d) || !(d >= 0 && d <= static_cast<double>(remaining() / per))) return false;
        out = static_cast<size_t>(d);
        return true;
    }
    // The next n numbers, or null when fewer are left.
    const double* take(size_t n) {
        if (n > remaining()) return nullptr;
        const double* p = v_.data() + pos_;
        pos_ += n;
        return p;
    }

private:
    const std::vector<double>& v_;
    size_t pos_ = 0;
};

Vector vectorAt(const double* p) {
    return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
}

// An index into a list of `size` entries, or -1 for a value that names none.
long long indexIn(double value, size_t size) {
    return value >= 0 && value < static_cast<double>(size) ? static_cast<long long>(value) : -1;
}

// A colour channel 0..1 as a byte, truncated.
uint32_t channel(double value) {
    double scaled = value * 255;
    return scaled >= 0 ? static_cast<uint32_t>(std::min(scaled, 255.0)) : 0;
}

// One load: the conversion, the frame name table and what the load made.
class Reader {
public:
    Reader(const XFile& file, const Transform& conversion, uint32_t hint)
        : file_(file), conversion_(conversion), hint_(hint) {}

    Mesh* run() {
        root_ = Mesh::create();
        for (const auto& object : file_.objects()) {
            if (object->is("Mesh")) {
                if (!animationOnly()) readMesh(*object, root_);
            } else if (object->is("Frame")) {
                readFrame(*object, root_);
            } else if (object->is("AnimationSet")) {
                if (!isStatic()) readAnimationSet(*object);
            }
        }
        if (!isStatic()) AnimDriver::create(root_, largestTime_);
        return root_;
    }

private:
    struct Face {
        const double* indices;
        size_t count;
        double material;
    };

    bool isStatic() const { return hint_ & kModelStatic; }
    bool animationOnly() const { return hint_ & kModelAnimationOnly; }

    // The object a child stands for: itself, or what its reference names.
    const XObject* follow(const XObject& child, std::string_view type) const {
        return child.reference ? file_.resolve(child, type) : &child;
    }

    // ---- frames ----

    void readFrame(const XObject& frame, Entity* parent) {
        Mesh* entity = Mesh::create();
        entity->setParent(parent);
        entity->setName(frame.name);
        if (!frame.name.empty()) frames_[frame.name] = entity;
        for (const auto& child : frame.children) {
            if (child->is("FrameTransformMatrix")) {
                Fields f(*child);
                if (const double* m = f.take(16))
                    entity->setLocalTransform(conversion_.transform(
                        Transform(Matrix(vectorAt(m), vectorAt(m + 4), vectorAt(m + 8)), vectorAt(m + 12))));
            } else if (child->is("Mesh")) {
                if (!animationOnly()) readMesh(*child, entity);
            } else if (child->is("Frame")) {
                readFrame(*child, entity);
            }
        }
    }

    // ---- meshes ----

    void readMesh(const XObject& object, Mesh* target) {
        Fields f(object);
        size_t vertexCount, faceCount;
        const double* positions;
        if (!f.count(vertexCount, 3) || !(positions = f.take(vertexCount * 3)) || !f.count(faceCount, 1)) return;
        std::vector<Face> faces;
        faces.reserve(faceCount);
        for (size_t n = 0; n < faceCount; ++n) {
            size_t count;
            if (!f.count(count, 1)) return;
            faces.push_back({f.take(count), count, 0});
        }

        builder_.begin();
        builder_.reserveVertices(vertexCount);
        Vertex v{};
        v.argb = 0xFFFFFFFF;
        v.bones[0] = 255;
        for (size_t n = 0; n < vertexCount; ++n) {
            Vector p = conversion_.point(vectorAt(positions + 3 * n));
            v.x = p.x, v.y = p.y, v.z = p.z;
            builder_.addVertex(v);
        }

        std::vector<Brush> brushes;
        bool normals = false;
        for (const auto& child : object.children) {
            if (child->is("MeshMaterialList")) {
                readMaterialList(*child, faces, brushes);
            } else if (child->is("MeshTextureCoords")) {
                Fields c(*child);
                size_t count;
                if (!c.count(count, 2) || count != vertexCount) continue;
                const double* uv = c.take(2 * count);
                for (size_t n = 0; n < count; ++n) {
                    Vertex& to = builder_.vertex(static_cast<int>(n));
                    to.coords[0][0] = to.coords[1][0] = static_cast<float>(uv[2 * n]);
                    to.coords[0][1] = to.coords[1][1] = static_cast<float>(uv[2 * n + 1]);
                }
            } else if (child->is("MeshVertexColors")) {
                Fields c(*child);
                size_t count;
                if (!c.count(count, 5) || count != vertexCount || count == 0) continue;
                const double* records = c.take(5 * count);
                for (size_t n = 0; n < count; ++n) {
                    const double* r = records + 5 * n;
                    long long at = indexIn(r[0], vertexCount);
                    if (at < 0) continue;
                    builder_.vertex(static_cast<int>(at)).argb =
                        0xFF000000u | channel(r[1]) << 16 | channel(r[2]) << 8 | channel(r[3]);
                }
            } else if (child->is("MeshNormals")) {
                Fields c(*child);
                size_t count;
                if (!c.count(count, 3) || count != vertexCount) continue;
                const double* list = c.take(3 * count);
                for (size_t n = 0; n < count; ++n) {
                    Vector normal = conversion_.normals * vectorAt(list + 3 * n);
                    float length = normal.length();
                    if (length > 0) normal = normal / length;
                    Vertex& to = builder_.vertex(static_cast<int>(n));
                    to.nx = normal.x, to.ny = normal.y, to.nz = normal.z;
                }
                normals = true;
            }
        }
        if (brushes.empty()) brushes.emplace_back();

        for (const Face& face : faces) {
            long long material = indexIn(face.material, brushes.size());
            if (face.count < 3 || material < 0) continue;
            uint32_t corner[256];
            std::vector<uint32_t> many;
            uint32_t* c = corner;
            if (face.count > 256) {
                many.resize(face.count);
                c = many.data();
            }
            bool inside = true;
            for (size_t k = 0; k < face.count && inside; ++k) {
                long long at = indexIn(face.indices[k], vertexCount);
                inside = at >= 0;
                c[k] = static_cast<uint32_t>(at);
            }
            if (!inside) continue;  // a face naming no vertex is left out
            const Brush& brush = brushes[static_cast<size_t>(material)];
            for (size_t j = 1; j + 1 < face.count; ++j) {
                if (conversion_.mirror) {
                    builder_.addTriangle(c[0], c[j + 1], c[j], brush);
                } else {
                    builder_.addTriangle(c[0], c[j], c[j + 1], brush);
                }
            }
        }
        builder_.end(target);
        if (!normals) target->geometry().updateNormals();
    }

    // The faces' material indices and the materials they index. Faces past
    // the list's end take its last index, as files that give one index for
    // all faces expect.
    void readMaterialList(const XObject& list, std::vector<Face>& faces, std::vector<Brush>& brushes) {
        Fields f(list);
        double materialCount;
        size_t count;
        const double* indices;
        if (!f.number(materialCount) || !f.count(count, 1) || !(indices = f.take(count))) return;
        for (size_t n = 0; n < faces.size() && count > 0; ++n) faces[n].material = indices[std::min(n, count - 1)];
        for (const auto& child : list.children) {
            const XObject* material = follow(*child, "Material");
            if (material && material->is("Material")) brushes.push_back(brushOf(*material));
        }
    }

    // ---- materials ----

    Brush brushOf(const XObject& material) {
        auto known = brushes_.find(&material);
        if (known != brushes_.end()) return known->second;
        Brush brush;
        Fields f(material);
        if (const double* color = f.take(4)) {
            brush.setColor(static_cast<float>(color[0]), static_cast<float>(color[1]), static_cast<float>(color[2]));
            if (color[3] != 0) brush.setAlpha(static_cast<float>(color[3]));
            for (const auto& child : material.children) {
                const XObject* name = follow(*child, "TextureFilename");
                // An empty name names no texture and leaves the colour.
                if (!name || !name->is("TextureFilename") || name->strings.empty() || name->strings[0].empty())
                    continue;
                Texture* texture = loadModelTexture(name->strings[0]);
                brush.setTexture(0, texture, 0);
                if (texture) texture->release();  // the brush holds its own reference
                brush.setColor(1, 1, 1);
            }
        }
        brushes_.emplace(&material, brush);
        return brush;
    }

    // ---- animation ----

    void readAnimationSet(const XObject& set) {
        for (const auto& child : set.children)
            if (child->is("Animation")) readAnimation(*child);
    }

    // Keys go to the frame the animation last referred to; keys before any
    // such reference have nowhere to go.
    void readAnimation(const XObject& animation) {
        WorldObject* target = nullptr;
        for (const auto& child : animation.children) {
            if (child->reference) {
                const XObject* frame = file_.resolve(*child, "Frame");
                if (!frame || !frame->is("Frame")) continue;
                auto it = frames_.find(frame->name);
                if (it != frames_.end()) target = it->second;
            } else if (child->is("AnimationKey") && target) {
                readKeys(*child, *target);
            }
        }
    }

    void readKeys(const XObject& object, WorldObject& target) {
        Fields f(object);
        double type;
        size_t count;
        if (!f.number(type) || !f.count(count, 2)) return;
        // Added to what earlier keys of the frame gave, and kept only when the
        // whole object reads.
        KeyTrack keys = target.keys();
        int largest = largestTime_;
        for (size_t n = 0; n < count; ++n) {
            double time;
            size_t size;
            const double* v;
            if (!f.number(time) || !f.count(size, 1) || !(v = f.take(size))) return;
            if (!(time >= 0 && time <= INT_MAX)) continue;
            const int frame = static_cast<int>(time);
            largest = std::max(largest, frame);
            if (type == 0 && size == 4) {
                keys.setRotationKey(frame, rotation(v));
            } else if (type == 1 && size == 3) {
                Vector s = conversion_.direction(vectorAt(v));
                keys.setScaleKey(frame, {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
            } else if (type == 2 && size == 3) {
                keys.setPositionKey(frame, conversion_.point(vectorAt(v)));
            }
        }
        target.keys() = keys;
        largestTime_ = largest;
    }

    // A rotation key (w, x, y, z), taken through the conversion as a turn by
    // an angle about an axis.
    Quat rotation(const double* v) const {
        Quat q(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
               static_cast<float>(v[3]));
        if (!conversion_.convert) return q;
        if (!(std::fabs(q.w) < 0.999999f)) return Quat();
        float length = q.length();
        if (!(length > 0)) return Quat();
        q = q / length;
        float half = std::acos(std::clamp(q.w, -1.0f, 1.0f));
        if (conversion_.mirror) half = -half;
        Vector axis = conversion_.direction(q.vec());
        float axisLength = axis.length();
        if (!(axisLength > 0)) return Quat();
        return Quat(std::cos(half), axis / axisLength * std::sin(half));
    }

    const XFile& file_;
    const ModelConversion conversion_;
    uint32_t hint_;

    Mesh* root_ = nullptr;
    MeshBuilder builder_;
    std::unordered_map<std::string, WorldObject*> frames_;
    std::map<const XObject*, Brush> brushes_;
    int largestTime_ = 0;
};

}  // namespace

LoaderX& LoaderX::instance() {
    static LoaderX loader;
    return loader;
}

Mesh* LoaderX::load(const std::string& file, const Transform& conversion, uint32_t hint) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(file, bytes)) return nullptr;
    return loadMemory(bytes.data(), bytes.size(), conversion, hint);
}

Mesh* LoaderX::loadMemory(const uint8_t* data, size_t size, const Transform& conversion, uint32_t hint) {
    std::unique_ptr<XFile> file = XFile::parse(data, size);
    if (!file) return nullptr;
    return Reader(*file, conversion, hint).run();
}

}  // namespace vantor
