// Camera, projection and light commands.
#include "commands2d/graphics_module.h"
#include "core/errors.h"
#include "core/registry.h"
#include "engine3d/camera.h"
#include "engine3d/commands/module3d.h"
#include "engine3d/light.h"
#include "gx/canvas.h"

namespace vantor {

namespace {

// The entity is checked against the live set before cameraOf looks at its kind; lightArg below
// does the same for lights.
Camera* cameraArg(int camera) { return cameraOf(entityArg(camera)); }
Light* lightArg(int light) { return lightOf(entityArg(light)); }

// A new camera covers the viewport of the buffer currently drawn on.
int CreateCamera(int parent) {
    checkWorld();
    // The parent is checked after the world check, so a closed world is reported ahead of a bad
    // parent handle.
    Entity* p = parentArg(parent);
    int x = 0, y = 0, w = 0, h = 0;
    // With no current buffer, x, y, w and h stay 0 and the camera starts with a viewport of 0, 0,
    // 0, 0.
    if (gxCanvas* buffer = graphicsModule().buffer) buffer->getViewport(&x, &y, &w, &h);
    return adoptEntity(new Camera(x, y, w, h), p);
}

void CameraZoom(int camera, float zoom) { cameraArg(camera)->setZoom(zoom); }
void CameraRange(int camera, float nearZ, float farZ) { cameraArg(camera)->setRange(nearZ, farZ); }
void CameraClsColor(int camera, float red, float green, float blue) {
    cameraArg(camera)->setClsColor(unitColor(red), unitColor(green), unitColor(blue));
}
void CameraClsMode(int camera, int color, int zbuffer) { cameraArg(camera)->setClsMode(color != 0, zbuffer != 0); }
void CameraProjMode(int camera, int mode) { cameraArg(camera)->setProjMode(mode); }
void CameraViewport(int camera, int x, int y, int width, int height) {
    cameraArg(camera)->setViewport(x, y, width, height);
}
void CameraFogRange(int camera, float nearZ, float farZ) { cameraArg(camera)->setFogRange(nearZ, farZ); }
void CameraFogColor(int camera, float red, float green, float blue) {
    cameraArg(camera)->setFogColor(unitColor(red), unitColor(green), unitColor(blue));
}
void CameraFogMode(int camera, int mode) { cameraArg(camera)->setFogMode(mode); }

// The result goes into the shared module3d().projected, which ProjectedX, ProjectedY and
// ProjectedZ only read; call CameraProject first, and each later call overwrites the previous
// result for every reader.
void CameraProject(int camera, float x, float y, float z) {
    cameraArg(camera)->project(Vector(x, y, z), module3d().projected);
}
float ProjectedX() { return module3d().projected.x; }
float ProjectedY() { return module3d().projected.y; }
float ProjectedZ() { return module3d().projected.z; }

int EntityInView(int entity, int camera) {
    Entity* e = entityArg(entity);
    // The entity handle is checked before the camera handle; a live handle that is not a camera is
    // left to cameraOf.
    Camera* c = cameraOf(entityArg(camera));
    return c->inView(e) ? 1 : 0;
}

// The light's device light is made on the open device, so the world must be
// open in every mode.
int CreateLight(int type, int parent) {
    requireWorld();
    Entity* p = parentArg(parent);
    // The light's type is passed through unchecked here; the registration gives it a default of 1.
    return adoptEntity(new Light(module3d().device, type), p);
}

void LightColor(int light, float red, float green, float blue) {
    lightArg(light)->setColor(unitColor(red), unitColor(green), unitColor(blue));
}
void LightRange(int light, float range) { lightArg(light)->setRange(range); }
void LightConeAngles(int light, float inner, float outer) { lightArg(light)->setConeAngles(inner, outer); }

}  // namespace

// In each registration string a leading %, # or $ marks an int, float or string result (none for
// void), each parameter is named after its own such mark, and =value gives its default, e.g.
// CreateLight takes type=1 and parent=0.
void cameraLightCommandsLink() {
    registerCommand("%CreateCamera%parent=0", &CreateCamera);
    registerCommand("CameraZoom%camera#zoom", &CameraZoom);
    registerCommand("CameraRange%camera#near#far", &CameraRange);
    registerCommand("CameraClsColor%camera#red#green#blue", &CameraClsColor);
    registerCommand("CameraClsMode%camera%cls_color%cls_zbuffer", &CameraClsMode);
    registerCommand("CameraProjMode%camera%mode", &CameraProjMode);
    registerCommand("CameraViewport%camera%x%y%width%height", &CameraViewport);
    registerCommand("CameraFogRange%camera#near#far", &CameraFogRange);
    registerCommand("CameraFogColor%camera#red#green#blue", &CameraFogColor);
    registerCommand("CameraFogMode%camera%mode", &CameraFogMode);
    registerCommand("CameraProject%camera#x#y#z", &CameraProject);
    registerCommand("#ProjectedX", &ProjectedX);
    registerCommand("#ProjectedY", &ProjectedY);
    registerCommand("#ProjectedZ", &ProjectedZ);
    registerCommand("%EntityInView%entity%camera", &EntityInView);
    registerCommand("%CreateLight%type=1%parent=0", &CreateLight);
    registerCommand("LightColor%light#red#green#blue", &LightColor);
    registerCommand("LightRange%light#range", &LightRange);
    registerCommand("LightConeAngles%light#inner_angle#outer_angle", &LightConeAngles);
}

}  // namespace vantor
