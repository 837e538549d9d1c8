// RenderBatch: runs of small opaque draws merged into one device call.
//
// A scene of many small entities costs the device one call per entity, and
// the driver's per-call work then outweighs the drawing itself. The batch
// takes each drawable's opaque queue in drawing order. A draw of a small mesh
// range whose contents hold for the frame (RenderOp::stable) that follows a
// draw with the same render state joins its run: its vertices are placed in
// world space on the CPU, into a device mesh of the batch's own, and the run
// goes to the device as one call when something else must be drawn. A run of
// one draw is drawn exactly as it was queued. The device sees the same
// triangles with the same states in the same order; only the world transform
// of a merged draw is applied before the device instead of by it.
#pragma once
#include <optional>

#include "engine3d/brush.h"
#include "engine3d/math.h"

namespace vantor {

class Drawable;
class gxDevice3D;
class gxMesh;
struct RenderOp;

class RenderBatch {
public:
    // Largest mesh range merged: bigger ones gain nothing from it.
    static constexpr int kMaxVertices = 256, kMaxTriangles = 512;
    // The batch's device mesh; a run never holds more than this.
    static constexpr int kBufferVertices = 65536, kBufferTriangles = 65536;

    explicit RenderBatch(gxDevice3D* device) : device_(device) {}
    ~RenderBatch();
    RenderBatch(const RenderBatch&) = delete;
    RenderBatch& operator=(const RenderBatch&) = delete;

    // Draws the drawable's opaque queue, holding back the run that may grow.
    void draw(Drawable& d);
    // Draws the run held back.
    void flush();

    // Off: every draw goes to the device as queued (for comparisons).
    bool merging = true;

    // Device calls that drew merged runs, and the draws merged into them,
    // since the batch was made (for tests and benchmarks).
    int mergedCalls() const { return mergedCalls_; }
    int mergedDraws() const { return mergedDraws_; }

private:
    // A queued draw with where it is placed.
    struct Held {
        gxMesh* mesh = nullptr;
        int firstVertex = 0, vertexCount = 0, firstTriangle = 0, triangleCount = 0;
        bool worldSpace = false;
        Transform transform;
    };

    bool mergeable(const RenderOp& op) const;
    // Copies the draw into the run, placed in world space.
    void append(const Held& h);
    void drawAsQueued(const Held& h, const Brush& brush);
    void setState(const Brush& brush);
    void setWorldMatrix(const Held* h);

    gxDevice3D* device_;
    gxMesh* mesh_ = nullptr;  // made at the first run; null after it failed
    bool meshFailed_ = false;

    std::optional<Brush> brush_;  // the run's render state
    Held first_;                  // the run's first draw, as queued
    int count_ = 0;               // draws in the run
    int runVertex_ = 0, runTriangle_ = 0;  // where the run starts in mesh_
    int vertices_ = 0, triangles_ = 0;     // what the run has written there
    int nextVertex_ = 0, nextTriangle_ = 0;  // where the next run may start
    bool matrixHeld_ = false;  // the device holds the drawn drawable's world matrix

    int mergedCalls_ = 0, mergedDraws_ = 0;
};

}  // namespace vantor
