/* Meshes, surfaces and brushes through the commands. */
#include "probe3d.h"

void __MAIN(void) {
    Graphics3D(64, 64, 0, 2);
    int cube = CreateCube(0);
    logInt("cube surfaces ", CountSurfaces(cube));
    /* The surface handle is kept and read again after the whole-mesh transforms further down. */
    int s = GetSurface(cube, 1);
    logInt("cube vertices ", CountVertices(s));
    logInt("cube triangles ", CountTriangles(s));
    logMilli("cube width ", MeshWidth(cube));
    logMilli("vertex 0 x ", VertexX(s, 0));
    logMilli("vertex 0 nz ", VertexNZ(s, 0));
    /* The last argument picks the coordinate set: u is read from set 1 and v from set 0. The
       misuse module treats set 2 as an error. */
    logMilli("vertex 2 u ", VertexU(s, 2, 1));
    logMilli("vertex 2 v ", VertexV(s, 2, 0));
    logMilli("vertex w ", VertexW(s, 2, 0));
    /* Triangles and corners are both counted from 0 here, so this reads corner 2 of the second
       triangle. */
    logInt("triangle 1 corner 2 ", TriangleVertex(s, 1, 2));
    /* Two segments is accepted. The misuse module's sphere case logs a sphere of 2 before it fails
       on 1. */
    logInt("sphere 2 surfaces ", CountSurfaces(CreateSphere(2, 0)));
    logInt("sphere 8 vertices ", CountVertices(GetSurface(CreateSphere(8, 0), 1)));
    /* The third argument is the solid flag: 1 for the cylinder and 0 for the cone. */
    logInt("solid cylinder surfaces ", CountSurfaces(CreateCylinder(8, 1, 0)));
    logInt("open cone surfaces ", CountSurfaces(CreateCone(8, 0, 0)));

    /* Building by hand. */
    int mesh = CreateMesh(0);
    int surf = CreateSurface(mesh, 0);
    /* AddVertex takes the position and then u, v, w, and returns the new vertex's index. */
    logInt("first vertex ", AddVertex(surf, 0, 0, 0, 0, 0, 1));
    logInt("second vertex ", AddVertex(surf, 1, 0, 0, 1, 0, 1));
    AddVertex(surf, 0, 1, 0, 0, 1, 1);
    logInt("first triangle ", AddTriangle(surf, 0, 1, 2));
    /* The red of 300 and blue of -5 lie outside 0 to 255, and reading them back shows how such
       values are stored. */
    VertexColor(surf, 0, 300, 20, -5, 0.5f);
    logMilli("red 300 ", VertexRed(surf, 0));
    logMilli("green ", VertexGreen(surf, 0));
    logMilli("blue -5 ", VertexBlue(surf, 0));
    logMilli("alpha 0.5 ", VertexAlpha(surf, 0));
    VertexCoords(surf, 1, 4, 5, 6);
    logMilli("moved y ", VertexY(surf, 1));
    VertexNormal(surf, 1, 0, 0, -1);
    logMilli("normal z ", VertexNZ(surf, 1));
    /* The texture coordinates are written to set 1 only, and reading u from set 0 checks that set
       0 was left as it was. */
    VertexTexCoords(surf, 1, 0.25f, 0.75f, 1, 1);
    logMilli("set 1 u ", VertexU(surf, 1, 1));
    logMilli("set 0 u kept ", VertexU(surf, 1, 0));
    /* Vertex 1 was moved to (4, 5, 6), so the single triangle is no longer in the z = 0 plane, and
       the recomputed normal of vertex 2 tilts away from z. */
    UpdateNormals(mesh);
    logMilli("smooth normal z ", VertexNZ(surf, 2));
    /* The first flip reverses the winding. The second flip should bring corner 0 back to what it
       was. */
    FlipMesh(mesh);
    logInt("flipped corner 0 ", TriangleVertex(surf, 0, 0));
    FlipMesh(mesh);
    logInt("flipped back ", TriangleVertex(surf, 0, 0));
    /* The flags clear the triangles but keep the vertices. */
    ClearSurface(surf, 0, 1);
    logInt("triangles cleared ", CountTriangles(surf));
    logInt("vertices kept ", CountVertices(surf));

    /* Whole-mesh transforms. */
    ScaleMesh(cube, 2, 1, 1);
    logMilli("scaled width ", MeshWidth(cube));
    PositionMesh(cube, 1, 0, 0);
    logMilli("moved vertex x ", VertexX(s, 0));
    /* A 90 degree yaw carries the doubled x extent over onto z, which is why depth is read here. */
    RotateMesh(cube, 0, 90, 0);
    logMilli("rotated depth ", MeshDepth(cube));
    /* The last flag keeps the proportions, so the fitted width and height need not be exactly 2
       and 4. */
    FitMesh(cube, 0, 0, 0, 2, 4, 8, 1);
    logMilli("fitted width ", MeshWidth(cube));
    logMilli("fitted height ", MeshHeight(cube));
    MeshCullBox(cube, -1, -1, -1, 2, 2, 2);
    LightMesh(cube, 10, 20, 30, 0, 0, 0, 0);

    /* Brushes: copies on write, painting, finding surfaces. */
    int red = CreateBrush(255, 0, 0);
    int two = CreateMesh(0);
    /* Both surfaces share one brush, and each gets one vertex, so a copy that merges them would
       have a single surface with 2 vertices. */
    int s1 = CreateSurface(two, red);
    int s2 = CreateSurface(two, red);
    AddVertex(s1, 0, 0, 0, 0, 0, 1);
    AddVertex(s2, 1, 0, 0, 0, 0, 1);
    /* FindSurface returns the first surface whose brush matches. */
    logInt("found first ", FindSurface(two, red) == s1);
    int copy = CopyMesh(two, 0);
    logInt("copy merges equal brushes ", CountSurfaces(copy));
    logInt("copy vertices ", CountVertices(GetSurface(copy, 1)));
    /* The hand-built mesh's surfaces are added into the cube, which raises the cube's surface
       count. */
    AddMesh(two, cube);
    logInt("added surfaces ", CountSurfaces(cube));
    int blue = CreateBrush(0, 0, 255);
    logInt("not found ", FindSurface(two, blue));
    PaintSurface(s2, blue);
    logInt("found painted ", FindSurface(two, blue) == s2);
    PaintMesh(two, blue);
    /* Once the whole mesh is painted blue, the search again stops at the first surface, s1. */
    logInt("painted mesh ", FindSurface(two, blue) == s1);
    /* The brush returned here is recoloured green, and the search for blue shows whether s1 was
       affected. */
    int got = GetSurfaceBrush(s1);
    BrushColor(got, 0, 255, 0);
    logInt("surface unchanged ", FindSurface(two, blue) == s1);

    EntityColor(cube, 10, 20, 30);
    EntityAlpha(cube, 0.5f);
    EntityShininess(cube, 0.25f);
    EntityBlend(cube, 3);
    EntityFX(cube, 4);
    EntityAutoFade(cube, 10, 20);
    /* The entity brush is read back after the Entity* setters above, and its properties are then
       overwritten through the brush commands. */
    int eb = GetEntityBrush(cube);
    BrushAlpha(eb, 1);
    BrushShininess(eb, 1);
    BrushBlend(eb, 1);
    BrushFX(eb, 0);
    int tex = CreateTexture(8, 8, 0, 2);
    /* The texture goes into layer 2, so layer 0 stays empty, and passing texture 0 afterwards
       clears layer 2 again. */
    BrushTexture(eb, tex, 1, 2);
    logInt("brush texture ", GetBrushTexture(eb, 2) == tex);
    logInt("brush layer 0 ", GetBrushTexture(eb, 0));
    BrushTexture(eb, 0, 0, 2);
    logInt("layer cleared ", GetBrushTexture(eb, 2));
    PaintEntity(two, eb);
    EntityTexture(two, tex, 1, 0);
    EntityTexture(two, 0, 0, 0);
    int lb = LoadBrush(str("no such file.png"), 1, 1, 1);
    logInt("missing brush ", lb);
    FreeBrush(got);
    FreeBrush(0);
    /* One render draws everything with the state set above. */
    RenderWorld(1);

    /* A copy shares the mesh data: its surfaces outlive the original. */
    int original = CreateCube(0);
    /* The surface handle is taken before the original is freed, and it is then used both for
       reading and for editing. */
    int shared = GetSurface(original, 1);
    int twin = CopyEntity(original, 0);
    FreeEntity(original);
    logInt("shared surface after freeing the original ", CountVertices(shared));
    VertexCoords(shared, 0, 5, 5, 5);
    logMilli("edit seen by the copy ", VertexX(GetSurface(twin, 1), 0));
    logText("end");
}
