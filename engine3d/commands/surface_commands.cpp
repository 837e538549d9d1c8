// Surface commands. Surface handles, vertex indices, triangle indices and
// coordinate sets are checked in every mode, since each one indexes memory;
// the vertex getters' world check is the only debug-only one.
#include "core/errors.h"
#include "core/registry.h"
#include "engine3d/commands/module3d.h"
#include "engine3d/drawable.h"
#include "engine3d/mesh.h"
#include "engine3d/surface.h"

namespace vantor {

namespace {

// Checks that the entity is live and is a mesh. Brush 0 gives a surface with no brush. The new
// surface is registered through surfaceHandle, so it is usable at once.
int CreateSurface(int mesh, int brush) {
    Entity* e = entityArg(mesh);
    Mesh* m = meshOf(e);
    Brush* b = brushOrNull(brush);
    return surfaceHandle(m->geometry().createSurface(b));
}

// New handles sharing the record: changing them never changes the source.
int GetSurfaceBrush(int surface) { return brushHandle(Arena::get().create<Brush>(surfaceArg(surface)->brush())); }

// Like GetSurfaceBrush, this copies the model's brush into a new arena Brush with its own handle,
// so changing the copy leaves the model alone.
int GetEntityBrush(int entity) {
    Drawable* d = modelOf(entityArg(entity));
    return brushHandle(Arena::get().create<Brush>(d->brush()));
}

// Any non-zero flag clears that part; the defaults of 1 clear both.
void ClearSurface(int surface, int vertices, int triangles) {
    surfaceArg(surface)->clear(vertices != 0, triangles != 0);
}

// Uses brushArg, not brushOrNull, so brush 0 fails. Painting can release the surface's old texture
// frames, so keepDrawingBuffer runs afterwards in case one was the drawing buffer.
void PaintSurface(int surface, int brush) {
    Surface* s = surfaceArg(surface);
    s->paint(*brushArg(brush));
    keepDrawingBuffer();
}

// w is accepted and not stored.
int AddVertex(int surface, float x, float y, float z, float u, float v, float) {
    return surfaceArg(surface)->addVertex(x, y, z, u, v);
}

// Indices are not checked: a program may add triangles before their vertices.
int AddTriangle(int surface, int v0, int v1, int v2) { return surfaceArg(surface)->addTriangle(v0, v1, v2); }

// The surface is checked before the index because checkVertex reads the surface's vertex count.
Surface* vertexArg(int surface, int index) {
    Surface* s = surfaceArg(surface);
    checkVertex(s, index);
    return s;
}

void VertexCoords(int surface, int index, float x, float y, float z) {
    vertexArg(surface, index)->setCoords(index, x, y, z);
}
void VertexNormal(int surface, int index, float nx, float ny, float nz) {
    vertexArg(surface, index)->setNormal(index, nx, ny, nz);
}
void VertexColor(int surface, int index, float red, float green, float blue, float alpha) {
    vertexArg(surface, index)->setColor(index, red, green, blue, alpha);
}
// The vertex is checked before the coordinate set, so a bad index is reported first. The w value
// is ignored.
void VertexTexCoords(int surface, int index, float u, float v, float, int set) {
    Surface* s = vertexArg(surface, index);
    checkCoordSet(set);
    s->setTexCoords(index, u, v, set);
}

int CountVertices(int surface) { return surfaceArg(surface)->countVertices(); }
int CountTriangles(int surface) { return surfaceArg(surface)->countTriangles(); }

// The getters: vertex index first, then (debug only) the world.
const Vertex& vertexOf(int surface, int index) {
    Surface* s = vertexArg(surface, index);
    checkWorld();
    return s->vertex(index);
}
// Each getter reads one field straight from the reference that vertexOf returns into the surface's
// vertex storage.
float VertexX(int s, int i) { return vertexOf(s, i).x; }
float VertexY(int s, int i) { return vertexOf(s, i).y; }
float VertexZ(int s, int i) { return vertexOf(s, i).z; }
float VertexNX(int s, int i) { return vertexOf(s, i).nx; }
float VertexNY(int s, int i) { return vertexOf(s, i).ny; }
float VertexNZ(int s, int i) { return vertexOf(s, i).nz; }
// Colour is packed as ARGB bytes. For 0x80FF4020, red (bits 16 to 23) is 255, green 64 and blue
// 32. Alpha is 128/255, about 0.502, so alpha comes back in 0 to 1 while the other three come back
// in 0 to 255.
float VertexRed(int s, int i) { return static_cast<float>((vertexOf(s, i).argb >> 16) & 255); }
float VertexGreen(int s, int i) { return static_cast<float>((vertexOf(s, i).argb >> 8) & 255); }
float VertexBlue(int s, int i) { return static_cast<float>(vertexOf(s, i).argb & 255); }
float VertexAlpha(int s, int i) { return static_cast<float>(vertexOf(s, i).argb >> 24) / 255.0f; }

// Here the world is checked before the vertex and the set, unlike vertexOf. coords[set] holds u at
// 0 and v at 1.
float VertexU(int surface, int index, int set) {
    Surface* s = surfaceArg(surface);
    checkWorld();
    checkVertex(s, index);
    checkCoordSet(set);
    return s->vertex(index).coords[set][0];
}
float VertexV(int surface, int index, int set) {
    Surface* s = surfaceArg(surface);
    checkWorld();
    checkVertex(s, index);
    checkCoordSet(set);
    return s->vertex(index).coords[set][1];
}
// w is not stored: always 1.
float VertexW(int surface, int index, int set) {
    // All three checks still run, so a bad surface, index or set fails even though nothing is
    // read.
    Surface* s = surfaceArg(surface);
    checkVertex(s, index);
    checkCoordSet(set);
    checkWorld();
    return 1;
}

// The triangle index must be below the triangle count, and the corner must be 0 to 2. A bad corner
// reuses the vertex message.
int TriangleVertex(int surface, int index, int corner) {
    Surface* s = surfaceArg(surface);
    if (index < 0 || index >= s->countTriangles()) raiseError("Triangle index out of range");
    if (corner < 0 || corner > 2) raiseError("Vertex index out of range");
    return s->triangleVertex(index, corner);
}

}  // namespace

// In each spec a leading % means an int result, # a float result and none no result. Parameters
// are typed by %, # or $ (string), and "=value" gives a default, so brush=0 reaches brushOrNull as
// no brush.
void surfaceCommandsLink() {
    registerCommand("%CreateSurface%mesh%brush=0", &CreateSurface);
    registerCommand("%GetSurfaceBrush%surface", &GetSurfaceBrush);
    registerCommand("%GetEntityBrush%entity", &GetEntityBrush);
    registerCommand("ClearSurface%surface%clear_vertices=1%clear_triangles=1", &ClearSurface);
    registerCommand("PaintSurface%surface%brush", &PaintSurface);
    registerCommand("%AddVertex%surface#x#y#z#u=0#v=0#w=1", &AddVertex);
    registerCommand("%AddTriangle%surface%v0%v1%v2", &AddTriangle);
    registerCommand("VertexCoords%surface%index#x#y#z", &VertexCoords);
    registerCommand("VertexNormal%surface%index#nx#ny#nz", &VertexNormal);
    registerCommand("VertexColor%surface%index#red#green#blue#alpha=1", &VertexColor);
    registerCommand("VertexTexCoords%surface%index#u#v#w=1%coord_set=0", &VertexTexCoords);
    registerCommand("%CountVertices%surface", &CountVertices);
    registerCommand("%CountTriangles%surface", &CountTriangles);
    registerCommand("#VertexX%surface%index", &VertexX);
    registerCommand("#VertexY%surface%index", &VertexY);
    registerCommand("#VertexZ%surface%index", &VertexZ);
    registerCommand("#VertexNX%surface%index", &VertexNX);
    registerCommand("#VertexNY%surface%index", &VertexNY);
    registerCommand("#VertexNZ%surface%index", &VertexNZ);
    registerCommand("#VertexRed%surface%index", &VertexRed);
    registerCommand("#VertexGreen%surface%index", &VertexGreen);
    registerCommand("#VertexBlue%surface%index", &VertexBlue);
    registerCommand("#VertexAlpha%surface%index", &VertexAlpha);
    registerCommand("#VertexU%surface%index%coord_set=0", &VertexU);
    registerCommand("#VertexV%surface%index%coord_set=0", &VertexV);
    registerCommand("#VertexW%surface%index%coord_set=0", &VertexW);
    registerCommand("%TriangleVertex%surface%index%vertex", &TriangleVertex);
}

}  // namespace vantor
