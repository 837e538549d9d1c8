// The transform and hierarchy operations: degrees in and out, local or global
// space, and the one result vector of the TForm operations.
#include "engine3d/entity_ops.h"

#include <map>

#include "engine3d/worldobject.h"

namespace vantor {

namespace {

// Shared by all three tform functions; each call overwrites it, so a reference kept from an
// earlier call reads the newest result.
Vector tformResult;

Quat quatOfDegrees(float pitch, float yaw, float roll) {
    return rotationQuat(degToRad(pitch), degToRad(yaw), degToRad(roll));
}

// Brings an angle difference into [-pi, pi) and converts it to degrees.
float wrappedDegrees(float a) {
    // The inputs are differences of two atan2 results, within [-2pi, 2pi], so one add or subtract
    // is enough; 270 degrees comes out as -90.
    if (a < -kPi)
        a += 2 * kPi;
    else if (a >= kPi)
        a -= 2 * kPi;
    return radToDeg(a);
}

}  // namespace

void positionEntity(Entity* e, float x, float y, float z, bool global) {
    if (global)
        e->setWorldPosition({x, y, z});
    else
        e->setLocalPosition({x, y, z});
}

void moveEntity(Entity* e, float x, float y, float z) {
    // Only the local rotation turns the offset, giving a step in the parent's space that is added
    // to the local position.
    e->setLocalPosition(e->getLocalPosition() + e->getLocalRotationMatrix() * Vector(x, y, z));
}

void translateEntity(Entity* e, float x, float y, float z, bool global) {
    // Through the world position, so setWorldPosition undoes the parent's rotation and scale
    // before the local position is stored.
    if (global)
        e->setWorldPosition(e->getWorldPosition() + Vector(x, y, z));
    else
        e->setLocalPosition(e->getLocalPosition() + Vector(x, y, z));
}

void scaleEntity(Entity* e, float x, float y, float z, bool global) {
    if (global)
        e->setWorldScale({x, y, z});
    else
        e->setLocalScale({x, y, z});
}

void rotateEntity(Entity* e, float pitch, float yaw, float roll, bool global) {
    Quat q = quatOfDegrees(pitch, yaw, roll);
    if (global)
        e->setWorldRotation(q);
    else
        e->setLocalRotation(q);
}

void turnEntity(Entity* e, float pitch, float yaw, float roll, bool global) {
    // The turn's side of the product decides whose axes it happens about.
    Quat t = quatOfDegrees(pitch, yaw, roll);
    if (global)
        e->setWorldRotation(t * e->getWorldRotation());
    else
        e->setLocalRotation(e->getLocalRotation() * t);
}

void pointEntity(Entity* e, Entity* target, float roll) {
    Vector d = target->getWorldPosition() - e->getWorldPosition();
    // The pitch and yaw come from the direction in radians; only the roll is given in degrees.
    e->setWorldRotation(rotationQuat(pitchToward(d), yawToward(d), degToRad(roll)));
}

void alignToVector(Entity* e, float x, float y, float z, int axis, float rate) {
    Vector v(x, y, z);
    float length = v.length();
    // The negated test also catches NaN: a zero or NaN vector leaves the rotation unchanged.
    if (!(length > 1e-6f)) return;
    v = v / length;
    Quat w = e->getWorldRotation();
    Matrix m = matrixOf(w);
    Vector a = axis == 1 ? m.i : axis == 2 ? m.j : m.k;
    float d = a.dot(v);
    // Already aligned within tolerance; this also avoids the near-zero cross product below.
    if (d >= 1 - 1e-6f) return;
    Quat r;
    if (d <= -(1 - 1e-6f)) {
        // Opposite: any axis at right angles will do; take the next one round.
        Vector u = axis == 1 ? m.j : axis == 2 ? m.k : m.i;
        // The turn is rate times pi, halved for the quaternion: rate 1 gives h = pi/2, a turn of
        // 180 degrees.
        float h = rate * kPi / 2;
        r = Quat(std::cos(h), u * std::sin(h));
    } else {
        float h = std::acos(d) * rate / 2;
        // The angle is acos(d) times rate: with d = 0 and rate 0.5 the turn is 45 degrees, so h =
        // pi/8.
        r = Quat(std::cos(h), v.cross(a).normalized() * std::sin(h));
    }
    // r is on the left, so it acts about world axes after the current world rotation.
    e->setWorldRotation(r * w);
}

float entityX(Entity* e, bool global) { return global ? e->getWorldPosition().x : e->getLocalPosition().x; }
float entityY(Entity* e, bool global) { return global ? e->getWorldPosition().y : e->getLocalPosition().y; }
float entityZ(Entity* e, bool global) { return global ? e->getWorldPosition().z : e->getLocalPosition().z; }

float entityPitch(Entity* e, bool global) {
    return radToDeg(quatPitch(global ? e->getWorldRotation() : e->getLocalRotation()));
}
float entityYaw(Entity* e, bool global) {
    return radToDeg(quatYaw(global ? e->getWorldRotation() : e->getLocalRotation()));
}
float entityRoll(Entity* e, bool global) {
    return radToDeg(quatRoll(global ? e->getWorldRotation() : e->getLocalRotation()));
}

float getMatElement(Entity* e, int row, int column) {
    // Rows 3 and above all fall through the selection to the translation t.
    if (row < 0 || column < 0 || column > 2) return 0;
    const Transform& t = e->getWorldTransform();
    const Vector& v = row == 0 ? t.m.i : row == 1 ? t.m.j : row == 2 ? t.m.k : t.t;
    return column == 0 ? v.x : column == 1 ? v.y : v.z;
}

float entityDistance(Entity* a, Entity* b) { return (a->getWorldPosition() - b->getWorldPosition()).length(); }

float vectorYaw(float x, float y, float z) { return radToDeg(yawToward({x, y, z})); }
float vectorPitch(float x, float y, float z) { return radToDeg(pitchToward({x, y, z})); }

float deltaYaw(Entity* src, Entity* dest) {
    const Vector& k = src->getWorldTransform().m.k;
    Vector d = dest->getWorldPosition() - src->getWorldPosition();
    // Both headings are atan2(x, z) in the xz plane: k along +z (0) and dest along +x (pi/2) give
    // -90.
    return wrappedDegrees(std::atan2(k.x, k.z) - std::atan2(d.x, d.z));
}

float deltaPitch(Entity* src, Entity* dest) {
    const Vector& k = src->getWorldTransform().m.k;
    Vector d = dest->getWorldPosition() - src->getWorldPosition();
    // Each pitch is the angle above the xz plane, from the height against the horizontal length.
    return wrappedDegrees(std::atan2(k.y, std::sqrt(k.x * k.x + k.z * k.z)) -
                          std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
}

const Vector& tformPoint(float x, float y, float z, Entity* src, Entity* dest) {
    Vector p(x, y, z);
    // The point goes from src's space to world, then from world into dest's space.
    if (src) p = src->getWorldTransform() * p;
    if (dest) p = dest->getWorldTransform().inverseApply(p);
    return tformResult = p;
}

const Vector& tformVector(float x, float y, float z, Entity* src, Entity* dest) {
    Vector p(x, y, z);
    // Only the 3x3 part is used, so translation has no effect on a direction.
    if (src) p = src->getWorldTransform().m * p;
    if (dest) p = dest->getWorldTransform().m.inverse() * p;
    return tformResult = p;
}

const Vector& tformNormal(float x, float y, float z, Entity* src, Entity* dest) {
    Vector p(x, y, z);
    // Cofactor matrices keep normals at right angles to surfaces under non-uniform scale; they
    // change the length, hence the normalising.
    if (src) p = src->getWorldTransform().m.cofactor() * p;
    if (dest) p = dest->getWorldTransform().m.inverse().cofactor() * p;
    return tformResult = p.normalized();
}

const Vector& tformed() { return tformResult; }

bool entityParent(Entity* e, Entity* parent, bool global) {
    // Checked before anything moves, because the global branch would otherwise still overwrite the
    // world transform after a refused setParent.
    if (parent && e->subtreeContains(parent)) return false;
    if (global) {
        // Copied by value: setParent marks the cached world transform stale and the cache is
        // rebuilt.
        Transform world = e->getWorldTransform();
        e->setParent(parent);
        e->setWorldTransform(world);
    } else {
        e->setParent(parent);
        resetEntity(e);
    }
    return true;
}

Entity* getParent(Entity* e) { return e->getParent(); }

int countChildren(Entity* e) {
    int n = 0;
    for (Entity* c = e->firstChild(); c; c = c->nextSibling()) ++n;
    return n;
}

Entity* getChild(Entity* e, int index) {
    if (index < 1) return nullptr;
    // Each pass pre-decrements index, so index 1 returns the first child at once and an index past
    // the end runs off to null.
    Entity* c = e->firstChild();
    while (c && --index) c = c->nextSibling();
    return c;
}

Entity* findChild(Entity* e, const std::string& name) {
    if (e->getName() == name) return e;
    for (Entity* c = e->firstChild(); c; c = c->nextSibling())
        if (Entity* found = findChild(c, name)) return found;
    return nullptr;
}

void nameEntity(Entity* e, const std::string& name) { e->setName(name); }
std::string entityName(Entity* e) { return e->getName(); }

void hideEntity(Entity* e) {
    e->setVisible(false);
    e->setEnabled(false);
}

void showEntity(Entity* e) {
    e->setVisible(true);
    e->setEnabled(true);
    resetEntity(e);
}

void resetEntity(Entity* e) {
    if (WorldObject* o = e->asWorldObject()) o->reset();
}

namespace {

// Pairs each world object of `src`'s subtree with its counterpart in `copy`,
// which deepCopy made with the same shape.
void pairObjects(const Entity* src, Entity* copy, std::map<const WorldObject*, WorldObject*>& map) {
    // asWorldObject is not const, hence the cast; a copy that is not a world object maps to null.
    if (WorldObject* o = const_cast<Entity*>(src)->asWorldObject()) map[o] = copy->asWorldObject();
    const Entity* s = src->firstChild();
    Entity* c = copy->firstChild();
    // Both child lists are walked in step, so the pairs match as long as both subtrees have the
    // same shape.
    for (; s && c; s = s->nextSibling(), c = c->nextSibling()) pairObjects(s, c, map);
}

// Gives every copied driver owner its own driver over the copied objects.
void copyDrivers(Entity* src, Entity* copy) {
    std::map<const WorldObject*, WorldObject*> map;
    bool any = false;
    // A scan first, so the map is built only when some object of the subtree has a driver.
    src->forEachInSubtree([&any](Entity* x) {
        if (WorldObject* o = x->asWorldObject(); o && o->driver()) any = true;
    });
    if (!any) return;
    pairObjects(src, copy, map);
    for (const auto& [from, to] : map)
        if (from->driver() && to) from->driver()->copyTo(to, map);
}

}  // namespace

Entity* copyEntity(Entity* e, Entity* parent) {
    // Drivers are copied before the subtree is moved under parent.
    Entity* copy = e->deepCopy();
    copyDrivers(e, copy);
    copy->setParent(parent);
    // Every copied entity is shown and reset, including ones hidden in the source.
    copy->forEachInSubtree([](Entity* c) {
        c->setVisible(true);
        c->setEnabled(true);
        resetEntity(c);
    });
    return copy;
}

// The destructor deletes the children first and then unlinks the entity from its list.
void freeEntity(Entity* e) { delete e; }

}  // namespace vantor
