// Canvas drawing on the CPU pixel store: fills, Bresenham lines with outcode
// clipping, inscribed ovals, colour-keyed blits, pixel access, and the bit mask
// that makes image collisions pixel-exact across 32-pixel words.
#include "gx/canvas.h"

#include "gx/font.h"

#include <algorithm>
#include <cmath>

namespace vantor {

// Builds the canvas through the uncleared constructor, then zeroes the pixels: all six faces of a
// cube map, otherwise the one store. Zero bytes are what the clear leaves behind; no clear colour
// is applied here.
gxCanvas::gxCanvas(int width, int height, const PixelFormat& format, int flags)
    : gxCanvas(width, height, format, flags, Uncleared{}) {
    if (isCubeMap()) {
        for (const std::shared_ptr<PixelStore>& face : faces_) std::fill(face->begin(), face->end(), uint8_t{0});
    } else {
        std::fill(store_->begin(), store_->end(), uint8_t{0});
    }
}

// Negative sizes become 0. Pitch is width times bytes per pixel. The mask row holds one word more
// than the pixel words need: width 40 gives (40 + 31) / 32 + 1 = 3 words. The store is allocated
// but not cleared, so every byte is written by a filler or by the caller.
gxCanvas::gxCanvas(int width, int height, const PixelFormat& format, int flags, Uncleared)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      flags_(flags),
      format_(format),
      pitch_(std::max(width, 0) * format.bytesPerPixel()),
      store_(std::make_shared<PixelStore>(static_cast<size_t>(pitch_) * static_cast<size_t>(std::max(height, 0)))),
      vpLeft_(0),
      vpTop_(0),
      vpRight_(std::max(width, 0)),
      vpBottom_(std::max(height, 0)),
      maskPitch_((std::max(width, 0) + 31) / 32 + 1) {
    // The drawing colour starts as opaque white. The clear colour 0 becomes opaque black, because
    // setClsColor adds the alpha.
    setColor(0xffffffff);
    setClsColor(0);
    // Face 2 reuses the store allocated above, and the other five are new stores of the same size.
    // In this constructor none of them is cleared.
    if (flags & TexCubemap) {
        // Six faces; face 2 is the store made above, drawing starts on face 1.
        for (int f = 0; f < 6; ++f)
            faces_[f] = f == 2 ? store_ : std::make_shared<PixelStore>(store_->size());
        store_ = faces_[1];
        cubeFace_ = 1;
    }
}

void gxCanvas::setCubeFace(int face) {
    // Nothing happens for a canvas without faces, a face outside 0..5, or the face already
    // selected.
    if (!faces_[0] || face < 0 || face > 5 || face == cubeFace_) return;
    // Sync runs before the switch, so a newer mirror and any deferred filler land in the face that
    // was current.
    sync();
    cubeFace_ = face;
    store_ = faces_[face];
    // The old mask describes the previous face; the next collision test rebuilds it from the new
    // face.
    mask_.clear();
}

const uint8_t* gxCanvas::cubeFacePixels(int face) const {
    // The face's store is returned as it is, without sync, and null is returned for a canvas
    // without faces or for a bad number.
    if (!faces_[0] || face < 0 || face > 5) return nullptr;
    return faces_[face]->data();
}

// Shares the other canvas's store through the shared pointer, so drawing on either one shows in
// both. Viewport, origin, handle and colours start fresh. The font, mask and faces are not taken
// over.
gxCanvas::gxCanvas(gxCanvas& other, SharePixels)
    : width_(other.width_),
      height_(other.height_),
      flags_(other.flags_),
      format_(other.format_),
      pitch_(other.pitch_),
      store_(other.store_),
      vpLeft_(0),
      vpTop_(0),
      vpRight_(other.width_),
      vpBottom_(other.height_),
      maskPitch_(other.maskPitch_) {
    setColor(0xffffffff);
    setClsColor(0);
}

void gxCanvas::setViewport(int x, int y, int w, int h) {
    // Left and top are clamped into the canvas, and right and bottom are clamped between those and
    // the size. For x = -10, w = 30 on a width of 100, this gives left 0 and right 20; a negative
    // w leaves an empty viewport.
    int l = std::clamp(x, 0, width_), t = std::clamp(y, 0, height_);
    int r = std::clamp(x + std::max(w, 0), l, width_), b = std::clamp(y + std::max(h, 0), t, height_);
    vpLeft_ = l, vpTop_ = t, vpRight_ = r, vpBottom_ = b;
}

void gxCanvas::getViewport(int* x, int* y, int* w, int* h) const {
    *x = vpLeft_, *y = vpTop_, *w = vpRight_ - vpLeft_, *h = vpBottom_ - vpTop_;
}

// The drawing and clear colours are opaque; the mask colour keeps its alpha.
void gxCanvas::setColor(uint32_t argb) {
    colorArgb_ = argb | 0xff000000u;
    colorPixel_ = format_.toPixel(colorArgb_);
}
void gxCanvas::setClsColor(uint32_t argb) { clsPixel_ = format_.toPixel(argb | 0xff000000u); }
void gxCanvas::setMask(uint32_t argb) { maskPixel_ = format_.toPixel(argb); }

void gxCanvas::fill(int x, int y, int w, int h, uint32_t pixel) {
    // There is no clipping here, so callers pass a rectangle that is already inside the store.
    if (w <= 0 || h <= 0) return;
    int bpp = format_.bytesPerPixel();
    uint8_t* row = at(x, y);
    // One row by value, then copied down.
    for (int i = 0; i < w; ++i) format_.store(row + i * bpp, pixel);
    // Rows after the first are copied from the first, so the pixel value is converted to bytes
    // only w times.
    for (int j = 1; j < h; ++j) std::memcpy(row + static_cast<size_t>(j) * pitch_, row, static_cast<size_t>(w) * bpp);
}

// Origin is not applied here; callers add it first. The sums x + w and y + h use 64 bits so that
// large sizes cannot overflow. For x = -5, w = 20 with a viewport of 0..10, the result is x = 0
// and w = 10.
bool gxCanvas::clipToViewport(int& x, int& y, int& w, int& h) const {
    int l = std::max(x, vpLeft_), t = std::max(y, vpTop_);
    int r = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(x) + w, vpRight_));
    int b = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(y) + h, vpBottom_));
    if (l >= r || t >= b) return false;
    x = l, y = t, w = r - l, h = b - t;
    return true;
}

void gxCanvas::cls() {
    sync();
    if (!format_.valid()) return;
    // Clears only the viewport, and ignores the origin.
    fill(vpLeft_, vpTop_, vpRight_ - vpLeft_, vpBottom_ - vpTop_, clsPixel_);
    ++modified_;
    updateMask(vpLeft_, vpTop_, vpRight_ - vpLeft_, vpBottom_ - vpTop_);
}

void gxCanvas::plot(int x, int y) {
    sync();
    if (!format_.valid()) return;
    x += originX_, y += originY_;
    if (!inViewport(x, y)) return;
    format_.store(at(x, y), colorPixel_);
    ++modified_;
    updateMask(x, y, 1, 1);
}

namespace {
// Outcode bits for the side of the inclusive clip box a point lies beyond.
enum : int { kLeft = 1, kRight = 2, kTop = 4, kBottom = 8 };
}

void gxCanvas::line(int x1, int y1, int x2, int y2) {
    sync();
    if (!format_.valid()) return;
    x1 += originX_, y1 += originY_, x2 += originX_, y2 += originY_;
    // The bounds are inclusive, and an empty viewport draws nothing.
    int xmin = vpLeft_, xmax = vpRight_ - 1, ymin = vpTop_, ymax = vpBottom_ - 1;
    if (xmin > xmax || ymin > ymax) return;
    auto code = [&](int x, int y) {
        return (x < xmin ? kLeft : x > xmax ? kRight : 0) | (y < ymin ? kTop : y > ymax ? kBottom : 0);
    };
    // Outcode clipping in 64-bit integer arithmetic: an end outside moves along
    // the line to the bounding row or column.
    int64_t ax = x1, ay = y1, bx = x2, by = y2;
    int ca = code(x1, y1), cb = code(x2, y2);
    while (ca | cb) {
        // When both ends lie beyond the same side, no part of the line is visible.
        if (ca & cb) return;
        // The end that is outside is the one moved, the start end first.
        int c = ca ? ca : cb;
        int64_t x, y;
        if (c & kTop) {
            // The other end is not above the box, so by - ay is not zero. The same holds for each
            // side in turn. For (-10, 5) to (10, 5) with xmin 0, the left case moves the start to
            // (0, 5).
            x = ax + (bx - ax) * (ymin - ay) / (by - ay), y = ymin;
        } else if (c & kBottom) {
            x = ax + (bx - ax) * (ymax - ay) / (by - ay), y = ymax;
        } else if (c & kLeft) {
            y = ay + (by - ay) * (xmin - ax) / (bx - ax), x = xmin;
        } else {
            y = ay + (by - ay) * (xmax - ax) / (bx - ax), x = xmax;
        }
        // The moved point's outcode is computed again; it can still lie outside on the other axis,
        // and then the loop moves it again.
        int nc = (x < xmin ? kLeft : x > xmax ? kRight : 0) | (y < ymin ? kTop : y > ymax ? kBottom : 0);
        if (c == ca) {
            ax = x, ay = y, ca = nc;
        } else {
            bx = x, by = y, cb = nc;
        }
    }
    // Both ends are now inside the viewport, so they fit in int.
    int sx = static_cast<int>(ax), sy = static_cast<int>(ay), ex = static_cast<int>(bx), ey = static_cast<int>(by);
    // The lock brackets the per-pixel writes. If no outer lock is held, unlock sees modified_
    // changed and rebuilds an existing mask in full.
    lock();
    int dx = std::abs(ex - sx), dy = std::abs(ey - sy);
    int stepX = sx < ex ? 1 : -1, stepY = sy < ey ? 1 : -1;
    // Bresenham steps along the longer axis and plots dx + 1 pixels. For (0,0) to (4,2) the error
    // starts at 2, and the pixels drawn are (0,0), (1,0), (2,1), (3,1) and (4,2).
    if (dx >= dy) {
        int err = dx / 2;
        for (int i = 0, x = sx, y = sy; i <= dx; ++i, x += stepX) {
            format_.store(at(x, y), colorPixel_);
            ++modified_;
            err -= dy;
            if (err < 0) y += stepY, err += dx;
        }
    } else {
        int err = dy / 2;
        for (int i = 0, x = sx, y = sy; i <= dy; ++i, y += stepY) {
            format_.store(at(x, y), colorPixel_);
            ++modified_;
            err -= dx;
            if (err < 0) x += stepX, err += dy;
        }
    }
    unlock();
    // The bounding box of the clipped line is used for the mask.
    updateMask(std::min(sx, ex), std::min(sy, ey), dx + 1, dy + 1);
}

void gxCanvas::rect(int x, int y, int w, int h, bool solid) {
    sync();
    if (!format_.valid()) return;
    x += originX_, y += originY_;
    int cx = x, cy = y, cw = w, ch = h;
    if (!clipToViewport(cx, cy, cw, ch)) return;
    if (solid) {
        fill(cx, cy, cw, ch, colorPixel_);
    } else {
        // Four edges, each clipped on its own.
        int edges[4][4] = {{x, y, w, 1}, {x, y, 1, h}, {x + w - 1, y, 1, h}, {x, y + h - 1, w, 1}};
        for (auto& e : edges) {
            if (clipToViewport(e[0], e[1], e[2], e[3])) fill(e[0], e[1], e[2], e[3], colorPixel_);
        }
    }
    ++modified_;
    // The mask is updated over the clipped whole rectangle, which covers every edge.
    updateMask(cx, cy, cw, ch);
}

void gxCanvas::oval(int x, int y, int w, int h, bool solid) {
    sync();
    if (!format_.valid()) return;
    x += originX_, y += originY_;
    int tx = x, ty = y, tw = w, th = h;
    if (w <= 0 || h <= 0 || !clipToViewport(tx, ty, tw, th)) return;
    // The centre is half a pixel right of column x + w/2 and half a pixel above row y + h/2. The
    // vertical radius is h/2, and ratio scales the vertical extent into a half-width.
    float cx = static_cast<float>(x + w / 2) + 0.5f, cy = static_cast<float>(y + h / 2) - 0.5f;
    float ry = static_cast<float>(h / 2), ratio = static_cast<float>(w) / static_cast<float>(h);
    auto span = [&](int row, int& x0, int& x1) {
        float d = static_cast<float>(row) - cy;
        float q = ry * ry - d * d;
        // A row at or beyond the radius gets one pixel, at floor(cx). For w = h = 4 at (0,0), row
        // 0 has d = -1.5 and q = 1.75, so it spans columns 1..3.
        float half = q > 0.0f ? std::sqrt(q) * ratio : 0.0f;
        x0 = static_cast<int>(std::floor(cx - half));
        x1 = static_cast<int>(std::floor(cx + half));
    };
    auto hline = [&](int row, int x0, int x1) {
        int sx = x0, sy = row, sw = x1 - x0 + 1, sh = 1;
        // Each span is clipped to the viewport separately.
        if (sw > 0 && clipToViewport(sx, sy, sw, sh)) fill(sx, sy, sw, sh, colorPixel_);
    };
    if (solid) {
        for (int row = y; row < y + h; ++row) {
            int x0, x1;
            span(row, x0, x1);
            hline(row, x0, x1);
        }
    } else {
        // From both ends towards the middle; each row draws what the row before
        // it (further from the middle) did not cover, at least its two ends.
        int mid = y + (h - 1) / 2;
        auto walk = [&](int from, int to, int step) {
            bool first = true;
            int px0 = 0, px1 = -1;
            for (int row = from; step > 0 ? row <= to : row >= to; row += step) {
                int x0, x1;
                span(row, x0, x1);
                // The first row, or a row whose span does not overlap the previous one, is drawn
                // whole.
                if (first || x1 < px0 || x0 > px1) {
                    hline(row, x0, x1);
                } else {
                    // For a previous span of 3..6 and a current span of 1..8, rows 1..2 and 7..8
                    // are drawn. An equal span draws just its two end pixels.
                    hline(row, x0, std::max(x0, px0 - 1));
                    hline(row, std::min(x1, px1 + 1), x1);
                }
                first = false;
                px0 = x0, px1 = x1;
            }
        };
        walk(y, mid, 1);
        walk(y + h - 1, mid + 1, -1);
    }
    ++modified_;
    updateMask(tx, ty, tw, th);
}

void gxCanvas::blit(int x, int y, gxCanvas* src, int sx, int sy, int w, int h, bool solid) {
    sync();
    src->sync();
    if (!format_.valid() || !src->format_.valid()) return;
    // The destination position takes the canvas origin and subtracts the source's handle.
    int dx = x + originX_ - src->handleX_, dy = y + originY_ - src->handleY_;
    // Clip the destination to the viewport, then the source to its canvas,
    // moving the other rectangle's edges by the same amounts.
    auto clip = [](int& a, int& b, int& n, int lo, int hi) {
        // Moving a up to lo moves the paired coordinate b by the same amount. For dx = -3 with a
        // left viewport edge of 0, sx grows by 3 and w shrinks by 3.
        if (a < lo) b += lo - a, n -= lo - a, a = lo;
        if (a + n > hi) n = hi - a;
    };
    // This check runs before clipping, so an empty request does no work at all.
    if (w <= 0 || h <= 0) return;
    clip(dx, sx, w, vpLeft_, vpRight_);
    clip(dy, sy, h, vpTop_, vpBottom_);
    clip(sx, dx, w, 0, src->width_);
    clip(sy, dy, h, 0, src->height_);
    if (w <= 0 || h <= 0) return;
    bool same = src->format_ == format_;
    int bpp = format_.bytesPerPixel(), sbpp = src->format_.bytesPerPixel();
    // The key is the source's mask value in the source's own pixel form, compared before any
    // conversion.
    uint32_t key = src->maskPixel_;
    // Rows are copied in the order that keeps an overlapping blit within one canvas correct.
    bool up = src == this && dy > sy;
    for (int j = 0; j < h; ++j) {
        int row = up ? h - 1 - j : j;
        uint8_t* d = at(dx, dy + row);
        const uint8_t* s = src->at(sx, sy + row);
        if (solid && same) {
            // memmove also copes with a row overlapping itself.
            std::memmove(d, s, static_cast<size_t>(w) * bpp);
            continue;
        }
        // Blits within one canvas are excluded here; the general loop below can walk a row
        // backwards.
        if (!solid && same && bpp == 4 && src != this) {
            // The common case, 32-bit pixels keyed on one value: no per-pixel format work.
            for (int i = 0; i < w; ++i) {
                uint32_t p;
                std::memcpy(&p, s + i * 4, 4);
                if (p != key) std::memcpy(d + i * 4, &p, 4);
            }
            continue;
        }
        // For the same canvas and the same rows, with the destination to the right, pixels are
        // copied right to left so each one is read before it is overwritten.
        bool back = src == this && dx > sx && row == j && dy == sy;
        for (int ii = 0; ii < w; ++ii) {
            int i = back ? w - 1 - ii : ii;
            uint32_t p = src->format_.load(s + i * sbpp);
            if (!solid && p == key) continue;
            // When the formats differ, each kept pixel is converted through ARGB.
            format_.store(d + i * bpp, same ? p : format_.toPixel(src->format_.toArgb(p)));
        }
    }
    ++modified_;
    updateMask(dx, dy, w, h);
}

// The handle, and the source's origin and viewport, are not used.
void gxCanvas::stretchBlit(int x, int y, int w, int h, gxCanvas* src) {
    sync();
    src->sync();
    if (!format_.valid() || !src->format_.valid()) return;
    if (w <= 0 || h <= 0 || src->width_ <= 0 || src->height_ <= 0) return;
    int dx = x + originX_, dy = y + originY_;
    int cx = dx, cy = dy, cw = w, ch = h;
    if (!clipToViewport(cx, cy, cw, ch)) return;
    for (int j = cy; j < cy + ch; ++j) {
        // Source coordinates come from the unclipped destination, so a clipped part still samples
        // the right pixels. With a source width of 100 and w = 50, destination column 10 reads
        // source column 20.
        int sy = static_cast<int>(static_cast<int64_t>(j - dy) * src->height_ / h);
        for (int i = cx; i < cx + cw; ++i) {
            int sx = static_cast<int>(static_cast<int64_t>(i - dx) * src->width_ / w);
            format_.write(at(i, j), src->format_.read(src->at(sx, sy)));
        }
    }
    ++modified_;
    updateMask(cx, cy, cw, ch);
}

void gxCanvas::text(int x, int y, const std::string& s) {
    sync();
    if (!format_.valid()) return;
    if (!font_ || s.empty()) return;
    int px = x + originX_, py = y + originY_;
    // Nothing is drawn when the text lies wholly above or below the viewport, or starts right of
    // it.
    if (py >= vpBottom_ || py + font_->height() <= vpTop_ || px >= vpRight_) return;
    size_t i = 0;
    // Characters wholly left of the viewport are skipped, moving the start position past them.
    while (i < s.size() && px + font_->charWidth(static_cast<unsigned char>(s[i])) <= vpLeft_) {
        px += font_->charWidth(static_cast<unsigned char>(s[i]));
        ++i;
    }
    size_t j = i;
    // Characters are counted until one would start at or past the viewport's right edge.
    for (int cx = px; j < s.size() && cx < vpRight_; ++j) cx += font_->charWidth(static_cast<unsigned char>(s[j]));
    // The origin is taken off again, so render gets the same kind of coordinates that text
    // received.
    if (j > i) font_->render(this, colorArgb_, px - originX_, py - originY_, s.substr(i, j - i));
}

bool gxCanvas::lock() {
    sync();
    // The outermost lock records the modification count that unlock compares against.
    if (lockCount_++ == 0) lockModified_ = modified_;
    return true;
}

void gxCanvas::unlock() {
    if (lockCount_ == 0) return;
    // Extra unlocks are ignored. At the outermost unlock, any change while locked rebuilds an
    // existing mask in full, because fast writes leave the mask alone.
    if (--lockCount_ == 0 && modified_ != lockModified_ && !mask_.empty()) buildMask();
}

uint32_t gxCanvas::getPixel(int x, int y) {
    sync();
    if (!format_.valid()) return 0;
    x += originX_, y += originY_;
    // A point outside the viewport reads as the mask colour.
    if (!inViewport(x, y)) return format_.toArgb(maskPixel_);
    return format_.read(at(x, y));
}

void gxCanvas::setPixel(int x, int y, uint32_t argb) {
    sync();
    if (!format_.valid()) return;
    x += originX_, y += originY_;
    if (!inViewport(x, y)) return;
    format_.write(at(x, y), argb);
    ++modified_;
    // While the canvas is locked, the mask update waits for unlock.
    if (!locked()) updateMask(x, y, 1, 1);
}

// The fast forms ignore positions outside the store instead of touching memory
// that is not the canvas's. They skip the mirror (the canvas is locked, so
// the store is current), but a picture still to come is written first even
// when a program did not lock.
uint32_t gxCanvas::getPixelFast(int x, int y) const {
    fillPending();
    if (!format_.valid()) return 0;
    // Bounds are checked against the whole canvas, not the viewport, and no origin is added.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return format_.read(at(x, y));
}

void gxCanvas::setPixelFast(int x, int y, uint32_t argb) {
    fillPending();
    if (!format_.valid()) return;
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    format_.write(at(x, y), argb);
    // The count is raised so that unlock sees the write and rebuilds the mask.
    ++modified_;
}

void gxCanvas::copyPixel(int x, int y, gxCanvas* src, int sx, int sy) {
    sync();
    src->sync();
    // The source's own origin and viewport apply to the source point.
    x += originX_, y += originY_, sx += src->originX_, sy += src->originY_;
    if (!inViewport(x, y) || !src->inViewport(sx, sy)) return;
    copyPixelFast(x, y, src, sx, sy);
    if (!locked()) updateMask(x, y, 1, 1);
}

void gxCanvas::copyPixelFast(int x, int y, gxCanvas* src, int sx, int sy) {
    fillPending();
    src->fillPending();
    if (!format_.valid()) return;
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    if (sx < 0 || sy < 0 || sx >= src->width_ || sy >= src->height_) return;
    // The copy needs only equal pixel sizes. Bytes are copied as they are, without conversion
    // between formats.
    if (src->format_.bytesPerPixel() != format_.bytesPerPixel()) return;
    std::memcpy(at(x, y), src->at(sx, sy), static_cast<size_t>(format_.bytesPerPixel()));
}

void gxCanvas::swapPixels(gxCanvas& other) {
    sync();
    other.sync();
    // Only the store pointers change places. Both canvases are synced first so neither keeps
    // pending or mirrored pixels for the other's store.
    std::swap(store_, other.store_);
    mask_.clear();
    other.mask_.clear();
}

void gxCanvas::touched(int x, int y, int w, int h) {
    ++modified_;
    updateMask(x, y, w, h);
}

// ---- collision mask ----

void gxCanvas::buildMask() {
    // The mask is allocated before updateMask runs, because updateMask does nothing on an empty
    // mask. A zero-height canvas leaves it empty.
    mask_.assign(static_cast<size_t>(maskPitch_) * static_cast<size_t>(height_), 0);
    int w = width_;
    updateMask(0, 0, w, height_);
}

// Rebuilds the bits of the rows and 32-pixel words a changed rectangle covers.
void gxCanvas::updateMask(int x, int y, int w, int h) {
    // A canvas without pixels (compressed data) has an empty mask.
    if (mask_.empty() || !format_.valid()) return;
    // The changed rectangle is clamped to the canvas, not to the viewport.
    int l = std::max(x, 0), t = std::max(y, 0);
    int r = std::min(x + w, width_), b = std::min(y + h, height_);
    if (l >= r || t >= b) return;
    // Whole 32-pixel words are rebuilt. For l = 40 and r = 70, words 1 and 2 are rebuilt, which
    // are pixels 32..95 capped at the width.
    int w0 = l / 32, w1 = (r + 31) / 32;
    // Only RGB is compared with the mask colour; alpha is ignored.
    uint32_t keyRgb = format_.toArgb(maskPixel_) & 0xffffff;
    for (int row = t; row < b; ++row) {
        uint32_t* words = mask_.data() + static_cast<size_t>(row) * maskPitch_;
        for (int wi = w0; wi < w1; ++wi) {
            uint32_t bits = 0;
            int x0 = wi * 32, x1 = std::min(x0 + 32, width_);
            for (int px = x0; px < x1; ++px) {
                // The leftmost pixel of a word is its top bit.
                if ((format_.read(at(px, row)) & 0xffffff) != keyRgb) bits |= 0x80000000u >> (px - x0);
            }
            words[wi] = bits;
        }
    }
}

bool gxCanvas::rectCollide(int x, int y, int rx, int ry, int rw, int rh, bool solid) {
    sync();
    x -= handleX_, y -= handleY_;
    int l = std::max(x, rx), t = std::max(y, ry);
    // The sums use 64 bits so that large rectangles cannot overflow.
    int r = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(x) + width_, static_cast<int64_t>(rx) + rw));
    int b = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(y) + height_, static_cast<int64_t>(ry) + rh));
    if (l >= r || t >= b) return false;
    // A solid test needs only the bounding boxes to overlap.
    if (solid) return true;
    if (mask_.empty()) buildMask();
    int c0 = l - x, c1 = r - x;  // columns of this canvas, c1 exclusive
    for (int row = t - y; row < b - y; ++row) {
        const uint32_t* words = mask_.data() + static_cast<size_t>(row) * maskPitch_;
        for (int wi = c0 / 32; wi * 32 < c1; ++wi) {
            uint32_t bits = words[wi];
            int from = std::max(c0 - wi * 32, 0), to = std::min(c1 - wi * 32, 32);
            // Shifting by 32 is avoided, so from = 0 and to = 32 get a full mask. For c0 = 40 and
            // c1 = 50, word 1 keeps bits for columns 8..17 of that word.
            uint32_t keep = (from == 0 ? 0xffffffffu : 0xffffffffu >> from) & (to == 32 ? 0xffffffffu : ~(0xffffffffu >> to));
            if (bits & keep) return true;
        }
    }
    return false;
}

bool gxCanvas::collide(int x, int y, gxCanvas* other, int ox, int oy, bool solid) {
    sync();
    other->sync();
    x -= handleX_, y -= handleY_, ox -= other->handleX_, oy -= other->handleY_;
    int l = std::max(x, ox), t = std::max(y, oy);
    int r = std::min(x + width_, ox + other->width_), b = std::min(y + height_, oy + other->height_);
    if (l >= r || t >= b) return false;
    if (solid) return true;
    if (mask_.empty()) buildMask();
    if (other->mask_.empty()) other->buildMask();
    // A is the canvas further left; B's bits are shifted right into A's words.
    gxCanvas* a = this;
    gxCanvas* bc = other;
    int ax = x, ay = y, bx = ox, by = oy;
    // After the swap, l equals bx, so B's column 0 falls on A's column l - ax.
    if (ox < x) std::swap(a, bc), std::swap(ax, bx), std::swap(ay, by);
    // The shift is B's offset within A's word, never negative since bx >= ax. With ax = 0 and bx =
    // 40, aWord is 1 and shift is 8: B's word 0 lands in A word 1 from its ninth bit, and its low
    // 8 bits carry into A word 2.
    int shift = (bx - ax) % 32;
    int width = r - l;
    for (int row = t; row < b; ++row) {
        const uint32_t* aw = a->mask_.data() + static_cast<size_t>(row - ay) * a->maskPitch_;
        const uint32_t* bw = bc->mask_.data() + static_cast<size_t>(row - by) * bc->maskPitch_;
        int aCol = l - ax;  // B's column 0 lies at A's column aCol
        int aWord = aCol / 32;
        int words = (width + shift + 31) / 32;
        uint32_t carry = 0;
        for (int k = 0; k < words; ++k) {
            // Words past B's row count as empty, so only the carry is tested there.
            uint32_t bword = k < bc->maskPitch_ ? bw[k] : 0;
            uint32_t shifted = shift ? (bword >> shift) | carry : bword;
            carry = shift ? bword << (32 - shift) : 0;
            // The last word holds only the overlap's remaining columns.
            int remaining = width + shift - k * 32;
            uint32_t limit = remaining >= 32 ? 0xffffffffu : ~(0xffffffffu >> remaining);
            // In the first word, the top shift bits belong to A columns left of B and are masked
            // off.
            if (k == 0 && shift) limit &= 0xffffffffu >> shift;
            // A words past its row are not tested.
            if (aWord + k < a->maskPitch_ && (aw[aWord + k] & shifted & limit)) return true;
        }
    }
    return false;
}

}  // namespace vantor
