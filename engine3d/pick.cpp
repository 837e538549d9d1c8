// The pick pass, the CameraPick and EntityPick lines and EntityVisible. Every
// search walks the enabled objects of every root depth-first; a record whose
// time only ever shrinks makes the last accepted hit the nearest one.
#include "engine3d/pick.h"

#include <vector>

#include "engine3d/camera.h"
#include "engine3d/worldobject.h"

namespace vantor {

namespace {

// Clears `out` first, so it holds only this walk; roots are taken in sibling order and each adds
// its own enabled subtree.
void enabledObjects(std::vector<WorldObject*>& out) {
    out.clear();
    for (Entity* root = Entity::firstRoot(); root; root = root->nextSibling()) root->enumerateEnabled(out);
}

}  // namespace

// Dispatches on the pick geometry kind, and an unknown kind counts as a miss. The sphere kind uses
// the object's x radius as the sphere's only radius.
bool pickTest(const Line& line, float radius, WorldObject* object, const Transform& world, int geometry,
              Collision& record, int* tested) {
    bool hit = false;
    switch (geometry) {
    case PickSphere:
        hit = sweepSphere(line, radius, world.t, object->getRadii().x, record);
        break;
    case PickPolygon:
        // Returns straight away so that the surface and triangle the mesh search stored stay in
        // the record.
        return object->collide(line, radius, record, world, tested);
    case PickBox: {
        const CollisionBox& b = object->getBox();
        hit = sweepPlacedBox(line, radius, Box{b.min, b.max}, world, record);
        break;
    }
    default:
        return false;
    }
    // Only the polygon search names a surface; a nearer sphere or box hit must
    // not keep the surface of an object farther along the line.
    if (hit) {
        record.surface = nullptr;
        record.triangle = 0;
    }
    return hit;
}

WorldObject* pick(const Line& line, float radius, PickResult& result, int* tested) {
    std::vector<WorldObject*> objects;
    enabledObjects(objects);
    Collision record;
    WorldObject* hit = nullptr;
    for (WorldObject* object : objects) {
        int geometry = object->getPickGeometry();
        if (geometry == PickNone) continue;
        // Every object is tested against the one record, so a later object is accepted only if the
        // record takes its time. `hit` is overwritten on each accepted test.
        if (!pickTest(line, radius, object, object->getWorldTransform(), geometry, record, tested)) continue;
        hit = object;
    }
    // On a miss, `time` is the untouched record's time, while position, normal, surface and
    // triangle keep the values of the previous hit.
    result.entity = hit;
    result.time = record.time;
    if (hit) {
        // At record.time the sphere's centre is on the line, and stepping back by the radius
        // against the normal gives the contact point. For example, a centre at (2,3,0) with normal
        // (0,1,0) and radius 0.5 gives (2,2.5,0).
        result.position = line.at(record.time) - record.normal * radius;
        result.normal = record.normal;
        result.surface = record.surface;
        result.triangle = record.triangle;
    }
    return hit;
}

Line cameraPickLine(Camera* camera, float x, float y) {
    float w = camera->frustumWidth(), h = camera->frustumHeight();
    float n = camera->nearZ(), f = camera->farZ();
    // Maps the pixel onto the frustum rectangle: x = 0 gives -w/2 and x = width gives +w/2. y is
    // flipped so the top row gives +h/2, and x = 320 on a 640-pixel viewport gives 0.
    float a = (x / static_cast<float>(camera->viewportWidth()) - 0.5f) * w;
    float b = (0.5f - y / static_cast<float>(camera->viewportHeight())) * h;
    const Transform& world = camera->getWorldTransform();
    Vector from, to;
    // Orthographic lines are parallel at the same (a, b). In perspective the line leaves the eye
    // through (a, b, n), so scaling by f/n puts its end at depth f.
    if (camera->projMode() == Camera::ProjOrthographic) {
        from = world * Vector(a, b, 0);
        to = world * Vector(a, b, f);
    } else {
        from = world.t;
        to = world * Vector(a * f / n, b * f / n, f);
    }
    // The direction spans the whole distance, so times 0 to 1 run from `from` to `to`.
    return Line(from, to - from);
}

Line entityPickLine(Entity* entity, float range) {
    const Transform& world = entity->getWorldTransform();
    // The length is `range` times the length of the world z axis, which grows with any scale in
    // the transform.
    return Line(world.t, world.m.k * range);
}

bool entityVisible(Entity* src, Entity* dest, int* tested) {
    Vector o = src->getWorldPosition();
    Line line(o, dest->getWorldPosition() - o);
    std::vector<WorldObject*> objects;
    enabledObjects(objects);
    for (WorldObject* object : objects) {
        // Both endpoints are skipped, or the line would always meet the entities it joins.
        if (object == src || object == dest) continue;
        int geometry = object->getPickGeometry();
        if (geometry == PickNone || !object->isObscurer()) continue;
        Collision record;
        // Each object gets a fresh record, so any obscurer the line meets ends the search at once,
        // with no search for the nearest.
        if (pickTest(line, 0, object, object->getWorldTransform(), geometry, record, tested)) return false;
    }
    return true;
}

}  // namespace vantor
