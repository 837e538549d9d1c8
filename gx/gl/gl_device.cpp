// The GL device's making and freeing, its meshes and lights, transforms,
// frames, drawing (with the extra passes) and presenting.
//
// Matrices come in the engine's row-vector layout (rows i, j, k, t). Stored
// row by row that is exactly the column-major layout GL loads, so world, view
// and projection go to GL as they are; only the projection's depth column is
// remapped from 0..1 to GL's -1..1. The picture is rendered with GL's rows
// bottom up and turned over when it is read back, so what is clockwise on the
// screen is clockwise in GL's window space too: front faces are clockwise.
#include "gx/gl/gl_device.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gx/gl/rendertarget.h"

namespace vantor {

namespace {

// The 4x4 row-major form of a 12-float matrix (fourth column 0, 0, 0, 1).
void expand(const gxMatrix* m, float out[16]) {
    static const gxMatrix identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}};
    // A null matrix stands for the identity, so setViewMatrix(nullptr) and setWorldMatrix(nullptr)
    // in create load the plain unit transform.
    if (!m) m = &identity;
    for (int r = 0; r < 4; ++r) {
        // The rows keep their three values and get 0 in the fourth column, except the translation
        // row, which gets 1: a translation of (5, 0, 0) becomes out[12..15] = 5, 0, 0, 1.
        for (int c = 0; c < 3; ++c) out[r * 4 + c] = m->m[r][c];
        out[r * 4 + 3] = r == 3 ? 1.0f : 0.0f;
    }
}

// Row-major product a·b; with row vectors a point goes through a first and b second, which is why
// applyModelview passes the world matrix before the view.
void multiply(const float a[16], const float b[16], float out[16]) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[r * 4 + k] * b[k * 4 + c];
            out[r * 4 + c] = s;
        }
}

// The window can take the rendering directly when it is the canvas's size,
// has a 24-bit depth buffer and keeps its back buffer across a swap (a driver
// that flips buffers leaves it undefined instead): one corner pixel is drawn,
// swapped and read back.
bool windowKeepsBackBuffer(SDL_Window* window, int width, int height) {
    int w = 0, h = 0;
    // The drawable size is in pixels, so a window whose pixel size differs from the canvas takes
    // the off-screen path.
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (w != width || h != height) return false;
    // Framebuffer 0 is the window's own, so the depth and double-buffer queries below describe it
    // and not an off-screen target.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint depthBits = 0, doubleBuffered = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_DOUBLEBUFFER, &doubleBuffered);
    if (depthBits < 24 || !doubleBuffered) return false;
    // Old errors are drained so the check at the end sees only errors raised by this test.
    while (glGetError() != GL_NO_ERROR) {
    }
    // The scissor limits the clear to the one bottom-left pixel, filled with magenta.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // After the swap the read comes from the back buffer, which still holds magenta only when the
    // driver kept its contents.
    SDL_GL_SwapWindow(window);
    uint8_t pixel[4] = {};
    // This pack alignment is GL state that stays set for later reads.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // Only red, green and blue are compared; alpha is not checked.
    return glGetError() == GL_NO_ERROR && pixel[0] == 255 && pixel[1] == 0 && pixel[2] == 255;
}

}  // namespace

// ---- gxGLMesh ----

gxGLMesh::gxGLMesh(int maxVertices, int maxTriangles) : gxStoredMesh(maxVertices, maxTriangles) {
    // Only the buffer names are made here; their storage comes from glBufferData on the first
    // whole upload. The GL context must be current, as createMesh makes it.
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
}

gxGLMesh::~gxGLMesh() {
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
}

void gxGLMesh::upload() {
    Changes changed;
    // takeChanges gives false when nothing changed since the last upload, and then no GL call is
    // made. The vertex and triangle ranges are half-open.
    if (!takeChanges(changed)) return;
    if (!changed.whole) {
        // Only the named parts go: a shared buffer written a few vertices at
        // a time (sprites) is not sent whole for each of them.
        if (changed.endVertex > changed.firstVertex) {
            glBindBuffer(GL_ARRAY_BUFFER, vbo_);
            // The byte offset is the vertex index times sizeof(gxVertex), and the source starts at
            // that same vertex in the array.
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(changed.firstVertex * sizeof(gxVertex)),
                            static_cast<GLsizeiptr>((changed.endVertex - changed.firstVertex) * sizeof(gxVertex)),
                            vertexArray().data() + changed.firstVertex);
        }
        if (changed.endTriangle > changed.firstTriangle) {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
            // A triangle is three 16-bit indices, 6 bytes: triangles 10 up to 12 write 12 bytes at
            // offset 60, taken from index 30 of the array. Sub-data writes land only in storage an
            // earlier whole upload made.
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(changed.firstTriangle * 6),
                            static_cast<GLsizeiptr>((changed.endTriangle - changed.firstTriangle) * 6),
                            indexArray().data() + changed.firstTriangle * 3);
        }
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // A whole change reallocates both buffers at the arrays' current sizes; index bytes are the
    // index count times 2.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexArray().size() * sizeof(gxVertex)),
                 vertexArray().data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexArray().size() * 2), indexArray().data(),
                 GL_DYNAMIC_DRAW);
}

// ---- gxDevice3D: making and freeing ----

gxGLDevice3D* gxGLDevice3D::create(gxGraphics* graphics, SDL_Window* window, gxCanvas* target, gxCanvas* sharing,
                                   bool unscaledWindow) {
    // Checked before a context exists, so a rejection leaves nothing to free. `target` is
    // dereferenced, so it must not be null.
    if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) || !target->format().valid()) return nullptr;
    // A 2.1 context with no core or ES profile; these attributes only take effect when set before
    // SDL_GL_CreateContext.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return nullptr;
    // The context is made current so the epoxy queries below describe it.
    SDL_GL_MakeCurrent(window, context);
    // Fixed function plus framebuffer objects and BGRA vertex colours.
    if (epoxy_gl_version() < 21 || (epoxy_gl_version() < 30 && !epoxy_has_gl_extension("GL_ARB_framebuffer_object")) ||
        (epoxy_gl_version() < 32 && !epoxy_has_gl_extension("GL_ARB_vertex_array_bgra") &&
         !epoxy_has_gl_extension("GL_EXT_vertex_array_bgra"))) {
        // epoxy_gl_version gives major times 10 plus minor: a 3.1 context passes the framebuffer
        // test without the extension but still needs a BGRA extension, which is core only from 32.
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    // Swap interval 0 turns off waiting for the vertical blank, so present does not block on it.
    SDL_GL_SetSwapInterval(0);
    // The back-buffer test swaps the window once, and it runs only when the caller says the target
    // is shown unscaled.
    const bool inWindow = unscaledWindow && windowKeepsBackBuffer(window, target->width(), target->height());
    auto rt = std::make_unique<gxRenderTarget>(target, sharing, inWindow);
    if (!rt->ok()) {
        // The target is freed while its context still exists, then the context itself.
        rt.reset();
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    auto* d = new gxGLDevice3D();
    d->graphics_ = graphics;
    d->window_ = window;
    d->context_ = context;
    d->target_ = std::move(rt);
    d->targetCanvas_ = target;

    // Initial state: nothing is known of GL's, so every first set goes through.
    static_assert(RsSlots <= kRenderSlots);
    // Filling every slot with kUnknown makes the first setter call for each slot reach GL.
    for (uint32_t& v : d->renderStates_) v = kUnknown;
    for (auto& stage : d->stageStates_)
        for (uint32_t& v : stage) v = kUnknown;
    glBindFramebuffer(GL_FRAMEBUFFER, d->target_->framebuffer());
    glEnable(GL_NORMALIZE);
    // Pixels pass the alpha test only when their alpha is above 128/255; whether the test is on is
    // decided by the cached render state.
    glAlphaFunc(GL_GREATER, 128 / 255.0f);
    // LEQUAL lets the extra layer passes in render, which draw the same triangles at the same
    // depth, pass the depth test.
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);
    // A local viewer gives specular highlights that depend on the eye position; separate specular
    // adds the highlight after texturing, so a dark texture does not dim it.
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glHint(GL_FOG_HINT, GL_NICEST);
    // Position, normal and colour arrays stay on for the device's life; only the
    // texture-coordinate arrays are switched per stage in drawMesh.
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    // The count is clamped to 1..8 because bindings_, stageStates_ and stageMatrix_ hold 8 stages:
    // a driver reporting 16 units gets 8.
    d->stages_ = std::clamp(units, 1, 8);
    d->stagesInUse_ = d->stages_;
    for (int s = 0; s < d->stages_; ++s) {
        d->activeTexture(s);
        // Sources shared by every blend: argument 0 is the texture, argument 1 the result of the
        // stage below, argument 2 the texture's alpha for interpolation; the combine operation
        // itself is chosen per layer later.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PREVIOUS);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, GL_PREVIOUS);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC2_RGB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_ALPHA);
        d->disableStage(s);
    }
    // The cache records lighting on while glEnable turns it on directly, so cache and GL agree
    // from the start.
    d->renderState(RsLighting, 1);
    glEnable(GL_LIGHTING);
    d->setDither(true);
    d->setAntialias(false);
    d->setWireframe(false);
    d->applyCulling();
    float grey[3] = {0.5f, 0.5f, 0.5f}, black[3] = {0, 0, 0};
    d->setAmbient(grey);
    d->setAmbient2(black);
    d->setFogColor(black);
    d->setFogRange(1, 1000);
    d->setFogMode(0);
    d->setZMode(0);
    d->setPerspProj(1, 1000, 1, 1);
    d->setViewport(0, 0, target->width(), target->height());
    d->setViewMatrix(nullptr);
    d->setWorldMatrix(nullptr);
    d->setRenderState(gxRenderState{});
    return d;
}

gxGLDevice3D::~gxGLDevice3D() {
    // The context is made current so the buffer and texture deletions below act on this device's
    // objects.
    SDL_GL_MakeCurrent(window_, context_);
    for (gxGLMesh* m : meshes_) delete m;
    for (gxLight* l : lights_) delete l;
    for (auto& [canvas, entry] : textures_) glDeleteTextures(1, &entry.id);
    // The render target is freed while the context is still current, before the context is
    // released and deleted.
    target_.reset();
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
}

bool gxGLDevice3D::rendersInWindow() const { return target_->inWindow(); }

// ---- transforms ----

void gxGLDevice3D::setViewport(int x, int y, int w, int h) {
    vpX_ = x, vpY_ = y, vpW_ = w, vpH_ = h;
    // GL counts rows from the bottom: with a 600-high target, a viewport at y 100 with height 200
    // starts at GL row 300.
    glViewport(x, target_->height() - (y + h), w, h);
}

void gxGLDevice3D::applyProjection() {
    float m[16] = {};
    float n = proj_[0], f = proj_[1], w = proj_[2], h = proj_[3];
    if (ortho_) {
        // Orthographic: x and y are scaled by 2/w and 2/h, and depth is (z - n)/(f - n), so n maps
        // to 0 and f to 1.
        m[0] = 2 / w, m[5] = 2 / h, m[10] = 1 / (f - n), m[14] = -n / (f - n), m[15] = 1;
    } else {
        // Perspective: m[11] = 1 copies z into w, and depth f(z - n)/((f - n)z) is 0 at n and 1 at
        // f; with n 1 and f 1000, m[10] is 1000/999 and m[14] is -1000/999.
        m[0] = 2 * n / w, m[5] = 2 * n / h, m[10] = f / (f - n), m[14] = -n * f / (f - n), m[11] = 1, m[15] = 0;
    }
    // Depth 0..1 becomes GL's -1..1: z' = 2z - w.
    for (int r = 0; r < 4; ++r) m[r * 4 + 2] = 2 * m[r * 4 + 2] - m[r * 4 + 3];
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(m);
    // The matrix mode is left on the modelview, which is where loadLights and applyModelview load
    // their matrices.
    glMatrixMode(GL_MODELVIEW);
    ++stateCalls_;
}

void gxGLDevice3D::setOrthoProj(float nearZ, float farZ, float w, float h) {
    // projSent_ starts false, so the first call (the one in create) always reaches GL.
    if (projSent_ && ortho_ && proj_[0] == nearZ && proj_[1] == farZ && proj_[2] == w && proj_[3] == h) return;
    ortho_ = true, projSent_ = true;
    proj_[0] = nearZ, proj_[1] = farZ, proj_[2] = w, proj_[3] = h;
    applyProjection();
}

void gxGLDevice3D::setPerspProj(float nearZ, float farZ, float w, float h) {
    if (projSent_ && !ortho_ && proj_[0] == nearZ && proj_[1] == farZ && proj_[2] == w && proj_[3] == h) return;
    ortho_ = false, projSent_ = true;
    proj_[0] = nearZ, proj_[1] = farZ, proj_[2] = w, proj_[3] = h;
    applyProjection();
}

void gxGLDevice3D::setViewMatrix(const gxMatrix* matrix) {
    expand(matrix, viewMatrix_);
    // The upper 3x3 of the view, transposed, is kept for turning cube-map coordinates.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) viewTransposed_[r * 3 + c] = viewMatrix_[c * 4 + r];
    // The modelview sent to GL is world times view, so any change to the view makes it stale.
    modelviewValid_ = false;
    // Cube maps turn their coordinates by the view: bind them again.
    for (Binding& b : bindings_)
        if (b.canvas && b.canvas->isCubeMap()) b.canvas = nullptr;
    // Light positions are taken in the view's space when they are given.
    if (!frameLights_.empty()) loadLights();
}

void gxGLDevice3D::setWorldMatrix(const gxMatrix* matrix) {
    // Drawables in world space (sprites) each set the identity again: the
    // modelview GL holds stays right for them.
    float m[16];
    expand(matrix, m);
    // The matrices are compared bit for bit; an equal world matrix keeps the modelview valid, and
    // a -0.0 against 0.0 only costs one reload.
    if (std::memcmp(m, worldMatrix_, sizeof m) == 0) return;
    std::memcpy(worldMatrix_, m, sizeof m);
    modelviewValid_ = false;
}

void gxGLDevice3D::applyModelview() {
    // The modelview is sent lazily, once per change, just before a draw.
    if (modelviewValid_) return;
    modelviewValid_ = true;
    float mv[16];
    multiply(worldMatrix_, viewMatrix_, mv);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(mv);
}

// ---- frames ----

void gxGLDevice3D::loadLights() {
    // GL takes light positions through the current modelview: the view alone.
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(viewMatrix_);
    // The modelview now holds the view alone, not world times view, so it is marked stale and
    // reloaded before the next draw.
    modelviewValid_ = false;
    // Only GL_LIGHT0 to GL_LIGHT7 are used, the eight lights fixed-function GL always provides.
    for (size_t i = 0; i < frameLights_.size() && i < 8; ++i) {
        const gxLightSettings* l = &frameLights_[i]->settings();
        GLenum n = GL_LIGHT0 + static_cast<GLenum>(i);
        float zero[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
        // A light gives no ambient of its own and a white specular; its colour goes in the diffuse
        // term.
        glLightfv(n, GL_AMBIENT, zero);
        glLightfv(n, GL_DIFFUSE, l->diffuse);
        glLightfv(n, GL_SPECULAR, white);
        if (l->type == gxLight::Directional) {
            // GL takes the direction toward a directional light with w = 0, so the engine's
            // direction is negated: a light shining down (0, -1, 0) becomes (0, 1, 0, 0).
            float dir[4] = {-l->direction[0], -l->direction[1], -l->direction[2], 0};
            glLightfv(n, GL_POSITION, dir);
            // A cutoff of 180 means no spot cone; it is set each time because this GL light may
            // have been a spot before.
            glLightf(n, GL_SPOT_CUTOFF, 180);
        } else {
            float pos[4] = {l->position[0], l->position[1], l->position[2], 1};
            glLightfv(n, GL_POSITION, pos);
            // Only linear attenuation is used, so brightness falls as 1 / (attenuation1 ×
            // distance).
            glLightf(n, GL_CONSTANT_ATTENUATION, 0);
            glLightf(n, GL_LINEAR_ATTENUATION, l->attenuation1);
            glLightf(n, GL_QUADRATIC_ATTENUATION, 0);
            if (l->type == gxLight::Spot) {
                glLightfv(n, GL_SPOT_DIRECTION, l->direction);
                // phi is the full cone angle in radians; half of it in degrees is clamped to
                // 0..90, the range GL accepts besides 180: phi 1.0 gives about 28.6°.
                glLightf(n, GL_SPOT_CUTOFF, std::clamp(l->phi * 0.5f * 57.29578f, 0.0f, 90.0f));
                glLightf(n, GL_SPOT_EXPONENT, 1);
            } else {
                glLightf(n, GL_SPOT_CUTOFF, 180);
            }
        }
    }
}

bool gxGLDevice3D::begin(const std::vector<gxLight*>& lights) {
    SDL_GL_MakeCurrent(window_, context_);
    // The context and the target's framebuffer are made current again each frame before any
    // drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, target_->framebuffer());
    // Drawing made on the canvas since the last frame goes up first.
    target_->push();
    for (int s = 0; s < stagesInUse_; ++s) disableStage(s);
    // Every stage is empty now: a good moment to let idle pictures go.
    if (++frames_ % 64 == 0) releaseIdleTextures();
    frameLights_.assign(lights.begin(), lights.begin() + std::min<size_t>(lights.size(), 8));
    // The device keeps at most eight lights for the frame and loads them under the current view.
    loadLights();
    // Lights beyond the list are off.
    applyLightEnables(true);
    return true;
}

void gxGLDevice3D::clear(const float rgb[3], float alpha, float z, bool clearColor, bool clearZ) {
    if (!clearColor && !clearZ) return;
    // Each channel is cut down to a whole 1/255 step: 0.5 becomes 127/255.
    auto c = [](float v) { return static_cast<int>(v * 255.0f) / 255.0f; };
    glEnable(GL_SCISSOR_TEST);
    // glClear ignores the viewport but honours the scissor, so the scissor, flipped like the
    // viewport, limits the clear to the viewport.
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
    applyZ();
}

void gxGLDevice3D::drawMesh(gxGLMesh* mesh, int firstVertex, int firstTriangle, int triangleCount) {
    // The last-bound buffer names are cached so repeated draws from one mesh skip the bind;
    // freeMesh resets them.
    if (boundBuffer_ != mesh->vbo()) {
        boundBuffer_ = mesh->vbo();
        glBindBuffer(GL_ARRAY_BUFFER, mesh->vbo());
    }
    if (boundIndexBuffer_ != mesh->ibo()) {
        boundIndexBuffer_ = mesh->ibo();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->ibo());
    }
    // upload binds the same two buffers again, so the cached names stay right.
    mesh->upload();
    // With a buffer bound, the pointers below are byte offsets into it; starting at firstVertex
    // makes index 0 refer to that vertex. A vertex holds position at 0, normal at 12, BGRA colour
    // at 24 and two coordinate sets at 28 and 36.
    const char* base = reinterpret_cast<const char*>(static_cast<uintptr_t>(firstVertex) * sizeof(gxVertex));
    glVertexPointer(3, GL_FLOAT, sizeof(gxVertex), base);
    glNormalPointer(GL_FLOAT, sizeof(gxVertex), base + 12);
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(gxVertex), base + 24);
    for (int s = 0; s < stagesInUse_; ++s) {
        // A stage counts as textured only when its cached texture is a real value, neither 0 nor
        // kUnknown.
        bool on = stageStates_[s][StTexture] != 0 && stageStates_[s][StTexture] != kUnknown;
        glClientActiveTexture(GL_TEXTURE0 + s);
        if (on) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, sizeof(gxVertex), base + (stageStates_[s][StCoords] == 1 ? 36 : 28));
        } else {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
    }
    // The index offset is firstTriangle × 6 bytes, and the indices are relative to base.
    glDrawElements(GL_TRIANGLES, triangleCount * 3, GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(firstTriangle) * 6));
    // The count includes triangles drawn again by the extra layer passes.
    triangles_ += triangleCount;
}

void gxGLDevice3D::render(gxMesh* m, int firstVertex, int vertexCount, int firstTriangle, int triangleCount) {
    (void)vertexCount;
    auto* mesh = static_cast<gxGLMesh*>(m);
    if (mesh->locked()) mesh->unlock();
    // A mesh with no triangles to draw is still unlocked first.
    if (triangleCount <= 0) return;
    applyModelview();
    drawMesh(mesh, firstVertex, firstTriangle, triangleCount);
    // Extra passes happen only when the render state has more layers than there are stages in use.
    if (layersUsed_ <= stagesInUse_) return;

    // Layers the stages could not take are drawn again on top, one a pass.
    activeTexture(0);
    // Stage 0 shows the layer's texture unchanged at scale 1; how it lands on the picture is left
    // to framebuffer blending.
    if (stageState(0, StColorOp, TexBlendReplace)) glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE), glTexEnvi(GL_TEXTURE_ENV, GL_RGB_SCALE, 1);
    if (stageState(0, StAlphaOp, AlphaTexture)) {
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_TEXTURE);
    }
    // Stage 1 is turned off and lighting too, so each pass shows only the one layer's texture.
    if (stagesInUse_ > 1) disableStage(1);
    if (renderState(RsLighting, 0)) glDisable(GL_LIGHTING);
    // The first pass starts from the surface's cached blend, or alpha blending when none is known.
    uint32_t passBlend = renderStates_[RsBlend] != kUnknown ? renderStates_[RsBlend]
                                                             : blendKey(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (int i = 0; i < layersUsed_ - stagesInUse_; ++i) {
        const gxRenderState::Layer& layer = extraLayers_[i];
        switch (layer.blend) {
            case TexBlendAlpha: passBlend = blendKey(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
            case TexBlendAdd: passBlend = blendKey(true, GL_ONE, GL_ONE); break;
            case TexBlendMultiply:
            case TexBlendDot3: passBlend = blendKey(true, GL_DST_COLOR, GL_ZERO); break;
            // Other blends keep the previous pass's blend, or alpha blending when blending was
            // off: an Add layer followed by such a layer draws both additively.
            default: passBlend = passBlend ? passBlend : blendKey(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
        }
        setBlendKey(passBlend);
        // withBlend is false because the framebuffer blend set above already does the layer's
        // blending.
        applyBinding(0, Binding::of(layer), false);
        drawMesh(mesh, firstVertex, firstTriangle, triangleCount);
    }
    // Back to the surface's own state.
    int blend = lastBlend_;
    lastBlend_ = -1;
    if (blend >= 0) {
        lastBlend_ = blend;
        // The passes changed the GL blend, so the surface's own blend is sent again.
        applyBlend(blend);
    }
    if (renderState(RsLighting, 1)) glEnable(GL_LIGHTING);
    if (stagesInUse_ > 1 && bindings_[1].canvas) applyBinding(1, bindings_[1], true);
    // Both stages are bound again with their own blends, undoing what the passes set on them.
    if (bindings_[0].canvas) applyBinding(0, bindings_[0], true);
}

void gxGLDevice3D::end() {
    glFlush();
    target_->rendered();
}

void gxGLDevice3D::present(gxCanvas* canvas, int windowWidth, int windowHeight, bool stretch) {
    SDL_GL_MakeCurrent(window_, context_);
    // The frame is shown straight from the GPU only when the canvas mirrors this target and the
    // target is newer; otherwise it is shown from the canvas's stored pixels.
    if (canvas->mirror() == target_.get() && target_->newer)
        target_->presentFromGpu(windowWidth, windowHeight, stretch);
    else
        target_->presentFromStore(canvas, windowWidth, windowHeight, stretch);
    // The swap does not wait for the vertical blank, since create set the swap interval to 0.
    SDL_GL_SwapWindow(window_);
}

// ---- lights and meshes ----

gxLight* gxGLDevice3D::createLight(int type) {
    // The device owns its lights: freeLight or the destructor deletes them.
    auto* l = new gxStoredLight(type);
    lights_.push_back(l);
    return l;
}

void gxGLDevice3D::freeLight(gxLight* light) {
    auto it = std::find(lights_.begin(), lights_.end(), light);
    // A light this device does not hold, or one already freed, is ignored, so a second call does
    // nothing.
    if (it == lights_.end()) return;
    lights_.erase(it);
    // The light also leaves the frame's list, so loadLights never reads it again.
    frameLights_.erase(std::remove(frameLights_.begin(), frameLights_.end(), light), frameLights_.end());
    delete light;
}

gxMesh* gxGLDevice3D::createMesh(int maxVertices, int maxTriangles) {
    // 16-bit indices reach vertices 0..65535, so a mesh holds at most 65536 vertices; negative
    // sizes are refused.
    if (maxVertices < 0 || maxTriangles < 0 || maxVertices > 65536) return nullptr;
    // The constructor makes GL buffers, so the device's context must be current.
    SDL_GL_MakeCurrent(window_, context_);
    auto* m = new gxGLMesh(maxVertices, maxTriangles);
    meshes_.push_back(m);
    return m;
}

void gxGLDevice3D::freeMesh(gxMesh* mesh) {
    auto it = std::find(meshes_.begin(), meshes_.end(), mesh);
    if (it == meshes_.end()) return;
    gxGLMesh* glMesh = *it;
    meshes_.erase(it);
    SDL_GL_MakeCurrent(window_, context_);
    // GL may give a deleted buffer's name to the next mesh, and a stale cached match would then
    // skip a bind that is needed.
    if (boundBuffer_ == glMesh->vbo()) boundBuffer_ = 0;
    if (boundIndexBuffer_ == glMesh->ibo()) boundIndexBuffer_ = 0;
    delete glMesh;
}

}  // namespace vantor
