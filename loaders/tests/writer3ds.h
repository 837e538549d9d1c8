// A small 3DS writer for the tests: chunks are built from their own data and
// sub-chunks, with helpers for the chunks the reader knows. Nothing here
// checks what it writes, so broken files are as easy to make as good ones.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vantor::test3ds {

using Bytes = std::vector<uint8_t>;

class Chunk {
public:
    explicit Chunk(uint16_t id) : id_(id) {}

    Chunk& u8(uint8_t v);
    Chunk& u16(uint16_t v);
    Chunk& u32(uint32_t v);
    Chunk& f32(float v);
    Chunk& vec(float x, float y, float z) { return f32(x).f32(y).f32(z); }
    Chunk& str(const std::string& s);  // with its terminating zero
    Chunk& raw(const Bytes& b);
    // Appends a sub-chunk (after the own data written so far).
    Chunk& add(const Chunk& sub) { return raw(sub.bytes()); }

    // Header and body; `length` replaces the true length when given.
    Bytes bytes() const;
    Chunk& lengthOverride(uint32_t length) {
        length_ = length;
        return *this;
    }

private:
    uint16_t id_;
    Bytes body_;
    int64_t length_ = -1;
};

struct Face {
    uint16_t v0, v1, v2;
};

// 0x4110, 0x4120 (with optional 0x4130 sub-chunks added by the caller), 0x4140.
Chunk vertices(const std::vector<std::array<float, 3>>& points);
Chunk faces(const std::vector<Face>& list);
Chunk faceMaterial(const std::string& material, const std::vector<uint16_t>& faceIndices);
Chunk texCoords(const std::vector<std::array<float, 2>>& uv);
// The mesh matrix: i, j, k and the translation t.
Chunk meshMatrix(const std::array<float, 12>& m);
inline Chunk translation(float x, float y, float z) { return meshMatrix({1, 0, 0, 0, 1, 0, 0, 0, 1, x, y, z}); }
// A named object holding one triangle mesh of the given sub-chunks.
Chunk object(const std::string& name, const std::vector<Chunk>& meshParts);
// A material; colour bytes and texture name only when given.
Chunk material(const std::string& name, const std::array<uint8_t, 3>* colorBytes = nullptr,
               const std::string& texture = "");

// The keyframer: header with the animation length, then object nodes.
Chunk keyframerHeader(uint32_t length);
Chunk nodeHeader(const std::string& name, uint16_t parent);
Chunk nodeId(uint16_t id);
Chunk pivot(float x, float y, float z);
Chunk instanceName(const std::string& name);
struct PositionKey {
    int32_t frame;
    float x, y, z;
};
struct RotationKey {
    int32_t frame;
    float angle, ax, ay, az;
};
// Keys written with key flags `flags` get one float per set bit (values 0.5).
Chunk positionTrack(const std::vector<PositionKey>& keys, uint16_t flags = 0);
Chunk scaleTrack(const std::vector<PositionKey>& keys);
Chunk rotationTrack(const std::vector<RotationKey>& keys);
Chunk node(const std::vector<Chunk>& parts);

// The main chunk with an editor block of `editor` and, when not empty, a
// keyframer block of `keyframer`.
Bytes file(const std::vector<Chunk>& editor, const std::vector<Chunk>& keyframer = {});

// A unit square in the file's x-y plane: four vertices, two faces.
std::vector<std::array<float, 3>> squarePoints(float z = 0);
std::vector<Face> squareFaces();

bool writeFile(const std::string& path, const Bytes& bytes);

}  // namespace vantor::test3ds
