/* Sprites, planes, mirrors and listeners through the commands: what LoadSprite
   draws for each texture flag, picking a plane, the class names, and making a
   listener again after the first is freed (alone or with its parent). */
#include "probe3d.h"

/* The back buffer's colour at (x, y) without alpha. */
static int at(int x, int y) { return ReadPixel(x, y, BackBuffer()) & 0xFFFFFF; }

void __MAIN(void) {
    Graphics3D(64, 64, 32, 2);
    int cam = CreateCamera(0);
    CameraClsColor(cam, 100, 0, 0);

    /* An 8x8 picture: its left half black, its right half grey. */
    int img = CreateImage(8, 8, 1);
    SetBuffer(ImageBuffer(img, 0));
    ClsColor(0, 0, 0);
    Cls();
    Color(128, 128, 128);
    Rect(4, 0, 4, 8, 1);
    SetBuffer(BackBuffer());
    SaveImage(img, str("half.bmp"), 0);

    logInt("missing file ", LoadSprite(str("no such picture.bmp"), 1, 0));
    /* The sprite spans x 16 to 48 at distance 2: black at 24, grey at 40. */
    int flags[3] = {1, 2, 4};
    for (int i = 0; i < 3; i++) {
        int s = LoadSprite(str("half.bmp"), flags[i], 0);
        PositionEntity(s, 0, 0, 2, 0);
        RenderWorld(1);
        logInt("flags ", flags[i]);
        logHex("black half ", at(24, 32));
        logHex("grey half ", at(40, 32));
        FreeEntity(s);
    }

    int sprite = CreateSprite(0);
    int plane = CreatePlane(1, 0);
    int mirror = CreateMirror(0);
    logStr("class ", EntityClass(sprite));
    logStr("class ", EntityClass(plane));
    logStr("class ", EntityClass(mirror));
    logStr("copy class ", EntityClass(CopyEntity(plane, 0)));

    /* A plane is picked by a line coming down on it, not by one going up. */
    EntityPickMode(plane, 2, 1);
    PositionEntity(plane, 0, -1, 0, 0);
    logInt("picked from above ", LinePick(3, 4, 5, 0, -10, 0, 0) == plane);
    logMilli("picked y ", PickedY());
    logMilli("picked ny ", PickedNY());
    logInt("picked from below ", LinePick(3, -4, 5, 0, 10, 0, 0));
    logInt("picked with a radius ", LinePick(0, 4, 0, 0, -10, 0, 1) == plane);
    logMilli("sphere stops at y ", 4 - 10 * PickedTime());
    /* Collisions: a ball coming down stands on the plane, its radius above
       it; one coming up from below passes through. */
    EntityType(plane, 2, 0);
    Collisions(1, 2, 2, 2);
    int ball = CreatePivot(0);
    EntityType(ball, 1, 0);
    PositionEntity(ball, 2, 5, 2, 0);
    ResetEntity(ball);
    TranslateEntity(ball, 0, -10, 0, 0);
    UpdateWorld(1);
    logMilli("landed y ", EntityY(ball, 0));
    logInt("landed on the plane ", CountCollisions(ball) == 1 && CollisionEntity(ball, 1) == plane);
    PositionEntity(ball, 2, -8, 2, 0);
    ResetEntity(ball);
    TranslateEntity(ball, 0, 10, 0, 0);
    UpdateWorld(1);
    logMilli("from below y ", EntityY(ball, 0));
    FreeEntity(ball);

    /* A sprite has no polygons of its own to pick. */
    EntityPickMode(sprite, 2, 1);
    PositionEntity(sprite, 0, 0, 5, 0);
    logInt("sprite by polygons ", LinePick(0, 0, 0, 0, 0, 10, 0) == sprite);
    EntityPickMode(sprite, 1, 1);
    logInt("sprite as a sphere ", LinePick(0, 0, 0, 0, 0, 10, 0) == sprite);

    int holder = CreatePivot(0);
    int first = CreateListener(holder, 1, 1, 1);
    logStr("class ", EntityClass(first));
    FreeEntity(first);
    int second = CreateListener(0, 1, 1, 1);
    logInt("second listener ", second != 0);
    int third_holder = CreatePivot(0);
    FreeEntity(second);
    int third = CreateListener(third_holder, 1, 1, 1);
    FreeEntity(third_holder);
    logInt("listener after its parent went ", CreateListener(0, 1, 1, 1) != 0);
    logText("end");
}
