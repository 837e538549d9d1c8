/* A small lit scene saved with SaveBuffer, compared with a stored picture:
   a smooth sphere under a directional light with specular shine, a cube with
   a texture drawn by the 2D commands, a half-transparent cone in front, a
   second camera's viewport with fog, and text drawn over the render. */
#include "probe.h"

void __MAIN(void) {
    Graphics3D(96, 72, 32, 2);
    AmbientLight(40, 40, 60);
    int light = CreateLight(1, 0);
    RotateEntity(light, 40, 30, 0, 0);
    LightColor(light, 255, 240, 220);

    int cam = CreateCamera(0);
    CameraClsColor(cam, 30, 30, 80);
    PositionEntity(cam, 0, 0, -6, 0);

    int ball = CreateSphere(16, 0);
    PositionEntity(ball, -1.4f, 0.3f, 0, 0);
    EntityColor(ball, 220, 60, 40);
    EntityShininess(ball, 0.6f);

    int tex = CreateTexture(16, 16, 1, 1);
    SetBuffer(TextureBuffer(tex, 0));
    ClsColor(250, 250, 250);
    Cls();
    Color(30, 90, 200);
    Rect(0, 0, 8, 8, 1);
    Rect(8, 8, 8, 8, 1);
    SetBuffer(BackBuffer());
    int box = CreateCube(0);
    PositionEntity(box, 1.5f, 0, 1, 0);
    TurnEntity(box, 20, 35, 0, 0);
    EntityTexture(box, tex, 0, 0);

    int cone = CreateCone(12, 1, 0);
    PositionEntity(cone, 0, -0.8f, -2, 0);
    ScaleEntity(cone, 0.6f, 0.6f, 0.6f, 0);
    EntityColor(cone, 60, 220, 90);
    EntityAlpha(cone, 0.5f);

    /* A small second view in the corner: fogged, drawn first (higher order). */
    int cam2 = CreateCamera(0);
    CameraViewport(cam2, 64, 0, 32, 24);
    CameraClsColor(cam2, 0, 0, 0);
    CameraFogMode(cam2, 1);
    CameraFogRange(cam2, 2, 9);
    CameraFogColor(cam2, 200, 200, 200);
    PositionEntity(cam2, 0, 0, -7, 0);
    EntityOrder(cam2, -1);

    RenderWorld(1);
    Color(255, 255, 0);
    Text(2, 60, str("3D"), 0, 0);
    logInt("saved ", SaveBuffer(BackBuffer(), str("scene3d.bmp")));
    logText("end");
}
