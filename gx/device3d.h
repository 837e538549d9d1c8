// gxDevice3D: the 3D engine's only way to the GPU. OpenGL 2.1 fixed function
// on the display's window, rendering into an off-screen target that mirrors
// the back canvas. Every render state and texture-stage state goes through a
// cache, so a state that did not change costs no GL call.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "gx/canvas.h"
#include "core/handles.h"

struct SDL_Window;

namespace vantor {

class gxGraphics;
class gxDevice3D;
class gxRenderTarget;

// One vertex as the device draws it: 44 bytes.
struct gxVertex {
    float x, y, z;
    float nx, ny, nz;
    uint32_t argb;
    float u0, v0, u1, v1;
};
static_assert(sizeof(gxVertex) == 44);

// A 3x3 rotation-and-scale (rows i, j, k) and a translation: 12 floats.
struct gxMatrix {
    float m[4][3];
};

// What a surface is drawn with.
struct gxRenderState {
    struct Layer {
        gxCanvas* canvas = nullptr;
        const gxMatrix* matrix = nullptr;  // texture transform, or none
        int blend = 0;                     // 0: the layer is skipped
        int coords = 0;                    // texture coordinate set, 0 or 1
    };
    float color[3] = {1, 1, 1};
    float shininess = 0;
    float alpha = 1;
    int blend = 0;  // 0 none, 1 alpha, 2 multiply, 3 add
    int fx = 0;
    Layer layers[8];
};

// Effect bits of gxRenderState::fx.
enum gxFx : int {
    FxFullBright = 1,
    FxVertexColor = 2,
    FxFlatShaded = 4,
    FxNoFog = 8,
    FxNoCull = 0x10,
    FxAlphaRefZero = 0x20,
    FxAlphaTest = 0x2000,
    FxAmbient2 = 0x4000,
    FxEmissive = 0x8000,
};

// A vertex and index buffer on the device.
class gxMesh {
public:
    gxMesh(int maxVertices, int maxTriangles);
    ~gxMesh();
    // Gives the arrays to fill until unlock; `all` says every vertex is rewritten.
    bool lock(bool all);
    void unlock();
    gxVertex* vertices() { return vertices_.data(); }
    uint16_t* indices() { return indices_.data(); }
    int maxVertices() const { return maxVertices_; }
    int maxTriangles() const { return maxTriangles_; }
    bool locked() const { return locked_; }
    // Set when the GPU copy was lost; the engine sends everything again.
    bool needsRefill = false;

private:
    friend class gxDevice3D;
    void upload();
    int maxVertices_, maxTriangles_;
    std::vector<gxVertex> vertices_;
    std::vector<uint16_t> indices_;
    unsigned vbo_ = 0, ibo_ = 0;
    bool locked_ = false;
    bool dirty_ = true;
};

class gxLight {
public:
    enum Type { Directional = 1, Point = 2, Spot = 3 };
    explicit gxLight(int type);
    void setRange(float range) { attenuation1 = 1.0f / range; }
    void setColor(float r, float g, float b) { diffuse[0] = r, diffuse[1] = g, diffuse[2] = b; }
    void setConeAngles(float inner, float outer) { theta = inner, phi = outer; }
    void setPosition(const float* v) { position[0] = v[0], position[1] = v[1], position[2] = v[2]; }
    void setDirection(const float* v) { direction[0] = v[0], direction[1] = v[1], direction[2] = v[2]; }

    int type;
    float diffuse[4] = {1, 1, 1, 1};
    float position[3] = {0, 0, 0};
    float direction[3] = {0, 0, 1};
    float attenuation1 = 0.001f;
    float theta = 0, phi = 1.5707964f;
};

class gxDevice3D {
public:
    // Makes the GL context on the display's window and the render target that
    // mirrors `target`; null when either cannot be had.
    static gxDevice3D* create(gxGraphics* graphics, SDL_Window* window, gxCanvas* target, gxCanvas* sharing);
    ~gxDevice3D();

    void setAmbient(const float rgb[3]);
    void setAmbient2(const float rgb[3]);
    void setFogColor(const float rgb[3]);
    void setFogRange(float nearZ, float farZ);
    void setFogMode(int mode);
    void setZMode(int mode);
    void setWBuffer(bool on);
    void setDither(bool on);
    void setAntialias(bool on);
    void setWireframe(bool on);
    void setFlippedTris(bool on);
    bool setHWMultiTex(bool on);
    void setViewport(int x, int y, int w, int h);
    void setOrthoProj(float nearZ, float farZ, float w, float h);
    void setPerspProj(float nearZ, float farZ, float w, float h);
    void setViewMatrix(const gxMatrix* matrix);
    void setWorldMatrix(const gxMatrix* matrix);
    void setRenderState(const gxRenderState& rs);

    bool begin(const std::vector<gxLight*>& lights);
    void clear(const float rgb[3], float alpha, float z, bool clearColor, bool clearZ);
    void render(gxMesh* mesh, int firstVertex, int vertexCount, int firstTriangle, int triangleCount);
    void end();

    gxLight* createLight(int type);
    void freeLight(gxLight* light);

    gxMesh* createMesh(int maxVertices, int maxTriangles);
    void freeMesh(gxMesh* mesh);

    int capsLevel() const { return 110; }
    int textureStagesInUse() const { return stagesInUse_; }
    int textureStages() const { return stages_; }
    int trianglesRendered() const { return triangles_; }

    // Calls sent to GL by the state setters since the device was made: a
    // measure of the caches at work.
    int64_t stateCalls() const { return stateCalls_; }

    // Shows `canvas` (the front buffer) in the window (drawable size given),
    // stretched over it or at its own size, and swaps.
    void present(gxCanvas* canvas, int windowWidth, int windowHeight, bool stretch);
    // A canvas is going away: drop its texture.
    void forgetCanvas(gxCanvas* canvas);

private:
    gxDevice3D() = default;
    struct Binding {
        gxCanvas* canvas = nullptr;
        int blend = -1, coords = -1;
        bool hasMatrix = false;
        gxMatrix matrix{};
    };
    struct TextureEntry {
        unsigned id = 0;
        int uploadedCount = -1;
        int width = 0, height = 0;
        bool mipmapped = false;
        bool cube = false;
    };

    // Cached GL state: each setter sends only a change.
    void enable(unsigned cap, bool on);
    // True when the value differs from the cached one (which it then becomes).
    bool renderState(int slot, uint32_t value);
    bool stageState(int stage, int slot, uint32_t value);
    void setBlendKey(uint32_t key);
    void applyModelview();
    void applyLightEnables(bool force = false);
    void applyAmbient();
    void applyCulling();
    void applyZ();
    void applyFog();
    void applyMaterial(const gxRenderState& rs);
    void applyBlend(int blend);
    void applyProjection();
    void applyBinding(int stage, const Binding& b, bool withBlend);
    void disableStage(int stage);
    void activeTexture(int stage);
    unsigned textureFor(gxCanvas* canvas);
    void loadLights();
    void drawMesh(gxMesh* mesh, int firstVertex, int firstTriangle, int triangleCount);

    gxGraphics* graphics_ = nullptr;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<gxRenderTarget> target_;
    gxCanvas* targetCanvas_ = nullptr;

    bool wbuffer_ = false, dither_ = true, antialias_ = false, wireframe_ = false, flipped_ = false;
    uint32_t ambient_ = 0x7F7F7F, ambient2_ = 0, fogColor_ = 0;
    float fogNear_ = 1, fogFar_ = 1000;
    int fogMode_ = 0, zMode_ = 0;
    int vpX_ = 0, vpY_ = 0, vpW_ = 0, vpH_ = 0;
    bool ortho_ = false;
    float proj_[4] = {1, 1000, 1, 1};
    bool projSent_ = false;
    float viewMatrix_[16];
    float worldMatrix_[16];
    bool modelviewValid_ = false;
    // The view's rotation transposed: what cube-map coordinates are turned by.
    float viewTransposed_[9];

    // The material and the parts of the last render state that decide GL state.
    float material_[13];
    bool materialValid_ = false;
    int lastBlend_ = -1, lastFx_ = -1;
    float lastAlpha_ = -1;
    int layersUsed_ = 0;
    gxRenderState::Layer extraLayers_[8];
    Binding bindings_[8];
    int boundStages_ = 0;  // stages that hold a texture
    int activeStage_ = -1;
    int clientStage_ = -1;

    int stages_ = 1, stagesInUse_ = 1;
    int triangles_ = 0;
    int64_t stateCalls_ = 0;
    std::vector<gxLight*> lights_;
    std::vector<gxLight*> frameLights_;
    std::vector<gxMesh*> meshes_;
    static constexpr int kRenderSlots = 32;
    uint32_t renderStates_[kRenderSlots];
    uint32_t stageStates_[8][32];
    float stageMatrix_[8][16] = {};
    std::unordered_map<gxCanvas*, TextureEntry> textures_;
    unsigned boundBuffer_ = 0, boundIndexBuffer_ = 0;
};

}  // namespace vantor
