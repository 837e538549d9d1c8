// The GL device's state cache and the setters that go through it: render
// states, the material, blending, lights on and off, and the surface's render
// state with its texture layers given to the stages.
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "gx/gl/gl_device.h"

namespace vantor {

namespace {

// Gives the float's bit pattern so that it can sit in the 32-bit state cache; the cache then
// compares bits, so 0.0 and -0.0 count as different values.
uint32_t floatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

uint32_t packRgb(const float rgb[3]) {
    // Each channel is scaled by 255, truncated and kept to 8 bits, with red in bits 16 to 23; for
    // example, 0.5 gives 127, so (1, 0.5, 0) packs to 0xFF7F00.
    auto c = [](float v) { return static_cast<uint32_t>(static_cast<int>(v * 255.0f)) & 0xFF; };
    return c(rgb[0]) << 16 | c(rgb[1]) << 8 | c(rgb[2]);
}

// Reverses packRgb into four floats with alpha fixed at 1; for example, a channel of 127 comes
// back as about 0.498, so a round trip keeps only 8 bits of each channel.
void unpackRgb(uint32_t rgb, float out[4]) {
    out[0] = ((rgb >> 16) & 255) / 255.0f;
    out[1] = ((rgb >> 8) & 255) / 255.0f;
    out[2] = (rgb & 255) / 255.0f;
    out[3] = 1;
}

// Vertex colours feed the material: 0 no, 1 ambient and diffuse, 2 emissive.
int colorMaterialOf(int fx) {
    // Emissive wins when both effect bits are set.
    if (fx & FxEmissive) return 2;
    return (fx & FxVertexColor) ? 1 : 0;
}

}  // namespace

// ---- caches ----

bool gxGLDevice3D::renderState(int slot, uint32_t value) {
    // Returns true only when the slot's cached value differs, so callers issue the GL call only on
    // a real change; stateCalls_ counts only those changes.
    if (renderStates_[slot] == value) return false;
    renderStates_[slot] = value;
    ++stateCalls_;
    return true;
}

// Same rule as renderState, per texture stage and slot.
bool gxGLDevice3D::stageState(int stage, int slot, uint32_t value) {
    if (stageStates_[stage][slot] == value) return false;
    stageStates_[stage][slot] = value;
    ++stateCalls_;
    return true;
}

void gxGLDevice3D::enable(unsigned cap, bool on) {
    if (on) glEnable(cap);
    else glDisable(cap);
}

// ---- state setters ----

void gxGLDevice3D::applyAmbient() {
    // Full bright forces white ahead of the second ambient colour, and otherwise the first is
    // used; both ambient setters come here, so only the colour in effect reaches GL.
    uint32_t rgb = (lastFx_ & FxFullBright) ? 0xFFFFFF : (lastFx_ & FxAmbient2) ? ambient2_ : ambient_;
    if (!renderState(RsAmbient, rgb)) return;
    float c[4];
    unpackRgb(rgb, c);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, c);
}

void gxGLDevice3D::setAmbient(const float rgb[3]) {
    // The cache compares the packed value, so a change smaller than one 8-bit step sends nothing
    // to GL.
    ambient_ = packRgb(rgb);
    applyAmbient();
}

void gxGLDevice3D::setAmbient2(const float rgb[3]) {
    ambient2_ = packRgb(rgb);
    applyAmbient();
}

void gxGLDevice3D::setFogColor(const float rgb[3]) {
    fogColor_ = packRgb(rgb);
    // The fog colour is compared packed as well, and then sent unpacked with alpha 1.
    if (!renderState(RsFogColor, fogColor_)) return;
    float c[4];
    unpackRgb(fogColor_, c);
    glFogfv(GL_FOG_COLOR, c);
}

void gxGLDevice3D::setFogRange(float nearZ, float farZ) {
    fogNear_ = nearZ, fogFar_ = farZ;
    // Start and end are compared by bit pattern, and each is sent only when it changed.
    if (renderState(RsFogStart, floatBits(nearZ))) glFogf(GL_FOG_START, nearZ);
    if (renderState(RsFogEnd, floatBits(farZ))) glFogf(GL_FOG_END, farZ);
}

void gxGLDevice3D::applyFog() {
    // Fog is on only in mode 1 and when the current effects do not carry FxNoFog; every other mode
    // turns it off.
    bool on = fogMode_ == 1 && !(lastFx_ & FxNoFog);
    if (renderState(RsFog, on)) enable(GL_FOG, on);
}

void gxGLDevice3D::setFogMode(int mode) {
    fogMode_ = mode;
    applyFog();
}

void gxGLDevice3D::applyZ() {
    // Mode 0 tests and writes depth, mode 1 does neither, and any other mode tests without
    // writing.
    bool test = zMode_ != 1, write = zMode_ == 0;
    if (renderState(RsDepthTest, test)) enable(GL_DEPTH_TEST, test);
    if (renderState(RsDepthWrite, write)) glDepthMask(write ? GL_TRUE : GL_FALSE);
}

void gxGLDevice3D::setZMode(int mode) {
    zMode_ = mode;
    applyZ();
}

// GL has no w-buffer; depth is always a z-buffer here.
void gxGLDevice3D::setWBuffer(bool) {}

void gxGLDevice3D::setDither(bool on) {
    dither_ = on;
    if (renderState(RsDither, on)) enable(GL_DITHER, on);
}

void gxGLDevice3D::setAntialias(bool on) {
    antialias_ = on;
    if (renderState(RsMultisample, on)) enable(GL_MULTISAMPLE, on);
}

void gxGLDevice3D::setWireframe(bool on) {
    wireframe_ = on;
    if (renderState(RsFill, on)) glPolygonMode(GL_FRONT_AND_BACK, on ? GL_LINE : GL_FILL);
}

// Cull: 0 none, 1 counter-clockwise faces (the back), 2 clockwise faces.
void gxGLDevice3D::applyCulling() {
    // lastFx_ of -1 means no render state has been set yet, so the effects are ignored; flipped
    // triangles cull the clockwise faces, which is GL_FRONT here.
    uint32_t mode = (lastFx_ != -1 && (lastFx_ & FxNoCull)) ? 0 : flipped_ ? 2 : 1;
    if (!renderState(RsCull, mode)) return;
    if (mode == 0) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(mode == 1 ? GL_BACK : GL_FRONT);
}

void gxGLDevice3D::setFlippedTris(bool on) {
    flipped_ = on;
    applyCulling();
}

bool gxGLDevice3D::setHWMultiTex(bool on) {
    // Every stage is cleared before the count in use changes, so no cached binding outlives it;
    // the returned value is simply the request.
    for (int s = 0; s < stages_; ++s) disableStage(s);
    stagesInUse_ = on ? stages_ : 1;
    return on;
}

void gxGLDevice3D::applyMaterial(const gxRenderState& rs) {
    // Specular uses the shininess clamped to 0..1, while the exponent uses the raw value times
    // 128, capped at 128 when sent; for example, 0.25 gives a specular of 0.25 and an exponent of
    // 32.
    float shine = std::clamp(rs.shininess, 0.0f, 1.0f);
    float m[13] = {rs.color[0], rs.color[1], rs.color[2], rs.alpha, rs.color[0], rs.color[1], rs.color[2],
                   shine,       shine,       shine,       rs.shininess * 128.0f, 0, 0};
    // The 13 floats are compared with the last material sent; clearing materialValid_ forces the
    // next call through.
    if (materialValid_ && std::memcmp(m, material_, sizeof m) == 0) return;
    materialValid_ = true;
    std::memcpy(material_, m, sizeof m);
    float diffuse[4] = {m[0], m[1], m[2], m[3]}, ambient[4] = {m[4], m[5], m[6], 1};
    float specular[4] = {m[7], m[8], m[9], 1}, black[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    // Emission is always set to black here.
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::min(m[10], 128.0f));
    ++stateCalls_;
}

// Modes without a case give key 0, which turns blending off; setBlendKey reads the source factor
// from the high 16 bits and the destination factor from the low 16.
void gxGLDevice3D::applyBlend(int blend) {
    uint32_t key;
    switch (blend) {
        case BlendAlpha: key = blendKey(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
        case BlendMultiply: key = blendKey(true, GL_DST_COLOR, GL_ZERO); break;
        case BlendAdd: key = blendKey(true, GL_SRC_ALPHA, GL_ONE); break;
        default: key = 0; break;
    }
    setBlendKey(key);
}

void gxGLDevice3D::setBlendKey(uint32_t key) {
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
void gxGLDevice3D::applyLightEnables(bool force) {
    // Only the first 8 frame lights map to GL_LIGHT0 to GL_LIGHT7, and bit i of the mask stands
    // for light i.
    uint32_t mask = 0;
    for (size_t i = 0; i < frameLights_.size() && i < 8; ++i) {
        bool on = !(lastFx_ & FxFullBright) &&
                  (!(lastFx_ & FxAmbient2) || frameLights_[i]->settings().type != gxLight::Directional);
        if (on) mask |= 1u << i;
    }
    // When forced, or when the cache holds kUnknown, the old value is set to ~mask so that all 8
    // bits differ and every light is explicitly enabled or disabled; for example, mask 0b101 gives
    // old ...11111010.
    uint32_t old = (force || renderStates_[RsLights] == kUnknown) ? ~mask : renderStates_[RsLights];
    // The cache is still updated when forcing, but the early return is skipped.
    if (!renderState(RsLights, mask) && !force) return;
    for (int i = 0; i < 8; ++i)
        if (((old ^ mask) >> i) & 1) enable(GL_LIGHT0 + i, (mask >> i) & 1);
}

void gxGLDevice3D::setRenderState(const gxRenderState& rs) {
    int fx = rs.fx;
    // On the first call changedFx is -1, so every effect test below passes and all effect-driven
    // state is applied.
    int changedFx = lastFx_ == -1 ? -1 : (fx ^ lastFx_);
    lastFx_ = fx;

    // Effects first: vertex colours decide whether the material survives.
    if (changedFx & (FxVertexColor | FxEmissive)) {
        int cm = colorMaterialOf(fx);
        // Switching colour material on or off leaves GL's material different from the cached copy,
        // so it is invalidated for applyMaterial below.
        if (renderState(RsColorMaterial, static_cast<uint32_t>(cm))) {
            if (cm == 0) {
                glDisable(GL_COLOR_MATERIAL);
                // The tracked colour was written into the material.
                materialValid_ = false;
            } else {
                glColorMaterial(GL_FRONT_AND_BACK, cm == 2 ? GL_EMISSION : GL_AMBIENT_AND_DIFFUSE);
                glEnable(GL_COLOR_MATERIAL);
                materialValid_ = false;
            }
        }
    }
    // Runs after the colour material step, so that an invalidation there resends the material in
    // the same call.
    applyMaterial(rs);
    if ((changedFx & (FxAlphaTest | FxForceAlpha)) || rs.alpha != lastAlpha_) {
        bool test = fx & FxAlphaTest;
        if (test) {
            // The reference is the alpha times 128 on a 0 to 255 scale; alpha 1 gives 128, so
            // about 0.502 in GL, and FxForceAlpha gives 0, which passes any non-zero alpha.
            int ref = (fx & FxForceAlpha) ? 0 : static_cast<int>(rs.alpha * 128.0f);
            if (renderState(RsAlphaRef, static_cast<uint32_t>(ref))) glAlphaFunc(GL_GREATER, ref / 255.0f);
        }
        if (renderState(RsAlphaTest, test)) enable(GL_ALPHA_TEST, test);
    }
    lastAlpha_ = rs.alpha;
    // lastBlend_ skips applyBlend entirely when the mode repeats, before the key cache is even
    // checked.
    if (rs.blend != lastBlend_) {
        lastBlend_ = rs.blend;
        applyBlend(rs.blend);
    }
    // Both light enables and the ambient colour depend on FxFullBright and FxAmbient2.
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
        // Skipped layers use no stage, so the remaining layers pack onto stages 0, 1, 2 and so on.
        if (!layer.canvas || !layer.blend) continue;
        if (stage < stagesInUse_) {
            Binding b = Binding::of(layer);
            Binding& cached = bindings_[stage];
            // The matrices are compared only when the new binding has one.
            bool same = cached.canvas == b.canvas && cached.blend == b.blend && cached.coords == b.coords &&
                        cached.hasMatrix == b.hasMatrix &&
                        (!b.hasMatrix || std::memcmp(&cached.matrix, &b.matrix, sizeof b.matrix) == 0);
            // A canvas drawn into since it was uploaded is sent again.
            textureFor(layer.canvas);
            // textureFor above has already re-uploaded a modified canvas; the stage itself is
            // rebound only when the binding differs.
            if (!same) {
                cached = b;
                applyBinding(stage, b, true);
            }
        } else {
            // Layers past the stages in use are kept in extraLayers_, counted from 0.
            extraLayers_[stage - stagesInUse_] = layer;
        }
        ++stage;
    }
    // Counts both bound and extra layers.
    layersUsed_ = stage;
    // Stages left over from a previous call are disabled when they hold a canvas or a non-zero
    // texture state, kUnknown included.
    for (int s = stage; s < stagesInUse_; ++s)
        if (bindings_[s].canvas || stageStates_[s][StTexture] != 0) disableStage(s);
}

}  // namespace vantor
