// Collision commands: the rules, UpdateWorld, each entity's collision type,
// radii and box, the queries over its records, ResetEntity and MeshesIntersect.
// The world, entity, kind and record-index checks guard memory and run always.
#include <cmath>

#include "core/errors.h"
#include "core/registry.h"
#include "engine3d/collision.h"
#include "engine3d/commands/module3d.h"
#include "engine3d/entity_ops.h"
#include "engine3d/mesh.h"
#include "engine3d/world.h"
#include "engine3d/worldobject.h"

namespace vantor {

namespace {

// Every rule command goes through here, so the world is required before module3d().world is
// dereferenced.
Collider& collider() {
    requireWorld();
    return module3d().world->collider();
}

WorldObject* objectArg(int entity) { return objectOf(entityArg(entity)); }

// An entity of a record may have been freed since the update that made it.
bool live(const Entity* e) { return module3d().entities.contains(Arena::addr(e)); }

// The entity is checked before the index, which is read from it.
const CollisionRecord& recordArg(int entity, int index) {
    // objectArg checks the entity before its list is read. The index is 1-based: with three
    // records, index 3 reads list[2], and 0 or 4 raise the error in every mode.
    std::vector<CollisionRecord>& list = objectArg(entity)->collisions();
    if (index < 1 || index > static_cast<int>(list.size())) raiseError("Collision index out of range");
    return list[static_cast<size_t>(index - 1)];
}

void ClearCollisions() { collider().clearRules(); }

void Collisions(int source, int destination, int method, int response) {
    // Source, destination, method and response go to the collider as given; none is range-checked
    // here.
    collider().addRule(source, destination, method, response);
}

void UpdateWorld(float elapsed) {
    requireWorld();
    module3d().world->update(elapsed);
}

int MeshesIntersect(int meshA, int meshB) {
    Entity* a = entityArg(meshA);
    // Both handles are checked, a then b, before meshOf judges either kind, so an unknown handle
    // is reported ahead of a wrong kind.
    Entity* b = entityArg(meshB);
    return meshesIntersect(meshOf(a), meshOf(b)) ? 1 : 0;
}

void ResetEntity(int entity) { objectArg(entity)->reset(); }

void EntityType(int entity, int type, int recursive) {
    WorldObject* o = objectArg(entity);
    // The 0...999 range is enforced only in debug mode; a release run passes any type through.
    if (debugMode() && (type < 0 || type > 999)) raiseError("EntityType ID must be in the range 0...999");
    // Non-recursive: only this entity gets the type and is reset right after it.
    if (!recursive) {
        o->setCollisionType(type);
        o->reset();
        return;
    }
    // Recursive: entities in the subtree that are not world objects are skipped; each world object
    // gets the type and a reset.
    o->forEachInSubtree([type](Entity* e) {
        if (WorldObject* w = e->asWorldObject()) {
            w->setCollisionType(type);
            w->reset();
        }
    });
}

int GetEntityType(int entity) { return objectArg(entity)->getCollisionType(); }

void EntityRadius(int entity, float x, float y) {
    WorldObject* o = objectArg(entity);
    // A y radius of 0 means the x radius is used: EntityRadius e, 2 gives radii 2, 2, 2, while
    // EntityRadius e, 2, 5 gives 2, 5, 2.
    o->setRadii({x, y == 0 ? x : y, x});
}

void EntityBox(int entity, float x, float y, float z, float width, float height, float depth) {
    WorldObject* o = objectArg(entity);
    // Negative sizes are allowed: with x = 1 and width = -3 the corner is at -2, so min.x becomes
    // -2 and max.x becomes 1.
    const Vector corner(x + width, y + height, z + depth);
    CollisionBox box;
    box.min = {std::fmin(x, corner.x), std::fmin(y, corner.y), std::fmin(z, corner.z)};
    box.max = {std::fmax(x, corner.x), std::fmax(y, corner.y), std::fmax(z, corner.z)};
    o->setBox(box);
}

int EntityCollided(int entity, int type) {
    // Records are scanned in stored order; those whose other entity has been freed are skipped,
    // and the first live match of the type returns its handle, or 0 if none matches.
    for (const CollisionRecord& r : objectArg(entity)->collisions()) {
        if (!live(r.other)) continue;
        WorldObject* other = r.other->asWorldObject();
        if (other && other->getCollisionType() == type) return static_cast<int>(Arena::addr(r.other));
    }
    return 0;
}

// The count includes records whose other entity has since been freed, which EntityCollided skips.
int CountCollisions(int entity) { return static_cast<int>(objectArg(entity)->collisions().size()); }

float CollisionX(int entity, int index) { return recordArg(entity, index).point.x; }
float CollisionY(int entity, int index) { return recordArg(entity, index).point.y; }
float CollisionZ(int entity, int index) { return recordArg(entity, index).point.z; }
float CollisionNX(int entity, int index) { return recordArg(entity, index).normal.x; }
float CollisionNY(int entity, int index) { return recordArg(entity, index).normal.y; }
float CollisionNZ(int entity, int index) { return recordArg(entity, index).normal.z; }
float CollisionTime(int entity, int index) { return recordArg(entity, index).time; }
int CollisionEntity(int entity, int index) { return static_cast<int>(Arena::addr(recordArg(entity, index).other)); }

// A surface is handed out (and so checked by later surface commands) only
// while the entity on the other side is alive; the surface belongs to it or
// to this entity.
int CollisionSurface(int entity, int index) {
    const CollisionRecord& r = recordArg(entity, index);
    // A record without a surface yields 0.
    if (!r.surface) return 0;
    return live(r.other) ? surfaceHandle(r.surface) : static_cast<int>(Arena::addr(r.surface));
}

int CollisionTriangle(int entity, int index) { return recordArg(entity, index).triangle; }

}  // namespace

void collisionCommandsLink() {
    registerCommand("ClearCollisions", &ClearCollisions);
    registerCommand("Collisions%source_type%destination_type%method%response", &Collisions);
    registerCommand("UpdateWorld#elapsed_time=1", &UpdateWorld);
    registerCommand("%MeshesIntersect%mesh_a%mesh_b", &MeshesIntersect);
    registerCommand("ResetEntity%entity", &ResetEntity);
    registerCommand("EntityType%entity%collision_type%recursive=0", &EntityType);
    registerCommand("%GetEntityType%entity", &GetEntityType);
    registerCommand("EntityRadius%entity#x_radius#y_radius=0", &EntityRadius);
    registerCommand("EntityBox%entity#x#y#z#width#height#depth", &EntityBox);
    registerCommand("%EntityCollided%entity%type", &EntityCollided);
    registerCommand("%CountCollisions%entity", &CountCollisions);
    registerCommand("#CollisionX%entity%collision_index", &CollisionX);
    registerCommand("#CollisionY%entity%collision_index", &CollisionY);
    registerCommand("#CollisionZ%entity%collision_index", &CollisionZ);
    registerCommand("#CollisionNX%entity%collision_index", &CollisionNX);
    registerCommand("#CollisionNY%entity%collision_index", &CollisionNY);
    registerCommand("#CollisionNZ%entity%collision_index", &CollisionNZ);
    registerCommand("#CollisionTime%entity%collision_index", &CollisionTime);
    registerCommand("%CollisionEntity%entity%collision_index", &CollisionEntity);
    registerCommand("%CollisionSurface%entity%collision_index", &CollisionSurface);
    registerCommand("%CollisionTriangle%entity%collision_index", &CollisionTriangle);
}

}  // namespace vantor
