// The 3D device on OpenGL 2.1 fixed function.
//
// Matrices come in the engine's row-vector layout (rows i, j, k, t). Stored
// row by row that is exactly the column-major layout GL loads, so world, view
// and projection go to GL as they are; only the projection's depth column is
// remapped from 0..1 to GL's -1..1. The picture is rendered with GL's rows
// bottom up and turned over when it is read back, so what is clockwise on the
// screen is clockwise in GL's window space too: front faces are clockwise.
#include "gx/device3d.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gx/rendertarget.h"

namespace vantor {

namespace {

// Marks a cache slot whose GL value is not known. Any set with another value differs from it, so
// the next renderState or stageState call for that slot goes through to GL.
constexpr uint32_t kUnknown = 0x55555555;

// Slots of the render-state cache.
enum RenderSlot {
    RsLighting,
    RsDepthTest,
    RsDepthWrite,
    RsCull,
    // Holds a blendKey value, where 0 means blending is off.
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
    // Holds a bitmask of enabled lights: bit i stands for GL_LIGHT0 + i, for at most 8 lights.
    RsLights,
    // Count of render slots; create checks that it fits in kRenderSlots.
    RsSlots
};

// Slots of the texture-stage cache.
enum StageSlot { StTexture, StTarget, StColorOp, StAlphaOp, StTexGen, StCoords, StMatrix, StSlots };

// Blend values of the render-state cache: enabled flag and the two factors.
uint32_t blendKey(bool on, GLenum src, GLenum dst) { return on ? (src << 16 | (dst & 0xFFFF)) : 0; }

// Gives the float's bit pattern, so a fog distance can sit in a uint32_t cache slot and be
// compared exactly. 0.0f and -0.0f count as different values.
uint32_t floatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

uint32_t packRgb(const float rgb[3]) {
    auto c = [](float v) { return static_cast<uint32_t>(static_cast<int>(v * 255.0f)) & 0xFF; };
    return c(rgb[0]) << 16 | c(rgb[1]) << 8 | c(rgb[2]);
}

// Reverses packRgb and sets alpha to 1. For example 0x7F7F7F unpacks to about 0.498 per channel,
// so the cached value only keeps 1/255 steps.
void unpackRgb(uint32_t rgb, float out[4]) {
    out[0] = ((rgb >> 16) & 255) / 255.0f;
    out[1] = ((rgb >> 8) & 255) / 255.0f;
    out[2] = (rgb & 255) / 255.0f;
    out[3] = 1;
}

// The 4x4 row-major form of a 12-float matrix (fourth column 0, 0, 0, 1).
void expand(const gxMatrix* m, float out[16]) {
    // A null matrix stands for the identity, so setViewMatrix(nullptr) and setWorldMatrix(nullptr)
    // reset to it.
    static const gxMatrix identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}};
    if (!m) m = &identity;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) out[r * 4 + c] = m->m[r][c];
        // The fourth column 0, 0, 0, 1 means row 3 (t) acts as the translation for points with w =
        // 1.
        out[r * 4 + 3] = r == 3 ? 1.0f : 0.0f;
    }
}

// Computes out = a·b for row-major 4x4 arrays. With row vectors, multiply(world, view) maps v to
// v·W·V, so the world is applied first.
void multiply(const float a[16], const float b[16], float out[16]) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[r * 4 + k] * b[k * 4 + c];
            out[r * 4 + c] = s;
        }
}

// Vertex colours feed the material: 0 no, 1 ambient and diffuse, 2 emissive.
int colorMaterialOf(int fx) {
    // Emissive wins when both effects are set.
    if (fx & FxEmissive) return 2;
    return (fx & FxVertexColor) ? 1 : 0;
}

}  // namespace

// ---- gxMesh ----

gxMesh::gxMesh(int maxVertices, int maxTriangles)
    : maxVertices_(maxVertices),
      maxTriangles_(maxTriangles),
      vertices_(static_cast<size_t>(std::max(maxVertices, 0))),
      indices_(static_cast<size_t>(std::max(maxTriangles, 0)) * 3) {
    // The buffers are created in whatever context is current; createMesh makes the device's
    // context current before it constructs a mesh.
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
}

gxMesh::~gxMesh() {
    // The names are freed in the current context. The device's destructor and freeMesh make their
    // context current before they delete a mesh.
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
}

bool gxMesh::lock(bool) {
    // A second lock while already locked does nothing more and still reports success.
    if (locked_) return true;
    locked_ = true;
    needsRefill = false;
    return true;
}

// The mesh is marked dirty only on a real unlock, so repeated unlocks do not cause repeated
// uploads.
void gxMesh::unlock() {
    if (!locked_) return;
    locked_ = false;
    dirty_ = true;
}

// Sends the whole vertex and index stores with glBufferData, whatever part changed, and only once
// per unlock. Indices are 2 bytes each, which matches GL_UNSIGNED_SHORT in drawMesh. The buffers
// bound here are the same ones drawMesh has just bound, so its binding cache stays true.
void gxMesh::upload() {
    if (!dirty_) return;
    dirty_ = false;
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(gxVertex)), vertices_.data(),
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * 2), indices_.data(),
                 GL_DYNAMIC_DRAW);
}

// ---- gxLight ----

gxLight::gxLight(int t) : type(t == Point || t == Spot ? t : Directional) {}

// ---- gxDevice3D: making and freeing ----

gxDevice3D* gxDevice3D::create(gxGraphics* graphics, SDL_Window* window, gxCanvas* target, gxCanvas* sharing) {
    // The window must have been made with the OpenGL flag, and the target's pixel format must be
    // valid; otherwise no context is made.
    if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) || !target->format().valid()) return nullptr;
    // Asks for a 2.1 context with no particular profile, so the fixed-function calls below are
    // available.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The context is made current at once, because epoxy's version and extension queries and every
    // GL call below work on the current context.
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return nullptr;
    SDL_GL_MakeCurrent(window, context);
    // Fixed function plus framebuffer objects and BGRA vertex colours.
    if (epoxy_gl_version() < 21 || (epoxy_gl_version() < 30 && !epoxy_has_gl_extension("GL_ARB_framebuffer_object")) ||
        (epoxy_gl_version() < 32 && !epoxy_has_gl_extension("GL_ARB_vertex_array_bgra") &&
         !epoxy_has_gl_extension("GL_EXT_vertex_array_bgra"))) {
        // A context that lacks the needed version or extensions is deleted before returning, so
        // nothing is left behind.
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    // Interval 0 means SDL_GL_SwapWindow in present does not wait for vertical sync.
    SDL_GL_SetSwapInterval(0);
    // The render target is built while the new context is current. If it fails, it is destroyed
    // before the context, so its GL objects go while that context still exists.
    auto rt = std::make_unique<gxRenderTarget>(target, sharing);
    if (!rt->ok()) {
        rt.reset();
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    // The caller owns the returned device; deleting it releases everything through the destructor.
    auto* d = new gxDevice3D();
    d->graphics_ = graphics;
    d->window_ = window;
    d->context_ = context;
    d->target_ = std::move(rt);
    d->targetCanvas_ = target;

    // Initial state: nothing is known of GL's, so every first set goes through.
    static_assert(RsSlots <= kRenderSlots);
    // Every slot starts unknown, so the first set of each state reaches GL.
    for (uint32_t& v : d->renderStates_) v = kUnknown;
    for (auto& stage : d->stageStates_)
        for (uint32_t& v : stage) v = kUnknown;
    // Drawing goes into the render target's framebuffer, not into the window.
    glBindFramebuffer(GL_FRAMEBUFFER, d->target_->framebuffer());
    // Normals are rescaled after the modelview, so a scaled world matrix still lights correctly.
    glEnable(GL_NORMALIZE);
    // 128/255 is the same reference setRenderState computes for alpha 1 (1 × 128 = 128).
    glAlphaFunc(GL_GREATER, 128 / 255.0f);
    // With LEQUAL, the extra passes render draws over the same triangles at equal depth still pass
    // the depth test.
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    // Specular light is added after texturing, so a dark texture does not hide highlights.
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glHint(GL_FOG_HINT, GL_NICEST);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    // Clamped to 1..8 because the per-stage arrays and the loops in forgetCanvas cover 8 stages.
    d->stages_ = std::clamp(units, 1, 8);
    d->stagesInUse_ = d->stages_;
    // Every stage gets combine mode with texture and previous as sources, and texture alpha as the
    // third RGB source. The GL_INTERPOLATE used for blend 1 then gives texture·a + previous·(1 −
    // a), so a texture's alpha lays it over the stages below.
    for (int s = 0; s < d->stages_; ++s) {
        d->activeTexture(s);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PREVIOUS);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, GL_PREVIOUS);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC2_RGB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_ALPHA);
        // The StTexture slot still holds kUnknown here, so disableStage really turns each stage
        // off in GL.
        d->disableStage(s);
    }
    // The cache is told lighting is on, and the next line makes GL match, since renderState only
    // records the value.
    d->renderState(RsLighting, 1);
    glEnable(GL_LIGHTING);
    d->setDither(true);
    d->setAntialias(false);
    d->setWireframe(false);
    // At this point no effects have been set, so culling follows only flipped_.
    d->applyCulling();
    float grey[3] = {0.5f, 0.5f, 0.5f}, black[3] = {0, 0, 0};
    d->setAmbient(grey);
    d->setAmbient2(black);
    d->setFogColor(black);
    d->setFogRange(1, 1000);
    d->setFogMode(0);
    d->setZMode(0);
    d->setPerspProj(1, 1000, 1, 1);
    // Covers the whole target; setViewport converts the top-down y to GL's bottom-up y.
    d->setViewport(0, 0, target->width(), target->height());
    d->setViewMatrix(nullptr);
    d->setWorldMatrix(nullptr);
    // Applying a default render state runs every effect branch once, because changedFx is -1 on
    // the first call.
    d->setRenderState(gxRenderState{});
    return d;
}

gxDevice3D::~gxDevice3D() {
    // The context is made current so that meshes, textures and the render target free their GL
    // objects in it before it is deleted.
    SDL_GL_MakeCurrent(window_, context_);
    for (gxMesh* m : meshes_) delete m;
    for (gxLight* l : lights_) delete l;
    for (auto& [canvas, entry] : textures_) glDeleteTextures(1, &entry.id);
    target_.reset();
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
}

// ---- caches ----

bool gxDevice3D::renderState(int slot, uint32_t value) {
    // Returns true only when the value differs from the cached one, and the caller issues the GL
    // call only then. stateCalls_ counts those changes.
    if (renderStates_[slot] == value) return false;
    renderStates_[slot] = value;
    ++stateCalls_;
    return true;
}

// The same compare-and-record rule as renderState, with one row of slots per texture stage.
bool gxDevice3D::stageState(int stage, int slot, uint32_t value) {
    if (stageStates_[stage][slot] == value) return false;
    stageStates_[stage][slot] = value;
    ++stateCalls_;
    return true;
}

void gxDevice3D::enable(unsigned cap, bool on) {
    if (on) glEnable(cap);
    else glDisable(cap);
}

// activeStage_ mirrors glActiveTexture. textureFor borrows stage 0 and then restores the stage
// that was active.
void gxDevice3D::activeTexture(int stage) {
    if (activeStage_ == stage) return;
    activeStage_ = stage;
    glActiveTexture(GL_TEXTURE0 + stage);
}

// ---- state setters ----

void gxDevice3D::applyAmbient() {
    // Full bright uses white ambient, and applyLightEnables turns the lights off; the second
    // ambient is used when its effect is set; otherwise the first.
    uint32_t rgb = (lastFx_ & FxFullBright) ? 0xFFFFFF : (lastFx_ & FxAmbient2) ? ambient2_ : ambient_;
    if (!renderState(RsAmbient, rgb)) return;
    float c[4];
    unpackRgb(rgb, c);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, c);
}

// The colour is always stored, but GL only receives it if the colour chosen for the current
// effects changes. For example, setting the first ambient while FxAmbient2 is set sends nothing.
void gxDevice3D::setAmbient(const float rgb[3]) {
    ambient_ = packRgb(rgb);
    applyAmbient();
}

void gxDevice3D::setAmbient2(const float rgb[3]) {
    ambient2_ = packRgb(rgb);
    applyAmbient();
}

void gxDevice3D::setFogColor(const float rgb[3]) {
    fogColor_ = packRgb(rgb);
    // Fog colour is compared in packed 8-bit form, so changes smaller than 1/255 are not sent.
    if (!renderState(RsFogColor, fogColor_)) return;
    float c[4];
    unpackRgb(fogColor_, c);
    glFogfv(GL_FOG_COLOR, c);
}

void gxDevice3D::setFogRange(float nearZ, float farZ) {
    fogNear_ = nearZ, fogFar_ = farZ;
    // Each end of the fog range is cached separately by its bit pattern, so changing only the far
    // end sends one call.
    if (renderState(RsFogStart, floatBits(nearZ))) glFogf(GL_FOG_START, nearZ);
    if (renderState(RsFogEnd, floatBits(farZ))) glFogf(GL_FOG_END, farZ);
}

void gxDevice3D::applyFog() {
    // Fog is on only for mode 1, and only while the current effects do not exclude it; every other
    // mode turns it off.
    bool on = fogMode_ == 1 && !(lastFx_ & FxNoFog);
    if (renderState(RsFog, on)) enable(GL_FOG, on);
}

void gxDevice3D::setFogMode(int mode) {
    fogMode_ = mode;
    applyFog();
}

void gxDevice3D::applyZ() {
    // zMode 0 tests and writes depth, 1 does neither, and 2 or any other value tests without
    // writing.
    bool test = zMode_ != 1, write = zMode_ == 0;
    if (renderState(RsDepthTest, test)) enable(GL_DEPTH_TEST, test);
    if (renderState(RsDepthWrite, write)) glDepthMask(write ? GL_TRUE : GL_FALSE);
}

void gxDevice3D::setZMode(int mode) {
    zMode_ = mode;
    applyZ();
}

// GL has no w-buffer; depth is always a z-buffer here.
void gxDevice3D::setWBuffer(bool) {}

void gxDevice3D::setDither(bool on) {
    dither_ = on;
    if (renderState(RsDither, on)) enable(GL_DITHER, on);
}

void gxDevice3D::setAntialias(bool on) {
    antialias_ = on;
    if (renderState(RsMultisample, on)) enable(GL_MULTISAMPLE, on);
}

void gxDevice3D::setWireframe(bool on) {
    wireframe_ = on;
    // The fill mode covers both faces, so wireframe also shows faces that culling would keep.
    if (renderState(RsFill, on)) glPolygonMode(GL_FRONT_AND_BACK, on ? GL_LINE : GL_FILL);
}

// Cull: 0 none, 1 counter-clockwise faces (the back), 2 clockwise faces.
void gxDevice3D::applyCulling() {
    // Mode 0 applies when the no-cull effect is set; otherwise flipped_ picks the mode. Front
    // faces are clockwise (GL_CW), so mode 1 culls GL_BACK, the counter-clockwise faces, and mode
    // 2 culls GL_FRONT. The check on -1 keeps a state that has never been set from counting as
    // no-cull.
    uint32_t mode = (lastFx_ != -1 && (lastFx_ & FxNoCull)) ? 0 : flipped_ ? 2 : 1;
    if (!renderState(RsCull, mode)) return;
    if (mode == 0) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(mode == 1 ? GL_BACK : GL_FRONT);
}

void gxDevice3D::setFlippedTris(bool on) {
    flipped_ = on;
    applyCulling();
}

// Every stage is cleared, so the next setRenderState binds from scratch. With false, only stage 0
// is used, and further layers are drawn as extra passes in render. The argument is returned as
// given.
bool gxDevice3D::setHWMultiTex(bool on) {
    for (int s = 0; s < stages_; ++s) disableStage(s);
    stagesInUse_ = on ? stages_ : 1;
    return on;
}

void gxDevice3D::setViewport(int x, int y, int w, int h) {
    vpX_ = x, vpY_ = y, vpW_ = w, vpH_ = h;
    // The engine's y counts down from the top, GL's counts up from the bottom. For example, with a
    // 480-high target, y = 0 and h = 100 give a GL y of 380.
    glViewport(x, target_->height() - (y + h), w, h);
}

void gxDevice3D::applyProjection() {
    float m[16] = {};
    // proj_ holds near, far, width and height. In the row-vector layout, m[10] and m[14] form the
    // depth column, and m[11] = 1 copies z into w for perspective. Depth then runs from 0 at z = n
    // to 1 at z = f.
    float n = proj_[0], f = proj_[1], w = proj_[2], h = proj_[3];
    if (ortho_) {
        m[0] = 2 / w, m[5] = 2 / h, m[10] = 1 / (f - n), m[14] = -n / (f - n), m[15] = 1;
    } else {
        m[0] = 2 * n / w, m[5] = 2 * n / h, m[10] = f / (f - n), m[14] = -n * f / (f - n), m[11] = 1, m[15] = 0;
    }
    // Depth 0..1 becomes GL's -1..1: z' = 2z - w.
    for (int r = 0; r < 4; ++r) m[r * 4 + 2] = 2 * m[r * 4 + 2] - m[r * 4 + 3];
    // For example, with n = 1 and f = 1000 the depth column becomes m[10] ≈ 1.002 and m[14] ≈
    // -2.002. So z = 1 gives -1, and z = 1000 gives 1000 − 2.002 ≈ 998, which over w = 1000 is
    // about +1.
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(m);
    // The matrix mode is left as GL_MODELVIEW, which applyModelview and loadLights rely on.
    glMatrixMode(GL_MODELVIEW);
    ++stateCalls_;
}

void gxDevice3D::setOrthoProj(float nearZ, float farZ, float w, float h) {
    // Nothing is sent when the type and all four values match the last projection sent. projSent_
    // makes sure the first call always goes through.
    if (projSent_ && ortho_ && proj_[0] == nearZ && proj_[1] == farZ && proj_[2] == w && proj_[3] == h) return;
    ortho_ = true, projSent_ = true;
    proj_[0] = nearZ, proj_[1] = farZ, proj_[2] = w, proj_[3] = h;
    applyProjection();
}

void gxDevice3D::setPerspProj(float nearZ, float farZ, float w, float h) {
    if (projSent_ && !ortho_ && proj_[0] == nearZ && proj_[1] == farZ && proj_[2] == w && proj_[3] == h) return;
    ortho_ = false, projSent_ = true;
    proj_[0] = nearZ, proj_[1] = farZ, proj_[2] = w, proj_[3] = h;
    applyProjection();
}

void gxDevice3D::setViewMatrix(const gxMatrix* matrix) {
    // viewTransposed_ holds the transpose of the view's 3x3 part. For a view that only rotates,
    // this is its inverse, and applyBinding uses it to turn cube-map directions back into world
    // space.
    expand(matrix, viewMatrix_);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) viewTransposed_[r * 3 + c] = viewMatrix_[c * 4 + r];
    // The modelview is rebuilt lazily by applyModelview at the next render.
    modelviewValid_ = false;
    // Cube maps turn their coordinates by the view: bind them again.
    for (Binding& b : bindings_)
        if (b.canvas && b.canvas->isCubeMap()) b.canvas = nullptr;
    // Light positions are taken in the view's space when they are given.
    if (!frameLights_.empty()) loadLights();
}

void gxDevice3D::setWorldMatrix(const gxMatrix* matrix) {
    // Only the world part changes; the product with the view is formed on the next render.
    expand(matrix, worldMatrix_);
    modelviewValid_ = false;
}

void gxDevice3D::applyModelview() {
    // GL is reloaded only after a matrix setter or loadLights has replaced GL's modelview.
    if (modelviewValid_) return;
    modelviewValid_ = true;
    float mv[16];
    // world·view is handed to GL unchanged, as the engine's row-vector layout matches GL's
    // column-major loading.
    multiply(worldMatrix_, viewMatrix_, mv);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(mv);
}

void gxDevice3D::applyMaterial(const gxRenderState& rs) {
    // The array holds diffuse RGB and alpha, ambient equal to the colour, grey specular at the
    // clamped shininess, and the GL exponent, with two padding zeros. For example, shininess 0.5
    // gives specular 0.5 and exponent 64. Shininess 2 gives specular 1, and its exponent 256 is
    // cut to 128 below.
    float shine = std::clamp(rs.shininess, 0.0f, 1.0f);
    float m[13] = {rs.color[0], rs.color[1], rs.color[2], rs.alpha, rs.color[0], rs.color[1], rs.color[2],
                   shine,       shine,       shine,       rs.shininess * 128.0f, 0, 0};
    // The material is compared byte for byte with the last one sent, so an unchanged material
    // costs no GL calls.
    if (materialValid_ && std::memcmp(m, material_, sizeof m) == 0) return;
    materialValid_ = true;
    std::memcpy(material_, m, sizeof m);
    float diffuse[4] = {m[0], m[1], m[2], m[3]}, ambient[4] = {m[4], m[5], m[6], 1};
    float specular[4] = {m[7], m[8], m[9], 1}, black[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    // Emission is black unless colour material feeds vertex colours into it.
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::min(m[10], 128.0f));
    ++stateCalls_;
}

// Blend 1 is alpha blending, 2 multiplies with the framebuffer, 3 adds by source alpha, and any
// other value turns blending off.
void gxDevice3D::applyBlend(int blend) {
    uint32_t key;
    switch (blend) {
        case 1: key = blendKey(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
        case 2: key = blendKey(true, GL_DST_COLOR, GL_ZERO); break;
        case 3: key = blendKey(true, GL_SRC_ALPHA, GL_ONE); break;
        default: key = 0; break;
    }
    setBlendKey(key);
}

void gxDevice3D::setBlendKey(uint32_t key) {
    // The key keeps the source factor in the high 16 bits and the destination factor in the low
    // 16; key 0 means blending off.
    if (!renderState(RsBlend, key)) return;
    if (!key) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    glBlendFunc(key >> 16, key & 0xFFFF);
}

// Lights on or off by the effects: none at full bright, only the
// non-directional ones with the second ambient colour, else all.
void gxDevice3D::applyLightEnables(bool force) {
    uint32_t mask = 0;
    // Only the first 8 lights of the frame get a bit.
    for (size_t i = 0; i < frameLights_.size() && i < 8; ++i) {
        bool on = !(lastFx_ & FxFullBright) &&
                  (!(lastFx_ & FxAmbient2) || frameLights_[i]->type != gxLight::Directional);
        if (on) mask |= 1u << i;
    }
    // When forced or unknown, old is set to ~mask so every bit differs, and all eight GL lights
    // are set explicitly. For example, with 2 lights on, mask 0b11 turns lights 0 and 1 on and
    // lights 2 to 7 off.
    uint32_t old = (force || renderStates_[RsLights] == kUnknown) ? ~mask : renderStates_[RsLights];
    if (!renderState(RsLights, mask) && !force) return;
    for (int i = 0; i < 8; ++i)
        if (((old ^ mask) >> i) & 1) enable(GL_LIGHT0 + i, (mask >> i) & 1);
}

void gxDevice3D::setRenderState(const gxRenderState& rs) {
    int fx = rs.fx;
    // On the first call lastFx_ is -1, so changedFx is -1 and every effect branch below runs.
    int changedFx = lastFx_ == -1 ? -1 : (fx ^ lastFx_);
    lastFx_ = fx;

    // Effects first: vertex colours decide whether the material survives.
    if (changedFx & (FxVertexColor | FxEmissive)) {
        int cm = colorMaterialOf(fx);
        // The colour-material choice is cached, so switching between effects that share a choice
        // sends nothing.
        if (renderState(RsColorMaterial, static_cast<uint32_t>(cm))) {
            if (cm == 0) {
                glDisable(GL_COLOR_MATERIAL);
                // The tracked colour was written into the material.
                materialValid_ = false;
            } else {
                glColorMaterial(GL_FRONT_AND_BACK, cm == 2 ? GL_EMISSION : GL_AMBIENT_AND_DIFFUSE);
                glEnable(GL_COLOR_MATERIAL);
                // GL's colour material overwrote the tracked material values, so the material is
                // marked stale and applyMaterial sends it again.
                materialValid_ = false;
            }
        }
    }
    applyMaterial(rs);
    // This is rerun when the alpha changes even if the effect bits did not, because the reference
    // follows rs.alpha. For example, alpha 0.5 gives ref 64, and GL gets 64/255.
    if ((changedFx & (FxAlphaTest | FxAlphaRefZero)) || rs.alpha != lastAlpha_) {
        bool test = fx & FxAlphaTest;
        if (test) {
            int ref = (fx & FxAlphaRefZero) ? 0 : static_cast<int>(rs.alpha * 128.0f);
            if (renderState(RsAlphaRef, static_cast<uint32_t>(ref))) glAlphaFunc(GL_GREATER, ref / 255.0f);
        }
        if (renderState(RsAlphaTest, test)) enable(GL_ALPHA_TEST, test);
    }
    lastAlpha_ = rs.alpha;
    // Blend is applied only when the state's blend number changes; setBlendKey then skips it if
    // the GL key is unchanged.
    if (rs.blend != lastBlend_) {
        lastBlend_ = rs.blend;
        applyBlend(rs.blend);
    }
    // Full bright and the second ambient both decide which lights are on and which ambient colour
    // is used.
    if (changedFx & (FxFullBright | FxAmbient2)) {
        applyLightEnables();
        applyAmbient();
    }
    if (changedFx & FxFlatShaded) {
        if (renderState(RsShade, (fx & FxFlatShaded) != 0)) glShadeModel((fx & FxFlatShaded) ? GL_FLAT : GL_SMOOTH);
    }
    if (changedFx & FxNoFog) applyFog();
    if (changedFx & FxNoCull) applyCulling();

    // Texture layers go onto consecutive stages.
    int stage = 0;
    for (const gxRenderState::Layer& layer : rs.layers) {
        // A layer without a canvas, or with blend 0, uses no stage. For example, layers [A, empty,
        // B] put A on stage 0 and B on stage 1.
        if (!layer.canvas || !layer.blend) continue;
        if (stage < stagesInUse_) {
            Binding b;
            b.canvas = layer.canvas;
            b.blend = layer.blend;
            // Only the low bit is kept: coordinate set 0 or 1, read by drawMesh at vertex offset
            // 28 or 36.
            b.coords = layer.coords & 1;
            b.hasMatrix = layer.matrix != nullptr;
            if (layer.matrix) b.matrix = *layer.matrix;
            Binding& cached = bindings_[stage];
            bool same = cached.canvas == b.canvas && cached.blend == b.blend && cached.coords == b.coords &&
                        cached.hasMatrix == b.hasMatrix &&
                        (!b.hasMatrix || std::memcmp(&cached.matrix, &b.matrix, sizeof b.matrix) == 0);
            // A canvas drawn into since it was uploaded is sent again.
            textureFor(layer.canvas);
            if (!same) {
                cached = b;
                applyBinding(stage, b, true);
            }
        } else {
            // Layers beyond the stages in use are kept for render, which draws one extra pass for
            // each.
            extraLayers_[stage - stagesInUse_] = layer;
        }
        ++stage;
    }
    layersUsed_ = stage;
    // Stages past the last layer are cleared only if they still hold something, so an idle stage
    // costs nothing.
    for (int s = stage; s < stagesInUse_; ++s)
        if (bindings_[s].canvas || stageStates_[s][StTexture] != 0) disableStage(s);
}

// ---- texture stages ----

void gxDevice3D::disableStage(int stage) {
    // The binding is forgotten even if GL already had the stage off, so the next setRenderState
    // binds this stage again.
    bindings_[stage] = Binding{};
    if (!stageState(stage, StTexture, 0)) return;
    activeTexture(stage);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_CUBE_MAP);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    // Target 0 matches neither texture target, so the next applyBinding enables its target and
    // binds again. The combine settings are marked unknown so they are sent again.
    stageStates_[stage][StTarget] = 0;
    stageStates_[stage][StColorOp] = kUnknown;
    stageStates_[stage][StAlphaOp] = kUnknown;
}

namespace {

// GL's target for each face number of a cube canvas (0 -X, 1 +Z, 2 +X, 3 -Z, 4 +Y, 5 -Y).
const GLenum kCubeTargets[6] = {GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z,
                                GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
                                GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y};

// One picture's pixels as GL takes them: 32-bit stores go as they are (the
// row length set for their pitch), others are turned into 32-bit pixels.
const void* uploadable(const gxCanvas* canvas, const uint8_t* src, std::vector<uint32_t>& scratch) {
    // A 4-byte format with a pitch that is a multiple of 4 is sent directly; for example, pitch
    // 512 gives a row length of 128 pixels. Any other format is converted through toArgb into
    // tightly packed 32-bit pixels, and the row length is set to 0.
    const PixelFormat& f = canvas->format();
    int w = canvas->width(), h = canvas->height();
    if (f.bytesPerPixel() == 4 && canvas->pitch() % 4 == 0) {
        glPixelStorei(GL_UNPACK_ROW_LENGTH, canvas->pitch() / 4);
        return src;
    }
    scratch.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = src + static_cast<size_t>(y) * canvas->pitch();
        for (int x = 0; x < w; ++x) scratch[static_cast<size_t>(y) * w + x] = f.toArgb(f.read(row + x * f.bytesPerPixel()));
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return scratch.data();
}

}  // namespace

unsigned gxDevice3D::textureFor(gxCanvas* canvas) {
    // Each canvas gets one GL texture, made on first use and uploaded again whenever the canvas's
    // modification count differs from the one recorded at the last upload.
    TextureEntry& e = textures_[canvas];
    // An up-to-date texture is returned without any GL call.
    if (e.id && e.uploadedCount == canvas->modificationCount()) return e.id;
    bool fresh = !e.id;
    if (fresh) glGenTextures(1, &e.id);
    e.uploadedCount = canvas->modificationCount();
    int w = canvas->width(), h = canvas->height();
    bool alpha = canvas->flags() & gxCanvas::TexAlpha;
    bool mip = canvas->flags() & gxCanvas::TexMipmap;
    bool cube = canvas->isCubeMap();
    GLenum target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    int oldActive = activeStage_;
    // Stage 0 is borrowed for the upload; its binding is put back further down.
    activeTexture(0);
    glBindTexture(target, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A new texture, or a change of size or mipmapping, needs new storage from glTexImage2D;
    // otherwise the flat path overwrites the existing storage with glTexSubImage2D. Cube faces are
    // always sent whole.
    bool resize = fresh || e.width != w || e.height != h || e.mipmapped != mip;
    GLint internal = alpha ? GL_RGBA8 : GL_RGB8;
    std::vector<uint32_t> scratch;
    if (cube && canvas->format().valid()) {
        // The canvas is synced before its face pixels are read.
        canvas->sync();
        for (int face = 0; face < 6; ++face) {
            const void* data = uploadable(canvas, canvas->cubeFacePixels(face), scratch);
            glTexImage2D(kCubeTargets[face], 0, internal, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, data);
        }
        if (mip) glGenerateMipmap(target);
    } else if (canvas->format().valid()) {
        const void* data = uploadable(canvas, canvas->pixels(), scratch);
        if (resize) glTexImage2D(target, 0, internal, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, data);
        else glTexSubImage2D(target, 0, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, data);
        if (mip) glGenerateMipmap(target);
    } else if (const gxCanvas::Compressed* c = canvas->compressed()) {
        // Two specific four-character codes select DXT1 and DXT3; every other code is treated as
        // DXT5.
        GLenum fmt = c->fourcc == 0x31545844   ? GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
                     : c->fourcc == 0x33545844 ? GL_COMPRESSED_RGBA_S3TC_DXT3_EXT
                                               : GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
        int lw = w, lh = h;
        for (size_t level = 0; level < c->levels.size(); ++level) {
            glCompressedTexImage2D(target, static_cast<GLint>(level), fmt, lw, lh, 0,
                                   static_cast<GLsizei>(c->levels[level].size()), c->levels[level].data());
            // Each level halves and never drops below 1. For example, 256x64 goes on to 128x32,
            // then down to 4x1, 2x1 and 1x1.
            lw = std::max(lw / 2, 1), lh = std::max(lh / 2, 1);
        }
        // Mipmap filtering is kept only if more than one level is stored. GL_TEXTURE_MAX_LEVEL
        // limits GL to the levels actually given, so a short chain still counts as complete.
        mip = mip && c->levels.size() > 1;
        glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(c->levels.size()) - 1);
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    e.width = w, e.height = h, e.mipmapped = mip, e.cube = cube;
    // Filters are set again on every upload, because a mipmapping change alters the min filter.
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, mip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (cube) {
        glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // Stage 0's binding was disturbed: rebind what the cache says it holds.
    uint32_t bound = stageStates_[0][StTexture];
    uint32_t boundTarget = stageStates_[0][StTarget];
    // If stage 0's cache holds a texture on this same target, it is bound again; otherwise the
    // target is left empty. A 2D binding is not touched by a cube upload, because it is a
    // different target.
    glBindTexture(target, bound != kUnknown && boundTarget == target ? bound : 0);
    // A negative activeStage_ means no stage is known yet, so nothing is restored.
    if (oldActive >= 0) activeTexture(oldActive);
    return e.id;
}

void gxDevice3D::forgetCanvas(gxCanvas* canvas) {
    auto it = textures_.find(canvas);
    if (it == textures_.end()) return;
    // The texture must be deleted in the device's own context.
    SDL_GL_MakeCurrent(window_, context_);
    for (int s = 0; s < 8; ++s) {
        // GL may reuse a deleted name. Stages that held this id are therefore marked unknown, so a
        // later texture given the same id is still bound.
        if (stageStates_[s][StTexture] == it->second.id) stageStates_[s][StTexture] = kUnknown;
        if (bindings_[s].canvas == canvas) bindings_[s] = Binding{};
    }
    glDeleteTextures(1, &it->second.id);
    textures_.erase(it);
}

void gxDevice3D::applyBinding(int stage, const Binding& b, bool withBlend) {
    unsigned id = textureFor(b.canvas);
    int flags = b.canvas->flags();
    // The cube path needs both flag 0x80 and a canvas that is a cube map; otherwise the texture is
    // bound as 2D.
    bool cube = (flags & 0x80) && b.canvas->isCubeMap();
    GLenum target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    activeTexture(stage);
    // Changing target turns the other target off and marks the texture unknown, so the id is bound
    // on the new target.
    if (stageState(stage, StTarget, target)) {
        glDisable(cube ? GL_TEXTURE_2D : GL_TEXTURE_CUBE_MAP);
        glEnable(target);
        stageStates_[stage][StTexture] = kUnknown;
    }
    if (stageState(stage, StTexture, id)) glBindTexture(target, id);
    if (!cube) {
        // Wrapping belongs to the texture object in GL: set it with every binding.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, (flags & 0x10) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, (flags & 0x20) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    }

    // Coordinates: a set of the vertex; camera-space normals for a sphere map;
    // for a cube map the reflection vector, the normal or the position.
    bool sphere = (flags & 0x40) && !(flags & 0x80);
    // gen 0 means the vertex's own coordinates, 1 means sphere mapping from normals, and 2, 3 and
    // 4 mean reflection, normal or eye position for cubes. The cube mode's low two bits are
    // clamped to 1..3, so cube mode 0 gives gen 2 (reflection).
    int cubeMode = cube ? b.canvas->cubeMode() : 0;
    uint32_t gen = sphere ? 1 : cube ? 1 + std::clamp(cubeMode & 3, 1, 3) : 0;
    if (stageState(stage, StTexGen, gen)) {
        if (gen == 0) {
            glDisable(GL_TEXTURE_GEN_S);
            glDisable(GL_TEXTURE_GEN_T);
            glDisable(GL_TEXTURE_GEN_R);
        } else {
            // Sphere mapping (gen 1) falls through to GL_NORMAL_MAP, taking camera-space normals
            // that the texture matrix below maps into 0..1.
            GLint mode = gen == 2 ? GL_REFLECTION_MAP : gen == 4 ? GL_EYE_LINEAR : GL_NORMAL_MAP;
            if (mode == GL_EYE_LINEAR) {
                // Planes given under an identity modelview stay the eye axes.
                glMatrixMode(GL_MODELVIEW);
                // The push and pop keep the loaded world·view, so modelviewValid_ stays true.
                glPushMatrix();
                glLoadIdentity();
                const float planes[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
                glTexGenfv(GL_S, GL_EYE_PLANE, planes[0]);
                glTexGenfv(GL_T, GL_EYE_PLANE, planes[1]);
                glTexGenfv(GL_R, GL_EYE_PLANE, planes[2]);
                glPopMatrix();
            }
            glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, mode);
            glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, mode);
            glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, mode);
            glEnable(GL_TEXTURE_GEN_S);
            glEnable(GL_TEXTURE_GEN_T);
            glEnable(GL_TEXTURE_GEN_R);
        }
    }
    // Only recorded: drawMesh reads it to choose the texture coordinate offset.
    stageState(stage, StCoords, static_cast<uint32_t>(b.coords));
    float tm[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    bool matrix = false;
    if (sphere) {
        // u = nx / 2 + 1/2, v = 1/2 - ny / 2.
        float s[16] = {0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1};
        std::memcpy(tm, s, sizeof tm);
        matrix = true;
    } else if (cube) {
        // Camera-space directions are turned back into the world's.
        if (!(cubeMode & 4)) {
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) tm[c * 4 + r] = viewTransposed_[c * 3 + r];
            matrix = true;
        }
    } else if (b.hasMatrix) {
        // The pair (u, v, 1) times the 3x3 part: u' = u m11 + v m21 + m31.
        const auto& m = b.matrix.m;
        float s[16] = {m[0][0], m[0][1], 0, 0, m[1][0], m[1][1], 0, 0, 0, 0, 1, 0, m[2][0], m[2][1], 0, 1};
        std::memcpy(tm, s, sizeof tm);
        matrix = true;
    }
    // GL keeps one texture matrix per unit: sent when it differs from the last.
    bool sameMatrix = stageStates_[stage][StMatrix] == (matrix ? 1u : 0u) &&
                      (!matrix || std::memcmp(stageMatrix_[stage], tm, sizeof tm) == 0);
    if (!sameMatrix) {
        stageStates_[stage][StMatrix] = matrix ? 1u : 0u;
        std::memcpy(stageMatrix_[stage], tm, sizeof tm);
        ++stateCalls_;
        glMatrixMode(GL_TEXTURE);
        glLoadMatrixf(tm);
        glMatrixMode(GL_MODELVIEW);
    }

    // Colour op 1 is interpolate, 3 add, 4 dot3, 5 modulate times 2, 6 replace, and any other
    // value modulate. Extra passes use 6, so only the texture is written and framebuffer blending
    // mixes it in.
    int colorOp = withBlend ? b.blend : 6;
    // Alpha op 1 multiplies texture alpha by the previous alpha and is used for canvases with
    // alpha. Op 2 passes the previous alpha on unchanged. Op 3 takes the texture's alpha alone,
    // for extra passes.
    int alphaOp = withBlend ? ((flags & gxCanvas::TexAlpha) ? 1 : 2) : 3;
    if (stageState(stage, StColorOp, static_cast<uint32_t>(colorOp))) {
        GLint combine = GL_MODULATE, scale = 1;
        switch (colorOp) {
            case 1: combine = GL_INTERPOLATE; break;
            case 3: combine = GL_ADD; break;
            case 4: combine = GL_DOT3_RGB; break;
            case 5: scale = 2; break;
            case 6: combine = GL_REPLACE; break;
            default: break;
        }
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, combine);
        glTexEnvi(GL_TEXTURE_ENV, GL_RGB_SCALE, scale);
    }
    if (stageState(stage, StAlphaOp, static_cast<uint32_t>(alphaOp))) {
        if (alphaOp == 1) {
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_TEXTURE);
        } else {
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, alphaOp == 2 ? GL_PREVIOUS : GL_TEXTURE);
        }
    }
}

// ---- frames ----

void gxDevice3D::loadLights() {
    // GL takes light positions through the current modelview: the view alone.
    glMatrixMode(GL_MODELVIEW);
    // GL turns light positions into eye space by the modelview current when glLight is called, so
    // loading the view alone lets world-space positions work. The world·view is rebuilt at the
    // next render.
    glLoadMatrixf(viewMatrix_);
    modelviewValid_ = false;
    for (size_t i = 0; i < frameLights_.size() && i < 8; ++i) {
        const gxLight* l = frameLights_[i];
        GLenum n = GL_LIGHT0 + static_cast<GLenum>(i);
        float zero[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
        glLightfv(n, GL_AMBIENT, zero);
        glLightfv(n, GL_DIFFUSE, l->diffuse);
        glLightfv(n, GL_SPECULAR, white);
        if (l->type == gxLight::Directional) {
            // With w = 0 the light is directional, and GL takes the vector as pointing toward the
            // light, hence the negated direction.
            float dir[4] = {-l->direction[0], -l->direction[1], -l->direction[2], 0};
            glLightfv(n, GL_POSITION, dir);
            glLightf(n, GL_SPOT_CUTOFF, 180);
        } else {
            float pos[4] = {l->position[0], l->position[1], l->position[2], 1};
            glLightfv(n, GL_POSITION, pos);
            glLightf(n, GL_CONSTANT_ATTENUATION, 0);
            // Only linear attenuation applies, so intensity falls as 1/(attenuation1 · d).
            glLightf(n, GL_LINEAR_ATTENUATION, l->attenuation1);
            glLightf(n, GL_QUADRATIC_ATTENUATION, 0);
            if (l->type == gxLight::Spot) {
                glLightfv(n, GL_SPOT_DIRECTION, l->direction);
                // phi is a full cone angle in radians; half of it in degrees is clamped to GL's
                // 0..90. For example, phi 1.0 gives a cutoff of about 28.6 degrees.
                glLightf(n, GL_SPOT_CUTOFF, std::clamp(l->phi * 0.5f * 57.29578f, 0.0f, 90.0f));
                glLightf(n, GL_SPOT_EXPONENT, 1);
            } else {
                // A cutoff of 180 tells GL the light is not a spotlight.
                glLightf(n, GL_SPOT_CUTOFF, 180);
            }
        }
    }
}

bool gxDevice3D::begin(const std::vector<gxLight*>& lights) {
    SDL_GL_MakeCurrent(window_, context_);
    // The framebuffer is bound again because the frame must draw into the render target.
    glBindFramebuffer(GL_FRAMEBUFFER, target_->framebuffer());
    // Drawing made on the canvas since the last frame goes up first.
    target_->push();
    // Stage caches are cleared, so each frame's first setRenderState binds its textures fresh.
    for (int s = 0; s < stagesInUse_; ++s) disableStage(s);
    // Lights past the eighth are dropped, since GL here has 8 light slots.
    frameLights_.assign(lights.begin(), lights.begin() + std::min<size_t>(lights.size(), 8));
    loadLights();
    // Lights beyond the list are off.
    applyLightEnables(true);
    return true;
}

void gxDevice3D::clear(const float rgb[3], float alpha, float z, bool clearColor, bool clearZ) {
    if (!clearColor && !clearZ) return;
    // Colours are truncated to 8-bit steps as packRgb does; for example, 0.5 clears to 127/255.
    auto c = [](float v) { return static_cast<int>(v * 255.0f) / 255.0f; };
    // glClear ignores the viewport, so the scissor limits it to the viewport, with y flipped as in
    // setViewport.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vpX_, target_->height() - (vpY_ + vpH_), vpW_, vpH_);
    GLbitfield bits = 0;
    if (clearColor) {
        glClearColor(c(rgb[0]), c(rgb[1]), c(rgb[2]), c(alpha));
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (clearZ) {
        glClearDepth(z);
        // Clearing depth needs depth writes on; the cache is told.
        if (renderState(RsDepthWrite, 1)) glDepthMask(GL_TRUE);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    glClear(bits);
    glDisable(GL_SCISSOR_TEST);
    // The depth mask is put back to what zMode asks for; after the forced write above, modes 1 and
    // 2 send false again.
    applyZ();
}

void gxDevice3D::drawMesh(gxMesh* mesh, int firstVertex, int firstTriangle, int triangleCount) {
    // Buffer bindings are cached, so drawing the same mesh again does not rebind.
    if (boundBuffer_ != mesh->vbo_) {
        boundBuffer_ = mesh->vbo_;
        glBindBuffer(GL_ARRAY_BUFFER, mesh->vbo_);
    }
    if (boundIndexBuffer_ != mesh->ibo_) {
        boundIndexBuffer_ = mesh->ibo_;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->ibo_);
    }
    mesh->upload();
    // Shifting the base pointer by firstVertex makes indices count from firstVertex. Position is
    // at offset 0, the normal at 12, the BGRA colour at 24, and the texture sets at 28 and 36.
    const char* base = reinterpret_cast<const char*>(static_cast<uintptr_t>(firstVertex) * sizeof(gxVertex));
    glVertexPointer(3, GL_FLOAT, sizeof(gxVertex), base);
    glNormalPointer(GL_FLOAT, sizeof(gxVertex), base + 12);
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(gxVertex), base + 24);
    for (int s = 0; s < stagesInUse_; ++s) {
        // Texture coordinates are enabled only for stages with a known, non-zero texture.
        bool on = stageStates_[s][StTexture] != 0 && stageStates_[s][StTexture] != kUnknown;
        glClientActiveTexture(GL_TEXTURE0 + s);
        if (on) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, sizeof(gxVertex), base + (stageStates_[s][StCoords] == 1 ? 36 : 28));
        } else {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
    }
    // Each triangle takes three 2-byte indices; for example, firstTriangle 10 starts 60 bytes into
    // the index buffer.
    glDrawElements(GL_TRIANGLES, triangleCount * 3, GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(firstTriangle) * 6));
    triangles_ += triangleCount;
}

void gxDevice3D::render(gxMesh* mesh, int firstVertex, int vertexCount, int firstTriangle, int triangleCount) {
    (void)vertexCount;
    // A mesh still locked is unlocked here, so its data is uploaded before drawing.
    if (mesh->locked()) mesh->unlock();
    if (triangleCount <= 0) return;
    applyModelview();
    drawMesh(mesh, firstVertex, firstTriangle, triangleCount);
    // If every layer fitted on a stage, the single draw is the whole job.
    if (layersUsed_ <= stagesInUse_) return;

    // Layers the stages could not take are drawn again on top, one a pass.
    activeTexture(0);
    // Stage 0 is set to write only the texture's colour and alpha, so each pass puts down one
    // layer and framebuffer blending mixes it with the picture.
    if (stageState(0, StColorOp, 6)) glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE), glTexEnvi(GL_TEXTURE_ENV, GL_RGB_SCALE, 1);
    if (stageState(0, StAlphaOp, 3)) {
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_TEXTURE);
    }
    if (stagesInUse_ > 1) disableStage(1);
    // Lighting is off for the passes, so the layer's colour is not lit a second time.
    if (renderState(RsLighting, 0)) glDisable(GL_LIGHTING);
    // The passes start from the surface's own blend key, or from alpha blending if it is unknown.
    uint32_t passBlend = renderStates_[RsBlend] != kUnknown ? renderStates_[RsBlend]
                                                             : blendKey(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (int i = 0; i < layersUsed_ - stagesInUse_; ++i) {
        const gxRenderState::Layer& layer = extraLayers_[i];
        // Blend 1 is alpha blending, 3 is additive (one, one), and 2 and 4 multiply. Any other
        // value keeps the previous pass's key, or uses alpha blending if blending was off; for
        // example, the surface blend off plus layer blend 5 gives alpha blending.
        switch (layer.blend) {
            case 1: passBlend = blendKey(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
            case 3: passBlend = blendKey(true, GL_ONE, GL_ONE); break;
            case 2:
            case 4: passBlend = blendKey(true, GL_DST_COLOR, GL_ZERO); break;
            default: passBlend = passBlend ? passBlend : blendKey(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
        }
        setBlendKey(passBlend);
        Binding b;
        b.canvas = layer.canvas;
        b.blend = layer.blend;
        b.coords = layer.coords & 1;
        b.hasMatrix = layer.matrix != nullptr;
        if (layer.matrix) b.matrix = *layer.matrix;
        applyBinding(0, b, false);
        drawMesh(mesh, firstVertex, firstTriangle, triangleCount);
    }
    // Back to the surface's own state.
    int blend = lastBlend_;
    // lastBlend_ is cleared and set again around applyBlend. If the surface had no blend yet, it
    // stays -1, so the next setRenderState applies its blend.
    lastBlend_ = -1;
    if (blend >= 0) {
        lastBlend_ = blend;
        applyBlend(blend);
    }
    if (renderState(RsLighting, 1)) glEnable(GL_LIGHTING);
    if (stagesInUse_ > 1 && bindings_[1].canvas) applyBinding(1, bindings_[1], true);
    // Stage 0 is bound again with its layer's own blend ops, which puts back the combine settings
    // the passes replaced.
    if (bindings_[0].canvas) applyBinding(0, bindings_[0], true);
}

void gxDevice3D::end() {
    glFlush();
    target_->rendered();
}

void gxDevice3D::present(gxCanvas* canvas, int windowWidth, int windowHeight, bool stretch) {
    SDL_GL_MakeCurrent(window_, context_);
    // The picture is read from the GPU only if this canvas mirrors the device's render target and
    // the target reports newer content; otherwise it is shown from the canvas's store.
    if (canvas->mirror() == target_.get() && target_->newer)
        target_->presentFromGpu(windowWidth, windowHeight, stretch);
    else
        target_->presentFromStore(canvas, windowWidth, windowHeight, stretch);
    SDL_GL_SwapWindow(window_);
}

// ---- lights and meshes ----

gxLight* gxDevice3D::createLight(int type) {
    // The device owns the light; it is deleted by freeLight or by the destructor.
    auto* l = new gxLight(type);
    lights_.push_back(l);
    return l;
}

void gxDevice3D::freeLight(gxLight* light) {
    auto it = std::find(lights_.begin(), lights_.end(), light);
    if (it == lights_.end()) return;
    lights_.erase(it);
    // The light is also removed from the frame's list, so the next loadLights no longer uses it.
    frameLights_.erase(std::remove(frameLights_.begin(), frameLights_.end(), light), frameLights_.end());
    delete light;
}

gxMesh* gxDevice3D::createMesh(int maxVertices, int maxTriangles) {
    // Indices are 16-bit, so a mesh can address at most 65536 vertices; zero sizes are accepted.
    if (maxVertices < 0 || maxTriangles < 0 || maxVertices > 65536) return nullptr;
    SDL_GL_MakeCurrent(window_, context_);
    auto* m = new gxMesh(maxVertices, maxTriangles);
    meshes_.push_back(m);
    return m;
}

void gxDevice3D::freeMesh(gxMesh* mesh) {
    auto it = std::find(meshes_.begin(), meshes_.end(), mesh);
    if (it == meshes_.end()) return;
    meshes_.erase(it);
    SDL_GL_MakeCurrent(window_, context_);
    // The cached binding is cleared, so a later buffer that reuses the GL name is still bound in
    // drawMesh.
    if (boundBuffer_ == mesh->vbo_) boundBuffer_ = 0;
    if (boundIndexBuffer_ == mesh->ibo_) boundIndexBuffer_ = 0;
    delete mesh;
}

}  // namespace vantor
