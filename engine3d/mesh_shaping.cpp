// Geometry algorithms that change existing vertices: smooth normals, flipping,
// the mesh transforms (scale, rotate, position, fit) and vertex lighting.
#include "engine3d/mesh_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace vantor {

namespace {

// A position as an exact key: vertices meet only when their coordinates are
// equal floats (-0 and +0 are the same point).
struct PositionKey {
    uint32_t bits[3];
    explicit PositionKey(const Vertex& v) {
        const float c[3] = {v.x + 0.0f, v.y + 0.0f, v.z + 0.0f};
        std::memcpy(bits, c, sizeof bits);
    }
    bool operator==(const PositionKey& o) const { return std::memcmp(bits, o.bits, sizeof bits) == 0; }
};

struct PositionHash {
    size_t operator()(const PositionKey& k) const {
        return (static_cast<size_t>(k.bits[0]) * 73856093u) ^ (static_cast<size_t>(k.bits[1]) * 19349663u) ^
               (static_cast<size_t>(k.bits[2]) * 83492791u);
    }
};

Vector positionOf(const Vertex& v) { return {v.x, v.y, v.z}; }

}  // namespace

void MeshGeometry::updateNormals() {
    if (normalsVersion == versions.geometry) return;
    std::unordered_map<PositionKey, Vector, PositionHash> sums;
    for (Surface* s : surfaces_) {
        // Surfaces never share normals, so each gets its own accumulators.
        sums.clear();
        for (const Triangle& t : s->triangles()) {
            const Vertex &a = s->vertex(t.v[0]), &b = s->vertex(t.v[1]), &c = s->vertex(t.v[2]);
            Vector n = (positionOf(b) - positionOf(a)).cross(positionOf(c) - positionOf(a));
            float length = n.length();
            if (!(length > 1e-6f)) continue;  // a degenerate triangle adds nothing
            n = n / length;
            for (const Vertex* v : {&a, &b, &c}) sums[PositionKey(*v)] += n;
        }
        for (int i = 0; i < s->countVertices(); ++i) {
            auto it = sums.find(PositionKey(s->vertex(i)));
            // A vertex in no usable triangle has no direction to take: it gets (0, 0, 0).
            Vector n;
            if (it != sums.end() && it->second.length() > 0) n = it->second.normalized();
            Vertex& v = s->edit(i);
            v.nx = n.x, v.ny = n.y, v.nz = n.z;
        }
    }
    normalsVersion = versions.geometry;
}

void MeshGeometry::flip() {
    for (Surface* s : surfaces_) {
        for (int i = 0; i < s->countVertices(); ++i) {
            Vertex& v = s->edit(i);
            v.nx = -v.nx, v.ny = -v.ny, v.nz = -v.nz;
        }
        for (int i = 0; i < s->countTriangles(); ++i) {
            Triangle& t = s->editTriangle(i);
            std::swap(t.v[0], t.v[2]);
        }
        s->touchAll();
    }
    ++versions.geometry;
}

void MeshGeometry::transform(const Matrix& m, const Vector& t) {
    // Normals go through the cofactor matrix so that they stay perpendicular
    // to the surface under non-uniform scales.
    Matrix c = m.cofactor();
    for (Surface* s : surfaces_) {
        for (int i = 0; i < s->countVertices(); ++i) {
            Vertex& v = s->edit(i);
            Vector p = m * positionOf(v) + t;
            Vector n = c * Vector(v.nx, v.ny, v.nz);
            v.x = p.x, v.y = p.y, v.z = p.z;
            v.nx = n.x, v.ny = n.y, v.nz = n.z;
        }
        s->touchAll();
    }
    ++versions.geometry;
}

void MeshGeometry::scale(float x, float y, float z) { transform(Matrix({x, 0, 0}, {0, y, 0}, {0, 0, z}), Vector()); }

void MeshGeometry::rotate(float pitch, float yaw, float roll) {
    transform(rotationMatrix(degToRad(pitch), degToRad(yaw), degToRad(roll)), Vector());
}

void MeshGeometry::position(float x, float y, float z) { transform(Matrix(), Vector(x, y, z)); }

void MeshGeometry::fit(float x, float y, float z, float width, float height, float depth, bool uniform) {
    Box target{{std::min(x, x + width), std::min(y, y + height), std::min(z, z + depth)},
               {std::max(x, x + width), std::max(y, y + height), std::max(z, z + depth)}};
    Box box = boundingBox();
    Vector targetSize = target.max - target.min, size = box.max - box.min;
    // A flat axis has no size to scale from: it keeps scale 1 and does not
    // limit a uniform scale.
    auto axisScale = [](float want, float have) { return have > 0 ? want / have : 1.0f; };
    Vector s(axisScale(targetSize.x, size.x), axisScale(targetSize.y, size.y), axisScale(targetSize.z, size.z));
    if (uniform) {
        float smallest = 0;
        bool any = false;
        for (auto [want, have] : {std::pair{targetSize.x, size.x}, {targetSize.y, size.y}, {targetSize.z, size.z}}) {
            if (!(have > 0)) continue;
            smallest = any ? std::min(smallest, want / have) : want / have;
            any = true;
        }
        if (!any) smallest = 1;
        s = {smallest, smallest, smallest};
    }
    Matrix m({s.x, 0, 0}, {0, s.y, 0}, {0, 0, s.z});
    Vector targetCentre = (target.min + target.max) * 0.5f, boxCentre = (box.min + box.max) * 0.5f;
    transform(m, targetCentre - m * boxCentre);
}

void MeshGeometry::light(float red, float green, float blue, float range, float x, float y, float z) {
    // Channels are kept on the 0..255 scale: floor(current + light) is the
    // byte the 0..1 formulation gives, without its round trip through 1/255.
    const float rgb[3] = {red, green, blue};
    Vector at(x, y, z);
    for (Surface* s : surfaces_) {
        for (int i = 0; i < s->countVertices(); ++i) {
            Vertex& v = s->edit(i);
            float k = 1;
            if (range != 0) {
                Vector d = at - positionOf(v);
                Vector n(v.nx, v.ny, v.nz);
                float nl = n.length();
                float w = nl > 0 ? (n / nl).dot(d) : 0;
                // Vertices facing away gain nothing but still become opaque.
                k = w > 0 ? range * w / d.dot(d) : 0;
            }
            uint32_t argb = 0xff000000u;
            for (int c = 0; c < 3; ++c) {
                int shift = 16 - 8 * c;
                float value = static_cast<float>((v.argb >> shift) & 255) + rgb[c] * k;
                float byte = std::floor(value);
                uint32_t b = !(byte > 0) ? 0u : byte >= 255 ? 255u : static_cast<uint32_t>(byte);
                argb |= b << shift;
            }
            v.argb = argb;
        }
    }
}

}  // namespace vantor
