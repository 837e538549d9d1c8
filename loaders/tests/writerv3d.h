// A small V3D writer for the tests: chunks are built from their own data and
// sub-chunks, with helpers for every chunk the reader knows. Nothing here
// checks what it writes, so broken files are as easy to make as good ones.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vantor::testv3d {

using Bytes = std::vector<uint8_t>;
using Vec3 = std::array<float, 3>;
using Quat4 = std::array<float, 4>;  // w, x, y, z

class Chunk {
public:
    explicit Chunk(const char (&tag)[5]);

    Chunk& i32(int32_t v);
    Chunk& f32(float v);
    Chunk& vec(const Vec3& v) { return f32(v[0]).f32(v[1]).f32(v[2]); }
    Chunk& str(const std::string& s);  // with its terminating zero
    Chunk& raw(const Bytes& b);
    // Appends a sub-chunk (after the own data written so far).
    Chunk& add(const Chunk& sub);

    // Header and body; `length` replaces the true length when given.
    Bytes bytes() const;
    Chunk& lengthOverride(uint32_t length) {
        length_ = length;
        return *this;
    }
    // Where the headers of this chunk and of every chunk inside it start in
    // bytes(), this one first.
    std::vector<size_t> headers() const;

private:
    char tag_[4];
    Bytes body_;
    std::vector<size_t> inner_;  // sub-chunk headers, relative to the body
    int64_t length_ = -1;
};

struct TextureRecord {
    std::string file;
    int32_t flags = 1;
    int32_t blend = 2;
    float u = 0, v = 0;
    float scaleU = 1, scaleV = 1;
    float rotation = 0;
};
Chunk textures(const std::vector<TextureRecord>& records);

struct BrushRecord {
    float red = 1, green = 1, blue = 1, alpha = 1;
    float shininess = 0;
    int32_t blend = 1, effects = 0;
    std::vector<int32_t> textures;  // written as they are: keep them as long as the count
};
Chunk brushes(int32_t textureCount, const std::vector<BrushRecord>& records);

struct VertexRecord {
    Vec3 position;
    Vec3 normal{};                 // written when flags has bit 0
    std::array<float, 4> color{};  // red, green, blue, alpha; written when flags has bit 1
    std::vector<float> coords{};   // written as they are: sets × size floats
};
Chunk vertices(int32_t flags, int32_t sets, int32_t size, const std::vector<VertexRecord>& records);
Chunk triangles(int32_t brush, const std::vector<std::array<int32_t, 3>>& list);
Chunk mesh(int32_t brush, const std::vector<Chunk>& parts);
Chunk bone(const std::vector<std::pair<int32_t, float>>& weights);

struct Key {
    int32_t frame;
    Vec3 position{};
    Vec3 scale{1, 1, 1};
    Quat4 rotation{1, 0, 0, 0};
};
// Each key gets the parts `flags` names: 1 position, 2 scale, 4 rotation.
Chunk keys(int32_t flags, const std::vector<Key>& list);
Chunk anim(int32_t frames, float fps = 30);

struct Place {
    Vec3 position{};
    Vec3 scale{1, 1, 1};
    Quat4 rotation{1, 0, 0, 0};
};
Chunk node(const std::string& name, const std::vector<Chunk>& parts, const Place& place = {});

// The outer chunk with its version, then the chunks given.
Chunk file(const std::vector<Chunk>& chunks, int32_t version = 1);

// A unit square in the x-y plane (four vertices with positions only, two
// triangles of `brush`), as the parts of a MESH.
std::vector<Chunk> square(int32_t brush = -1);

bool writeFile(const std::string& path, const Bytes& bytes);

}  // namespace vantor::testv3d
