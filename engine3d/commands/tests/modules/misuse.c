/* One misuse per SCENARIO; each must end the program with its message before
   "end" is reported. Scenario 90 runs outside debug mode and must reach "end":
   the debug-only checks are skipped there. Outside debug mode log lines are
   discarded, so results are reported as runtime errors, which every mode shows. */
#include "probe3d.h"

static void expect(int ok, const char* what) {
    if (!ok) RuntimeError(str(what));
}

void __MAIN(void) {
#if SCENARIO != 1 && SCENARIO != 2 && SCENARIO != 90
    Graphics3D(64, 64, 0, 2);
#endif
    int pivot = CreatePivot(0);
    int cube = CreateCube(0);
    int surface = GetSurface(cube, 1);
    (void)pivot;
    (void)surface;
#if SCENARIO == 1 /* no 3D mode: checked in debug mode only */
#elif SCENARIO == 2 /* no 3D mode: rendering needs the world in every mode */
    RenderWorld(1);
#elif SCENARIO == 3 /* a freed entity */
    FreeEntity(pivot);
    EntityX(pivot, 0);
#elif SCENARIO == 4 /* a child freed with its parent */
    int child = CreatePivot(pivot);
    FreeEntity(pivot);
    PositionEntity(child, 1, 2, 3, 0);
#elif SCENARIO == 5 /* an entity of the previous 3D mode */
    Graphics3D(64, 64, 0, 2);
    TurnEntity(cube, 0, 1, 0, 0);
#elif SCENARIO == 6 /* ClearWorld of entities */
    ClearWorld(1, 0, 0);
    EntityY(cube, 0);
#elif SCENARIO == 7
    CreateCube(12345);
#elif SCENARIO == 8
    int t = CreateTexture(4, 4, 0, 1);
    FreeTexture(t);
    TextureWidth(t);
#elif SCENARIO == 9 /* ClearWorld of brushes */
    int b = CreateBrush(255, 255, 255);
    ClearWorld(0, 1, 0);
    logMilli("entity kept ", EntityX(cube, 0));
    BrushColor(b, 1, 2, 3);
#elif SCENARIO == 10
    EntityColor(pivot, 255, 0, 0);
#elif SCENARIO == 11
    CountSurfaces(pivot);
#elif SCENARIO == 12
    CameraZoom(cube, 2);
#elif SCENARIO == 13
    LightColor(CreateCamera(0), 255, 255, 255);
#elif SCENARIO == 14
    VertexX(surface, 24);
#elif SCENARIO == 15
    VertexCoords(surface, -1, 0, 0, 0);
#elif SCENARIO == 16
    VertexU(surface, 0, 2);
#elif SCENARIO == 17
    CreateSphere(2, 0);
    logText("sphere of 2");
    CreateSphere(1, 0);
#elif SCENARIO == 18
    CreateCylinder(101, 1, 0);
#elif SCENARIO == 19
    CreateTexture(8, 8, 0, 0);
#elif SCENARIO == 20
    GetSurface(cube, 0);
#elif SCENARIO == 21
    AddMesh(cube, cube);
#elif SCENARIO == 22
    int child = CreatePivot(pivot);
    EntityParent(pivot, child, 1);
#elif SCENARIO == 23
    EntityOrder(pivot, 1);
#elif SCENARIO == 24
    Graphics3D(64, 64, 0, 4);
#elif SCENARIO == 25 /* a surface whose mesh was freed */
    FreeEntity(cube);
    CountVertices(surface);
#elif SCENARIO == 26
    TriangleVertex(surface, 12, 0);
#elif SCENARIO == 27 /* a surface made up by the program */
    AddVertex(surface + 64, 0, 0, 0, 0, 0, 1);
#elif SCENARIO == 28 /* a brush 0 where one is required */
    PaintMesh(cube, 0);
#elif SCENARIO == 29
    EntityTexture(cube, cube, 0, 0);
#elif SCENARIO == 30 /* EndGraphics ends the 3D mode */
    EndGraphics();
    EntityX(cube, 0);
#elif SCENARIO == 90 /* outside debug mode: what only debugging checks */
    int child = CreatePivot(pivot);
    EntityParent(pivot, child, 1);
    expect(GetParent(pivot) == 0, "cycle made");
    expect(CreateTexture(8, 8, 0, 0) != 0, "no texture without frames");
    Graphics3D(64, 64, 0, 2);
    expect(VertexX(GetSurface(CreateCube(0), 1), 0) == -1.0f, "vertex getter failed");
#endif
    RuntimeError(str("end"));
}
