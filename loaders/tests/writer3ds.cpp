/*
 * Builds 3DS test files as nested chunks: each Chunk collects its own little-endian data and the
 * finished bytes of its sub-chunks, and bytes() puts a six-byte header of id and length in front.
 * The helpers each return one chunk of a fixed id, and file() nests the editor and keyframer
 * chunks inside the main chunk, so a caller builds leaves first and hands them upward. A sub-chunk
 * is turned into bytes when it is added, so later changes to it do not reach the parent.
 */
#include "loaders/tests/writer3ds.h"

#include <cstdio>
#include <cstring>

namespace vantor::test3ds {

Chunk& Chunk::u8(uint8_t v) {
    body_.push_back(v);
    return *this;
}

// Low byte first, so 0x4110 is written as 0x10 then 0x41.
Chunk& Chunk::u16(uint16_t v) { return u8(static_cast<uint8_t>(v)).u8(static_cast<uint8_t>(v >> 8)); }

Chunk& Chunk::u32(uint32_t v) { return u16(static_cast<uint16_t>(v)).u16(static_cast<uint16_t>(v >> 16)); }

// The float's bit pattern is written unchanged as a little-endian 32-bit value.
Chunk& Chunk::f32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return u32(bits);
}

Chunk& Chunk::str(const std::string& s) {
    for (char c : s) u8(static_cast<uint8_t>(c));
    return u8(0);
}

Chunk& Chunk::raw(const Bytes& b) {
    body_.insert(body_.end(), b.begin(), b.end());
    return *this;
}

// The header is built with the same writers in a scratch chunk. Its length counts the six header
// bytes plus the body, so a 12-byte body gives 18, unless lengthOverride set a value.
Bytes Chunk::bytes() const {
    Chunk header(0);
    header.u16(id_).u32(length_ >= 0 ? static_cast<uint32_t>(length_) : static_cast<uint32_t>(6 + body_.size()));
    Bytes out = header.body_;
    out.insert(out.end(), body_.begin(), body_.end());
    return out;
}

Chunk vertices(const std::vector<std::array<float, 3>>& points) {
    Chunk c(0x4110);
    // The count is stored in 16 bits, and each point follows as three floats.
    c.u16(static_cast<uint16_t>(points.size()));
    for (const auto& p : points) c.vec(p[0], p[1], p[2]);
    return c;
}

Chunk faces(const std::vector<Face>& list) {
    Chunk c(0x4120);
    c.u16(static_cast<uint16_t>(list.size()));
    // Each face is its three vertex indices followed by a fixed flags word of 7.
    for (const Face& f : list) c.u16(f.v0).u16(f.v1).u16(f.v2).u16(7);
    return c;
}

Chunk faceMaterial(const std::string& material, const std::vector<uint16_t>& faceIndices) {
    Chunk c(0x4130);
    c.str(material).u16(static_cast<uint16_t>(faceIndices.size()));
    for (uint16_t f : faceIndices) c.u16(f);
    return c;
}

Chunk texCoords(const std::vector<std::array<float, 2>>& uv) {
    Chunk c(0x4140);
    c.u16(static_cast<uint16_t>(uv.size()));
    for (const auto& p : uv) c.f32(p[0]).f32(p[1]);
    return c;
}

Chunk meshMatrix(const std::array<float, 12>& m) {
    Chunk c(0x4160);
    for (float f : m) c.f32(f);
    return c;
}

// The mesh sub-chunks go inside a 0x4100 chunk, which follows the object's name inside the 0x4000
// chunk.
Chunk object(const std::string& name, const std::vector<Chunk>& meshParts) {
    Chunk mesh(0x4100);
    for (const Chunk& part : meshParts) mesh.add(part);
    Chunk c(0x4000);
    c.str(name).add(mesh);
    return c;
}

// Only the name sub-chunk is always present. The colour is three bytes in a 0x0011 chunk nested in
// 0xA020, and the texture name sits in 0xA300 nested in 0xA200.
Chunk material(const std::string& name, const std::array<uint8_t, 3>* colorBytes, const std::string& texture) {
    Chunk c(0xAFFF);
    c.add(Chunk(0xA000).str(name));
    if (colorBytes) c.add(Chunk(0xA020).add(Chunk(0x0011).u8((*colorBytes)[0]).u8((*colorBytes)[1]).u8((*colorBytes)[2])));
    if (!texture.empty()) c.add(Chunk(0xA200).add(Chunk(0xA300).str(texture)));
    return c;
}

// The chained writers return a reference to the temporary, so std::move makes the return move the
// chunk rather than copy it.
Chunk keyframerHeader(uint32_t length) { return std::move(Chunk(0xB00A).u16(5).str("MAXSCENE").u32(length)); }

Chunk nodeHeader(const std::string& name, uint16_t parent) {
    return std::move(Chunk(0xB010).str(name).u16(0x4000).u16(0).u16(parent));
}

Chunk nodeId(uint16_t id) { return std::move(Chunk(0xB030).u16(id)); }
Chunk pivot(float x, float y, float z) { return std::move(Chunk(0xB013).vec(x, y, z)); }
Chunk instanceName(const std::string& name) { return std::move(Chunk(0xB011).str(name)); }

namespace {

// Three zero fields of 16, 32 and 32 bits come before the key count.
Chunk trackHeader(uint16_t id, size_t count) {
    Chunk c(id);
    c.u16(0).u32(0).u32(0).u32(static_cast<uint32_t>(count));
    return c;
}

// One 0.5 float follows for each of the five lowest flag bits that is set. Flags 0x05 add two
// floats, and bits above 0x10 add none.
void keyHeader(Chunk& c, int32_t frame, uint16_t flags) {
    c.u32(static_cast<uint32_t>(frame)).u16(flags);
    for (uint16_t bit = 1; bit <= 0x10; bit <<= 1)
        if (flags & bit) c.f32(0.5f);
}

}  // namespace

// Only position keys pass on the caller's flags. Scale and rotation keys are written with flags 0
// and so carry no extra floats.
Chunk positionTrack(const std::vector<PositionKey>& keys, uint16_t flags) {
    Chunk c = trackHeader(0xB020, keys.size());
    for (const PositionKey& k : keys) {
        keyHeader(c, k.frame, flags);
        c.vec(k.x, k.y, k.z);
    }
    return c;
}

Chunk scaleTrack(const std::vector<PositionKey>& keys) {
    Chunk c = trackHeader(0xB022, keys.size());
    for (const PositionKey& k : keys) {
        keyHeader(c, k.frame, 0);
        c.vec(k.x, k.y, k.z);
    }
    return c;
}

Chunk rotationTrack(const std::vector<RotationKey>& keys) {
    Chunk c = trackHeader(0xB021, keys.size());
    for (const RotationKey& k : keys) {
        keyHeader(c, k.frame, 0);
        c.f32(k.angle).vec(k.ax, k.ay, k.az);
    }
    return c;
}

Chunk node(const std::vector<Chunk>& parts) {
    Chunk c(0xB002);
    for (const Chunk& part : parts) c.add(part);
    return c;
}

Bytes file(const std::vector<Chunk>& editor, const std::vector<Chunk>& keyframer) {
    Chunk edit(0x3D3D);
    for (const Chunk& c : editor) edit.add(c);
    Chunk main(0x4D4D);
    // The 0x0002 chunk holding 3 is written before the editor block, and the keyframer block comes
    // last.
    main.add(Chunk(0x0002).u32(3)).add(edit);
    if (!keyframer.empty()) {
        Chunk kf(0xB000);
        for (const Chunk& c : keyframer) kf.add(c);
        main.add(kf);
    }
    return main.bytes();
}

std::vector<std::array<float, 3>> squarePoints(float z) { return {{0, 0, z}, {1, 0, z}, {1, 1, z}, {0, 1, z}}; }
// Both faces share vertices 0 and 2, so the square is split along that diagonal.
std::vector<Face> squareFaces() { return {{0, 1, 2}, {0, 2, 3}}; }

// fclose runs even after a short write. The result is true only when every byte was written and
// the close succeeded.
bool writeFile(const std::string& path, const Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace vantor::test3ds
