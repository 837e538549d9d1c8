// MeshGeometry: the data of a mesh entity, shared between a mesh and its
// entity copies: the surfaces (in creation order), version counters that tell
// when cached results are stale, the bounding and cull boxes, and the geometry
// algorithms (normals, flipping, transforms, merging, lighting, primitives).
#pragma once
#include <memory>
#include <vector>

#include "engine3d/brush.h"
#include "engine3d/math.h"
#include "engine3d/surface.h"

namespace vantor {

class MeshTree;

class MeshGeometry {
public:
    MeshGeometry();
    ~MeshGeometry();
    MeshGeometry(const MeshGeometry&) = delete;
    MeshGeometry& operator=(const MeshGeometry&) = delete;

    // Sharing between a mesh and its copies; the last release deletes.
    void share() { ++shares_; }
    void release();
    int shareCount() const { return shares_; }

    MeshVersions versions;

    // CreateSurface: the surface shares the brush (a default brush when null).
    Surface* createSurface(const Brush* brush = nullptr);
    int countSurfaces() const { return static_cast<int>(surfaces_.size()); }
    Surface* surface(int index) const { return surfaces_[static_cast<size_t>(index)]; }  // 0-based
    const std::vector<Surface*>& surfaces() const { return surfaces_; }
    // FindSurface: the first surface whose brush compares equal, else null.
    Surface* findSurface(const Brush& brush) const;
    // PaintMesh: every surface shares the brush.
    void paint(const Brush& brush);

    // The box around every vertex, recomputed when the geometry changed. With no
    // vertices it stays at min 10000000, max -10000000.
    const Box& boundingBox();
    float width() { return boundingBox().max.x - boundingBox().min.x; }
    float height() { return boundingBox().max.y - boundingBox().min.y; }
    float depth() { return boundingBox().max.z - boundingBox().min.z; }
    // MeshCullBox; the renderer uses the cull box when it is not empty.
    void setCullBox(float x, float y, float z, float width, float height, float depth);
    const Box& cullBox() const { return cullBox_; }

    // Smooth normals per surface from the triangles (skipped when the geometry
    // did not change since the last call).
    void updateNormals();
    // Negates every normal and reverses every triangle's winding.
    void flip();
    // position = m·position + t; normal = cofactor(m)·normal, not renormalised.
    void transform(const Matrix& m, const Vector& t);
    void scale(float x, float y, float z);
    void rotate(float pitch, float yaw, float roll);  // degrees
    void position(float x, float y, float z);
    // Scales and moves the geometry into the box from (x, y, z) of the given
    // size; uniform keeps the proportions (the smallest scale on every axis).
    void fit(float x, float y, float z, float width, float height, float depth, bool uniform);
    // AddMesh(source, this): each source surface goes into the first surface
    // with a matching brush, or a new one. Adding a geometry to itself does nothing.
    void add(const MeshGeometry& source);
    // The data side of CopyMesh: a new geometry with this one added to it.
    MeshGeometry* copy() const;
    // LightMesh: colours 0..255; range 0 adds the colour to every vertex, else a
    // point light at (x, y, z) lights each vertex by its normal.
    void light(float red, float green, float blue, float range, float x, float y, float z);

    // The built-in primitives, each with default brushes.
    static MeshGeometry* createCube();
    static MeshGeometry* createSphere(int segments);
    static MeshGeometry* createCylinder(int segments, bool solid);
    static MeshGeometry* createCone(int segments, bool solid);

    // The triangle tree that swept tests search, rebuilt on first use after the
    // geometry changed. Entity copies share the geometry and so the tree.
    const MeshTree& meshTree();

    // Geometry versions at which the cached results were computed (-1: never).
    int boundsVersion = -1;
    int collisionVersion = -1;
    int normalsVersion = -1;
    std::vector<Transform> bones;  // bind transforms of skinned meshes

private:
    int shares_ = 1;
    std::unique_ptr<MeshTree> meshTree_;
    Box bounds_;
    Box cullBox_;
    std::vector<Surface*> surfaces_;
};

}  // namespace vantor
