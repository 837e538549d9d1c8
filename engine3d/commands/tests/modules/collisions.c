/* Collisions through the commands: a pivot driven into a wall by UpdateWorld
   with stop and slide rules and the records read back, ResetEntity, boxes and
   MeshesIntersect. With a case name on the command line it runs that one
   misuse instead, ending with "end" reported as a runtime error if the misuse
   did not stop it. */
#include "probe3d.h"

static int is(const char* name) { return _kzStrCompare(CommandLine(), str(name)) == 0; }

static void misuse(void) {
    if (!is("no_world")) Graphics3D(64, 64, 0, 2);
    int cube = CreateCube(0);
    int pivot = CreatePivot(0);
    if (is("no_world")) {
        UpdateWorld(1);
    } else if (is("index_zero")) {
        CollisionX(pivot, 0);
    } else if (is("index_past_the_records")) {
        int wall = CreateCube(0);
        PositionEntity(wall, 3, 0, 0, 0);
        EntityType(wall, 2, 0);
        EntityType(pivot, 1, 0);
        Collisions(1, 2, 2, 1);
        PositionEntity(pivot, 10, 0, 0, 0);
        UpdateWorld(1);
        CollisionNX(pivot, 1);
        CollisionNX(pivot, 2);
    } else if (is("type_out_of_range")) {
        EntityType(pivot, 1000, 0);
    } else if (is("freed_entity")) {
        FreeEntity(pivot);
        CollisionTime(pivot, 1);
    } else if (is("freed_count")) {
        FreeEntity(pivot);
        CountCollisions(pivot);
    } else if (is("pivot_as_mesh")) {
        MeshesIntersect(cube, pivot);
    } else {
        RuntimeError(str("no such case"));
    }
    RuntimeError(str("end"));
}

void __MAIN(void) {
    if (!is("")) {
        misuse();
        return;
    }
    Graphics3D(64, 64, 0, 2);
    /* A wall whose face x = 5 looks at the mover. */
    int wall = CreateCube(0);
    ScaleEntity(wall, 1, 10, 10, 0);
    PositionEntity(wall, 6, 0, 0, 0);
    EntityType(wall, 2, 0);
    int mover = CreatePivot(0);
    EntityType(mover, 1, 0);
    logInt("type ", GetEntityType(mover));

    Collisions(1, 2, 2, 1);
    Collisions(1, 2, 2, 2); /* the first rule for the pair stays */
    PositionEntity(mover, 10, 0, 0, 0);
    UpdateWorld(1);
    logMilli("stopped x ", EntityX(mover, 1));
    logInt("count ", CountCollisions(mover));
    logMilli("contact x ", CollisionX(mover, 1));
    logMilli("contact y ", CollisionY(mover, 1));
    logMilli("contact z ", CollisionZ(mover, 1));
    logMilli("normal x ", CollisionNX(mover, 1));
    logMilli("normal y ", CollisionNY(mover, 1));
    logMilli("normal z ", CollisionNZ(mover, 1));
    logMilli("time ", CollisionTime(mover, 1));
    logInt("other is the wall ", CollisionEntity(mover, 1) == wall);
    logInt("surface of the wall ", CollisionSurface(mover, 1) == GetSurface(wall, 1));
    int tri = CollisionTriangle(mover, 1);
    logInt("triangle on the -x face ", VertexX(GetSurface(wall, 1), TriangleVertex(GetSurface(wall, 1), tri, 0)) == -1);
    logInt("collided with type 2 ", EntityCollided(mover, 2) == wall);
    logInt("collided with type 7 ", EntityCollided(mover, 7));
    /* The wall was updated before the mover, so it keeps the mover's record. */
    logInt("wall count ", CountCollisions(wall));
    logInt("wall's other is the mover ", CollisionEntity(wall, 1) == mover);
    logInt("wall's triangle ", CollisionTriangle(wall, 1) == tri);

    /* Moved and reset: nothing is swept, the wall is passed. */
    PositionEntity(mover, 20, 0, 0, 0);
    ResetEntity(mover);
    logInt("count after reset ", CountCollisions(mover));
    UpdateWorld(1);
    logMilli("reset x ", EntityX(mover, 1));

    /* A new rule after ClearCollisions: slide along the wall at 45 degrees. */
    ClearCollisions();
    Collisions(1, 2, 2, 2);
    PositionEntity(mover, 0, 0, 0, 0);
    ResetEntity(mover);
    PositionEntity(mover, 10, 0, 10, 0);
    UpdateWorld(1);
    logMilli("slid x ", EntityX(mover, 1));
    logMilli("slid z ", EntityZ(mover, 1));

    /* A box from (-2, -2, -2), 4 wide, ahead along z. Obstacles are taken
       where the last update (or the reset EntityType makes) left them, so the
       crate is placed first. */
    int crate = CreatePivot(0);
    EntityBox(crate, 2, 2, 2, -4, -4, -4);
    PositionEntity(crate, 0, 0, 30, 0);
    EntityType(crate, 3, 0);
    Collisions(1, 3, 3, 1);
    PositionEntity(mover, 0, 0, 20, 0);
    ResetEntity(mover);
    PositionEntity(mover, 0, 0, 40, 0);
    UpdateWorld(2);
    logMilli("boxed z ", EntityZ(mover, 1));
    logInt("box is the other ", CollisionEntity(mover, 1) == crate);

    /* An ellipsoid twice as tall dropped on a wide floor. */
    EntityType(crate, 0, 0);
    int floor = CreateCube(0);
    ScaleEntity(floor, 50, 1, 50, 0);
    PositionEntity(floor, 0, -1, 100, 0);
    EntityType(floor, 4, 0);
    Collisions(1, 4, 2, 1);
    EntityRadius(mover, 1, 2);
    PositionEntity(mover, 0, 5, 100, 0);
    ResetEntity(mover);
    PositionEntity(mover, 0, -5, 100, 0);
    UpdateWorld(1);
    logMilli("standing y ", EntityY(mover, 1));

    int a = CreateCube(0);
    int b = CreateCube(0);
    PositionEntity(b, 1, 0.5f, 0, 0);
    logInt("cubes intersect ", MeshesIntersect(a, b));
    PositionEntity(b, 3, 0, 0, 0);
    logInt("apart ", MeshesIntersect(a, b));
    logText("end");
}
