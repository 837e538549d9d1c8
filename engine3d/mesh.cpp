// Mesh: geometry sharing between copies, per-surface render brushes and the
// render operation with culling in the mesh's own space.
#include "engine3d/mesh.h"

#include "engine3d/animation.h"
#include "engine3d/device_upload.h"
#include "engine3d/mesh_tree.h"
#include "gx/device3d.h"

namespace vantor {

Mesh* Mesh::create() { return new Mesh(new MeshGeometry); }

Mesh* Mesh::create(MeshGeometry* geometry) { return new Mesh(geometry); }

Mesh::Mesh(const Mesh& src) : Drawable(src), geometry_(src.geometry_) { geometry_->share(); }

Mesh::~Mesh() { geometry_->release(); }

void Mesh::prepareBrush(const Brush& renderBrush) {
    entityBrush_ = renderBrush;
    // The surface render brushes combine this brush: make render rebuild them.
    brushVersionSeen_ = -1;
}

const Brush* Mesh::surfaceRenderBrush(int index) const {
    if (index < 0 || index >= static_cast<int>(surfaceBrushes_.size())) return nullptr;
    return &surfaceBrushes_[static_cast<size_t>(index)];
}

bool Mesh::boxInView(const RenderView& view) {
    const Box& cull = geometry_->cullBox();
    const Box& box = cull.empty() ? geometry_->boundingBox() : cull;
    if (box.empty()) return false;
    Vector corners[8];
    for (int c = 0; c < 8; ++c)
        corners[c] = {c & 1 ? box.max.x : box.min.x, c & 2 ? box.max.y : box.min.y, c & 4 ? box.max.z : box.min.z};
    // World-space geometry is tested where it is; other geometry in the
    // mesh's space, with one transform of the nine frustum points instead of
    // eight box corners per plane test.
    if (worldSpaceGeometry) return view.frustum.mayContain(corners, 8);
    Frustum local = view.frustum.transformed(getRenderWorldTransform().inverse());
    return local.mayContain(corners, 8);
}

bool Mesh::prepareSkin() {
    const auto& binds = geometry_->bones;
    const AnimDriver* driver = binds.empty() ? nullptr : skinDriver(this);
    if (!driver) return false;
    const auto& objects = driver->objects();
    skinBones_.resize(binds.size());
    skinNormals_.resize(binds.size());
    for (size_t i = 0; i < binds.size(); ++i) {
        WorldObject* o = i < objects.size() ? objects[i] : nullptr;
        // A bone whose object is gone leaves its vertices where they are.
        skinBones_[i] = o ? o->getRenderWorldTransform() * binds[i] : Transform();
        skinNormals_[i] = skinBones_[i].m.cofactor();
    }
    return true;
}

void Mesh::render(const RenderView& view) {
    // A skinned mesh's box is where its vertices were bound, not where the
    // bones have taken them: it is not culled.
    const bool skinned = prepareSkin();
    if (!skinned && !boxInView(view)) return;
    const auto& surfaces = geometry_->surfaces();
    if (brushVersionSeen_ != geometry_->versions.brush || surfaceBrushes_.size() != surfaces.size()) {
        surfaceBrushes_.clear();
        surfaceBrushes_.reserve(surfaces.size());
        for (Surface* s : surfaces) surfaceBrushes_.push_back(s->brush().combined(entityBrush_));
        brushVersionSeen_ = geometry_->versions.brush;
    }
    for (size_t i = 0; i < surfaces.size(); ++i) {
        Surface& s = *surfaces[i];
        if (!uploadSurface(s, view.device)) continue;
        if (s.countTriangles() == 0) continue;
        if (skinned && s.countVertices() > 0) {
            s.deviceMesh->lock(true);
            skinVertices(s, skinBones_, skinNormals_, s.deviceMesh);
            s.deviceMesh->unlock();
        }
        // Skinned vertices are written into a device mesh the mesh's copies
        // share; each copy's draw must go before the next copy writes.
        enqueue(s.deviceMesh, 0, s.countVertices(), 0, s.countTriangles(), surfaceBrushes_[i], !skinned);
    }
}

bool Mesh::collide(const Line& line, float radius, Collision& record, const Transform& transform, int* tested) {
    return geometry_->meshTree().collide(line, radius, record, transform, tested);
}

}  // namespace vantor
