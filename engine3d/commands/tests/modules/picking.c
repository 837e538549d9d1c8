/* Picking through the commands: a cube under the centre of a 64 x 64 view,
   picked with each command, and the queries of the result. A case name on the
   command line runs one misuse instead, which must stop the program. */
#include "probe3d.h"

static int is(const char* name) { return _kzStrCompare(CommandLine(), str(name)) == 0; }

static void logPicked(void) {
    logMilli("x ", PickedX());
    logMilli("y ", PickedY());
    logMilli("z ", PickedZ());
    logMilli("nx ", PickedNX());
    logMilli("ny ", PickedNY());
    logMilli("nz ", PickedNZ());
    logMilli("time ", PickedTime());
}

static void misuse(void) {
    if (is("line_pick_without_world")) {
        LinePick(0, 0, 0, 0, 0, 1, 0);
    }
    Graphics3D(64, 64, 0, 2);
    int cube = CreateCube(0);
    if (is("camera_pick_of_a_cube")) {
        CameraPick(cube, 32, 32);
    } else if (is("pick_of_a_freed_entity")) {
        FreeEntity(cube);
        EntityPick(cube, 10);
    } else if (is("visible_to_a_freed_entity")) {
        int pivot = CreatePivot(0);
        FreeEntity(pivot);
        EntityVisible(cube, pivot);
    } else if (is("pick_mode_of_a_freed_entity")) {
        FreeEntity(cube);
        EntityPickMode(cube, 2, 1);
    }
    RuntimeError(str("end"));
}

void __MAIN(void) {
    if (!is("")) misuse();
    Graphics3D(64, 64, 0, 2);
    logInt("initial entity ", PickedEntity());
    logMilli("initial time ", PickedTime());
    logInt("initial surface ", PickedSurface());
    logInt("initial triangle ", PickedTriangle());

    int camera = CreateCamera(0);
    int cube = CreateCube(0);
    PositionEntity(cube, 0, 0, 5, 0);
    logInt("not pickable ", CameraPick(camera, 32, 32));

    EntityPickMode(cube, 2, 0);
    logInt("camera pick is the cube ", CameraPick(camera, 32, 32) == cube);
    logInt("picked entity is the cube ", PickedEntity() == cube);
    logInt("picked surface is the cube's ", PickedSurface() == GetSurface(cube, 1));
    int triangle = PickedTriangle();
    logInt("triangle in range ", triangle >= 0 && triangle < CountTriangles(GetSurface(cube, 1)));
    logPicked();
    logMilli("stat 0 ", Stats3D(0));

    /* A miss clears the entity and time only. */
    logInt("miss ", LinePick(0, 0, 0, 0, 0, -10, 0));
    logInt("miss entity ", PickedEntity());
    logMilli("miss time ", PickedTime());
    logInt("triangle kept ", PickedTriangle() == triangle);
    logMilli("miss z kept ", PickedZ());

    /* A sphere of radius 1 stops a unit short of the face it touches. */
    logInt("thick line pick is the cube ", LinePick(0, 0, 0, 0, 0, 10, 1) == cube);
    logMilli("thick time ", PickedTime());
    logMilli("thick z ", PickedZ());

    /* Scaled twice over, the cube's faces move to z = 3 but its collision
       sphere keeps radius 1. */
    ScaleEntity(cube, 2, 2, 2, 0);
    EntityPick(camera, 10);
    logMilli("scaled polygon z ", PickedZ());
    EntityPickMode(cube, 1, 0);
    logInt("sphere pick is the cube ", EntityPick(camera, 10) == cube);
    logMilli("sphere z ", PickedZ());
    logInt("sphere surface ", PickedSurface());

    int target = CreatePivot(0);
    PositionEntity(target, 0, 0, 10, 0);
    logInt("visible past a wall ", EntityVisible(camera, target));
    EntityPickMode(cube, 2, 1);
    logInt("visible past an obscurer ", EntityVisible(camera, target));
    logInt("visibility keeps the pick ", PickedEntity() == cube);
    HideEntity(cube);
    logInt("visible past a hidden obscurer ", EntityVisible(camera, target));
    logInt("hidden cube pick ", CameraPick(camera, 32, 32));
    RuntimeError(str("end"));
}
