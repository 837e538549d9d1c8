// Render operations and the per-drawable queues that hold them between a
// drawable's render call and the flush to the device. Operations come from a
// pool that grows by blocks of 256 and is never given back, so a frame's
// queueing costs no allocation once the pool is warm.
#pragma once
#include <vector>

#include "engine3d/brush.h"
#include "engine3d/math.h"

namespace vantor {

class gxDevice3D;
class gxMesh;
struct gxMatrix;
struct gxRenderState;

struct RenderOp {
    gxMesh* mesh = nullptr;
    int firstVertex = 0, vertexCount = 0;
    int firstTriangle = 0, triangleCount = 0;
    Brush brush;  // a handle sharing the brush the operation is drawn with
    // The mesh range keeps what it holds until the frame ends: nothing else
    // writes into it during the render (a skinned or shared posed mesh does).
    bool stable = false;
};

// A transform as the device takes it (rows i, j, k, t).
gxMatrix toDeviceMatrix(const Transform& t);

// The device's render state from a brush's refreshed block. The texture
// transforms are converted into `matrices`, which must outlive the draw.
void toDeviceState(const BrushRenderState& in, gxRenderState& out, gxMatrix (&matrices)[kBrushLayers]);

class RenderQueue {
public:
    RenderQueue() = default;
    RenderQueue(const RenderQueue&) = delete;
    RenderQueue& operator=(const RenderQueue&) = delete;
    ~RenderQueue() { discard(); }

    void push(gxMesh* mesh, int firstVertex, int vertexCount, int firstTriangle, int triangleCount,
              const Brush& brush, bool stable = false);
    bool empty() const { return ops_.empty(); }
    int size() const { return static_cast<int>(ops_.size()); }
    // Draws every operation, last queued first, setting the device's render
    // state from each one's brush, and returns them to the pool.
    void flush(gxDevice3D* device);
    // Returns every operation to the pool undrawn.
    void discard();
    // Hands every operation to `f` in drawing order (last queued first), then
    // returns them to the pool.
    template <class F>
    void drain(F f) {
        for (auto it = ops_.rbegin(); it != ops_.rend(); ++it) f(**it);
        discard();
    }

    // Operations taken from the pool and not yet returned (for tests).
    static int liveOps();

private:
    std::vector<RenderOp*> ops_;
};

}  // namespace vantor
