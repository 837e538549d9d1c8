/* Rendering through the commands: a red cube in front of a camera on a 64 x 64
   window, read back as pixels; projection and view tests of the same scene. */
#include "probe3d.h"

void __MAIN(void) {
    Graphics3D(64, 64, 0, 2);
    logInt("back buffer current ", GraphicsBuffer() == BackBuffer());
    int camera = CreateCamera(0);
    CameraClsColor(camera, 0, 0, 255);
    int cube = CreateCube(0);
    PositionEntity(cube, 0, 0, 5, 0);
    EntityColor(cube, 255, 0, 0);
    EntityFX(cube, 1); /* full bright: the colour alone, no lighting */
    RenderWorld(1);
    logInt("tris ", TrisRendered());
    GetColor(32, 32);
    logInt("centre red ", ColorRed());
    logInt("centre green ", ColorGreen());
    logInt("centre blue ", ColorBlue());
    logHex("corner ", ReadPixel(1, 1, 0));

    CameraProject(camera, 0, 0, 5);
    logMilli("projected x ", ProjectedX());
    logMilli("projected y ", ProjectedY());
    CameraProject(camera, 0, 0, -5);
    logMilli("behind x ", ProjectedX());
    logInt("cube in view ", EntityInView(cube, camera));
    TurnEntity(camera, 0, 180, 0, 0);
    logInt("cube behind in view ", EntityInView(cube, camera));
    TurnEntity(camera, 0, 180, 0, 0);

    CameraProjMode(camera, 0);
    RenderWorld(1);
    logInt("tris without projection ", TrisRendered());
    CameraProjMode(camera, 1);
    HideEntity(cube);
    RenderWorld(1);
    logInt("tris hidden ", TrisRendered());
    logHex("centre hidden ", ReadPixel(32, 32, 0));
    ShowEntity(cube);
    EntityAlpha(cube, 0);
    RenderWorld(1);
    logInt("tris alpha 0 ", TrisRendered());
    EntityAlpha(cube, 1);

    /* A lit cube: a white directional light pointing along +z. */
    EntityFX(cube, 0);
    EntityColor(cube, 255, 255, 255);
    AmbientLight(0, 0, 0);
    int light = CreateLight(1, 0);
    LightColor(light, 0, 255, 0);
    LightRange(light, 100);
    LightConeAngles(light, 10, 20);
    RenderWorld(1);
    GetColor(32, 32);
    logInt("lit green ", ColorGreen() > 200);
    logInt("lit red ", ColorRed());
    WireFrame(1);
    RenderWorld(1);
    logInt("wireframe face inside ", ReadPixel(34, 38, 0) == ReadPixel(1, 1, 0));
    WireFrame(0);
    Dither(1);
    AntiAlias(0);
    WBuffer(0);
    HWMultiTex(1);
    logInt("units ", HWTexUnits() >= 1);
    logInt("caps ", GfxDriverCaps3D());
    logMilli("stat 0 ", Stats3D(0));

    /* Tweening: captured at x 0, moved to x 2, drawn at tween 0.5. */
    EntityFX(cube, 1);
    CaptureWorld();
    PositionEntity(cube, 2, 0, 5, 0);
    RenderWorld(0.5f);
    logHex("tweened cube at 36 ", ReadPixel(36, 32, 0));
    logMilli("x after tween ", EntityX(cube, 0));
    RenderWorld(1);
    logHex("untweened cube at 36 ", ReadPixel(36, 32, 0));
    Graphics(64, 64, 0, 2);
    logInt("tris after Graphics ", TrisRendered());
    logText("end");
}
