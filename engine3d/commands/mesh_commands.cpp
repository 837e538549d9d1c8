// Mesh commands: making meshes and primitives, editing their geometry as a
// whole, and reaching their surfaces. Segment counts are checked in every mode
// because the primitive builders size their arrays from them.
#include "core/errors.h"
#include "core/registry.h"
#include "engine3d/commands/module3d.h"
#include "engine3d/mesh.h"
#include "engine3d/surface.h"

namespace vantor {

namespace {

// Every primitive and copy ends here; the callers have already checked the world and the parent.
int makeMesh(MeshGeometry* geometry, Entity* parent) { return adoptEntity(Mesh::create(geometry), parent); }

// The sphere allows 2 to 100 segments, cylinder and cone 3 to 100: CreateSphere 1 raises,
// CreateCylinder 2 raises, and 101 raises for all three, in every mode.
void checkSegments(int segments, int lowest) {
    if (segments < lowest || segments > 100) raiseError("Illegal number of segments");
}

// The entity is checked before meshOf judges its kind; the geometry is returned by reference, so
// edits land on the mesh itself.
MeshGeometry& geometryArg(int mesh) { return meshOf(entityArg(mesh))->geometry(); }

int CreateMesh(int parent) {
    checkWorld();
    Entity* p = parentArg(parent);
    return adoptEntity(Mesh::create(), p);
}

int CreateCube(int parent) {
    checkWorld();
    Entity* p = parentArg(parent);
    return makeMesh(MeshGeometry::createCube(), p);
}

int CreateSphere(int segments, int parent) {
    checkWorld();
    Entity* p = parentArg(parent);
    // World, then parent, then segment count are checked, so a bad parent is reported ahead of a
    // bad count.
    checkSegments(segments, 2);
    return makeMesh(MeshGeometry::createSphere(segments), p);
}

int CreateCylinder(int segments, int solid, int parent) {
    checkWorld();
    Entity* p = parentArg(parent);
    checkSegments(segments, 3);
    return makeMesh(MeshGeometry::createCylinder(segments, solid != 0), p);
}

int CreateCone(int segments, int solid, int parent) {
    checkWorld();
    Entity* p = parentArg(parent);
    checkSegments(segments, 3);
    return makeMesh(MeshGeometry::createCone(segments, solid != 0), p);
}

// A copy with data of its own, unlike CopyEntity, which shares the geometry.
int CopyMesh(int mesh, int parent) {
    // The source mesh is checked before the world and the parent, so a bad source is reported
    // first.
    MeshGeometry& source = geometryArg(mesh);
    checkWorld();
    Entity* p = parentArg(parent);
    return makeMesh(source.copy(), p);
}

void ScaleMesh(int mesh, float x, float y, float z) { geometryArg(mesh).scale(x, y, z); }
void RotateMesh(int mesh, float pitch, float yaw, float roll) { geometryArg(mesh).rotate(pitch, yaw, roll); }
void PositionMesh(int mesh, float x, float y, float z) { geometryArg(mesh).position(x, y, z); }
void FitMesh(int mesh, float x, float y, float z, float width, float height, float depth, int uniform) {
    geometryArg(mesh).fit(x, y, z, width, height, depth, uniform != 0);
}
void FlipMesh(int mesh) { geometryArg(mesh).flip(); }

void PaintMesh(int mesh, int brush) {
    Entity* e = entityArg(mesh);
    // Entity, then brush, then mesh kind are checked in that order.
    Brush* b = brushArg(brush);
    meshOf(e)->geometry().paint(*b);
    keepDrawingBuffer();
}

void AddMesh(int sourceMesh, int destMesh) {
    Entity* src = entityArg(sourceMesh);
    Entity* dest = entityArg(destMesh);
    Mesh* s = meshOf(src);
    Mesh* d = meshOf(dest);
    // Both entities and both kinds are checked first; passing the same handle twice, as in AddMesh
    // m, m, then raises this error in every mode.
    if (s == d) raiseError("A mesh cannot be added to itself");
    d->geometry().add(s->geometry());
}

void UpdateNormals(int mesh) { geometryArg(mesh).updateNormals(); }

void LightMesh(int mesh, float red, float green, float blue, float range, float x, float y, float z) {
    geometryArg(mesh).light(red, green, blue, range, x, y, z);
}

float MeshWidth(int mesh) { return geometryArg(mesh).width(); }
float MeshHeight(int mesh) { return geometryArg(mesh).height(); }
float MeshDepth(int mesh) { return geometryArg(mesh).depth(); }
int CountSurfaces(int mesh) { return geometryArg(mesh).countSurfaces(); }

// The index is checked before the kind: an entity without surfaces has none
// to index, so its index is always out of range.
int GetSurface(int mesh, int index) {
    Entity* e = entityArg(mesh);
    Drawable* d = e->asDrawable();
    Mesh* m = d ? d->asMesh() : nullptr;
    // An entity that is not a mesh counts as having 0 surfaces, so the range check below rejects
    // every index for it.
    int count = m ? m->geometry().countSurfaces() : 0;
    if (index < 1 || index > count) raiseError("Surface Index out of range");
    // The index is 1-based: index 1 reads surface(0). meshOf cannot fail here, since a count above
    // 0 means the entity is a mesh.
    return surfaceHandle(meshOf(e)->geometry().surface(index - 1));
}

void MeshCullBox(int mesh, float x, float y, float z, float width, float height, float depth) {
    geometryArg(mesh).setCullBox(x, y, z, width, height, depth);
}

int FindSurface(int mesh, int brush) {
    Entity* e = entityArg(mesh);
    // Entity, then brush, then mesh kind are checked in that order.
    Brush* b = brushArg(brush);
    return surfaceHandle(meshOf(e)->geometry().findSurface(*b));
}

}  // namespace

// Primitives default to 8 segments and solid cylinders and cones; LightMesh defaults its range and
// position to 0.
void meshCommandsLink() {
    registerCommand("%CreateMesh%parent=0", &CreateMesh);
    registerCommand("%CreateCube%parent=0", &CreateCube);
    registerCommand("%CreateSphere%segments=8%parent=0", &CreateSphere);
    registerCommand("%CreateCylinder%segments=8%solid=1%parent=0", &CreateCylinder);
    registerCommand("%CreateCone%segments=8%solid=1%parent=0", &CreateCone);
    registerCommand("%CopyMesh%mesh%parent=0", &CopyMesh);
    registerCommand("ScaleMesh%mesh#x_scale#y_scale#z_scale", &ScaleMesh);
    registerCommand("RotateMesh%mesh#pitch#yaw#roll", &RotateMesh);
    registerCommand("PositionMesh%mesh#x#y#z", &PositionMesh);
    registerCommand("FitMesh%mesh#x#y#z#width#height#depth%uniform=0", &FitMesh);
    registerCommand("FlipMesh%mesh", &FlipMesh);
    registerCommand("PaintMesh%mesh%brush", &PaintMesh);
    registerCommand("AddMesh%source_mesh%dest_mesh", &AddMesh);
    registerCommand("UpdateNormals%mesh", &UpdateNormals);
    registerCommand("LightMesh%mesh#red#green#blue#range=0#x=0#y=0#z=0", &LightMesh);
    registerCommand("#MeshWidth%mesh", &MeshWidth);
    registerCommand("#MeshHeight%mesh", &MeshHeight);
    registerCommand("#MeshDepth%mesh", &MeshDepth);
    registerCommand("%CountSurfaces%mesh", &CountSurfaces);
    registerCommand("%GetSurface%mesh%surface_index", &GetSurface);
    registerCommand("MeshCullBox%mesh#x#y#z#width#height#depth", &MeshCullBox);
    registerCommand("%FindSurface%mesh%brush", &FindSurface);
}

}  // namespace vantor
