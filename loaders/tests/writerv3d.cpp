/*
 * Builds V3D test files from tagged chunks. Each Chunk holds a four-letter tag, its little-endian
 * body and the offsets of every sub-chunk header nested in it, and bytes() puts the tag and length
 * in front. The helpers write their fields in a fixed order, and add() appends finished sub-chunks
 * while carrying their header offsets upward, so a test can locate any header inside the final
 * bytes of file().
 */
#include "loaders/tests/writerv3d.h"

#include <cstdio>
#include <cstring>

namespace vantor::testv3d {

// The argument is a string literal of four letters and its terminator, and only the letters are
// kept.
Chunk::Chunk(const char (&tag)[5]) { std::memcpy(tag_, tag, 4); }

Chunk& Chunk::i32(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int n = 0; n < 4; ++n) body_.push_back(static_cast<uint8_t>(u >> (8 * n)));
    return *this;
}

Chunk& Chunk::f32(float v) {
    int32_t bits;
    std::memcpy(&bits, &v, 4);
    return i32(bits);
}

Chunk& Chunk::str(const std::string& s) {
    body_.insert(body_.end(), s.begin(), s.end());
    body_.push_back(0);
    return *this;
}

Chunk& Chunk::raw(const Bytes& b) {
    body_.insert(body_.end(), b.begin(), b.end());
    return *this;
}

// Each header of the sub-chunk is recorded relative to this body, starting at the body's size
// before the sub-chunk's bytes are appended.
Chunk& Chunk::add(const Chunk& sub) {
    for (size_t h : sub.headers()) inner_.push_back(body_.size() + h);
    return raw(sub.bytes());
}

Bytes Chunk::bytes() const {
    Bytes out(tag_, tag_ + 4);
    // The length counts only the body, not the eight header bytes, unless lengthOverride set a
    // value.
    const uint32_t length = length_ >= 0 ? static_cast<uint32_t>(length_) : static_cast<uint32_t>(body_.size());
    for (int n = 0; n < 4; ++n) out.push_back(static_cast<uint8_t>(length >> (8 * n)));
    out.insert(out.end(), body_.begin(), body_.end());
    return out;
}

// Inner offsets are shifted by this chunk's eight-byte header. For example, a file chunk with a
// 4-byte version, holding a MESH with a 4-byte brush that holds a VRTS, yields 0, 12 and 24.
std::vector<size_t> Chunk::headers() const {
    std::vector<size_t> out{0};
    for (size_t h : inner_) out.push_back(8 + h);
    return out;
}

Chunk textures(const std::vector<TextureRecord>& records) {
    Chunk c("TEXS");
    for (const TextureRecord& t : records)
        c.str(t.file).i32(t.flags).i32(t.blend).f32(t.u).f32(t.v).f32(t.scaleU).f32(t.scaleV).f32(t.rotation);
    return c;
}

Chunk brushes(int32_t textureCount, const std::vector<BrushRecord>& records) {
    Chunk c("BRUS");
    c.i32(textureCount);
    for (const BrushRecord& b : records) {
        // Every brush gets the fixed name "brush", and its texture indices follow with no check
        // against textureCount.
        c.str("brush").f32(b.red).f32(b.green).f32(b.blue).f32(b.alpha).f32(b.shininess).i32(b.blend).i32(b.effects);
        for (int32_t t : b.textures) c.i32(t);
    }
    return c;
}

Chunk vertices(int32_t flags, int32_t sets, int32_t size, const std::vector<VertexRecord>& records) {
    Chunk c("VRTS");
    c.i32(flags).i32(sets).i32(size);
    for (const VertexRecord& v : records) {
        c.vec(v.position);
        // Normals and colours appear only when their flag bits are set, while the texture
        // coordinates are always written as given, whatever sets and size say.
        if (flags & 1) c.vec(v.normal);
        if (flags & 2)
            for (float f : v.color) c.f32(f);
        for (float f : v.coords) c.f32(f);
    }
    return c;
}

Chunk triangles(int32_t brush, const std::vector<std::array<int32_t, 3>>& list) {
    Chunk c("TRIS");
    c.i32(brush);
    for (const auto& t : list) c.i32(t[0]).i32(t[1]).i32(t[2]);
    return c;
}

Chunk mesh(int32_t brush, const std::vector<Chunk>& parts) {
    Chunk c("MESH");
    c.i32(brush);
    for (const Chunk& p : parts) c.add(p);
    return c;
}

Chunk bone(const std::vector<std::pair<int32_t, float>>& weights) {
    Chunk c("BONE");
    for (const auto& [vertex, weight] : weights) c.i32(vertex).f32(weight);
    return c;
}

Chunk keys(int32_t flags, const std::vector<Key>& list) {
    Chunk c("KEYS");
    c.i32(flags);
    for (const Key& k : list) {
        c.i32(k.frame);
        if (flags & 1) c.vec(k.position);
        if (flags & 2) c.vec(k.scale);
        if (flags & 4)
            for (float f : k.rotation) c.f32(f);
    }
    return c;
}

// A zero field comes before the frame count and rate.
Chunk anim(int32_t frames, float fps) { return std::move(Chunk("ANIM").i32(0).i32(frames).f32(fps)); }

Chunk node(const std::string& name, const std::vector<Chunk>& parts, const Place& place) {
    Chunk c("NODE");
    // The node's name and placement come before its sub-chunks, with the rotation written as four
    // floats.
    c.str(name).vec(place.position).vec(place.scale);
    for (float f : place.rotation) c.f32(f);
    for (const Chunk& p : parts) c.add(p);
    return c;
}

Chunk file(const std::vector<Chunk>& chunks, int32_t version) {
    Chunk c("KZ3D");
    c.i32(version);
    for (const Chunk& p : chunks) c.add(p);
    return c;
}

std::vector<Chunk> square(int32_t brush) {
    // Flags, sets and size of zero mean each vertex is only its three position floats.
    return {vertices(0, 0, 0, {{{0, 0, 0}}, {{1, 0, 0}}, {{1, 1, 0}}, {{0, 1, 0}}}),
            triangles(brush, {{0, 1, 2}, {0, 2, 3}})};
}

// fclose runs even after a short write, and true needs both a full write and a successful close.
bool writeFile(const std::string& path, const Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace vantor::testv3d
