// gxDevice3D: the 3D engine's only way to the GPU, as an interface. The
// OpenGL device (gx/gl/) renders into the back canvas; the recording device
// (gx/null/) keeps what it was sent and draws nothing.
#pragma once
#include <cstdint>
#include <vector>

#include "core/handles.h"
#include "gx/canvas.h"

namespace vantor {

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
        int blend = 0;                     // a gxTexBlend; TexBlendNone skips the layer
        int coords = 0;                    // texture coordinate set, 0 or 1
    };
    float color[3] = {1, 1, 1};
    float shininess = 0;
    float alpha = 1;
    int blend = 0;  // a gxBlend
    int fx = 0;  // gxFx bits
    Layer layers[8];
};

// Effect bits of gxRenderState::fx.
enum gxFx : int {
    FxFullBright = 1,
    FxVertexColor = 2,
    FxFlatShaded = 4,
    FxNoFog = 8,
    FxNoCull = 0x10,
    // Blended whatever the alpha; with the alpha test, every texel above zero passes.
    FxForceAlpha = 0x20,
    FxAlphaTest = 0x2000,
    FxAmbient2 = 0x4000,
    FxEmissive = 0x8000,
};

// How a surface is blended with what lies under it (gxRenderState::blend).
enum gxBlend : int { BlendNone = 0, BlendAlpha = 1, BlendMultiply = 2, BlendAdd = 3 };

// How a texture layer combines with the colour below it (Layer::blend).
// Replace is the device's own, for layers drawn in passes of their own.
enum gxTexBlend : int {
    TexBlendNone = 0,
    TexBlendAlpha = 1,
    TexBlendMultiply = 2,
    TexBlendAdd = 3,
    TexBlendDot3 = 4,
    TexBlendMultiply2 = 5,
    TexBlendReplace = 6,
};

// A vertex and index buffer on the device.
class gxMesh {
public:
    virtual ~gxMesh() = default;
    // Gives the arrays to fill until unlock; `all` says every vertex is rewritten.
    virtual bool lock(bool all) = 0;
    virtual void unlock() = 0;
    virtual gxVertex* vertices() = 0;
    virtual uint16_t* indices() = 0;
    virtual int maxVertices() const = 0;
    virtual int maxTriangles() const = 0;
    virtual bool locked() const = 0;
    // Names a part of the arrays written under a lock that was not `all`, so
    // a device that copies them elsewhere sends only the parts named. A lock
    // released without naming any part counts as a change of everything.
    virtual void wrote(int firstVertex, int vertexCount, int firstTriangle, int triangleCount) {
        (void)firstVertex, (void)vertexCount, (void)firstTriangle, (void)triangleCount;
    }
    // Set when the GPU copy was lost; the engine sends everything again.
    bool needsRefill = false;
};

// What a light is set to, as the device reads it.
struct gxLightSettings {
    int type;
    float diffuse[4] = {1, 1, 1, 1};
    float position[3] = {0, 0, 0};
    float direction[3] = {0, 0, 1};
    float attenuation1 = 0.001f;
    float theta = 0, phi = 1.5707964f;
};

class gxLight {
public:
    enum Type { Directional = 1, Point = 2, Spot = 3 };
    virtual ~gxLight() = default;
    virtual void setRange(float range) = 0;
    virtual void setColor(float r, float g, float b) = 0;
    // Inner and outer cone angles in radians.
    virtual void setConeAngles(float inner, float outer) = 0;
    virtual void setPosition(const float* v) = 0;
    virtual void setDirection(const float* v) = 0;
    virtual const gxLightSettings& settings() const = 0;
};

class gxDevice3D {
public:
    virtual ~gxDevice3D() = default;

    virtual void setAmbient(const float rgb[3]) = 0;
    virtual void setAmbient2(const float rgb[3]) = 0;
    virtual void setFogColor(const float rgb[3]) = 0;
    virtual void setFogRange(float nearZ, float farZ) = 0;
    virtual void setFogMode(int mode) = 0;
    // 0 test and write, 1 neither, 2 test only.
    virtual void setZMode(int mode) = 0;
    virtual void setWBuffer(bool on) = 0;
    virtual void setDither(bool on) = 0;
    virtual void setAntialias(bool on) = 0;
    virtual void setWireframe(bool on) = 0;
    virtual void setFlippedTris(bool on) = 0;
    virtual bool setHWMultiTex(bool on) = 0;
    virtual void setViewport(int x, int y, int w, int h) = 0;
    virtual void setOrthoProj(float nearZ, float farZ, float w, float h) = 0;
    virtual void setPerspProj(float nearZ, float farZ, float w, float h) = 0;
    // Null matrices are the identity.
    virtual void setViewMatrix(const gxMatrix* matrix) = 0;
    virtual void setWorldMatrix(const gxMatrix* matrix) = 0;
    virtual void setRenderState(const gxRenderState& rs) = 0;

    virtual bool begin(const std::vector<gxLight*>& lights) = 0;
    virtual void clear(const float rgb[3], float alpha, float z, bool clearColor, bool clearZ) = 0;
    virtual void render(gxMesh* mesh, int firstVertex, int vertexCount, int firstTriangle, int triangleCount) = 0;
    virtual void end() = 0;

    virtual gxLight* createLight(int type) = 0;
    virtual void freeLight(gxLight* light) = 0;

    // Null when the sizes cannot be had (more than 65536 vertices).
    virtual gxMesh* createMesh(int maxVertices, int maxTriangles) = 0;
    virtual void freeMesh(gxMesh* mesh) = 0;

    virtual int capsLevel() const = 0;
    virtual int textureStagesInUse() const = 0;
    virtual int textureStages() const = 0;
    virtual int trianglesRendered() const = 0;

    // Shows `canvas` (the front buffer) in the window (drawable size given),
    // stretched over it or at its own size.
    virtual void present(gxCanvas* canvas, int windowWidth, int windowHeight, bool stretch) = 0;
    // A canvas is going away: drop what the device keeps for it.
    virtual void forgetCanvas(gxCanvas* canvas) = 0;
};

}  // namespace vantor
