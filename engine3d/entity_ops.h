// The transform and hierarchy operations in the terms the program sees them:
// angles in degrees, a `global` flag choosing world over local space, children
// counted from 1. The 3D commands check their handles and call these; nothing
// here knows about handles or the entity registry.
#pragma once
#include <string>

#include "engine3d/entity.h"

namespace vantor {

class WorldObject;

// Placement.
void positionEntity(Entity* e, float x, float y, float z, bool global);
// Moves along the entity's own axes (rotation only, scale not applied).
void moveEntity(Entity* e, float x, float y, float z);
void translateEntity(Entity* e, float x, float y, float z, bool global);
void scaleEntity(Entity* e, float x, float y, float z, bool global);
void rotateEntity(Entity* e, float pitch, float yaw, float roll, bool global);
// Local: about the entity's own axes; global: about the world axes.
void turnEntity(Entity* e, float pitch, float yaw, float roll, bool global);
// Turns the entity's forward axis toward the target's world position.
void pointEntity(Entity* e, Entity* target, float roll);
// Turns the chosen axis (1 x, 2 y, other z) toward (x, y, z) by the fraction
// `rate` of the angle between them.
void alignToVector(Entity* e, float x, float y, float z, int axis, float rate);

// Queries of placement.
float entityX(Entity* e, bool global);
float entityY(Entity* e, bool global);
float entityZ(Entity* e, bool global);
float entityPitch(Entity* e, bool global);
float entityYaw(Entity* e, bool global);
float entityRoll(Entity* e, bool global);
// Rows 0 to 2 are the world axes i, j, k, row 3 (and above) the translation;
// column 0 to 2 picks x, y, z. Other rows and columns give 0.
float getMatElement(Entity* e, int row, int column);
float entityDistance(Entity* a, Entity* b);
float vectorYaw(float x, float y, float z);
float vectorPitch(float x, float y, float z);
// The yaw or pitch src would turn by to face dest, in [-180, 180).
float deltaYaw(Entity* src, Entity* dest);
float deltaPitch(Entity* src, Entity* dest);

// From src's space (null: world) to dest's space (null: world). Each stores its
// result as the one tformed() vector that TFormedX/Y/Z read, and returns it.
const Vector& tformPoint(float x, float y, float z, Entity* src, Entity* dest);
const Vector& tformVector(float x, float y, float z, Entity* src, Entity* dest);
// Normals go through the cofactor matrices and come out of unit length.
const Vector& tformNormal(float x, float y, float z, Entity* src, Entity* dest);
const Vector& tformed();

// Hierarchy. With global set the entity keeps its place in the world; without
// it the local placement stays and the object is reset for collisions. A parent
// inside the entity's own subtree is refused (false, nothing changes): the
// command reports "Entity cannot be parented to itself!".
bool entityParent(Entity* e, Entity* parent, bool global);
Entity* getParent(Entity* e);
int countChildren(Entity* e);
// The index-th child counting from 1; null outside 1 to countChildren.
Entity* getChild(Entity* e, int index);
// Pre-order search starting with e itself; exact, case-sensitive names.
Entity* findChild(Entity* e, const std::string& name);

// Names and visibility.
void nameEntity(Entity* e, const std::string& name);
std::string entityName(Entity* e);
// Clears the flags of this entity only; its subtree is skipped by enumeration.
void hideEntity(Entity* e);
// Sets both flags and resets the object for collisions.
void showEntity(Entity* e);
// Empties the motion history of a world object (a no-op for other entities).
void resetEntity(Entity* e);

// Copying and freeing. copyEntity returns the deep copy placed under `parent`
// with every entity of it shown and reset; the caller registers the subtree.
// freeEntity destroys the subtree (null is ignored); the caller unregisters it
// first.
Entity* copyEntity(Entity* e, Entity* parent);
void freeEntity(Entity* e);

}  // namespace vantor
