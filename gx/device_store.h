// The parts of device meshes and lights that live on the CPU, kept the same
// way by every device: a mesh's vertex and index arrays with their lock and
// dirty state, and a light's settings.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "gx/device3d.h"

namespace vantor {

class gxStoredMesh : public gxMesh {
public:
    gxStoredMesh(int maxVertices, int maxTriangles)
        : maxVertices_(maxVertices),
          maxTriangles_(maxTriangles),
          vertices_(static_cast<size_t>(std::max(maxVertices, 0))),
          indices_(static_cast<size_t>(std::max(maxTriangles, 0)) * 3) {}

    bool lock(bool all) override {
        if (locked_) return true;
        locked_ = true;
        needsRefill = false;
        named_ = false;
        if (all) changed_.whole = true;
        return true;
    }
    void unlock() override {
        if (!locked_) return;
        locked_ = false;
        dirty_ = true;
        if (!named_) changed_.whole = true;
    }
    void wrote(int firstVertex, int vertexCount, int firstTriangle, int triangleCount) override {
        named_ = true;
        changed_.add(firstVertex, vertexCount, firstTriangle, triangleCount);
    }
    gxVertex* vertices() override { return vertices_.data(); }
    uint16_t* indices() override { return indices_.data(); }
    int maxVertices() const override { return maxVertices_; }
    int maxTriangles() const override { return maxTriangles_; }
    bool locked() const override { return locked_; }

    // True once after each unlock: the arrays changed since the device last
    // took them.
    bool takeDirty() {
        bool d = dirty_;
        dirty_ = false;
        return d;
    }
    // What changed since the device last took the arrays: everything, or the
    // span of vertices and of triangles covering every part named.
    struct Changes {
        bool whole = true;
        int firstVertex = 0, endVertex = 0, firstTriangle = 0, endTriangle = 0;
        void add(int fv, int vc, int ft, int tc) {
            if (vc > 0) {
                if (endVertex <= firstVertex) firstVertex = fv, endVertex = fv + vc;
                firstVertex = std::min(firstVertex, fv), endVertex = std::max(endVertex, fv + vc);
            }
            if (tc > 0) {
                if (endTriangle <= firstTriangle) firstTriangle = ft, endTriangle = ft + tc;
                firstTriangle = std::min(firstTriangle, ft), endTriangle = std::max(endTriangle, ft + tc);
            }
        }
    };
    // As takeDirty, also handing over (and forgetting) what changed.
    bool takeChanges(Changes& out) {
        out = changed_;
        changed_ = Changes{false};
        return takeDirty();
    }
    const std::vector<gxVertex>& vertexArray() const { return vertices_; }
    const std::vector<uint16_t>& indexArray() const { return indices_; }

private:
    int maxVertices_, maxTriangles_;
    std::vector<gxVertex> vertices_;
    std::vector<uint16_t> indices_;
    bool locked_ = false;
    bool dirty_ = true;
    bool named_ = false;
    Changes changed_;
};

class gxStoredLight final : public gxLight {
public:
    explicit gxStoredLight(int type) { s_.type = type == Point || type == Spot ? type : Directional; }
    void setRange(float range) override { s_.attenuation1 = 1.0f / range; }
    void setColor(float r, float g, float b) override { s_.diffuse[0] = r, s_.diffuse[1] = g, s_.diffuse[2] = b; }
    void setConeAngles(float inner, float outer) override { s_.theta = inner, s_.phi = outer; }
    void setPosition(const float* v) override { s_.position[0] = v[0], s_.position[1] = v[1], s_.position[2] = v[2]; }
    void setDirection(const float* v) override {
        s_.direction[0] = v[0], s_.direction[1] = v[1], s_.direction[2] = v[2];
    }
    const gxLightSettings& settings() const override { return s_; }

private:
    gxLightSettings s_;
};

}  // namespace vantor
