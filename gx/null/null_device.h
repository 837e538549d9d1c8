// gxNullDevice3D: a 3D device that draws nothing and keeps what it was sent:
// the render-state values, the texture stages, every clear and draw call of
// the current frame with the state it was drawn in, and upload counts.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "gx/device_store.h"

namespace vantor {

class gxNullDevice3D final : public gxDevice3D {
public:
    // A texture layer as a stage holds it.
    struct Stage {
        gxCanvas* canvas = nullptr;
        int blend = TexBlendNone;
        int coords = 0;
        bool hasMatrix = false;
        gxMatrix matrix{};
    };
    // The values of the setters, as last set.
    struct Settings {
        float ambient[3] = {0.5f, 0.5f, 0.5f};
        float ambient2[3] = {0, 0, 0};
        float fogColor[3] = {0, 0, 0};
        float fogNear = 1, fogFar = 1000;
        int fogMode = 0, zMode = 0;
        bool wbuffer = false, dither = true, antialias = false, wireframe = false, flipped = false;
        bool multiTex = true;
        int viewport[4] = {0, 0, 0, 0};
        bool ortho = false;
        float projection[4] = {1, 1000, 1, 1};  // near, far, width, height
        gxMatrix view{}, world{};
    };
    // One render call with what it was drawn under. The layers' matrices
    // are copied into the stages.
    struct Draw {
        gxMesh* mesh;
        int firstVertex, vertexCount, firstTriangle, triangleCount;
        gxRenderState state;
        Stage stages[8];
        int stagesUsed;
        Settings settings;
    };
    // One clear call; `drawsBefore` places it among the draws.
    struct Clear {
        float rgb[3];
        float alpha, z;
        bool color, depth;
        int viewport[4];
        size_t drawsBefore;
    };

    // `width` and `height` are the render target's: the first viewport.
    gxNullDevice3D(int width = 0, int height = 0);
    ~gxNullDevice3D() override;

    void setAmbient(const float rgb[3]) override;
    void setAmbient2(const float rgb[3]) override;
    void setFogColor(const float rgb[3]) override;
    void setFogRange(float nearZ, float farZ) override;
    void setFogMode(int mode) override { settings_.fogMode = mode; }
    void setZMode(int mode) override { settings_.zMode = mode; }
    void setWBuffer(bool on) override { settings_.wbuffer = on; }
    void setDither(bool on) override { settings_.dither = on; }
    void setAntialias(bool on) override { settings_.antialias = on; }
    void setWireframe(bool on) override { settings_.wireframe = on; }
    void setFlippedTris(bool on) override { settings_.flipped = on; }
    bool setHWMultiTex(bool on) override;
    void setViewport(int x, int y, int w, int h) override;
    void setOrthoProj(float nearZ, float farZ, float w, float h) override;
    void setPerspProj(float nearZ, float farZ, float w, float h) override;
    void setViewMatrix(const gxMatrix* matrix) override;
    void setWorldMatrix(const gxMatrix* matrix) override;
    void setRenderState(const gxRenderState& rs) override;

    // Starts a frame: the draws and clears of the last one are dropped.
    bool begin(const std::vector<gxLight*>& lights) override;
    void clear(const float rgb[3], float alpha, float z, bool clearColor, bool clearZ) override;
    void render(gxMesh* mesh, int firstVertex, int vertexCount, int firstTriangle, int triangleCount) override;
    void end() override { ++frames_; }

    gxLight* createLight(int type) override;
    void freeLight(gxLight* light) override;
    gxMesh* createMesh(int maxVertices, int maxTriangles) override;
    void freeMesh(gxMesh* mesh) override;

    int capsLevel() const override { return 110; }
    int textureStagesInUse() const override { return settings_.multiTex ? kStages : 1; }
    int textureStages() const override { return kStages; }
    int trianglesRendered() const override { return triangles_; }

    void present(gxCanvas*, int, int, bool) override { ++presents_; }
    void forgetCanvas(gxCanvas* canvas) override { uploadedCounts_.erase(canvas); }

    // What was recorded.
    const Settings& settings() const { return settings_; }
    const gxRenderState& renderState() const { return state_; }
    const Stage& stage(int i) const { return stages_[i]; }
    const std::vector<Draw>& draws() const { return draws_; }
    const std::vector<Clear>& clears() const { return clears_; }
    const std::vector<gxLight*>& frameLights() const { return frameLights_; }
    const std::vector<gxLight*>& lights() const { return lights_; }
    int liveMeshes() const { return static_cast<int>(meshes_.size()); }
    int frames() const { return frames_; }
    int presents() const { return presents_; }
    int64_t drawCalls() const { return drawCalls_; }
    // Mesh contents taken since the device was made (a mesh drawn after it
    // was unlocked), and the vertices and indices they held.
    int64_t meshUploads() const { return meshUploads_; }
    int64_t verticesUploaded() const { return verticesUploaded_; }
    int64_t indicesUploaded() const { return indicesUploaded_; }
    // Canvases taken as textures: new ones and ones drawn into since.
    int64_t textureUploads() const { return textureUploads_; }

private:
    static constexpr int kStages = 8;
    void takeTexture(gxCanvas* canvas);

    Settings settings_;
    gxRenderState state_;
    Stage stages_[kStages];
    int stagesUsed_ = 0;
    std::vector<Draw> draws_;
    std::vector<Clear> clears_;
    std::vector<gxLight*> lights_, frameLights_;
    std::vector<gxStoredMesh*> meshes_;
    std::unordered_map<gxCanvas*, int> uploadedCounts_;
    int triangles_ = 0, frames_ = 0, presents_ = 0;
    int64_t drawCalls_ = 0, meshUploads_ = 0, verticesUploaded_ = 0, indicesUploaded_ = 0, textureUploads_ = 0;
};

}  // namespace vantor
