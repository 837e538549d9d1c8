// Entity commands: pivots, the hierarchy, copying and freeing, placement and
// its queries, names and class. Every entity argument is checked against the
// live set in every mode; 0 stands for the world only where a command says so.
#include "core/errors.h"
#include "core/registry.h"
#include "engine3d/commands/module3d.h"
#include "engine3d/drawable.h"
#include "engine3d/entity_ops.h"
#include "engine3d/pivot.h"

namespace vantor {

namespace {

// The handle is the entity's arena address cast to int, the same value entityArg accepts back.
int handleOf(Entity* e) { return static_cast<int>(Arena::addr(e)); }

// 0 is the world for the TForm commands.
Entity* spaceArg(int entity) { return entity ? entityArg(entity) : nullptr; }

int CreatePivot(int parent) {
    checkWorld();
    Entity* p = parentArg(parent);
    return adoptEntity(new Pivot(), p);
}

int CopyEntity(int entity, int parent) {
    // The source is checked before the world and the parent, so a bad source is reported first.
    Entity* e = entityArg(entity);
    checkWorld();
    Entity* p = parentArg(parent);
    // copyEntity is given the parent too, and adoptEntity then attaches the copy to it.
    return adoptEntity(copyEntity(e, p), p);
}

void FreeEntity(int entity) {
    // A handle of 0 is ignored, so freeing an unset handle does nothing; any other value must be
    // live.
    if (!entity) return;
    Entity* e = entityArg(entity);
    // forgetSubtree is given the entity before freeEntity releases it; reversed, it would be
    // handed a freed entity.
    forgetSubtree(e);
    freeEntity(e);
    keepDrawingBuffer();
}

void HideEntity(int entity) { hideEntity(entityArg(entity)); }
void ShowEntity(int entity) { showEntity(entityArg(entity)); }

// The engine refuses a parent inside the entity's own subtree; only a debug
// run is told so.
void EntityParent(int entity, int parent, int global) {
    Entity* e = entityArg(entity);
    checkWorld();
    Entity* p = parentArg(parent);
    // A refused parent leaves the hierarchy unchanged; a release run gets no error and carries on.
    if (!entityParent(e, p, global != 0) && debugMode()) raiseError("Entity cannot be parented to itself!");
}

int CountChildren(int entity) { return countChildren(entityArg(entity)); }
// The index goes to getChild as given; no range is checked here.
int GetChild(int entity, int index) { return handleOf(getChild(entityArg(entity), index)); }
int FindChild(int entity, const std::string& name) { return handleOf(findChild(entityArg(entity), name)); }
int GetParent(int entity) { return handleOf(getParent(entityArg(entity))); }

float EntityX(int entity, int global) { return entityX(entityArg(entity), global != 0); }
float EntityY(int entity, int global) { return entityY(entityArg(entity), global != 0); }
float EntityZ(int entity, int global) { return entityZ(entityArg(entity), global != 0); }
float EntityPitch(int entity, int global) { return entityPitch(entityArg(entity), global != 0); }
float EntityYaw(int entity, int global) { return entityYaw(entityArg(entity), global != 0); }
float EntityRoll(int entity, int global) { return entityRoll(entityArg(entity), global != 0); }
float GetMatElement(int entity, int row, int column) { return getMatElement(entityArg(entity), row, column); }

void TFormPoint(float x, float y, float z, int src, int dest) {
    // Hoisted into its own statement because C++ leaves the order of argument evaluation
    // unspecified; this way src is always checked before dest, and either may be 0 for the world.
    Entity* s = spaceArg(src);
    tformPoint(x, y, z, s, spaceArg(dest));
}
void TFormVector(float x, float y, float z, int src, int dest) {
    Entity* s = spaceArg(src);
    tformVector(x, y, z, s, spaceArg(dest));
}
void TFormNormal(float x, float y, float z, int src, int dest) {
    Entity* s = spaceArg(src);
    tformNormal(x, y, z, s, spaceArg(dest));
}
// These read the result of the latest TFormPoint, TFormVector or TFormNormal; all three write the
// same result, so each transform replaces the previous one.
float TFormedX() { return tformed().x; }
float TFormedY() { return tformed().y; }
float TFormedZ() { return tformed().z; }

float VectorYaw(float x, float y, float z) { return vectorYaw(x, y, z); }
float VectorPitch(float x, float y, float z) { return vectorPitch(x, y, z); }
float DeltaYaw(int src, int dest) {
    // Hoisted like the TForm source so src is checked before dest; unlike TForm, 0 is not the
    // world here and is checked like any handle.
    Entity* s = entityArg(src);
    return deltaYaw(s, entityArg(dest));
}
float DeltaPitch(int src, int dest) {
    Entity* s = entityArg(src);
    return deltaPitch(s, entityArg(dest));
}
float EntityDistance(int a, int b) {
    // Hoisted so a is checked before b whatever order the compiler picks for arguments.
    Entity* ea = entityArg(a);
    return entityDistance(ea, entityArg(b));
}

void MoveEntity(int entity, float x, float y, float z) { moveEntity(entityArg(entity), x, y, z); }
void TurnEntity(int entity, float pitch, float yaw, float roll, int global) {
    // Any nonzero global means global space, e.g. 2 counts as 1.
    turnEntity(entityArg(entity), pitch, yaw, roll, global != 0);
}
void TranslateEntity(int entity, float x, float y, float z, int global) {
    translateEntity(entityArg(entity), x, y, z, global != 0);
}
void PositionEntity(int entity, float x, float y, float z, int global) {
    positionEntity(entityArg(entity), x, y, z, global != 0);
}
void ScaleEntity(int entity, float x, float y, float z, int global) {
    scaleEntity(entityArg(entity), x, y, z, global != 0);
}
void RotateEntity(int entity, float pitch, float yaw, float roll, int global) {
    rotateEntity(entityArg(entity), pitch, yaw, roll, global != 0);
}
void PointEntity(int entity, int target, float roll) {
    // The moved entity is checked before the target, again by hoisting it out of the call.
    Entity* e = entityArg(entity);
    pointEntity(e, entityArg(target), roll);
}
void AlignToVector(int entity, float x, float y, float z, int axis, float rate) {
    alignToVector(entityArg(entity), x, y, z, axis, rate);
}

void NameEntity(int entity, const std::string& name) { nameEntity(entityArg(entity), name); }
std::string EntityName(int entity) { return entityName(entityArg(entity)); }

// Asked in this order, so a kind that answers two questions gets the first.
std::string EntityClass(int entity) {
    // A non-drawable that is none of light, camera, mirror or listener is named Pivot, and so is a
    // drawable of none of the listed kinds.
    Entity* e = entityArg(entity);
    if (e->asLight()) return "Light";
    if (e->asCamera()) return "Camera";
    if (e->asMirror()) return "Mirror";
    if (e->asListener()) return "Listener";
    Drawable* d = e->asDrawable();
    if (!d) return "Pivot";
    if (d->asSprite()) return "Sprite";
    if (d->asTerrain()) return "Terrain";
    if (d->asPlane()) return "Plane";
    if (d->asMesh()) return "Mesh";
    if (d->asMD2()) return "MD2";
    if (d->asBSP()) return "BSP";
    return "Pivot";
}

}  // namespace

void entityCommandsLink() {
    registerCommand("%CreatePivot%parent=0", &CreatePivot);
    registerCommand("%CopyEntity%entity%parent=0", &CopyEntity);
    registerCommand("FreeEntity%entity", &FreeEntity);
    registerCommand("HideEntity%entity", &HideEntity);
    registerCommand("ShowEntity%entity", &ShowEntity);
    // EntityParent defaults global to 1, while the placement and query commands below default it
    // to 0.
    registerCommand("EntityParent%entity%parent%global=1", &EntityParent);
    registerCommand("%CountChildren%entity", &CountChildren);
    registerCommand("%GetChild%entity%index", &GetChild);
    registerCommand("%FindChild%entity$name", &FindChild);
    registerCommand("#EntityX%entity%global=0", &EntityX);
    registerCommand("#EntityY%entity%global=0", &EntityY);
    registerCommand("#EntityZ%entity%global=0", &EntityZ);
    registerCommand("#EntityPitch%entity%global=0", &EntityPitch);
    registerCommand("#EntityYaw%entity%global=0", &EntityYaw);
    registerCommand("#EntityRoll%entity%global=0", &EntityRoll);
    registerCommand("#GetMatElement%entity%row%column", &GetMatElement);
    registerCommand("TFormPoint#x#y#z%source_entity%dest_entity", &TFormPoint);
    registerCommand("TFormVector#x#y#z%source_entity%dest_entity", &TFormVector);
    registerCommand("TFormNormal#x#y#z%source_entity%dest_entity", &TFormNormal);
    registerCommand("#TFormedX", &TFormedX);
    registerCommand("#TFormedY", &TFormedY);
    registerCommand("#TFormedZ", &TFormedZ);
    registerCommand("#VectorYaw#x#y#z", &VectorYaw);
    registerCommand("#VectorPitch#x#y#z", &VectorPitch);
    registerCommand("#DeltaYaw%src_entity%dest_entity", &DeltaYaw);
    registerCommand("#DeltaPitch%src_entity%dest_entity", &DeltaPitch);
    registerCommand("%GetParent%entity", &GetParent);
    registerCommand("#EntityDistance%source_entity%destination_entity", &EntityDistance);
    registerCommand("MoveEntity%entity#x#y#z", &MoveEntity);
    registerCommand("TurnEntity%entity#pitch#yaw#roll%global=0", &TurnEntity);
    registerCommand("TranslateEntity%entity#x#y#z%global=0", &TranslateEntity);
    registerCommand("PositionEntity%entity#x#y#z%global=0", &PositionEntity);
    registerCommand("ScaleEntity%entity#x_scale#y_scale#z_scale%global=0", &ScaleEntity);
    registerCommand("RotateEntity%entity#pitch#yaw#roll%global=0", &RotateEntity);
    registerCommand("PointEntity%entity%target#roll=0", &PointEntity);
    registerCommand("AlignToVector%entity#vector_x#vector_y#vector_z%axis#rate=1", &AlignToVector);
    registerCommand("NameEntity%entity$name", &NameEntity);
    registerCommand("$EntityName%entity", &EntityName);
    registerCommand("$EntityClass%entity", &EntityClass);
}

}  // namespace vantor
