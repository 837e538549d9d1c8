/* The MD2 commands. Run with a file's path on its command line, it loads that
   model, draws it alone and plays it, copies it and frees the original, and
   goes through the files the test wrote into its working folder ("ramp.md2":
   20 frames whose vertex 0 reads the frame shown; "cut.md2", "lying.md2":
   broken). Run with a misuse's name, it makes that one mistake. */
#include "probe3d.h"

static int is(const char* name) { return _kzStrCompare(CommandLine(), str(name)) == 0; }

static void misuse(void) {
    if (is("load_without_graphics")) LoadMD2(str("ramp.md2"), 0);
    Graphics3D(64, 64, 0, 2);
    int pivot = CreatePivot(0);
    int cube = CreateCube(0);
    int gone = CreatePivot(0);
    FreeEntity(gone);
    if (is("load_freed_parent")) LoadMD2(str("ramp.md2"), gone);
    if (is("animate_pivot")) AnimateMD2(pivot, 1, 1, 0, 9999, 0);
    if (is("animate_mesh")) AnimateMD2(cube, 1, 1, 0, 9999, 0);
    if (is("time_pivot")) MD2AnimTime(pivot);
    if (is("time_mesh")) MD2AnimTime(cube);
    if (is("length_freed")) MD2AnimLength(gone);
    if (is("animating_pivot")) MD2Animating(pivot);
    if (is("animating_mesh")) MD2Animating(cube);
    int md2 = LoadMD2(str("ramp.md2"), 0);
    if (is("bsp_command_on_md2")) BSPLighting(md2, 1);
    FreeEntity(md2);
    if (is("freed_md2")) MD2AnimLength(md2);
    if (is("md2_freed_twice")) FreeEntity(md2);
    RuntimeError(str("end"));
}

void __MAIN(void) {
    if (Instr(CommandLine(), str("/"), 1) == 0) misuse();
    Graphics3D(64, 64, 0, 2);
    int cam = CreateCamera(0);
    CameraRange(cam, 1, 1000);

    int holder = CreatePivot(0);
    int model = LoadMD2(CommandLine(), holder);
    logInt("loaded ", model != 0);
    logInt("parent ", GetParent(model) == holder);
    logStr("class ", EntityClass(model));
    logInt("length ", MD2AnimLength(model));
    logInt("animating ", MD2Animating(model));
    PositionEntity(model, 0, 0, 100, 0);
    RenderWorld(1);
    logInt("tris ", TrisRendered());

    /* Defaults: a loop at speed 1 over every frame. A range of ten frames
       does not change the length. */
    AnimateMD2(model, 1, 1, 0, 9999, 0);
    logInt("playing ", MD2Animating(model));
    UpdateWorld(2.5f);
    logMilli("time ", MD2AnimTime(model));
    AnimateMD2(model, 2, 0.5f, 10, 0, 0);
    UpdateWorld(1);
    logMilli("range time ", MD2AnimTime(model));
    logInt("range length ", MD2AnimLength(model));

    /* The copy shares the data and still draws once the original is gone. */
    int copy = CopyEntity(model, 0);
    logStr("copy class ", EntityClass(copy));
    logInt("copy animating ", MD2Animating(copy));
    FreeEntity(model);
    RenderWorld(1);
    logInt("copy tris ", TrisRendered());
    HideEntity(copy);

    /* A one-shot to the model's final frame; a fade that holds the time for
       its ten steps. */
    int ramp = LoadMD2(str("ramp.md2"), 0);
    logInt("ramp length ", MD2AnimLength(ramp));
    AnimateMD2(ramp, 3, 1, 0, 9999, 0);
    UpdateWorld(25);
    logMilli("one-shot time ", MD2AnimTime(ramp));
    logInt("one-shot animating ", MD2Animating(ramp));
    AnimateMD2(ramp, 1, 1, 12, 4, 10);
    for (int i = 0; i < 9; i++) UpdateWorld(3);
    logMilli("fading time ", MD2AnimTime(ramp));
    logInt("fading animating ", MD2Animating(ramp));
    UpdateWorld(3);
    logMilli("faded time ", MD2AnimTime(ramp));
    AnimateMD2(ramp, 1, 0, 6, 9, 0);
    logInt("speed 0 animating ", MD2Animating(ramp));
    logMilli("speed 0 time ", MD2AnimTime(ramp));

    /* Broken or missing files give 0. */
    logInt("cut ", LoadMD2(str("cut.md2"), 0));
    logInt("lying ", LoadMD2(str("lying.md2"), 0));
    logInt("missing ", LoadMD2(str("missing.md2"), 0));
    RuntimeError(str("end"));
}
