// MD2 models: reading and checking the file, the shared data's lifetime, the
// animation steps and the per-render pose.
#include "engine3d/md2.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "core/path.h"
#include "engine3d/md2_normals.h"
#include "engine3d/surface.h"
#include "gx/device3d.h"

namespace vantor {

namespace {

constexpr int kHeaderSize = 68;
constexpr int32_t kMagic = 0x32504449;  // "IDP2"
constexpr int32_t kVersion = 8;
constexpr size_t kFrameHeaderSize = 40;  // scale, translation, 16-byte name

// The normal table in the model's axes (file y, z, x), padded to every value
// a byte can hold: an index past the table reads a zero normal rather than
// memory beyond it.
struct NormalTable {
    Vector n[256];
    NormalTable() {
        for (int i = 0; i < kMD2NormalCount; ++i) n[i] = {kMD2Normals[i][1], kMD2Normals[i][2], kMD2Normals[i][0]};
    }
};

const Vector* normals() {
    static const NormalTable table;
    return table.n;
}

int32_t int32At(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

uint16_t uint16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

float floatAt(const uint8_t* p) {
    uint32_t bits = static_cast<uint32_t>(int32At(p));
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// True when `count` records of `record` bytes from `offset` lie inside the
// file. Sizes are worked out in 64 bits, so no product can wrap.
bool fits(int32_t offset, int32_t count, uint64_t record, size_t size) {
    if (offset < 0 || count < 0) return false;
    return static_cast<uint64_t>(offset) + static_cast<uint64_t>(count) * record <= size;
}

// Device meshes go back through the hook the world binds to its device; with
// no world bound the device is gone and took its meshes with it.
void freeMesh(gxMesh* mesh) {
    if (mesh && Surface::freeDeviceMesh) Surface::freeDeviceMesh(mesh);
}

}  // namespace

// ---- MD2Data ----

MD2Data* MD2Data::load(const std::string& file, gxDevice3D* device) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(file, bytes)) return nullptr;
    return read(bytes.data(), bytes.size(), device);
}

MD2Data* MD2Data::read(const uint8_t* bytes, size_t size, gxDevice3D* device) {
    if (!device || size < kHeaderSize) return nullptr;
    int32_t h[17];
    for (int i = 0; i < 17; ++i) h[i] = int32At(bytes + i * 4);
    const int32_t skinWidth = h[2], skinHeight = h[3];
    const int32_t positionCount = h[6], coordCount = h[7], triangleCount = h[8], frameCount = h[10];
    const int32_t coordOffset = h[12], triangleOffset = h[13], frameOffset = h[14];
    if (h[0] != kMagic || h[1] != kVersion) return nullptr;
    // Texture coordinates are divided by the skin's size.
    if (skinWidth <= 0 || skinHeight <= 0) return nullptr;
    if (frameCount <= 0 || positionCount < 0) return nullptr;
    // Frames follow one another directly, whatever the header's frame size says.
    const uint64_t frameSize = kFrameHeaderSize + 4 * static_cast<uint64_t>(positionCount);
    if (!fits(coordOffset, coordCount, 4, size) || !fits(triangleOffset, triangleCount, 12, size) ||
        !fits(frameOffset, frameCount, frameSize, size))
        return nullptr;

    struct Releaser {
        void operator()(MD2Data* data) const { data->release(); }
    };
    std::unique_ptr<MD2Data, Releaser> d(new MD2Data);

    // A model vertex is a distinct (position, texture coordinate) pair met at
    // the triangle corners, numbered in order of first appearance, so one
    // position can carry several texture coordinates.
    std::unordered_map<uint32_t, uint16_t> vertexOf;
    d->triangles_.reserve(static_cast<size_t>(triangleCount) * 3);
    for (int32_t t = 0; t < triangleCount; ++t) {
        const uint8_t* rec = bytes + triangleOffset + static_cast<size_t>(t) * 12;
        for (int c = 0; c < 3; ++c) {
            const uint16_t position = uint16At(rec + c * 2), coord = uint16At(rec + 6 + c * 2);
            if (position >= positionCount || coord >= coordCount) return nullptr;
            const uint32_t key = static_cast<uint32_t>(position) << 16 | coord;
            auto found = vertexOf.find(key);
            if (found == vertexOf.end()) {
                // Device meshes index their vertices with 16 bits.
                if (vertexOf.size() >= 65536) return nullptr;
                found = vertexOf.emplace(key, static_cast<uint16_t>(vertexOf.size())).first;
                d->positionOf_.push_back(position);
                const uint8_t* st = bytes + coordOffset + static_cast<size_t>(coord) * 4;
                const int16_t s = static_cast<int16_t>(uint16At(st)), tc = static_cast<int16_t>(uint16At(st + 2));
                d->uv_.push_back(static_cast<float>(s) / static_cast<float>(skinWidth));
                d->uv_.push_back(static_cast<float>(tc) / static_cast<float>(skinHeight));
            }
            d->triangles_.push_back(found->second);
        }
    }

    // The model's axes are the file's reordered: model x, y, z = file y, z, x.
    d->box_.min = {10000000.0f, 10000000.0f, 10000000.0f};
    d->box_.max = {-10000000.0f, -10000000.0f, -10000000.0f};
    d->frames_.resize(static_cast<size_t>(frameCount));
    for (int32_t f = 0; f < frameCount; ++f) {
        const uint8_t* rec = bytes + frameOffset + static_cast<size_t>(f) * frameSize;
        MD2Frame& frame = d->frames_[static_cast<size_t>(f)];
        frame.scale = {floatAt(rec + 4), floatAt(rec + 8), floatAt(rec)};
        frame.translation = {floatAt(rec + 16), floatAt(rec + 20), floatAt(rec + 12)};
        frame.packed.resize(static_cast<size_t>(positionCount) * 4);
        const uint8_t* in = rec + kFrameHeaderSize;
        uint8_t* out = frame.packed.data();
        for (int32_t p = 0; p < positionCount; ++p, in += 4, out += 4) {
            out[0] = in[1];
            out[1] = in[2];
            out[2] = in[0];
            out[3] = in[3];
        }
        Box& b = d->box_;
        for (int v = 0; v < d->vertexCount(); ++v) {
            const Vector p = d->position(f, v);
            if (p.x < b.min.x) b.min.x = p.x;
            if (p.y < b.min.y) b.min.y = p.y;
            if (p.z < b.min.z) b.min.z = p.z;
            if (p.x > b.max.x) b.max.x = p.x;
            if (p.y > b.max.y) b.max.y = p.y;
            if (p.z > b.max.z) b.max.z = p.z;
        }
    }

    // The device keeps no use for an empty buffer; room for one is made then.
    d->mesh_ = device->createMesh(std::max(d->vertexCount(), 1), std::max(d->triangleCount(), 1));
    if (!d->mesh_) return nullptr;
    d->writeTriangles(d->mesh_);
    return d.release();
}

MD2Data::~MD2Data() { freeMesh(mesh_); }

void MD2Data::release() {
    if (--refs_ == 0) delete this;
}

Vector MD2Data::position(int f, int vertex) const {
    const MD2Frame& fr = frame(f);
    const uint8_t* r = &fr.packed[static_cast<size_t>(positionOf(vertex)) * 4];
    return {r[0] * fr.scale.x + fr.translation.x, r[1] * fr.scale.y + fr.translation.y,
            r[2] * fr.scale.z + fr.translation.z};
}

Vector MD2Data::normal(int f, int vertex) const {
    return normals()[frame(f).packed[static_cast<size_t>(positionOf(vertex)) * 4 + 3]];
}

void MD2Data::writeTriangles(gxMesh* mesh) const {
    mesh->lock(true);
    uint16_t* out = mesh->indices();
    for (size_t t = 0; t + 2 < triangles_.size(); t += 3, out += 3) {
        out[0] = triangles_[t];
        out[1] = triangles_[t + 2];
        out[2] = triangles_[t + 1];
    }
    mesh->unlock();
}

// ---- MD2 ----

MD2* MD2::create(MD2Data* data) { return new MD2(data); }

MD2::MD2(const MD2& src) : Drawable(src), data_(src.data_) { data_->share(); }

MD2::~MD2() {
    freeMesh(blendedMesh_);
    data_->release();
}

int MD2::frameAt(float time) const {
    const int top = data_->frameCount() - 1;
    // Written so that NaN lands on frame 0.
    if (!(time >= 0)) return 0;
    if (time >= static_cast<float>(top)) return top;
    return static_cast<int>(time);
}

void MD2::startAnimation(int first, int last, int mode, float speed, float transition) {
    if (last < first) std::swap(first, last);
    const int top = data_->frameCount() - 1;
    first = std::clamp(first, 0, top);
    last = std::clamp(last, 0, top);
    // Only a transition sets the transition bit: a program's mode with it set
    // would claim a cross-fade that has no pose to start from.
    mode &= ~Transition;

    if (transition > 0) {
        const int n = data_->vertexCount();
        if (snapshot_.empty()) snapshot_.assign(static_cast<size_t>(n) * 6, 0.0f);
        // The pose on screen becomes the start of the cross-fade: the running
        // cross-fade where one runs, else the blend of the two frames.
        std::vector<gxVertex> now(static_cast<size_t>(n));
        pose(now.data());
        float* s = snapshot_.data();
        for (const gxVertex& v : now) {
            *s++ = v.x, *s++ = v.y, *s++ = v.z;
            *s++ = v.nx, *s++ = v.ny, *s++ = v.nz;
        }
        progress_ = 0;
        rate_ = 1 / transition;
        mode |= Transition;
    }

    speed_ = speed;
    first_ = first;
    last_ = last;
    length_ = last - first;
    // Playing backwards starts from the last frame, except in a loop.
    const int start = ((mode & ~Transition) == Loop || speed >= 0) ? first : last;
    mode_ = mode;
    time_ = static_cast<float>(start);
    if (speed == 0 || length_ == 0) {
        // Nothing to play: the first frame is shown at once.
        mode_ &= Transition;
        fraction_ = 0;
        frameA_ = frameB_ = start;
    }
}

void MD2::animate(float elapsed) {
    WorldObject::animate(elapsed);
    if (mode_ == Stopped) return;
    if (mode_ & Transition) {
        // A cross-fade counts update steps, not time, and holds the time.
        progress_ += rate_;
        if (progress_ < 1) return;
        mode_ &= ~Transition;
        if (mode_ == Stopped) return;
    }
    const int playing = mode_;
    time_ += elapsed * speed_;
    // A step longer than the range wraps or reflects the time once only; the
    // frames shown are kept within the model's (frameAt).
    if (time_ < first_) {
        if (playing == Loop) {
            time_ += length_;
        } else if (playing == PingPong) {
            time_ = first_ + (first_ - time_);
            speed_ = -speed_;
        } else {
            time_ = static_cast<float>(first_);
            mode_ = Stopped;
        }
    } else if (time_ >= last_) {
        if (playing == Loop) {
            time_ -= length_;
        } else if (playing == PingPong) {
            time_ = last_ - (time_ - last_);
            speed_ = -speed_;
        } else {
            time_ = static_cast<float>(last_);
            mode_ = Stopped;
        }
    }
    const float whole = std::floor(time_);
    fraction_ = time_ - whole;
    frameA_ = frameAt(whole);
    // A loop blends its last whole frame towards its first, never showing the
    // last frame alone. A time on the model's final frame (fraction 0) keeps
    // frame b on it rather than past the model's frames.
    const int next = frameA_ + 1;
    if (playing == Loop && whole + 1 == static_cast<float>(last_))
        frameB_ = first_;
    else
        frameB_ = std::min(next, data_->frameCount() - 1);
}

void MD2::pose(gxVertex* out) const {
    const MD2Data& d = *data_;
    const int n = d.vertexCount();
    const Vector* table = normals();
    if (mode_ & Transition) {
        // From the snapshot towards the frame the time is on.
        const MD2Frame& fr = d.frame(frameAt(time_));
        const float p = progress_;
        const float* s = snapshot_.data();
        for (int v = 0; v < n; ++v, s += 6) {
            const uint8_t* r = &fr.packed[static_cast<size_t>(d.positionOf(v)) * 4];
            const Vector& nr = table[r[3]];
            gxVertex& o = out[v];
            o.x = s[0] + p * (r[0] * fr.scale.x + fr.translation.x - s[0]);
            o.y = s[1] + p * (r[1] * fr.scale.y + fr.translation.y - s[1]);
            o.z = s[2] + p * (r[2] * fr.scale.z + fr.translation.z - s[2]);
            o.nx = s[3] + p * (nr.x - s[3]);
            o.ny = s[4] + p * (nr.y - s[4]);
            o.nz = s[5] + p * (nr.z - s[5]);
        }
        return;
    }
    const MD2Frame& fa = d.frame(frameA_);
    const MD2Frame& fb = d.frame(frameB_);
    const float f = fraction_;
    for (int v = 0; v < n; ++v) {
        const size_t at = static_cast<size_t>(d.positionOf(v)) * 4;
        const uint8_t* ra = &fa.packed[at];
        const uint8_t* rb = &fb.packed[at];
        const float ax = ra[0] * fa.scale.x + fa.translation.x, bx = rb[0] * fb.scale.x + fb.translation.x;
        const float ay = ra[1] * fa.scale.y + fa.translation.y, by = rb[1] * fb.scale.y + fb.translation.y;
        const float az = ra[2] * fa.scale.z + fa.translation.z, bz = rb[2] * fb.scale.z + fb.translation.z;
        const Vector& na = table[ra[3]];
        const Vector& nb = table[rb[3]];
        gxVertex& o = out[v];
        o.x = ax + f * (bx - ax);
        o.y = ay + f * (by - ay);
        o.z = az + f * (bz - az);
        // Blended normals are not renormalised.
        o.nx = na.x + f * (nb.x - na.x);
        o.ny = na.y + f * (nb.y - na.y);
        o.nz = na.z + f * (nb.z - na.z);
    }
}

bool MD2::boxInView(const RenderView& view) {
    const Box& box = data_->box();
    if (box.empty()) return false;
    Vector corners[8];
    for (int c = 0; c < 8; ++c)
        corners[c] = {c & 1 ? box.max.x : box.min.x, c & 2 ? box.max.y : box.min.y, c & 4 ? box.max.z : box.min.z};
    // The frustum is taken into the model's space: one transform of its nine
    // points rather than eight box corners per plane.
    Frustum local = view.frustum.transformed(getRenderWorldTransform().inverse());
    return local.mayContain(corners, 8);
}

// Copies share one device mesh, which holds the pose of the latest render.
// Opaque draws are sent before the next drawable renders, so that is enough
// for them; blended draws wait for the end of the pass, by when a later copy
// may have rewritten the shared mesh. An entity drawn blended therefore
// writes its pose into a mesh of its own, made on its first blended draw.
gxMesh* MD2::blendedMesh(gxDevice3D* device) {
    if (!blendedMesh_) {
        blendedMesh_ = device->createMesh(std::max(data_->vertexCount(), 1), std::max(data_->triangleCount(), 1));
        if (blendedMesh_) data_->writeTriangles(blendedMesh_);
    }
    return blendedMesh_;
}

void MD2::render(const RenderView& view) {
    const MD2Data& d = *data_;
    if (d.triangleCount() == 0 || !boxInView(view)) return;
    gxMesh* mesh = d.mesh();
    if (renderBrush().effectiveBlend() != BlendNone) {
        if (gxMesh* own = blendedMesh(view.device)) mesh = own;
    }
    // A mesh whose device copy was lost is sent whole again, triangles too.
    if (mesh->needsRefill) d.writeTriangles(mesh);
    mesh->lock(true);
    gxVertex* out = mesh->vertices();
    pose(out);
    const int n = d.vertexCount();
    for (int v = 0; v < n; ++v) {
        gxVertex& o = out[v];
        o.argb = 0xFFFFFFFF;
        o.u0 = d.u(v);
        o.v0 = d.v(v);
        o.u1 = 0;
        o.v1 = 0;
    }
    mesh->unlock();
    enqueue(mesh, 0, n, 0, d.triangleCount(), renderBrush());
}

}  // namespace vantor
