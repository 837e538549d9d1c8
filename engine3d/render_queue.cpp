// The render operation pool and queue flushing.
#include "engine3d/render_queue.h"

#include <cstddef>
#include <memory>
#include <new>

#include "gx/device3d.h"

namespace vantor {

namespace {

// Slots per block; each time the free list runs dry, the pool adds exactly one block of this many.
constexpr int kBlockSize = 256;

// Raw storage handed out as operations; blocks are kept for the process's
// life, so an operation's memory is only ever reused, never freed.
struct alignas(RenderOp) Slot {
    std::byte bytes[sizeof(RenderOp)];
};

// `blocks` owns the storage, `free` lists the unused slots, and `live` counts operations taken
// minus those given back; the pool is shared by every RenderQueue.
struct Pool {
    std::vector<std::unique_ptr<Slot[]>> blocks;
    std::vector<Slot*> free;
    int live = 0;

    RenderOp* take() {
        if (free.empty()) {
            blocks.push_back(std::make_unique<Slot[]>(kBlockSize));
            Slot* block = blocks.back().get();
            // Slots are pushed highest first, so `free.back()` is the lowest address and a new
            // block is handed out from slot 0 upward.
            for (int i = kBlockSize - 1; i >= 0; --i) free.push_back(block + i);
        }
        Slot* s = free.back();
        free.pop_back();
        ++live;
        // Placement new builds a fresh RenderOp in the raw slot, so every operation starts from
        // the struct's default field values.
        return new (s) RenderOp;
    }
    void give(RenderOp* op) {
        // The destructor runs here, before the slot is listed as free again. `op` must have come
        // from `take` and must not already have been given back.
        op->~RenderOp();
        free.push_back(reinterpret_cast<Slot*>(op));
        --live;
    }
};

Pool& pool() {
    // A function-local static, so the pool is built on first use rather than at static
    // initialisation.
    static Pool p;
    return p;
}

}  // namespace

gxMatrix toDeviceMatrix(const Transform& t) {
    return gxMatrix{{{t.m.i.x, t.m.i.y, t.m.i.z},
                     {t.m.j.x, t.m.j.y, t.m.j.z},
                     {t.m.k.x, t.m.k.y, t.m.k.z},
                     {t.t.x, t.t.y, t.t.z}}};
}

// Only layers with a texture transform get a filled `matrices` entry and a pointer to it; the
// others get a null matrix.
void toDeviceState(const BrushRenderState& in, gxRenderState& out, gxMatrix (&matrices)[kBrushLayers]) {
    out.color[0] = in.red;
    out.color[1] = in.green;
    out.color[2] = in.blue;
    out.shininess = in.shininess;
    out.alpha = in.alpha;
    out.blend = in.blend;
    out.fx = in.effects;
    for (int i = 0; i < kBrushLayers; ++i) {
        const BrushLayer& l = in.layers[i];
        gxRenderState::Layer& o = out.layers[i];
        o.canvas = l.canvas;
        o.blend = l.blend;
        o.coords = l.coords;
        o.matrix = nullptr;
        if (l.matrix) {
            const Transform& t = *l.matrix;
            const Vector rows[4] = {t.m.i, t.m.j, t.m.k, t.t};
            for (int r = 0; r < 4; ++r) {
                matrices[i].m[r][0] = rows[r].x;
                matrices[i].m[r][1] = rows[r].y;
                matrices[i].m[r][2] = rows[r].z;
            }
            o.matrix = &matrices[i];
        }
    }
}

void RenderQueue::push(gxMesh* mesh, int firstVertex, int vertexCount, int firstTriangle, int triangleCount,
                       const Brush& brush, bool stable) {
    RenderOp* op = pool().take();
    op->mesh = mesh;
    op->firstVertex = firstVertex;
    op->vertexCount = vertexCount;
    op->firstTriangle = firstTriangle;
    op->triangleCount = triangleCount;
    op->brush = brush;
    op->stable = stable;
    ops_.push_back(op);
}

// `rs` and `matrices` are reused for every operation. Each one is valid through its `render` call,
// because `setRenderState` runs just before it. Popping from the back draws the last pushed
// operation first.
void RenderQueue::flush(gxDevice3D* device) {
    gxRenderState rs;
    gxMatrix matrices[kBrushLayers];
    while (!ops_.empty()) {
        RenderOp* op = ops_.back();
        ops_.pop_back();
        toDeviceState(op->brush.renderState(), rs, matrices);
        device->setRenderState(rs);
        device->render(op->mesh, op->firstVertex, op->vertexCount, op->firstTriangle, op->triangleCount);
        pool().give(op);
    }
}

// Runs from the destructor too, so a queue dropped without flushing still returns its operations
// to the pool.
void RenderQueue::discard() {
    for (RenderOp* op : ops_) pool().give(op);
    ops_.clear();
}

// Counts across every queue, because all of them share one pool.
int RenderQueue::liveOps() { return pool().live; }

}  // namespace vantor
