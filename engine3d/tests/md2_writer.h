// Writes small MD2 files for the tests: header, texture coordinates,
// triangles and frames, laid out one after the other as the header's offsets
// say, plus a way to overwrite any header field to make a file lie.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace vantor::testmd2 {

using Bytes = std::vector<uint8_t>;

// The seventeen 32-bit fields of the header, by position.
enum Field {
    Magic, Version, SkinWidth, SkinHeight, FrameSize, SkinCount, PositionCount, CoordCount, TriangleCount,
    GLCommandCount, FrameCount, SkinOffset, CoordOffset, TriangleOffset, FrameOffset, GLCommandOffset, EndOffset
};

struct Frame {
    float scale[3] = {1, 1, 1};
    float translation[3] = {0, 0, 0};
    std::vector<std::array<uint8_t, 4>> positions;  // file x, y, z, normal index
};

struct Model {
    int32_t skinWidth = 64, skinHeight = 32;
    std::vector<std::array<int16_t, 2>> coords;       // s, t
    std::vector<std::array<uint16_t, 6>> triangles;   // three positions, then three coordinates
    std::vector<Frame> frames;
};

inline void put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void put16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void putFloat(Bytes& b, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    put32(b, v);
}

inline void setField(Bytes& b, Field f, int32_t value) {
    for (int i = 0; i < 4; ++i)
        b[static_cast<size_t>(f) * 4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

inline int32_t field(const Bytes& b, Field f) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b[static_cast<size_t>(f) * 4 + i]) << (8 * i);
    return static_cast<int32_t>(v);
}

inline Bytes file(const Model& m) {
    const int32_t positions = m.frames.empty() ? 0 : static_cast<int32_t>(m.frames[0].positions.size());
    const int32_t frameSize = 40 + 4 * positions;
    const int32_t coordOffset = 68;
    const int32_t triangleOffset = coordOffset + 4 * static_cast<int32_t>(m.coords.size());
    const int32_t frameOffset = triangleOffset + 12 * static_cast<int32_t>(m.triangles.size());
    const int32_t end = frameOffset + frameSize * static_cast<int32_t>(m.frames.size());
    Bytes b;
    for (int32_t v : {0x32504449, 8, m.skinWidth, m.skinHeight, frameSize, 0, positions,
                      static_cast<int32_t>(m.coords.size()), static_cast<int32_t>(m.triangles.size()), 0,
                      static_cast<int32_t>(m.frames.size()), coordOffset, coordOffset, triangleOffset, frameOffset,
                      end, end})
        put32(b, static_cast<uint32_t>(v));
    for (const auto& c : m.coords) {
        put16(b, static_cast<uint16_t>(c[0]));
        put16(b, static_cast<uint16_t>(c[1]));
    }
    for (const auto& t : m.triangles)
        for (uint16_t v : t) put16(b, v);
    for (size_t i = 0; i < m.frames.size(); ++i) {
        const Frame& f = m.frames[i];
        for (float v : f.scale) putFloat(b, v);
        for (float v : f.translation) putFloat(b, v);
        std::string name = "frame" + std::to_string(i);
        name.resize(16, '\0');
        b.insert(b.end(), name.begin(), name.end());
        for (const auto& p : f.positions) b.insert(b.end(), p.begin(), p.end());
    }
    return b;
}

// One triangle over positions 0, 1, 2 with coordinates 0, 1, 2, in `frames`
// frames; in frame f every byte of position 0 is f, so the model's position
// of vertex 0 reads the frame shown (a blend shows between two frames).
inline Model ramp(int frames) {
    Model m;
    m.coords = {{0, 0}, {64, 0}, {0, 32}};
    m.triangles = {{0, 1, 2, 0, 1, 2}};
    for (int f = 0; f < frames; ++f) {
        Frame fr;
        const uint8_t b = static_cast<uint8_t>(f);
        fr.positions = {{b, b, b, 0}, {200, 0, 0, 0}, {0, 200, 0, 0}};
        m.frames.push_back(fr);
    }
    return m;
}

inline bool writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace vantor::testmd2
