/* Scenes saved with SaveBuffer and compared with stored pictures, picked by
   the name on the command line (the picture is saved as NAME.bmp):
   sprites: one textured sprite in each view mode under a tilted camera;
   plane: a checkered plane out to the horizon;
   mirror: a lit ball and cube above a mirror seen through a glassy floor. */
#include "probe3d.h"

static int is(const char* name) { return _kzStrCompare(CommandLine(), str(name)) == 0; }

/* A 16x16 texture that shows which way is up and which is left: white, a red
   band along the top, a blue one down the left side. */
static int arrowTexture(void) {
    int tex = CreateTexture(16, 16, 1, 1);
    SetBuffer(TextureBuffer(tex, 0));
    ClsColor(240, 240, 240);
    Cls();
    Color(220, 30, 30);
    Rect(0, 0, 16, 4, 1);
    Color(30, 60, 220);
    Rect(0, 4, 4, 12, 1);
    SetBuffer(BackBuffer());
    return tex;
}

static int checkerTexture(void) {
    int tex = CreateTexture(16, 16, 1, 1);
    SetBuffer(TextureBuffer(tex, 0));
    ClsColor(230, 230, 210);
    Cls();
    Color(60, 120, 60);
    Rect(0, 0, 8, 8, 1);
    Rect(8, 8, 8, 8, 1);
    SetBuffer(BackBuffer());
    return tex;
}

void __MAIN(void) {
    Graphics3D(96, 72, 32, 2);
    int cam = CreateCamera(0);
    CameraClsColor(cam, 40, 50, 70);
    const char* name = "none";
    if (is("sprites")) {
        name = "sprites.bmp";
        /* Looking down on the sprites and rolled: each mode answers
           differently. */
        PositionEntity(cam, 0, 3, -6, 0);
        RotateEntity(cam, 25, 0, 12, 0);
        int tex = arrowTexture();
        for (int mode = 1; mode <= 4; mode++) {
            int s = CreateSprite(0);
            EntityTexture(s, tex, 0, 0);
            SpriteViewMode(s, mode);
            PositionEntity(s, -3.3f + 2.2f * (mode - 1), 0, 0, 0);
            /* The entity's own turn shows in modes 2 and 4, its lean in 3. */
            RotateEntity(s, 0, 35, 20, 0);
            ScaleSprite(s, 0.9f, 0.9f);
        }
        int turned = CreateSprite(0);
        EntityTexture(turned, tex, 0, 0);
        PositionEntity(turned, 0, -2, 0, 0);
        RotateSprite(turned, 30);
        ScaleSprite(turned, 1.2f, 0.5f);
        HandleSprite(turned, 1, 1);
    } else if (is("plane")) {
        name = "plane.bmp";
        CameraClsColor(cam, 120, 170, 230);
        CameraRange(cam, 0.5f, 300);
        PositionEntity(cam, 0, 2, 0, 0);
        RotateEntity(cam, 10, 30, 0, 0);
        int tex = checkerTexture();
        ScaleTexture(tex, 4, 4);
        int plane = CreatePlane(8, 0);
        EntityTexture(plane, tex, 0, 0);
        EntityFX(plane, 1);
    } else if (is("mirror")) {
        name = "mirror.bmp";
        AmbientLight(50, 50, 60);
        int light = CreateLight(1, 0);
        RotateEntity(light, 50, 30, 0, 0);
        PositionEntity(cam, 0, 2.5f, -5, 0);
        RotateEntity(cam, 22, 0, 0, 0);
        CreateMirror(0);
        int floor = CreateCube(0);
        ScaleEntity(floor, 3, 0.01f, 3, 0);
        EntityColor(floor, 80, 120, 200);
        EntityAlpha(floor, 0.5f);
        int ball = CreateSphere(16, 0);
        PositionEntity(ball, -0.8f, 1.1f, 0, 0);
        EntityColor(ball, 220, 60, 40);
        EntityShininess(ball, 0.5f);
        int box = CreateCube(0);
        PositionEntity(box, 1.2f, 0.7f, 0.5f, 0);
        ScaleEntity(box, 0.5f, 0.5f, 0.5f, 0);
        TurnEntity(box, 0, 30, 0, 0);
        EntityColor(box, 240, 200, 60);
    }
    RenderWorld(1);
    logInt("saved ", SaveBuffer(BackBuffer(), str(name)));
    logText("end");
}
