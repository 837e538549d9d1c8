// The GL device's texture stages: canvases uploaded as textures (2D, cube
// and compressed), bound to stages with their wrapping, coordinate generation,
// texture matrix and combine operations.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "gx/gl/gl_device.h"

namespace vantor {

void gxGLDevice3D::activeTexture(int stage) {
    if (activeStage_ == stage) return;
    activeStage_ = stage;
    glActiveTexture(GL_TEXTURE0 + stage);
}

void gxGLDevice3D::disableStage(int stage) {
    bindings_[stage] = Binding{};
    if (!stageState(stage, StTexture, 0)) return;
    activeTexture(stage);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_CUBE_MAP);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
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
// row length set for their pitch, which `rowPixels` also gets), others are
// turned into 32-bit pixels.
const uint32_t* uploadable(const gxCanvas* canvas, const uint8_t* src, std::vector<uint32_t>& scratch,
                           int& rowPixels) {
    const PixelFormat& f = canvas->format();
    int w = canvas->width(), h = canvas->height();
    if (f.bytesPerPixel() == 4 && canvas->pitch() % 4 == 0) {
        rowPixels = canvas->pitch() / 4;
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rowPixels);
        return reinterpret_cast<const uint32_t*>(src);
    }
    scratch.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = src + static_cast<size_t>(y) * canvas->pitch();
        for (int x = 0; x < w; ++x) scratch[static_cast<size_t>(y) * w + x] = f.toArgb(f.read(row + x * f.bytesPerPixel()));
    }
    rowPixels = w;
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return scratch.data();
}

// The mean of four ARGB pixels per 8-bit channel, without overflow: the sum
// of the low two bits of each channel divided by 4, plus the sum of each
// channel divided by 4.
inline uint32_t mean4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    const uint32_t low = (a & 0x03030303u) + (b & 0x03030303u) + (c & 0x03030303u) + (d & 0x03030303u);
    return ((a >> 2) & 0x3F3F3F3Fu) + ((b >> 2) & 0x3F3F3F3Fu) + ((c >> 2) & 0x3F3F3F3Fu) +
           ((d >> 2) & 0x3F3F3F3Fu) + ((low >> 2) & 0x03030303u);
}

// The same for two pixels, where one side of the level is a single pixel.
inline uint32_t mean2(uint32_t a, uint32_t b) {
    const uint32_t low = (a & 0x01010101u) + (b & 0x01010101u);
    return ((a >> 1) & 0x7F7F7F7Fu) + ((b >> 1) & 0x7F7F7F7Fu) + ((low >> 1) & 0x01010101u);
}

// Defines (or, with `define` false, replaces) every mipmap level below
// level 0 of `target` from the level-0 pixels: each pixel of a smaller level
// is the mean of the 2 x 2 block above it. Made here rather than by the
// driver, whose mipmap generation renders into the texture and so has to
// finish the frame being drawn first.
void uploadMipLevels(GLenum target, GLint internal, const uint32_t* level0, int w, int h, int rowPixels, bool define,
                     std::vector<uint32_t> (&levels)[2]) {
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    const uint32_t* src = level0;
    int pitch = rowPixels;
    for (int level = 1; w > 1 || h > 1; ++level) {
        const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
        std::vector<uint32_t>& out = levels[level & 1];
        out.resize(static_cast<size_t>(nw) * nh);
        for (int y = 0; y < nh; ++y) {
            const uint32_t* top = src + static_cast<size_t>(2 * y) * pitch;
            const uint32_t* bottom = top + pitch;
            uint32_t* row = out.data() + static_cast<size_t>(y) * nw;
            if (w > 1 && h > 1) {
                for (int x = 0; x < nw; ++x) row[x] = mean4(top[2 * x], top[2 * x + 1], bottom[2 * x], bottom[2 * x + 1]);
            } else if (w > 1) {
                for (int x = 0; x < nw; ++x) row[x] = mean2(top[2 * x], top[2 * x + 1]);
            } else {
                row[0] = mean2(top[0], bottom[0]);
            }
        }
        if (define) glTexImage2D(target, level, internal, nw, nh, 0, GL_BGRA, GL_UNSIGNED_BYTE, out.data());
        else glTexSubImage2D(target, level, 0, 0, nw, nh, GL_BGRA, GL_UNSIGNED_BYTE, out.data());
        src = out.data();
        pitch = w = nw;
        h = nh;
    }
}

}  // namespace

unsigned gxGLDevice3D::textureFor(gxCanvas* canvas) {
    TextureEntry& e = textures_[canvas];
    e.lastFrame = frames_;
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
    activeTexture(0);
    glBindTexture(target, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    bool resize = fresh || e.width != w || e.height != h || e.mipmapped != mip;
    GLint internal = alpha ? GL_RGBA8 : GL_RGB8;
    std::vector<uint32_t> scratch, levels[2];
    int rowPixels = w;
    if (cube && canvas->format().valid()) {
        canvas->sync();
        for (int face = 0; face < 6; ++face) {
            const uint32_t* data = uploadable(canvas, canvas->cubeFacePixels(face), scratch, rowPixels);
            glTexImage2D(kCubeTargets[face], 0, internal, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, data);
            if (mip) uploadMipLevels(kCubeTargets[face], internal, data, w, h, rowPixels, true, levels);
        }
    } else if (canvas->format().valid()) {
        const uint32_t* data = uploadable(canvas, canvas->pixels(), scratch, rowPixels);
        if (resize) glTexImage2D(target, 0, internal, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, data);
        else glTexSubImage2D(target, 0, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, data);
        if (mip) uploadMipLevels(target, internal, data, w, h, rowPixels, resize, levels);
    } else if (const gxCanvas::Compressed* c = canvas->compressed()) {
        GLenum fmt = c->fourcc == 0x31545844   ? GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
                     : c->fourcc == 0x33545844 ? GL_COMPRESSED_RGBA_S3TC_DXT3_EXT
                                               : GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
        int lw = w, lh = h;
        for (size_t level = 0; level < c->levels.size(); ++level) {
            glCompressedTexImage2D(target, static_cast<GLint>(level), fmt, lw, lh, 0,
                                   static_cast<GLsizei>(c->levels[level].size()), c->levels[level].data());
            lw = std::max(lw / 2, 1), lh = std::max(lh / 2, 1);
        }
        mip = mip && c->levels.size() > 1;
        glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(c->levels.size()) - 1);
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    e.width = w, e.height = h, e.mipmapped = mip, e.cube = cube;
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, mip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (cube) {
        glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // Stage 0's binding was disturbed: rebind what the cache says it holds.
    uint32_t bound = stageStates_[0][StTexture];
    uint32_t boundTarget = stageStates_[0][StTarget];
    glBindTexture(target, bound != kUnknown && boundTarget == target ? bound : 0);
    if (oldActive >= 0) activeTexture(oldActive);
    return e.id;
}

void gxGLDevice3D::forgetCanvas(gxCanvas* canvas) {
    auto it = textures_.find(canvas);
    if (it == textures_.end()) return;
    SDL_GL_MakeCurrent(window_, context_);
    for (int s = 0; s < 8; ++s) {
        if (stageStates_[s][StTexture] == it->second.id) stageStates_[s][StTexture] = kUnknown;
        if (bindings_[s].canvas == canvas) bindings_[s] = Binding{};
    }
    glDeleteTextures(1, &it->second.id);
    textures_.erase(it);
}

void gxGLDevice3D::releaseIdleTextures() {
    std::vector<gxCanvas*> idle;
    for (const auto& [canvas, e] : textures_) {
        size_t bytes = static_cast<size_t>(e.width) * e.height * 4 * (e.cube ? 6 : 1);
        if (bytes >= kLargeTexture && frames_ - e.lastFrame > kIdleFrames) idle.push_back(canvas);
    }
    for (gxCanvas* canvas : idle) forgetCanvas(canvas);
    // The copies were freed into the heap, where smaller blocks would split
    // them and keep their pages: hand the free pages back to the system.
    if (!idle.empty()) malloc_trim(0);
}

void gxGLDevice3D::applyBinding(int stage, const Binding& b, bool withBlend) {
    unsigned id = textureFor(b.canvas);
    int flags = b.canvas->flags();
    bool cube = (flags & gxCanvas::TexCubemap) && b.canvas->isCubeMap();
    GLenum target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    activeTexture(stage);
    if (stageState(stage, StTarget, target)) {
        glDisable(cube ? GL_TEXTURE_2D : GL_TEXTURE_CUBE_MAP);
        glEnable(target);
        stageStates_[stage][StTexture] = kUnknown;
    }
    if (stageState(stage, StTexture, id)) glBindTexture(target, id);
    if (!cube) {
        // Wrapping belongs to the texture object in GL: set it with every binding.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, (flags & gxCanvas::TexClampU) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, (flags & gxCanvas::TexClampV) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    }

    // Coordinates: a set of the vertex; camera-space normals for a sphere map;
    // for a cube map the reflection vector, the normal or the position.
    bool sphere = (flags & gxCanvas::TexSphereMap) && !(flags & gxCanvas::TexCubemap);
    int cubeMode = cube ? b.canvas->cubeMode() : 0;
    uint32_t gen = sphere ? 1 : cube ? 1 + std::clamp(cubeMode & 3, 1, 3) : 0;
    if (stageState(stage, StTexGen, gen)) {
        if (gen == 0) {
            glDisable(GL_TEXTURE_GEN_S);
            glDisable(GL_TEXTURE_GEN_T);
            glDisable(GL_TEXTURE_GEN_R);
        } else {
            GLint mode = gen == 2 ? GL_REFLECTION_MAP : gen == 4 ? GL_EYE_LINEAR : GL_NORMAL_MAP;
            if (mode == GL_EYE_LINEAR) {
                // Planes given under an identity modelview stay the eye axes.
                glMatrixMode(GL_MODELVIEW);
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

    int colorOp = withBlend ? b.blend : TexBlendReplace;
    uint32_t alphaOp = withBlend ? ((flags & gxCanvas::TexAlpha) ? AlphaModulate : AlphaPrevious) : AlphaTexture;
    if (stageState(stage, StColorOp, static_cast<uint32_t>(colorOp))) {
        GLint combine = GL_MODULATE, scale = 1;
        switch (colorOp) {
            case TexBlendAlpha: combine = GL_INTERPOLATE; break;
            case TexBlendAdd: combine = GL_ADD; break;
            case TexBlendDot3: combine = GL_DOT3_RGB; break;
            case TexBlendMultiply2: scale = 2; break;
            case TexBlendReplace: combine = GL_REPLACE; break;
            default: break;
        }
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, combine);
        glTexEnvi(GL_TEXTURE_ENV, GL_RGB_SCALE, scale);
    }
    if (stageState(stage, StAlphaOp, alphaOp)) {
        if (alphaOp == AlphaModulate) {
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_TEXTURE);
        } else {
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, alphaOp == AlphaPrevious ? GL_PREVIOUS : GL_TEXTURE);
        }
    }
}

}  // namespace vantor
