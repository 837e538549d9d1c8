/* The scene tree through the commands: hierarchy, placement and its queries,
   copying, names and classes. */
#include "probe3d.h"

/* Everything below runs in one world, opened once with the same 64 by 64 mode and flag 2 used by
   the other modules. */
void __MAIN(void) {
    Graphics3D(64, 64, 0, 2);
    int root = CreatePivot(0);
    int child = CreatePivot(root);
    int other = CreateCube(root);
    logInt("children ", CountChildren(root));
    logInt("first child ", GetChild(root, 1) == child);
    logInt("second child ", GetChild(root, 2) == other);
    /* Children are counted from 1, so indexes 0 and 3 fall outside the root's two children, and
       the raw handles returned for them are logged. */
    logInt("child 0 ", GetChild(root, 0));
    logInt("child 3 ", GetChild(root, 3));
    logInt("parent ", GetParent(child) == root);
    logInt("root parent ", GetParent(root));

    NameEntity(child, str("Wheel"));
    logStr("name ", EntityName(child));
    logInt("found ", FindChild(root, str("Wheel")) == child);
    /* The search is run again with only the case changed, and its raw handle is logged, to show
       whether names are compared by exact case. */
    logInt("case differs ", FindChild(root, str("wheel")));
    NameEntity(root, str("Car"));
    /* The root itself is named too, to see whether FindChild also checks the entity it starts
       from. */
    logInt("found itself ", FindChild(root, str("Car")) == root);

    /* Local and global placement under a moved, turned parent. */
    PositionEntity(root, 10, 0, 0, 0);
    PositionEntity(child, 0, 0, 1, 0);
    /* With the root at x 10, a local z of 1 puts the child at world (10, 0, 1): global x reads the
       parent's offset while local z stays 1. */
    logMilli("child global x ", EntityX(child, 1));
    logMilli("child local z ", EntityZ(child, 0));
    /* A 90 degree yaw of the parent swings the child's offset of 1 from the z axis onto the x
       axis, so both of its global coordinates change while the root stays where it is. */
    TurnEntity(root, 0, 90, 0, 0);
    logMilli("turned child global x ", EntityX(child, 1));
    logMilli("turned child global z ", EntityZ(child, 1));
    logMilli("root yaw ", EntityYaw(root, 0));
    /* The last flag 1 places the child at the world origin, so its local x now holds the turned
       parent's offset seen from the child's side. */
    PositionEntity(child, 0, 0, 0, 1);
    logMilli("global set local x ", EntityX(child, 0));
    MoveEntity(root, 0, 0, 1);
    logMilli("moved forward x ", EntityX(root, 0));
    TranslateEntity(root, 0, 2, 0, 0);
    logMilli("translated y ", EntityY(root, 0));
    RotateEntity(root, 30, 40, 50, 0);
    logMilli("pitch ", EntityPitch(root, 0));
    logMilli("yaw ", EntityYaw(root, 0));
    logMilli("roll ", EntityRoll(root, 0));
    RotateEntity(root, 0, 0, 0, 0);
    ScaleEntity(root, 2, 2, 2, 0);
    /* With rotation reset, the scale of 2 is read back as element (0, 0), and row 3 holds the
       root's position. */
    logMilli("scaled i.x ", GetMatElement(root, 0, 0));
    logMilli("row 3 x ", GetMatElement(root, 3, 0));

    /* Transforms between spaces; 0 is the world. */
    TFormPoint(0, 0, 1, root, 0);
    logMilli("tformed point x ", TFormedX());
    logMilli("tformed point z ", TFormedZ());
    TFormVector(0, 0, 1, root, 0);
    logMilli("tformed vector z ", TFormedZ());
    TFormNormal(0, 0, 1, root, 0);
    logMilli("tformed normal z ", TFormedZ());
    /* The last two arguments are now swapped, mapping from the world into the root's space, the
       reverse of the calls above. */
    TFormPoint(10, 2, 1, 0, root);
    logMilli("back to local z ", TFormedZ());
    /* The scale is set back to 1 so that later placements of the root are not scaled. */
    ScaleEntity(root, 1, 1, 1, 0);

    logMilli("vector yaw ", VectorYaw(1, 0, 0));
    logMilli("vector pitch ", VectorPitch(0, 1, 0));
    int a = CreatePivot(0);
    int b = CreatePivot(0);
    PositionEntity(b, 3, 4, 0, 0);
    /* A 3, 4 offset gives a distance of 5. */
    logMilli("distance ", EntityDistance(a, b));
    PositionEntity(b, -5, 0, 0, 0);
    logMilli("delta yaw ", DeltaYaw(a, b));
    PointEntity(a, b, 0);
    logMilli("pointed yaw ", EntityYaw(a, 0));
    AlignToVector(a, 0, 0, 1, 3, 1);
    logMilli("aligned yaw ", EntityYaw(a, 0));

    /* Reparenting: global keeps the world place, a cycle is refused. */
    PositionEntity(b, 5, 0, 0, 0);
    /* At this point a has been pointed and aligned, so its rotation is not trivial and keeping b's
       global x actually tests the conversion. */
    EntityParent(b, a, 1);
    logMilli("kept global x ", EntityX(b, 1));
    EntityParent(b, 0, 1);
    logInt("unparented ", GetParent(b));

    /* Classes, and copies. */
    int camera = CreateCamera(0);
    int light = CreateLight(2, 0);
    logStr("class ", EntityClass(root));
    logStr("class ", EntityClass(other));
    logStr("class ", EntityClass(camera));
    logStr("class ", EntityClass(light));
    int cameraCopy = CopyEntity(camera, 0);
    logStr("copied camera class ", EntityClass(cameraCopy));
    EntityOrder(camera, 2);
    EntityOrder(other, -1);
    /* The root is hidden before the copy is made, so the copy is taken from a hidden hierarchy
       that includes the named child and the cube. */
    HideEntity(root);
    int copy = CopyEntity(root, 0);
    logInt("copy children ", CountChildren(copy));
    logStr("copy child name ", EntityName(GetChild(copy, 1)));
    logMilli("copy child z ", EntityZ(GetChild(copy, 1), 0));
    logStr("copy child 2 class ", EntityClass(GetChild(copy, 2)));
    /* Handle 0 is freed before the real copy, so the next lines are reached only if a zero handle
       does not stop the program. */
    FreeEntity(0);
    FreeEntity(copy);
    /* The root still has its original two children, so this shows whether freeing the copy touched
       them. */
    logInt("original children after freeing the copy ", CountChildren(root));
    logText("end");
}
