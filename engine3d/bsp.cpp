// BSP models: the shared model's lifetime and lighting, the per-camera walk
// through the node tree (eye cluster, visibility rows, frustum planes dropped
// once a box is wholly inside them), and the BSP entity. Reading the file is
// in bsp_loader.cpp.
#include "engine3d/bsp.h"

#include <algorithm>

#include "engine3d/mesh_tree.h"
#include "engine3d/surface.h"
#include "engine3d/texture.h"
#include "gx/device3d.h"

namespace vantor {

namespace {

constexpr int kAllPlanes = (1 << Frustum::kPlanes) - 1;

// The mask left once `box` was tested against the planes in `mask`: a plane
// with every corner in front is dropped; −1 when the box lies wholly behind one.
int testBox(const Box& box, const Frustum& frustum, int mask) {
    for (int p = 0; p < Frustum::kPlanes; ++p) {
        if (!(mask & (1 << p))) continue;
        const FrustumPlane& plane = frustum.planes[p];
        int inFront = 0;
        for (int c = 0; c < 8; ++c) {
            const Vector corner(c & 1 ? box.max.x : box.min.x, c & 2 ? box.max.y : box.min.y,
                                c & 4 ? box.max.z : box.min.z);
            if (plane.distance(corner) >= 0) ++inFront;
        }
        if (inFront == 0) return -1;
        if (inFront == 8) mask &= ~(1 << p);
    }
    return mask;
}

}  // namespace

BSPModel::~BSPModel() {
    for (Surface& s : surfaces_) {
        if (s.mesh && vantor::Surface::freeDeviceMesh) vantor::Surface::freeDeviceMesh(s.mesh);
    }
    surfaces_.clear();  // the brushes let go of their textures first
    for (Texture* t : shaderTextures_)
        if (t) t->release();
    for (Texture* t : lightmaps_)
        if (t) t->release();
}

void BSPModel::release() {
    if (--refs_ == 0) delete this;
}

Texture* BSPModel::shaderTexture(int index) const {
    return index >= 0 && index < static_cast<int>(shaderTextures_.size()) ? shaderTextures_[static_cast<size_t>(index)]
                                                                          : nullptr;
}

Texture* BSPModel::lightmap(int index) const {
    return index >= 0 && index < static_cast<int>(lightmaps_.size()) ? lightmaps_[static_cast<size_t>(index)] : nullptr;
}

int BSPModel::triangleCount() const {
    int n = 0;
    for (const Part& p : parts_) n += p.triangleCount;
    return n;
}

void BSPModel::setAmbient(float red, float green, float blue) {
    ambient_[0] = red;
    ambient_[1] = green;
    ambient_[2] = blue;
}

void BSPModel::setLighting(bool on) {
    if (on == lighting_) return;
    lighting_ = on;
    applyLighting();
}

void BSPModel::applyLighting() {
    for (Surface& s : surfaces_) {
        Texture* shader = shaderTexture(s.shader);
        Texture* light = lightmap(s.lightmap);
        Brush b;
        if (lighting_ && s.lightmap >= 0) {
            // The lightmap is added to the (ambient) lighting, then the
            // shader texture multiplies.
            b.setEffects(FxAmbient2);
            b.setTexture(0, light, 0);
            b.setTexture(1, shader, 0);
        } else {
            // Vertex colours light the shader texture.
            b.setEffects(FxAmbient2 | FxEmissive);
            b.setTexture(0, shader, 0);
        }
        s.brush = b;
    }
}

void BSPModel::fillMesh(Surface& s) {
    gxMesh* mesh = s.mesh;
    mesh->lock(true);
    std::copy(s.vertices.begin(), s.vertices.end(), mesh->vertices());
    std::copy(s.indices.begin(), s.indices.end(), mesh->indices());
    mesh->unlock();
    mesh->needsRefill = false;
}

int BSPModel::clusterAt(const Vector& point) const {
    int child = 0;
    // Every node is reached once from the root, so this ends within the node count.
    for (size_t steps = 0; child >= 0 && steps <= nodes_.size(); ++steps) {
        const Node& n = nodes_[static_cast<size_t>(child)];
        child = n.child[n.normal.dot(point) + n.d < 0 ? 1 : 0];
    }
    if (child >= 0) return -1;
    return leaves_[static_cast<size_t>(-(child + 1))].cluster;
}

bool BSPModel::clusterVisible(int from, int to) const {
    if (from < 0 || to < 0 || rowSize_ <= 0) return true;
    const size_t at = static_cast<size_t>(to) * static_cast<size_t>(rowSize_) + static_cast<size_t>(from / 8);
    if (at >= rows_.size()) return true;
    return rows_[at] & (1 << (from & 7));
}

struct BSPModel::Walk {
    Vector eye;
    Frustum frustum;
    int eyeCluster;
};

void BSPModel::walk(const Walk& w, int child, int mask) {
    if (child < 0) {
        Leaf& leaf = leaves_[static_cast<size_t>(-(child + 1))];
        if (leaf.cluster < 0) return;
        if (w.eyeCluster >= 0 && !clusterVisible(w.eyeCluster, leaf.cluster)) return;
        if (mask && testBox(leaf.box, w.frustum, mask) < 0) return;
        for (int p : leaf.parts) {
            Part& part = parts_[static_cast<size_t>(p)];
            if (part.frame == frame_) continue;
            part.frame = frame_;
            Surface& s = surfaces_[static_cast<size_t>(part.surface)];
            if (s.queued.empty()) listed_.push_back(part.surface);
            s.queued.push_back(p);
        }
        return;
    }
    const Node& node = nodes_[static_cast<size_t>(child)];
    if (mask) {
        mask = testBox(node.box, w.frustum, mask);
        if (mask < 0) return;
    }
    const int near = node.normal.dot(w.eye) + node.d < 0 ? 1 : 0;
    walk(w, node.child[near], mask);
    walk(w, node.child[1 - near], mask);
}

void BSPModel::render(Drawable& entity, const RenderView& view) {
    if (nodes_.empty()) return;
    const Transform toModel = entity.getRenderWorldTransform().inverse();
    Walk w;
    w.eye = toModel * view.cameraTransform.t;
    w.frustum = view.frustum.transformed(toModel);
    w.eyeCluster = cullByVisibility ? clusterAt(w.eye) : -1;
    // A new stamp per render; 0 is never one, so no part starts as queued.
    if (++frame_ == 0) ++frame_;
    listed_.clear();
    walk(w, 0, kAllPlanes);

    view.device->setAmbient2(ambient_);
    lastParts_ = lastTriangles_ = 0;
    // The entity's queue is drawn last queued first: surfaces go in from the
    // back of the list, so they are drawn in list order, nearest first, and
    // the depth test turns away what nearer walls hide before it is shaded.
    for (auto listed = listed_.rbegin(); listed != listed_.rend(); ++listed) {
        Surface& s = surfaces_[static_cast<size_t>(*listed)];
        if (s.mesh && s.mesh->needsRefill) fillMesh(s);
        // Parts next to each other in the mesh go as one range.
        std::sort(s.queued.begin(), s.queued.end());
        ranges_.clear();
        for (size_t i = 0; i < s.queued.size();) {
            const Part& first = parts_[static_cast<size_t>(s.queued[i])];
            int end = first.firstTriangle + first.triangleCount, vertexEnd = first.firstVertex + first.vertexCount;
            size_t j = i + 1;
            for (; j < s.queued.size(); ++j) {
                const Part& next = parts_[static_cast<size_t>(s.queued[j])];
                if (next.firstTriangle != end) break;
                end += next.triangleCount;
                vertexEnd = next.firstVertex + next.vertexCount;
            }
            lastParts_ += static_cast<int>(j - i);
            lastTriangles_ += end - first.firstTriangle;
            ranges_.push_back({vertexEnd, first.firstTriangle, end - first.firstTriangle});
            i = j;
        }
        if (s.mesh)
            for (auto r = ranges_.rbegin(); r != ranges_.rend(); ++r)
                entity.enqueue(s.mesh, 0, r->vertexEnd, r->firstTriangle, r->triangleCount, s.brush);
        s.queued.clear();
    }
}

// ---- BSP ----

BSP::~BSP() { model_->release(); }

void BSP::render(const RenderView& view) { model_->render(*this, view); }

bool BSP::collide(const Line& line, float radius, Collision& record, const Transform& transform, int* tested) {
    if (!model_->tree().collide(line, radius, record, transform, tested)) return false;
    // No surface of a mesh was hit: a farther mesh's must not stay.
    record.surface = nullptr;
    record.triangle = 0;
    return true;
}

}  // namespace vantor
