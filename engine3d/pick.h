// Picking: the pass that finds the nearest pickable object on a line (thin or
// thickened to a sphere), the lines that CameraPick and EntityPick follow, the
// line-of-sight test against obscurers, and the pick result the queries read.
#pragma once
#include "engine3d/swept.h"

namespace vantor {

class Entity;
class WorldObject;
class Camera;
class Surface;

enum PickGeometry { PickNone = 0, PickSphere = 1, PickPolygon = 2, PickBox = 3 };

// What PickedEntity and the other queries read. A miss clears only the entity
// and the time; the rest keeps the last hit.
struct PickResult {
    WorldObject* entity = nullptr;
    Vector position;
    float time = 1;
    Vector normal;
    Surface* surface = nullptr;
    int triangle = -1;
};

// One object tested with one geometry kind (its world transform given), the
// record updated on a hit. Shared with the collision pass.
bool pickTest(const Line& line, float radius, WorldObject* object, const Transform& world, int geometry,
              Collision& record, int* tested = nullptr);

// Tests every enabled object with a pick geometry, from every root, and stores
// the nearest hit (or the miss) in `result`. Returns the entity hit or null.
// Each triangle a mesh search tests is added to *tested.
WorldObject* pick(const Line& line, float radius, PickResult& result, int* tested = nullptr);

// The line under the viewport pixel (x, y), from the camera's near plane (or
// its position, in perspective) out to its far range, in world space.
Line cameraPickLine(Camera* camera, float x, float y);
// From the entity's world position along `range` times its world z axis.
Line entityPickLine(Entity* entity, float range);

// True when no enabled obscurer other than the two entities meets the line
// between their world positions. The pick result is not touched.
bool entityVisible(Entity* src, Entity* dest, int* tested = nullptr);

}  // namespace vantor
