// Merging runs of small opaque draws (see render_batch.h).
#include "engine3d/render_batch.h"

#include <cstring>

#include "engine3d/drawable.h"
#include "engine3d/render_queue.h"
#include "gx/device3d.h"

namespace vantor {

namespace {

// Every index of the range names one of its vertices.
bool indicesWithin(gxMesh* mesh, int firstTriangle, int triangleCount, int vertexCount) {
    // Indices count from the range's first vertex; append relies on this, since it copies only the
    // range's vertices and shifts the indices by the run's offset.
    const uint16_t* i = mesh->indices() + firstTriangle * 3;
    for (int k = 0; k < triangleCount * 3; ++k)
        if (i[k] >= vertexCount) return false;
    return true;
}

}  // namespace

RenderBatch::~RenderBatch() {
    if (mesh_ && device_) device_->freeMesh(mesh_);
}

// Once creating the buffer mesh has failed, this returns false for every later draw, and each one
// is drawn as queued.
bool RenderBatch::mergeable(const RenderOp& op) const {
    return merging && op.stable && !meshFailed_ && op.vertexCount > 0 && op.vertexCount <= kMaxVertices &&
           op.triangleCount > 0 && op.triangleCount <= kMaxTriangles && op.firstVertex >= 0 &&
           op.firstTriangle >= 0 && op.firstVertex + op.vertexCount <= op.mesh->maxVertices() &&
           op.firstTriangle + op.triangleCount <= op.mesh->maxTriangles() &&
           indicesWithin(op.mesh, op.firstTriangle, op.triangleCount, op.vertexCount);
}

void RenderBatch::draw(Drawable& d) {
    // A new drawable means a new transform, so the matrix left on the device no longer applies.
    matrixHeld_ = false;
    const bool worldSpace = d.worldSpaceGeometry;
    // World-space geometry gets the identity transform: its vertices are copied unchanged and
    // drawn with no device world matrix.
    const Transform& transform = worldSpace ? Transform() : d.getRenderWorldTransform();
    d.queue(Drawable::Opaque).drain([&](const RenderOp& op) {
        Held h{op.mesh, op.firstVertex, op.vertexCount, op.firstTriangle, op.triangleCount, worldSpace, transform};
        // The held run is flushed first, which keeps the order the device sees. Consecutive
        // unmerged draws of one drawable set the world matrix only once.
        if (!mergeable(op)) {
            flush();
            if (!matrixHeld_) setWorldMatrix(&h);
            matrixHeld_ = true;
            setState(op.brush);
            device_->render(op.mesh, op.firstVertex, op.vertexCount, op.firstTriangle, op.triangleCount);
            return;
        }
        if (count_ > 0 && (!op.brush.sameAs(*brush_) || runVertex_ + vertices_ + op.vertexCount > kBufferVertices ||
                           runTriangle_ + triangles_ + op.triangleCount > kBufferTriangles))
            flush();
        // A lone draw is only held, not copied; if nothing joins it, flush draws it from its own
        // mesh.
        if (count_ == 0) {
            first_ = h;
            brush_ = op.brush;
            count_ = 1;
            return;
        }
        if (count_ == 1) {
            // The run becomes a merged one: it starts where the last ended,
            // or at the start of the buffer when it would not fit there.
            if (!mesh_) {
                mesh_ = device_->createMesh(kBufferVertices, kBufferTriangles);
                if (!mesh_) {
                    // The held draw and this one go to the device one by one, and mergeable
                    // refuses from now on.
                    meshFailed_ = true;
                    flush();
                    drawAsQueued(h, op.brush);
                    return;
                }
            }
            // A run that ends at vertex 65400 with a 200-vertex first draw and a 100-vertex second
            // draw would reach 65700, past 65536, so the new run restarts at 0.
            runVertex_ = nextVertex_, runTriangle_ = nextTriangle_;
            if (runVertex_ + first_.vertexCount + h.vertexCount > kBufferVertices ||
                runTriangle_ + first_.triangleCount + h.triangleCount > kBufferTriangles)
                runVertex_ = runTriangle_ = 0;
            mesh_->lock(false);
            // The first draw is copied only now that a second one has joined it.
            append(first_);
        }
        append(h);
        ++count_;
    });
}

void RenderBatch::append(const Held& h) {
    // A mesh left locked by its writer is done with: the device would
    // release it before drawing it too.
    if (h.mesh->locked()) h.mesh->unlock();
    const gxVertex* src = h.mesh->vertices() + h.firstVertex;
    gxVertex* dst = mesh_->vertices() + runVertex_ + vertices_;
    if (h.worldSpace) {
        std::memcpy(dst, src, static_cast<size_t>(h.vertexCount) * sizeof(gxVertex));
    } else {
        // Normals go through the cofactor, turned round when the transform
        // mirrors; the device normalizes them after the view.
        const Matrix& m = h.transform.m;
        Matrix n = m.cofactor();
        if (m.determinant() < 0) n = Matrix{-n.i, -n.j, -n.k};
        for (int v = 0; v < h.vertexCount; ++v) {
            const gxVertex& s = src[v];
            gxVertex& o = dst[v];
            const Vector p = h.transform * Vector{s.x, s.y, s.z};
            const Vector nn = n * Vector{s.nx, s.ny, s.nz};
            // The whole vertex is copied so colour and texture coordinates carry over; only
            // position and normal are replaced.
            o = s;
            o.x = p.x, o.y = p.y, o.z = p.z;
            o.nx = nn.x, o.ny = nn.y, o.nz = nn.z;
        }
    }
    const uint16_t* si = h.mesh->indices() + h.firstTriangle * 3;
    uint16_t* di = mesh_->indices() + (runTriangle_ + triangles_) * 3;
    // Indices are rebased on the run's own start, since the run is drawn from runVertex_. With 40
    // vertices already written, index 3 of this draw becomes 43.
    const int base = vertices_;
    for (int k = 0; k < h.triangleCount * 3; ++k) di[k] = static_cast<uint16_t>(si[k] + base);
    vertices_ += h.vertexCount;
    triangles_ += h.triangleCount;
}

void RenderBatch::flush() {
    if (count_ == 0) return;
    if (count_ == 1) {
        drawAsQueued(first_, *brush_);
    } else {
        mesh_->wrote(runVertex_, vertices_, runTriangle_, triangles_);
        mesh_->unlock();
        // Merged vertices are already in world space, so no world matrix is set.
        setWorldMatrix(nullptr);
        setState(*brush_);
        device_->render(mesh_, runVertex_, vertices_, runTriangle_, triangles_);
        // The next run begins after this one rather than over it, wrapping to 0 only when it would
        // not fit.
        nextVertex_ = runVertex_ + vertices_, nextTriangle_ = runTriangle_ + triangles_;
        ++mergedCalls_;
        mergedDraws_ += count_;
    }
    // After a flush, the device's world matrix may no longer be the drawable's.
    matrixHeld_ = false;
    count_ = 0;
    vertices_ = triangles_ = 0;
    brush_.reset();
}

void RenderBatch::drawAsQueued(const Held& h, const Brush& brush) {
    setWorldMatrix(&h);
    setState(brush);
    device_->render(h.mesh, h.firstVertex, h.vertexCount, h.firstTriangle, h.triangleCount);
}

// toDeviceState also fills the layer matrices, but only the render state is passed to the device
// here.
void RenderBatch::setState(const Brush& brush) {
    gxRenderState rs;
    gxMatrix matrices[kBrushLayers];
    toDeviceState(brush.renderState(), rs, matrices);
    device_->setRenderState(rs);
}

void RenderBatch::setWorldMatrix(const Held* h) {
    if (!h || h->worldSpace) {
        device_->setWorldMatrix(nullptr);
        return;
    }
    const gxMatrix m = toDeviceMatrix(h->transform);
    device_->setWorldMatrix(&m);
}

}  // namespace vantor
