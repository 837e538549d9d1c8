// Mesh: the general drawable entity, drawing the surfaces of a MeshGeometry.
// Entity copies share the geometry (edits show in every copy); each mesh keeps
// its own render brush per surface, rebuilt when the surface brushes or the
// entity's render brush change.
#pragma once
#include <vector>

#include "engine3d/drawable.h"
#include "engine3d/mesh_geometry.h"

namespace vantor {

class Mesh : public Drawable {
public:
    // An empty mesh (CreateMesh).
    static Mesh* create();
    // A mesh on `geometry`, taking over the caller's share of it.
    static Mesh* create(MeshGeometry* geometry);
    ~Mesh() override;

    // A copy that shares the geometry.
    Mesh* clone() const override { return new Mesh(*this); }
    Mesh* asMesh() override { return this; }
    void prepareBrush(const Brush& renderBrush) override;
    // Queues every surface when the geometry's box may be seen in the view.
    void render(const RenderView& view) override;
    // The polygon test: the geometry's triangle tree, placed by `transform`.
    bool collide(const Line& line, float radius, Collision& record, const Transform& transform,
                 int* tested = nullptr) override;

    MeshGeometry& geometry() { return *geometry_; }
    const MeshGeometry& geometry() const { return *geometry_; }

    // The render brush of a surface (index 0-based), as last rebuilt.
    const Brush* surfaceRenderBrush(int index) const;

protected:
    explicit Mesh(MeshGeometry* geometry) : geometry_(geometry) {}
    Mesh(const Mesh& src);

private:
    // True when the box (cull box, else bounding box) may be in the view.
    bool boxInView(const RenderView& view);
    // For a mesh with bones and a driver above it: works out this draw's bone
    // and normal matrices and returns true.
    bool prepareSkin();

    MeshGeometry* geometry_;
    int brushVersionSeen_ = -1;
    Brush entityBrush_;  // the render brush last given to prepareBrush
    std::vector<Brush> surfaceBrushes_;
    std::vector<Transform> skinBones_;
    std::vector<Matrix> skinNormals_;
};

}  // namespace vantor
