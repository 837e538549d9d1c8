// Images: lists of frame canvases of the open display. Loading, cutting and
// copying frames, drawing them (masked, solid, rectangles, tiles), handles and
// masks, matrix transforms with optional bilinear filtering, and overlap and
// collision tests. Image handles and frame indices guard memory, so they are
// checked in every mode.
#include <algorithm>
#include <cmath>
#include <vector>

#include "commands2d/graphics_module.h"
#include "core/errors.h"
#include "core/handles.h"
#include "core/registry.h"
#include "cpu/arena.h"
#include "gx/imagefile.h"

namespace vantor {

namespace {

// An image owns its frame canvases; they are released through the graphics object's freeCanvas in
// freeFrames, so they must not be freed anywhere else while the image is alive.
struct gxImage {
    std::vector<gxCanvas*> frames;
};

struct ImageState {
    HandleSet<gxImage> images{"Image does not exist"};
};

// The state is built on first use and lives until the program exits, so every command that runs
// later sees the same handle set.
ImageState& imageState() {
    static ImageState state;
    return state;
}

gxImage* imageFromHandle(int h) { return imageState().images.fromHandle(static_cast<uint32_t>(h)); }

// Frame indices are checked before the vector is indexed, so an out-of-range frame raises an error
// instead of reading past the vector. For example, with 3 frames, indices 0 to 2 pass and 3 or -1
// raise "Image frame out of range".
gxCanvas* frameOf(gxImage* img, int frame) {
    if (frame < 0 || frame >= static_cast<int>(img->frames.size())) raiseError("Image frame out of range");
    return img->frames[static_cast<size_t>(frame)];
}
gxCanvas* frameOf(int h, int frame) { return frameOf(imageFromHandle(h), frame); }

// Takes ownership of the canvases and returns the new image's handle. With autoMid, each frame's
// handle is set to half its size using integer division, so a 33x20 frame gets (16,10).
int newImage(std::vector<gxCanvas*> frames, bool autoMid) {
    gxImage* img = Arena::get().create<gxImage>();
    img->frames = std::move(frames);
    if (autoMid)
        for (gxCanvas* c : img->frames) c->setHandle(c->width() / 2, c->height() / 2);
    return static_cast<int>(imageState().images.toHandle(img));
}

// Clearing the vector after freeing leaves no pointers to released canvases behind.
void freeFrames(std::vector<gxCanvas*>& frames) {
    for (gxCanvas* c : frames) graphicsModule().graphics->freeCanvas(c);
    frames.clear();
}

// The current buffer must not be freed from under the program.
void leaveFrames(const gxImage* img) {
    GraphicsModule& m = graphicsModule();
    // If the current buffer is one of these frames, drawing is redirected to the front canvas.
    // selectBuffer also resets that canvas's origin, viewport and cursor.
    if (std::find(img->frames.begin(), img->frames.end(), m.buffer) != img->frames.end())
        selectBuffer(m.graphics->frontCanvas());
}

// Order matters here. The buffer is moved off the frames first, and the handle is dropped before
// the canvases and the record are freed.
void destroyImage(gxImage* img) {
    leaveFrames(img);
    imageState().images.remove(img);
    freeFrames(img->frames);
    Arena::get().destroy(img);
}

// A file that fails to load yields handle 0 rather than an error.
int LoadImage(const std::string& file) {
    gxCanvas* c = graphicsModule().graphics->loadCanvas(file, 0);
    return c ? newImage({c}, graphicsModule().autoMidHandle) : 0;
}

// A cell width or height of zero or less is reported as "Not enough frames in bitmap".
int LoadAnimImage(const std::string& file, int cw, int ch, int first, int count) {
    if (count <= 0) raiseError("Illegal frame count");
    if (first < 0) raiseError("Illegal first frame");
    if (cw <= 0 || ch <= 0) raiseError("Not enough frames in bitmap");
    GraphicsModule& m = graphicsModule();
    // The whole strip is loaded into system memory and only read from. It is freed on every path
    // below, including before the error is raised.
    gxCanvas* strip = m.graphics->loadCanvas(file, gxCanvas::SystemMemory);
    if (!strip) return 0;
    // Cells are counted by integer division, so partial cells at the right and bottom edges are
    // ignored. For example, a 100x64 strip with 32x32 cells gives 3 columns and 2 rows, which is 6
    // cells.
    int columns = strip->width() / cw, rows = strip->height() / ch;
    // The 64-bit arithmetic keeps a large product or sum from overflowing. If the strip is
    // narrower than one cell, columns is 0 and the test fails, which also prevents the modulo by
    // zero below.
    if (static_cast<int64_t>(columns) * rows < static_cast<int64_t>(first) + count) {
        m.graphics->freeCanvas(strip);
        raiseError("Not enough frames in bitmap");
    }
    // The first cell is located row by row. With first=4 and 3 columns, it starts at x=32 and
    // y=32.
    int x = cw * (first % columns), y = ch * (first / columns);
    std::vector<gxCanvas*> frames;
    for (int i = 0; i < count; ++i) {
        gxCanvas* c = m.graphics->createCanvas(cw, ch, 0);
        if (!c) {
            freeFrames(frames);
            m.graphics->freeCanvas(strip);
            return 0;
        }
        // A solid blit copies the cell's pixels unchanged, mask colour included.
        c->blit(0, 0, strip, x, y, cw, ch, true);
        frames.push_back(c);
        // Steps right while another whole cell fits, otherwise wraps to the next row. With a width
        // of 100 and x=32, 100 >= 96 gives x=64. Then 100 >= 128 fails, so x returns to 0 and y
        // moves down one cell.
        if (strip->width() >= x + 2 * cw) {
            x += cw;
        } else {
            x = 0, y += ch;
        }
    }
    m.graphics->freeCanvas(strip);
    return newImage(std::move(frames), m.autoMidHandle);
}

// Each copy keeps the source frame's handle and mask. autoMidHandle is not applied, because the
// handles are already copied.
int CopyImage(int h) {
    gxImage* src = imageFromHandle(h);
    std::vector<gxCanvas*> frames;
    for (gxCanvas* f : src->frames) {
        gxCanvas* c = graphicsModule().graphics->createCanvas(f->width(), f->height(), 0);
        if (!c) {
            freeFrames(frames);
            return 0;
        }
        int hx, hy;
        f->getHandle(&hx, &hy);
        // The blit places its source by the source's handle. Zeroing the handle makes the copy
        // land at (0,0) in full, and the handle is restored straight after.
        f->setHandle(0, 0);
        c->blit(0, 0, f, 0, 0, f->width(), f->height(), true);
        f->setHandle(hx, hy);
        c->setHandle(hx, hy);
        c->setMask(f->getMask());
        frames.push_back(c);
    }
    return newImage(std::move(frames), false);
}

// A count of zero or less gives an image with no frames. Any later frameOf call on it, including
// ImageWidth, then raises an error.
int CreateImage(int w, int h, int count) {
    std::vector<gxCanvas*> frames;
    for (int i = 0; i < count; ++i) {
        gxCanvas* c = graphicsModule().graphics->createCanvas(w, h, 0);
        if (!c) {
            freeFrames(frames);
            return 0;
        }
        frames.push_back(c);
    }
    return newImage(std::move(frames), graphicsModule().autoMidHandle);
}

void FreeImage(int h) { destroyImage(imageFromHandle(h)); }

// Returns 1 when saveCanvas reports success and 0 otherwise.
int SaveImage(int h, const std::string& file, int frame) { return saveCanvas(*frameOf(h, frame), file) ? 1 : 0; }

void GrabImage(int h, int x, int y, int frame) {
    gxCanvas* f = frameOf(h, frame);
    gxCanvas* buffer = graphicsModule().buffer;
    // The viewport is reset to the whole frame so the blit can fill every pixel of it.
    f->setViewport(0, 0, f->width(), f->height());
    int ox, oy, hx, hy;
    buffer->getOrigin(&ox, &oy);
    f->getHandle(&hx, &hy);
    // Copy from the buffer with the frame's own origin and handle out of the way.
    int fox, foy;
    f->getOrigin(&fox, &foy);
    f->setOrigin(0, 0);
    int bhx, bhy;
    buffer->getHandle(&bhx, &bhy);
    buffer->setHandle(0, 0);
    // The source corner is offset by the buffer's origin and reduced by the frame's handle. The
    // grab therefore covers the area that DrawImage at (x,y) would cover. For example, with handle
    // (16,16), origin (0,0) and x=100, the grab starts at buffer column 84.
    f->blit(0, 0, buffer, x + ox - hx, y + oy - hy, f->width(), f->height(), true);
    buffer->setHandle(bhx, bhy);
    f->setOrigin(fox, foy);
}

// The handle returned is the arena address of the frame canvas itself, so drawing through it
// writes into the image.
int ImageBuffer(int h, int frame) { return static_cast<int>(Arena::addr(frameOf(h, frame))); }

void draw(int h, int x, int y, int frame, bool solid) {
    gxCanvas* f = frameOf(h, frame);
    // A solid blit copies every pixel, while a non-solid blit skips those matching the frame's
    // mask. That flag is the only difference between DrawBlock and DrawImage.
    graphicsModule().buffer->blit(x, y, f, 0, 0, f->width(), f->height(), solid);
}
void DrawImage(int h, int x, int y, int frame) { draw(h, x, y, frame, false); }
void DrawBlock(int h, int x, int y, int frame) { draw(h, x, y, frame, true); }

void drawRect(int h, int x, int y, int rx, int ry, int rw, int rhh, int frame, bool solid) {
    gxCanvas* f = frameOf(h, frame);
    // The rectangle is placed as the whole frame would be: the frame's handle applies.
    graphicsModule().buffer->blit(x, y, f, rx, ry, rw, rhh, solid);
}
void DrawImageRect(int h, int x, int y, int rx, int ry, int rw, int rh, int frame) {
    drawRect(h, x, y, rx, ry, rw, rh, frame, false);
}
void DrawBlockRect(int h, int x, int y, int rx, int ry, int rw, int rh, int frame) {
    drawRect(h, x, y, rx, ry, rw, rh, frame, true);
}

// A remainder that is never negative keeps tiles aligned left of zero. For example,
// positiveMod(-5, 32) is 27, while -5 % 32 is -5.
int positiveMod(int a, int b) {
    int r = a % b;
    return r < 0 ? r + b : r;
}

void tile(int h, int x, int y, int frame, bool solid) {
    gxCanvas* f = frameOf(h, frame);
    gxCanvas* b = graphicsModule().buffer;
    int w = f->width(), hh = f->height(), hx, hy, ox, oy, vx, vy, vw, vh;
    f->getHandle(&hx, &hy);
    b->getOrigin(&ox, &oy);
    b->getViewport(&vx, &vy, &vw, &vh);
    // left and top are the viewport's top-left corner, with the handle added and the origin
    // subtracted. These are the offsets blit applies to its destination, so a tile drawn at (left,
    // top) starts at the viewport's corner.
    int left = vx + hx - ox, top = vy + hy - oy;
    // Tiles are shifted so that one of them lands where the image would be drawn at (x,y). For
    // example, with w=32, x=40 and no offsets, dx is 8.
    int dx = positiveMod(x - left, w), dy = positiveMod(y - top, hh);
    // Starting one tile before the corner covers the partial tile at the top and left edges. The
    // loop stops once the viewport's width and height are passed.
    for (int j = -hh; j < vh; j += hh)
        for (int i = -w; i < vw; i += w) b->blit(left + dx + i, top + dy + j, f, 0, 0, w, hh, solid);
}
void TileImage(int h, int x, int y, int frame) { tile(h, x, y, frame, false); }
void TileBlock(int h, int x, int y, int frame) { tile(h, x, y, frame, true); }

void MaskImage(int h, int r, int g, int b) {
    // Packs the colour as 0xRRGGBB, so (255,0,255) becomes 0xff00ff.
    uint32_t key = (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
    for (gxCanvas* c : imageFromHandle(h)->frames) c->setMask(key);
}

void HandleImage(int h, int x, int y) {
    for (gxCanvas* c : imageFromHandle(h)->frames) c->setHandle(x, y);
}

void MidHandle(int h) {
    for (gxCanvas* c : imageFromHandle(h)->frames) c->setHandle(c->width() / 2, c->height() / 2);
}

// This flag only affects images made afterwards by LoadImage, LoadAnimImage and CreateImage.
void AutoMidHandle(int enable) { graphicsModule().autoMidHandle = enable != 0; }
void TFormFilter(int enable) { graphicsModule().filter = enable != 0; }

// Width, height and handle are read from frame 0 alone.
int ImageWidth(int h) { return frameOf(h, 0)->width(); }
int ImageHeight(int h) { return frameOf(h, 0)->height(); }
int ImageXHandle(int h) {
    int x, y;
    frameOf(h, 0)->getHandle(&x, &y);
    return x;
}
int ImageYHandle(int h) {
    int x, y;
    frameOf(h, 0)->getHandle(&x, &y);
    return y;
}

}  // namespace

// Each destination pixel's centre is mapped back through the inverse matrix;
// a singular matrix has no inverse, so there is no result.
gxCanvas* transformCanvas(gxCanvas* frame, float a, float b, float c, float d) {
    // With forward mapping tx = a*x + c*y and ty = b*x + d*y, a zero or non-finite determinant has
    // no usable inverse.
    float det = a * d - b * c;
    if (det == 0.0f || !std::isfinite(det)) return nullptr;
    // These are the inverse matrix entries, used to map each output pixel back into the frame.
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    int w = frame->width(), hh = frame->height(), hx, hy;
    frame->getHandle(&hx, &hy);
    // The frame's corners are measured relative to its handle, which is the fixed point of the
    // transform.
    float xs[4] = {static_cast<float>(-hx), static_cast<float>(w - hx), static_cast<float>(w - hx), static_cast<float>(-hx)};
    float ys[4] = {static_cast<float>(-hy), static_cast<float>(-hy), static_cast<float>(hh - hy), static_cast<float>(hh - hy)};
    // The transformed corners' bounding box sets the output size. For example, scaling a 10x10
    // frame with handle (5,5) by 2 gives corners from -10 to 10, so the output is 20x20 with
    // handle (10,10).
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (int k = 0; k < 4; ++k) {
        float tx = a * xs[k] + c * ys[k], ty = b * xs[k] + d * ys[k];
        minX = std::min(minX, tx), maxX = std::max(maxX, tx), minY = std::min(minY, ty), maxY = std::max(maxY, ty);
    }
    // Single-precision sines leave a corner a hair off the integer it belongs
    // on (cos 90 degrees is not quite 0); snap those before the floors and
    // ceilings so a quarter turn keeps the exact size.
    auto snap = [](float v) {
        float r = std::round(v);
        return std::fabs(v - r) < 1e-3f ? r : v;
    };
    int left = static_cast<int>(std::floor(snap(minX))), top = static_cast<int>(std::floor(snap(minY)));
    int right = static_cast<int>(std::ceil(snap(maxX))), bottom = static_cast<int>(std::ceil(snap(maxY)));
    // The size is clamped to at least 1x1, because a tiny scale can collapse the box to nothing.
    gxCanvas* out = graphicsModule().graphics->createCanvas(std::max(right - left, 1), std::max(bottom - top, 1), 0);
    if (!out) return nullptr;
    // Placing the handle at -left,-top maps the old handle point onto the new one.
    out->setHandle(-left, -top);
    out->setMask(frame->getMask());
    int fox, foy, vx, vy, vw, vh;
    frame->getOrigin(&fox, &foy);
    frame->getViewport(&vx, &vy, &vw, &vh);
    // With the origin at zero, getPixel reads plain frame coordinates. The origin is restored once
    // the loop ends.
    frame->setOrigin(0, 0);
    out->lock();
    for (int j = 0; j < out->height(); ++j) {
        for (int i = 0; i < out->width(); ++i) {
            // Sampling at pixel centres keeps the mapping symmetric, rather than biased toward the
            // top-left.
            float px = static_cast<float>(left + i) + 0.5f, py = static_cast<float>(top + j) + 0.5f;
            float sx = ia * px + ic * py + static_cast<float>(hx), sy = ib * px + id * py + static_cast<float>(hy);
            uint32_t argb;
            if (graphicsModule().filter) {
                // Subtracting half a pixel aligns the sample with the centres of the four source
                // pixels that surround it.
                float fx0 = sx - 0.5f, fy0 = sy - 0.5f;
                float x0f = std::floor(fx0), y0f = std::floor(fy0);
                float fx = fx0 - x0f, fy = fy0 - y0f;
                int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
                uint32_t p[4] = {frame->getPixel(x0, y0), frame->getPixel(x0 + 1, y0), frame->getPixel(x0, y0 + 1),
                                 frame->getPixel(x0 + 1, y0 + 1)};
                float wgt[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
                argb = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    // Each of the 8-bit channels is blended separately. Starting at 0.5 rounds the
                    // truncating cast. For example, fx=0.25 and fy=0 give weights 0.75 and 0.25,
                    // so channels of 100 and 200 give 125.5, which truncates to 125.
                    float v = 0.5f;
                    for (int k = 0; k < 4; ++k) v += wgt[k] * static_cast<float>((p[k] >> shift) & 255);
                    // Clamping guards against float sums that slightly exceed 255.
                    argb |= static_cast<uint32_t>(std::min(v, 255.0f)) << shift;
                }
            } else {
                // Without filtering, each output pixel takes the nearest source pixel under its
                // centre.
                argb = frame->getPixel(static_cast<int>(std::floor(sx)), static_cast<int>(std::floor(sy)));
            }
            out->setPixel(i, j, argb);
        }
    }
    out->unlock();
    frame->setOrigin(fox, foy);
    return out;
}

namespace {

void TFormImage(int h, float a, float b, float c, float d) {
    gxImage* img = imageFromHandle(h);
    // The frames are about to be freed and replaced, so the buffer must first be moved off them.
    leaveFrames(img);
    for (gxCanvas*& frame : img->frames) {
        frame->setViewport(0, 0, frame->width(), frame->height());
        gxCanvas* out = transformCanvas(frame, a, b, c, d);
        // A frame whose transform fails stays as it was. The old canvas is freed only once its
        // replacement exists.
        if (!out) continue;
        graphicsModule().graphics->freeCanvas(frame);
        frame = out;
    }
}

void ScaleImage(int h, float xs, float ys) { TFormImage(h, xs, 0, 0, ys); }
// The ratio comes from frame 0's size and is applied to every frame. A 64-wide frame resized to
// 128 is scaled by 2.
void ResizeImage(int h, float w, float hh) {
    gxCanvas* f = frameOf(h, 0);
    TFormImage(h, w / static_cast<float>(f->width()), 0, 0, hh / static_cast<float>(f->height()));
}
void RotateImage(int h, float angle) {
    // Degrees are converted to radians and negated. The matrix then turns (1,0) into (0,1) at 90
    // degrees, which is a clockwise turn with y pointing down.
    float r = -angle * 0.017453292f;
    TFormImage(h, std::cos(r), -std::sin(r), std::sin(r), std::cos(r));
}

bool rectsOverlap(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2) {
    // The comparisons are strict, so rectangles that only touch do not overlap. For example, x1=0
    // and w1=10 against x2=10 returns false.
    return x2 < x1 + w1 && x1 < x2 + w2 && y2 < y1 + h1 && y1 < y2 + h2;
}

int RectsOverlap(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2) {
    return rectsOverlap(x1, y1, w1, h1, x2, y2, w2, h2) ? 1 : 0;
}

int ImagesOverlap(int i1, int x1, int y1, int i2, int x2, int y2) {
    gxCanvas* a = frameOf(i1, 0);
    gxCanvas* b = frameOf(i2, 0);
    // This call differs from ImagesCollide only in fixing frame 0 for both images and passing true
    // instead of false.
    return a->collide(x1, y1, b, x2, y2, true) ? 1 : 0;
}

int ImagesCollide(int i1, int x1, int y1, int f1, int i2, int x2, int y2, int f2) {
    gxCanvas* a = frameOf(i1, f1);
    gxCanvas* b = frameOf(i2, f2);
    return a->collide(x1, y1, b, x2, y2, false) ? 1 : 0;
}

int ImageRectOverlap(int h, int x, int y, int rx, int ry, int rw, int rh) {
    return frameOf(h, 0)->rectCollide(x, y, rx, ry, rw, rh, true) ? 1 : 0;
}

int ImageRectCollide(int h, int x, int y, int frame, int rx, int ry, int rw, int rh) {
    return frameOf(h, frame)->rectCollide(x, y, rx, ry, rw, rh, false) ? 1 : 0;
}

}  // namespace

void freeAllImages() {
    HandleSet<gxImage>& images = imageState().images;
    // The live handles are copied first, because destroyImage removes entries from the set during
    // the loop.
    std::vector<gxImage*> live(images.live().begin(), images.live().end());
    for (gxImage* img : live) {
        // Without a graphics object, only the handles and records are released and the canvases
        // are left alone.
        if (graphicsModule().graphics) {
            destroyImage(img);
        } else {
            images.remove(img);
            Arena::get().destroy(img);
        }
    }
}

void imageCommandsLink() {
    // In these specs, a leading % marks an int result. $, % and # mark string, int and float
    // parameters, and =n gives a parameter's default.
    registerCommand("%LoadImage$bmpfile", &LoadImage);
    registerCommand("%LoadAnimImage$bmpfile%cellwidth%cellheight%first%count", &LoadAnimImage);
    registerCommand("%CopyImage%image", &CopyImage);
    registerCommand("%CreateImage%width%height%frames=1", &CreateImage);
    registerCommand("FreeImage%image", &FreeImage);
    registerCommand("%SaveImage%image$bmpfile%frame=0", &SaveImage);
    registerCommand("GrabImage%image%x%y%frame=0", &GrabImage);
    registerCommand("%ImageBuffer%image%frame=0", &ImageBuffer);
    registerCommand("DrawImage%image%x%y%frame=0", &DrawImage);
    registerCommand("DrawBlock%image%x%y%frame=0", &DrawBlock);
    registerCommand("TileImage%image%x=0%y=0%frame=0", &TileImage);
    registerCommand("TileBlock%image%x=0%y=0%frame=0", &TileBlock);
    registerCommand("DrawImageRect%image%x%y%rect_x%rect_y%rect_width%rect_height%frame=0", &DrawImageRect);
    registerCommand("DrawBlockRect%image%x%y%rect_x%rect_y%rect_width%rect_height%frame=0", &DrawBlockRect);
    registerCommand("MaskImage%image%red%green%blue", &MaskImage);
    registerCommand("HandleImage%image%x%y", &HandleImage);
    registerCommand("MidHandle%image", &MidHandle);
    registerCommand("AutoMidHandle%enable", &AutoMidHandle);
    registerCommand("%ImageWidth%image", &ImageWidth);
    registerCommand("%ImageHeight%image", &ImageHeight);
    registerCommand("%ImageXHandle%image", &ImageXHandle);
    registerCommand("%ImageYHandle%image", &ImageYHandle);
    registerCommand("ScaleImage%image#xscale#yscale", &ScaleImage);
    registerCommand("ResizeImage%image#width#height", &ResizeImage);
    registerCommand("RotateImage%image#angle", &RotateImage);
    registerCommand("TFormImage%image#a#b#c#d", &TFormImage);
    registerCommand("TFormFilter%enable", &TFormFilter);
    registerCommand("%ImagesOverlap%image1%x1%y1%image2%x2%y2", &ImagesOverlap);
    registerCommand("%ImagesCollide%image1%x1%y1%frame1%image2%x2%y2%frame2", &ImagesCollide);
    registerCommand("%RectsOverlap%x1%y1%width1%height1%x2%y2%width2%height2", &RectsOverlap);
    registerCommand("%ImageRectOverlap%image%x%y%rect_x%rect_y%rect_width%rect_height", &ImageRectOverlap);
    registerCommand("%ImageRectCollide%image%x%y%frame%rect_x%rect_y%rect_width%rect_height", &ImageRectCollide);
}

}  // namespace vantor
