// EntityPickMode, the four picks and the queries of the pick result. Triangles
// tested by the mesh searches are added to the world's statistic 0.
#include "core/errors.h"
#include "core/registry.h"
#include "cpu/arena.h"
#include "engine3d/camera.h"
#include "engine3d/commands/module3d.h"
#include "engine3d/pick.h"
#include "engine3d/world.h"
#include "engine3d/worldobject.h"

namespace vantor {

namespace {

void countTested(int tested) {
    if (World* world = module3d().world) world->stats[0] += static_cast<float>(tested);
}

// The surface is handed out while it is alive: a later free may release it,
// and the query must not register a dead surface.
int storePick(const Line& line, float radius) {
    Module3D& m = module3d();
    int tested = 0;
    WorldObject* hit = pick(line, radius, m.picked, &tested);
    countTested(tested);
    if (hit) surfaceHandle(m.picked.surface);
    return hit ? static_cast<int>(Arena::addr(hit)) : 0;
}

void EntityPickMode(int entity, int geometry, int obscurer) {
    WorldObject* o = objectOf(entityArg(entity));
    o->setPickGeometry(geometry);
    o->setObscurer(obscurer != 0);
}

int CameraPick(int camera, float x, float y) {
    Camera* c = cameraOf(entityArg(camera));
    return storePick(cameraPickLine(c, x, y), 0);
}

int LinePick(float x, float y, float z, float dx, float dy, float dz, float radius) {
    checkWorld();
    return storePick(Line(Vector(x, y, z), Vector(dx, dy, dz)), radius);
}

int EntityPick(int entity, float range) { return storePick(entityPickLine(entityArg(entity), range), 0); }

int EntityVisible(int src, int dest) {
    Entity* s = entityArg(src);
    Entity* d = entityArg(dest);
    objectOf(s);
    objectOf(d);
    int tested = 0;
    bool clear = entityVisible(s, d, &tested);
    countTested(tested);
    return clear ? 1 : 0;
}

const PickResult& picked() { return module3d().picked; }

float PickedX() { return picked().position.x; }
float PickedY() { return picked().position.y; }
float PickedZ() { return picked().position.z; }
float PickedNX() { return picked().normal.x; }
float PickedNY() { return picked().normal.y; }
float PickedNZ() { return picked().normal.z; }
float PickedTime() { return picked().time; }
int PickedEntity() { return picked().entity ? static_cast<int>(Arena::addr(picked().entity)) : 0; }
int PickedSurface() { return picked().surface ? static_cast<int>(Arena::addr(picked().surface)) : 0; }
// Only the low 16 bits are kept, so the initial -1 reads as 65535.
int PickedTriangle() { return picked().triangle & 0xffff; }

}  // namespace

void pickCommandsLink() {
    registerCommand("EntityPickMode%entity%pick_geometry%obscurer=1", &EntityPickMode);
    registerCommand("%CameraPick%camera#viewport_x#viewport_y", &CameraPick);
    registerCommand("%LinePick#x#y#z#dx#dy#dz#radius=0", &LinePick);
    registerCommand("%EntityPick%entity#range", &EntityPick);
    registerCommand("%EntityVisible%src_entity%dest_entity", &EntityVisible);
    registerCommand("#PickedX", &PickedX);
    registerCommand("#PickedY", &PickedY);
    registerCommand("#PickedZ", &PickedZ);
    registerCommand("#PickedNX", &PickedNX);
    registerCommand("#PickedNY", &PickedNY);
    registerCommand("#PickedNZ", &PickedNZ);
    registerCommand("#PickedTime", &PickedTime);
    registerCommand("%PickedEntity", &PickedEntity);
    registerCommand("%PickedSurface", &PickedSurface);
    registerCommand("%PickedTriangle", &PickedTriangle);
}

}  // namespace vantor
