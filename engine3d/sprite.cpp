// Sprite: the shared slot buffer, the tweened angle and scales, and the render
// operation that turns, places and culls the quad for one view.
#include "engine3d/sprite.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine3d/surface.h"
#include "gx/device3d.h"

namespace vantor {

namespace {

constexpr int kGrowth = 256;
// A device buffer holds at most 65536 vertices (16-bit indices), so the slots
// are spread over pages of this many; each page is one device buffer.
constexpr int kPageSlots = 16384;

struct SpriteBuffer {
    int slots = 0;               // slots made, taken or free
    int taken = 0;
    std::vector<int> freeSlots;  // popped from the back: lowest first
    struct Page {
        gxMesh* mesh = nullptr;
        int capacity = 0;  // slots the page's mesh was made for
    };
    std::vector<Page> pages;
    gxDevice3D* device = nullptr;  // the one the pages' meshes belong to

    int take() {
        if (freeSlots.empty()) {
            for (int s = slots + kGrowth - 1; s >= slots; --s) freeSlots.push_back(s);
            slots += kGrowth;
        }
        int s = freeSlots.back();
        freeSlots.pop_back();
        ++taken;
        return s;
    }

    void give(int slot) {
        freeSlots.push_back(slot);
        if (--taken > 0) return;
        // The last sprite is gone: the buffer goes with it, so a world that
        // closes leaves no device buffer behind.
        dropMeshes();
        slots = 0;
        freeSlots.clear();
    }

    void dropMeshes() {
        for (Page& p : pages)
            if (p.mesh && Surface::freeDeviceMesh) Surface::freeDeviceMesh(p.mesh);
        pages.clear();
        device = nullptr;
    }

    // The mesh of the slot's page, remade when slots were added since it was
    // made; null when the device has none to give.
    gxMesh* meshFor(int slot, gxDevice3D* dev) {
        // Meshes of another device went with it.
        if (dev != device) {
            pages.clear();
            device = dev;
        }
        size_t page = static_cast<size_t>(slot / kPageSlots);
        if (pages.size() <= page) pages.resize(page + 1);
        Page& p = pages[page];
        int want = std::min(kPageSlots, slots - static_cast<int>(page) * kPageSlots);
        if (!p.mesh || p.capacity < want) {
            if (p.mesh && Surface::freeDeviceMesh) Surface::freeDeviceMesh(p.mesh);
            p.mesh = dev->createMesh(want * 4, want * 2);
            p.capacity = p.mesh ? want : 0;
        }
        return p.mesh;
    }
};

SpriteBuffer& spriteBuffer() {
    static SpriteBuffer buffer;
    return buffer;
}

}  // namespace

int Sprite::slotCount() { return spriteBuffer().slots; }

Sprite::Sprite() : slot_(spriteBuffer().take()) { worldSpaceGeometry = true; }

Sprite::Sprite(const Sprite& src)
    : Drawable(src),
      xHandle_(src.xHandle_),
      yHandle_(src.yHandle_),
      angle_(src.angle_),
      xScale_(src.xScale_),
      yScale_(src.yScale_),
      viewMode_(src.viewMode_),
      slot_(spriteBuffer().take()) {}

Sprite::~Sprite() { spriteBuffer().give(slot_); }

void Sprite::capture() {
    Drawable::capture();
    capturedAngle_ = angle_;
    capturedXScale_ = xScale_;
    capturedYScale_ = yScale_;
    spriteCaptured_ = true;
}

bool Sprite::beginRender(float tween) {
    if (tween < 1 && spriteCaptured_) {
        renderAngle_ = capturedAngle_ + tween * (angle_ - capturedAngle_);
        renderXScale_ = capturedXScale_ + tween * (xScale_ - capturedXScale_);
        renderYScale_ = capturedYScale_ + tween * (yScale_ - capturedYScale_);
    } else {
        renderAngle_ = angle_;
        renderXScale_ = xScale_;
        renderYScale_ = yScale_;
    }
    return Drawable::beginRender(tween);
}

void Sprite::render(const RenderView& view) {
    const Transform& placed = getRenderWorldTransform();
    const Matrix& cam = view.cameraTransform.m;
    Matrix r;
    switch (viewMode_) {
        case Free: r = placed.m; break;
        case Upright: {
            Vector k = cam.k.normalized();
            Vector i = placed.m.j.cross(k).normalized();
            r = Matrix(i, k.cross(i), k);
            break;
        }
        case TurnAboutY: r = placed.m * yawMatrix(-std::atan2(cam.k.x, cam.k.z)); break;
        default: r = cam; break;
    }
    const float c = std::cos(renderAngle_), s = std::sin(renderAngle_);
    r = r * Matrix({c, s, 0}, {-s, c, 0}, {0, 0, 1});
    r.i *= renderXScale_;
    r.j *= renderYScale_;
    const float hx = xHandle_, hy = yHandle_;
    const Vector quad[4] = {{-1 - hx, 1 - hy, 0}, {1 - hx, 1 - hy, 0}, {1 - hx, -1 - hy, 0}, {-1 - hx, -1 - hy, 0}};
    for (int n = 0; n < 4; ++n) corners_[n] = r * quad[n] + placed.t;
    if (!view.frustum.mayContain(corners_, 4)) return;

    gxMesh* mesh = spriteBuffer().meshFor(slot_, view.device);
    if (!mesh) return;
    const int local = slot_ % kPageSlots;
    mesh->lock(false);
    gxVertex* v = mesh->vertices() + local * 4;
    static const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int n = 0; n < 4; ++n)
        v[n] = gxVertex{corners_[n].x, corners_[n].y, corners_[n].z, 0, 0, 0, 0xFFFFFFFF,
                        uv[n][0],      uv[n][1],      uv[n][0],      uv[n][1]};
    // A mirror pass sees the quad reflected, so its front is the other
    // winding there. The indices count from the buffer's first vertex, so
    // every sprite of a page is drawn from the same vertex arrays: a device
    // need not set its arrays up again from one sprite to the next.
    uint16_t* t = mesh->indices() + local * 6;
    static const uint16_t front[6] = {0, 1, 2, 0, 2, 3}, mirrored[6] = {0, 2, 1, 0, 3, 2};
    const uint16_t* order = view.mirrored ? mirrored : front;
    for (int n = 0; n < 6; ++n) t[n] = static_cast<uint16_t>(local * 4 + order[n]);
    mesh->wrote(local * 4, 4, local * 2, 2);
    mesh->unlock();
    enqueue(mesh, 0, local * 4 + 4, local * 2, 2, renderBrush());
}

}  // namespace vantor
