/* The BSP commands. Run with a level file's path on its command line, it
   loads that level under a pivot, looks at its lightmapped wall from inside,
   switches the lighting and the ambient colour through a copy, picks its
   floor, and tries the files the test wrote into its working folder
   ("broken.bsp": cut short) and one that is not there. Run with a misuse's
   name, it makes that one mistake. */
#include "probe3d.h"

static int is(const char* name) { return _kzStrCompare(CommandLine(), str(name)) == 0; }

static void misuse(void) {
    if (is("load_without_graphics")) LoadBSP(str("broken.bsp"), 0, 0);
    Graphics3D(64, 64, 0, 2);
    int pivot = CreatePivot(0);
    int cube = CreateCube(0);
    int gone = CreatePivot(0);
    FreeEntity(gone);
    if (is("load_freed_parent")) LoadBSP(str("broken.bsp"), 0, gone);
    if (is("lighting_mesh")) BSPLighting(cube, 1);
    if (is("lighting_pivot")) BSPLighting(pivot, 1);
    if (is("ambient_mesh")) BSPAmbientLight(cube, 1, 2, 3);
    if (is("ambient_freed")) BSPAmbientLight(gone, 1, 2, 3);
    int bsp = LoadBSP(str("room.bsp"), 0, 0);
    if (is("md2_command_on_bsp")) MD2AnimTime(bsp);
    FreeEntity(bsp);
    if (is("freed_bsp")) BSPLighting(bsp, 0);
    if (is("bsp_freed_twice")) FreeEntity(bsp);
    RuntimeError(str("end"));
}

static int red(int argb) { return (argb >> 16) & 255; }

void __MAIN(void) {
    if (Instr(CommandLine(), str("/"), 1) == 0) misuse();
    Graphics3D(64, 64, 0, 2);
    int cam = CreateCamera(0);
    CameraRange(cam, 1, 1000);
    /* In the back half of the room, facing its wall. */
    PositionEntity(cam, 0, 64, -20, 0);
    RotateEntity(cam, 0, 180, 0, 0);

    logInt("missing ", LoadBSP(str("missing.bsp"), 0, 0));
    logInt("broken ", LoadBSP(str("broken.bsp"), 0, 0));
    int holder = CreatePivot(0);
    int level = LoadBSP(CommandLine(), 0, holder);
    logInt("loaded ", level != 0);
    logInt("parent ", GetParent(level) == holder);
    logStr("class ", EntityClass(level));
    int copy = CopyEntity(level, 0);
    logStr("copy class ", EntityClass(copy));
    HideEntity(copy);

    /* The back cluster shows the floor and the wall only. */
    RenderWorld(1);
    logInt("tris ", TrisRendered());
    int lit = ReadPixel(32, 32, 0);
    logHex("lightmapped wall ", lit & 0xFFFFFF);

    /* Lighting and ambient colour set through the copy act on the original. */
    BSPLighting(copy, 0);
    RenderWorld(1);
    logHex("vertex-coloured wall ", ReadPixel(32, 32, 0) & 0xFFFFFF);
    BSPLighting(copy, 1);
    RenderWorld(1);
    logInt("lightmaps back ", ReadPixel(32, 32, 0) == lit);
    BSPAmbientLight(copy, 255, 0, 0);
    RenderWorld(1);
    logInt("ambient red added ", red(ReadPixel(32, 32, 0)) > red(lit) + 50);

    /* Picks go through the water, which is not solid, to the floor. */
    EntityPickMode(level, 2, 1);
    logInt("picked ", LinePick(0, 100, -64, 0, -200, 0, 0) == level);
    logMilli("picked y ", PickedY());

    /* The copy keeps the model once the original is gone. */
    FreeEntity(level);
    ShowEntity(copy);
    RenderWorld(1);
    logInt("copy tris ", TrisRendered());
    RuntimeError(str("end"));
}
