/* CameraPick against what the window shows: full-bright entities of distinct
   colours at different depths, some covering others, drawn by a turned
   camera through a viewport off the window's corner with a zoom of 1.6. For
   every second pixel of the viewport, CameraPick at the pixel's centre
   (viewport coordinates) must name the entity whose colour is drawn there,
   or nothing where the background shows. A pixel whose 3 x 3 neighbourhood
   is not all one colour lies on an edge and is skipped. Cubes are picked by
   polygons, by their box and (one sphere) by the sphere of the entity's
   radius, so each pick geometry meets the picture. */
#include "probe3d.h"

#define WIDTH 200
#define HEIGHT 150
#define VX 30
#define VY 20
#define VW 150
#define VH 110
#define KINDS 5

static int pixels[VH][VW];
static int colours[KINDS] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF};
static const char* seenLabels[KINDS] = {"seen red ", "seen green ", "seen blue ", "seen yellow ", "seen magenta "};
static int entities[KINDS];
static int seen[KINDS];

static int shape(int kind, int pickGeometry, float x, float y, float z) {
    int e = kind == 1 || kind == 3 ? CreateSphere(kind == 1 ? 32 : 12, 0) : CreateCube(0);
    PositionEntity(e, x, y, z, 0);
    EntityColor(e, (float)(colours[kind] >> 16 & 255), (float)(colours[kind] >> 8 & 255),
                (float)(colours[kind] & 255));
    EntityFX(e, 1);
    EntityPickMode(e, pickGeometry, 0);
    entities[kind] = e;
    return e;
}

/* The kind of an entity, -1 for none. */
static int kindOfEntity(int e) {
    for (int k = 0; k < KINDS; k++)
        if (entities[k] == e) return k;
    return -1;
}

static int kindOf(int colour) {
    for (int k = 0; k < KINDS; k++)
        if (colours[k] == colour) return k;
    return colour == 0 ? -1 : -2;
}

void __MAIN(void) {
    Graphics3D(WIDTH, HEIGHT, 0, 2);
    int camera = CreateCamera(0);
    CameraViewport(camera, VX, VY, VW, VH);
    CameraZoom(camera, 1.6f);
    CameraClsColor(camera, 0, 0, 0);
    PositionEntity(camera, 0, 1, -2, 0);
    TurnEntity(camera, 6, -4, 0, 0);

    /* Red: a turned cube, picked by its polygons. */
    int red = shape(0, 2, 0, 0, 8);
    TurnEntity(red, 20, 30, 0, 0);
    /* Green: a smooth sphere in front of the red cube's right side, picked
       by the sphere of radius 1 that its facets lie just inside. */
    shape(1, 1, 1.5f, 0.8f, 6);
    /* Blue: a turned cube behind the red one on the left, picked by its box. */
    int blue = shape(2, 3, -2.2f, -0.5f, 10);
    TurnEntity(blue, 0, 15, 0, 0);
    EntityBox(blue, -1, -1, -1, 2, 2, 2);
    /* Yellow: a coarse sphere, near, picked by its polygons. */
    shape(3, 2, -1.2f, 1.6f, 5);
    /* Magenta: a bar across the lower part, in front of the red cube. */
    int bar = shape(4, 2, 0.5f, -1.5f, 7);
    ScaleEntity(bar, 3, 0.3f, 0.3f, 0);
    TurnEntity(bar, 0, 0, 10, 0);

    RenderWorld(1);
    LockBuffer(BackBuffer());
    for (int y = 0; y < VH; y++)
        for (int x = 0; x < VW; x++) pixels[y][x] = ReadPixelFast(VX + x, VY + y, BackBuffer()) & 0xFFFFFF;
    UnlockBuffer(BackBuffer());

    int checked = 0, edges = 0, mismatches = 0, unknown = 0;
    for (int y = 1; y < VH - 1; y += 2)
        for (int x = 1; x < VW - 1; x += 2) {
            int c = pixels[y][x], plain = 1;
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++) plain = plain && pixels[y + dy][x + dx] == c;
            if (!plain) {
                edges++;
                continue;
            }
            int kind = kindOf(c);
            if (kind == -2) {
                if (++unknown <= 3) logHex("colour not in the scene ", c);
                continue;
            }
            int want = kind < 0 ? 0 : entities[kind];
            int got = CameraPick(camera, (float)x + 0.5f, (float)y + 0.5f);
            checked++;
            if (kind >= 0) seen[kind] = 1;
            if (got != want) {
                if (++mismatches <= 5) {
                    logInt("mismatch at x ", x);
                    logInt("mismatch at y ", y);
                    logHex("colour there ", c);
                    logInt("picked kind ", kindOfEntity(got));
                }
            }
        }
    logInt("pixels checked ", checked);
    logInt("edge pixels skipped ", edges);
    logInt("most pixels checked ", checked * 10 >= (VW / 2) * (VH / 2) * 8);
    logInt("unknown colours ", unknown);
    logInt("mismatches ", mismatches);
    for (int k = 0; k < KINDS; k++) logInt(seenLabels[k], seen[k]);
    logText("end");
}
