// The render target's framebuffer object and its exchanges with the canvas
// store: pushing CPU drawing up, pulling rendered pixels back, presenting.
#include "gx/gl/rendertarget.h"

#include <epoxy/gl.h>

#include <cstring>

namespace vantor {

namespace {

// How GL reads and writes a canvas's pixel format.
void glFormatOf(const PixelFormat& f, GLenum& format, GLenum& type) {
    // 565 goes as packed RGB shorts, 555 as reversed 1-5-5-5 BGRA shorts, and 888 as BGR bytes;
    // any other format is read as 32-bit BGRA bytes.
    if (f == PixelFormat::rgb565()) {
        format = GL_RGB, type = GL_UNSIGNED_SHORT_5_6_5;
    } else if (f == PixelFormat::rgb555()) {
        format = GL_BGRA, type = GL_UNSIGNED_SHORT_1_5_5_5_REV;
    } else if (f == PixelFormat::rgb888()) {
        format = GL_BGR, type = GL_UNSIGNED_BYTE;
    } else {
        format = GL_BGRA, type = GL_UNSIGNED_BYTE;
    }
}

}  // namespace

// A target drawn in the window makes no GL objects and only registers itself as the mirror of its
// canvases; otherwise a colour texture and a 24-bit depth renderbuffer are attached to a new
// framebuffer, which stays bound on success.
gxRenderTarget::gxRenderTarget(gxCanvas* canvas, gxCanvas* sharing, bool inWindow)
    : canvas_(canvas), sharing_(sharing), inWindow_(inWindow), width_(canvas->width()), height_(canvas->height()) {
    if (inWindow_) {
        canvas_->setMirror(this);
        if (sharing_) sharing_->setMirror(this);
        return;
    }
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    // On an incomplete framebuffer fbo_ becomes 0 and no canvas is mirrored; the texture and
    // renderbuffer remain for the destructor to delete.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo_);
        fbo_ = 0;
        return;
    }
    canvas_->setMirror(this);
    if (sharing_) sharing_->setMirror(this);
}

gxRenderTarget::~gxRenderTarget() {
    // Newer GPU pixels are pulled into the store before the mirror is detached, so the last
    // rendering is not lost.
    if (canvas_->mirror() == this) {
        if (newer) pull();
        canvas_->setMirror(nullptr);
    }
    if (sharing_ && sharing_->mirror() == this) sharing_->setMirror(nullptr);
    // Only non-zero names are deleted, which covers both the in-window case and the
    // failed-framebuffer case.
    if (presentFbo_) glDeleteFramebuffers(1, &presentFbo_);
    if (presentTex_) glDeleteTextures(1, &presentTex_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (color_) glDeleteTextures(1, &color_);
}

void gxRenderTarget::pull() {
    newer = false;
    // Rows are read tightly packed (pack alignment 1) at the canvas's own format, and the previous
    // read framebuffer is restored afterwards.
    const PixelFormat& f = canvas_->format();
    GLenum format, type;
    glFormatOf(f, format, type);
    int bpp = f.bytesPerPixel();
    size_t row = static_cast<size_t>(width_) * bpp;
    rows_.resize(row * height_);
    GLint oldRead;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &oldRead);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, format, type, rows_.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, oldRead);
    // GL's rows run bottom up.
    uint8_t* store = canvas_->storeWithoutSync();
    // For example, with a height of 4, store row 0 takes GL row 3.
    for (int y = 0; y < height_; ++y)
        std::memcpy(store + static_cast<size_t>(y) * canvas_->pitch(), rows_.data() + row * (height_ - 1 - y), row);
    canvas_->discardMask();
    if (sharing_) sharing_->discardMask();
}

void gxRenderTarget::storeToRows(gxCanvas* canvas, std::vector<uint8_t>& rows) {
    // Does the reverse of pull, flipping the rows and dropping the pitch padding; for example, a
    // width of 100 at 2 bytes per pixel with a pitch of 256 gives 200-byte rows.
    int bpp = canvas->format().bytesPerPixel();
    size_t row = static_cast<size_t>(canvas->width()) * bpp;
    rows.resize(row * canvas->height());
    const uint8_t* store = canvas->storeWithoutSync();
    for (int y = 0; y < canvas->height(); ++y)
        std::memcpy(rows.data() + row * (canvas->height() - 1 - y), store + static_cast<size_t>(y) * canvas->pitch(),
                    row);
}

void gxRenderTarget::push() {
    // While newer is set the GPU copy wins: the counts are brought up to date without any upload,
    // so CPU changes made in the meantime are not sent.
    bool changed = canvas_->modificationCount() != syncedCount_ ||
                   (sharing_ && sharing_->modificationCount() != syncedSharingCount_);
    if (!changed || newer) {
        syncedCount_ = canvas_->modificationCount();
        if (sharing_) syncedSharingCount_ = sharing_->modificationCount();
        return;
    }
    if (inWindow_) {
        // An in-window target writes the store straight into the window at its own size,
        // unstretched.
        uploadToWindow(canvas_, width_, height_, false);
    } else {
        GLenum format, type;
        glFormatOf(canvas_->format(), format, type);
        storeToRows(canvas_, rows_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glBindTexture(GL_TEXTURE_2D, color_);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, format, type, rows_.data());
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    syncedCount_ = canvas_->modificationCount();
    if (sharing_) syncedSharingCount_ = sharing_->modificationCount();
}

void gxRenderTarget::rendered() {
    // Raising the canvas's modification count lets anything keyed on it see the change, and the
    // synced counts keep push from sending the store back up.
    newer = true;
    canvas_->setModificationCount(canvas_->modificationCount() + 1);
    syncedCount_ = canvas_->modificationCount();
    if (sharing_) syncedSharingCount_ = sharing_->modificationCount();
}

void gxRenderTarget::blitTo(unsigned source, int sw, int sh, int w, int h, bool stretch) {
    // The read and draw bindings and the scissor test are saved and restored, because a blit is
    // clipped by the scissor.
    GLint oldRead, oldDraw;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &oldRead);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &oldDraw);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    if (stretch) {
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    } else {
        // At its own size against the top of the window (GL counts rows from
        // the bottom); what it leaves of a larger window is black.
        if (sw < w || sh < h) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        // For example, a 640 by 480 source in an 800 by 600 window lands at rows 120 to 600, which
        // is the top-left corner, after the black clear.
        glBlitFramebuffer(0, 0, sw, sh, 0, h - sh, sw, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    if (scissor) glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, oldRead);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, oldDraw);
}

void gxRenderTarget::presentFromGpu(int w, int h, bool stretch) {
    // Rendered in the window already: the swap shows it.
    if (inWindow_) return;
    blitTo(fbo_, width_, height_, w, h, stretch);
}

void gxRenderTarget::presentFromStore(gxCanvas* canvas, int w, int h, bool stretch) {
    // The store is synced before it is read for upload.
    canvas->sync();
    uploadToWindow(canvas, w, h, stretch);
    // The window's back buffer now holds what the store holds.
    if (inWindow_ && (canvas == canvas_ || canvas == sharing_)) {
        // When it was this target's own canvas, the window now matches the store, so push has
        // nothing to send.
        syncedCount_ = canvas_->modificationCount();
        if (sharing_) syncedSharingCount_ = sharing_->modificationCount();
    } else if (inWindow_) {
        // Another canvas covered the rendered picture: send the store again
        // before the next render.
        syncedCount_ = -1;
    }
}

void gxRenderTarget::uploadToWindow(gxCanvas* canvas, int w, int h, bool stretch) {
    int cw = canvas->width(), ch = canvas->height();
    // The presentation texture and framebuffer are rebuilt only when the canvas size changes, and
    // the framebuffer binding is restored afterwards.
    if (!presentFbo_ || presentW_ != cw || presentH_ != ch) {
        if (!presentTex_) glGenTextures(1, &presentTex_);
        glBindTexture(GL_TEXTURE_2D, presentTex_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, cw, ch, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        if (!presentFbo_) glGenFramebuffers(1, &presentFbo_);
        GLint old;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &old);
        glBindFramebuffer(GL_FRAMEBUFFER, presentFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, presentTex_, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, old);
        presentW_ = cw, presentH_ = ch;
    }
    GLenum format, type;
    glFormatOf(canvas->format(), format, type);
    storeToRows(canvas, rows_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, presentTex_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, cw, ch, format, type, rows_.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    blitTo(presentFbo_, cw, ch, w, h, stretch);
}

}  // namespace vantor
