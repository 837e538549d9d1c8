// The 3D command module's state and the checks every 3D command shares: the
// open world (device and World), the live sets of entities, brushes, textures
// and surfaces, the loader matrices and the results the query commands read.
// Handle checks that guard memory run in every mode; the others only while
// debugging, as each command's own file says.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>

#include "core/handles.h"
#include "engine3d/brush.h"
#include "engine3d/math.h"
#include "engine3d/pick.h"
#include "engine3d/texture.h"

namespace vantor {

class Entity;
class WorldObject;
class Drawable;
class Mesh;
class Camera;
class Light;
class Surface;
class World;
class gxDevice3D;
class gxGraphics;

struct Module3D {
    gxDevice3D* device = nullptr;
    World* world = nullptr;  // the 3D mode is open while this is set
    // Every entity made by a command, kept in every mode: an entity handle
    // that is not in it is never dereferenced.
    HandleSet<Entity> entities{"Entity does not exist"};
    HandleSet<Brush> brushes{"Brush does not exist"};
    HandleSet<Texture> textures{"Texture does not exist"};
    // Surfaces handed to the program. Surfaces die with their mesh data, which
    // only freeing entities can release, so any free marks the set stale and
    // the next surface check rebuilds it from the live meshes.
    std::unordered_set<Surface*> surfaces;
    bool surfacesStale = false;
    std::map<std::string, Transform> loaderMatrices;  // keyed by lower-case extension
    Vector projected;
    int trisRendered = 0;
    PickResult picked;  // reset when the world opens
};

Module3D& module3d();

// Opening and closing the world (also reached by the graphics module's hooks).
void openWorld3D();
void closeWorld3D();

// ---- checks ----
// "3D Graphics mode not set": always when the command would use the world,
// debug-only where it guards nothing.
void requireWorld();
void checkWorld();
// E: a live entity (0 fails too). P: 0 (none) or a live entity.
Entity* entityArg(int handle);
Entity* parentArg(int handle);
// The kind checks, made on an entity already checked with E.
WorldObject* objectOf(Entity* e);  // "Entity is not an object"
Drawable* modelOf(Entity* e);      // "Entity is not a model"
Mesh* meshOf(Entity* e);           // "Entity is not a mesh"
Camera* cameraOf(Entity* e);       // "Entity is not a camera"
Light* lightOf(Entity* e);         // "Entity is not a light"
Brush* brushArg(int handle);
Texture* textureArg(int handle);
// 0 allowed (null), otherwise as brushArg/textureArg.
Brush* brushOrNull(int handle);
Texture* textureOrNull(int handle);
Surface* surfaceArg(int handle);  // "Surface does not exist"
void checkVertex(Surface* s, int index);  // "Vertex index out of range"
void checkCoordSet(int set);              // "Texture coordinate set out of range"

// ---- handing objects to the program ----
// The tail of every command that makes an entity: parent set, the subtree
// registered, shown, enabled and reset for collisions.
int adoptEntity(Entity* e, Entity* parent);
// Unregisters a subtree before it is destroyed.
void forgetSubtree(Entity* e);
int surfaceHandle(Surface* s);
int brushHandle(Brush* b);
int textureHandle(Texture* t);

// A texture frame can be the 2D drawing buffer, and releasing a texture or
// brush can free the last frames of an image: drawing then moves to the back
// buffer rather than to freed memory. Called after every such release.
void keepDrawingBuffer();

// LoaderMatrix: stores the transform under the lower-cased extension, since
// every lookup lower-cases the file's extension (a matrix set for "3DS" must
// still reach "model.3ds"). The lookup gives identity when none is stored.
void setLoaderMatrix(const std::string& extension, const Transform& transform);
Transform loaderMatrix(const std::string& extension);

// Colour components as commands give them (0..255) in the engine's 0..1.
inline float unitColor(float c) { return c * 0.003921569f; }

// The 2D display the 3D world draws on.
gxGraphics* graphics3d();

// Registration of each command group (module3d.cpp calls them from link).
void worldCommandsLink();
void textureCommandsLink();
void brushCommandsLink();
void meshCommandsLink();
void surfaceCommandsLink();
void cameraLightCommandsLink();
void entityCommandsLink();
void entityBrushCommandsLink();
void pickCommandsLink();
void collisionCommandsLink();
void animationCommandsLink();
void modelCommandsLink();
void md2CommandsLink();
void terrainCommandsLink();
void bspCommandsLink();
void spriteCommandsLink();
void sound3dCommandsLink();

}  // namespace vantor
