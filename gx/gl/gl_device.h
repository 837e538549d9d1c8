// gxGLDevice3D: the 3D device on OpenGL 2.1 fixed function, on the display's
// window, rendering into an off-screen target that mirrors the back canvas.
// Every render state and texture-stage state goes through a cache, so a state
// that did not change costs no GL call.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "gx/device_store.h"

struct SDL_Window;

namespace vantor {

class gxGraphics;
class gxRenderTarget;

// A mesh with its GL vertex and index buffers.
class gxGLMesh final : public gxStoredMesh {
public:
    gxGLMesh(int maxVertices, int maxTriangles);
    ~gxGLMesh() override;
    // Sends the arrays to the buffers when they changed since the last time.
    void upload();
    unsigned vbo() const { return vbo_; }
    unsigned ibo() const { return ibo_; }

private:
    unsigned vbo_ = 0, ibo_ = 0;
};

class gxGLDevice3D final : public gxDevice3D {
public:
    // Makes the GL context on the display's window and the render target that
    // mirrors `target`; null when either cannot be had.
    // `unscaledWindow`: the target is shown in the window at its own size, so
    // the device may render straight into the window.
    static gxGLDevice3D* create(gxGraphics* graphics, SDL_Window* window, gxCanvas* target, gxCanvas* sharing,
                                bool unscaledWindow = false);
    // Renders into the window's back buffer rather than off screen.
    bool rendersInWindow() const;
    ~gxGLDevice3D() override;

    void setAmbient(const float rgb[3]) override;
    void setAmbient2(const float rgb[3]) override;
    void setFogColor(const float rgb[3]) override;
    void setFogRange(float nearZ, float farZ) override;
    void setFogMode(int mode) override;
    void setZMode(int mode) override;
    void setWBuffer(bool on) override;
    void setDither(bool on) override;
    void setAntialias(bool on) override;
    void setWireframe(bool on) override;
    void setFlippedTris(bool on) override;
    bool setHWMultiTex(bool on) override;
    void setViewport(int x, int y, int w, int h) override;
    void setOrthoProj(float nearZ, float farZ, float w, float h) override;
    void setPerspProj(float nearZ, float farZ, float w, float h) override;
    void setViewMatrix(const gxMatrix* matrix) override;
    void setWorldMatrix(const gxMatrix* matrix) override;
    void setRenderState(const gxRenderState& rs) override;

    bool begin(const std::vector<gxLight*>& lights) override;
    void clear(const float rgb[3], float alpha, float z, bool clearColor, bool clearZ) override;
    void render(gxMesh* mesh, int firstVertex, int vertexCount, int firstTriangle, int triangleCount) override;
    void end() override;

    gxLight* createLight(int type) override;
    void freeLight(gxLight* light) override;

    gxMesh* createMesh(int maxVertices, int maxTriangles) override;
    void freeMesh(gxMesh* mesh) override;

    int capsLevel() const override { return 110; }
    int textureStagesInUse() const override { return stagesInUse_; }
    int textureStages() const override { return stages_; }
    int trianglesRendered() const override { return triangles_; }

    // Calls sent to GL by the state setters since the device was made: a
    // measure of the caches at work.
    int64_t stateCalls() const { return stateCalls_; }

    // The device's copy of a large picture (kLargeTexture bytes or more) is
    // let go once kIdleFrames frames have begun without it, and made again
    // from the canvas when it is drawn next: pictures shown once (a comic
    // page, a title) do not hold their memory for the rest of the run.
    static constexpr int kIdleFrames = 1800;
    static constexpr size_t kLargeTexture = size_t{4} << 20;
    // Pictures that have a copy on the device now.
    size_t residentTextures() const { return textures_.size(); }

    // Swaps after showing the canvas.
    void present(gxCanvas* canvas, int windowWidth, int windowHeight, bool stretch) override;
    void forgetCanvas(gxCanvas* canvas) override;

private:
    gxGLDevice3D() = default;

    // A cached value no real one equals: the first set always goes through.
    static constexpr uint32_t kUnknown = 0x55555555;
    // Slots of the render-state cache.
    enum RenderSlot {
        RsLighting,
        RsDepthTest,
        RsDepthWrite,
        RsCull,
        RsBlend,
        RsAlphaTest,
        RsAlphaRef,
        RsFog,
        RsShade,
        RsFill,
        RsColorMaterial,
        RsAmbient,
        RsFogColor,
        RsFogStart,
        RsFogEnd,
        RsDither,
        RsMultisample,
        RsLights,
        RsSlots
    };
    // Slots of the texture-stage cache.
    enum StageSlot { StTexture, StTarget, StColorOp, StAlphaOp, StTexGen, StCoords, StMatrix, StSlots };
    // How a stage's alpha is made: the texture's times the colour below, the
    // colour below's, or the texture's alone.
    enum AlphaOp : uint32_t { AlphaModulate = 1, AlphaPrevious = 2, AlphaTexture = 3 };

    struct Binding {
        gxCanvas* canvas = nullptr;
        int blend = -1, coords = -1;
        bool hasMatrix = false;
        gxMatrix matrix{};

        // What a stage needs of a texture layer: vertices carry two coordinate
        // sets, chosen by the layer's low bit.
        static Binding of(const gxRenderState::Layer& layer) {
            Binding b;
            b.canvas = layer.canvas;
            b.blend = layer.blend;
            b.coords = layer.coords & 1;
            b.hasMatrix = layer.matrix != nullptr;
            if (layer.matrix) b.matrix = *layer.matrix;
            return b;
        }
    };
    struct TextureEntry {
        unsigned id = 0;
        int uploadedCount = -1;
        int width = 0, height = 0;
        bool mipmapped = false;
        bool cube = false;
        int64_t lastFrame = 0;  // the frame that last drew it
    };

    // Blend values of the render-state cache: enabled flag and the two GL factors.
    static uint32_t blendKey(bool on, unsigned src, unsigned dst) { return on ? (src << 16 | (dst & 0xFFFF)) : 0; }

    // Cached GL state (gl_state.cpp): each setter sends only a change.
    void enable(unsigned cap, bool on);
    // True when the value differs from the cached one (which it then becomes).
    bool renderState(int slot, uint32_t value);
    bool stageState(int stage, int slot, uint32_t value);
    void setBlendKey(uint32_t key);
    void applyLightEnables(bool force = false);
    void applyAmbient();
    void applyCulling();
    void applyZ();
    void applyFog();
    void applyMaterial(const gxRenderState& rs);
    void applyBlend(int blend);

    // Texture stages and uploads (gl_textures.cpp).
    void applyBinding(int stage, const Binding& b, bool withBlend);
    void disableStage(int stage);
    void activeTexture(int stage);
    unsigned textureFor(gxCanvas* canvas);
    // Lets go of large copies no frame has drawn for kIdleFrames frames.
    void releaseIdleTextures();

    // Transforms, lights and drawing (gl_device.cpp).
    void applyModelview();
    void applyProjection();
    void loadLights();
    void drawMesh(gxGLMesh* mesh, int firstVertex, int firstTriangle, int triangleCount);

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
    int64_t frames_ = 0;  // frames begun
    std::vector<gxLight*> lights_;
    std::vector<gxLight*> frameLights_;
    std::vector<gxGLMesh*> meshes_;
    static constexpr int kRenderSlots = 32;
    uint32_t renderStates_[kRenderSlots];
    uint32_t stageStates_[8][32];
    float stageMatrix_[8][16] = {};
    std::unordered_map<gxCanvas*, TextureEntry> textures_;
    unsigned boundBuffer_ = 0, boundIndexBuffer_ = 0;
};

}  // namespace vantor
