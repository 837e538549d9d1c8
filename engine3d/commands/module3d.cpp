// The 3D module: its state, the opening and closing of the 3D world, the
// shared argument checks and the module's link, create and destroy.
#include "engine3d/commands/module3d.h"
#include "engine3d/commands/modules.h"

#include <algorithm>
#include <cctype>

#include "commands2d/graphics_module.h"
#include "core/errors.h"
#include "engine3d/drawable.h"
#include "engine3d/entity_ops.h"
#include "engine3d/mesh.h"
#include "engine3d/texture_filters.h"
#include "engine3d/texture_image.h"
#include "engine3d/world.h"
#include "gx/graphics.h"

namespace vantor {

namespace {

void destroyAllEntities() {
    Module3D& m = module3d();
    while (Entity* root = Entity::firstRoot()) {
        forgetSubtree(root);
        freeEntity(root);
    }
    m.entities.clear();
    m.surfaces.clear();
    m.surfacesStale = false;
}

void freeAllBrushes() {
    Module3D& m = module3d();
    for (Brush* b : m.brushes.live()) Arena::get().destroy(b);
    m.brushes.clear();
}

void freeAllTextures() {
    Module3D& m = module3d();
    for (Texture* t : m.textures.live()) t->release();
    m.textures.clear();
}

void resetLoaderMatrices() {
    Module3D& m = module3d();
    m.loaderMatrices.clear();
    setLoaderMatrix("x", Transform());
    // 3DS files are z-up: swap y and z.
    setLoaderMatrix("3ds", Transform(Matrix({1, 0, 0}, {0, 0, 1}, {0, 1, 0}), Vector()));
}

// Rebuilds the surface set from scratch by walking every live entity and keeping the surfaces of
// those that are meshes. A surface whose mesh data is still shared by a live copy comes back,
// while one that died with its last mesh is left out. The result is accurate, so the stale flag is
// cleared.
void rebuildSurfaces() {
    Module3D& m = module3d();
    m.surfaces.clear();
    for (Entity* e : m.entities.live()) {
        Drawable* d = e->asDrawable();
        Mesh* mesh = d ? d->asMesh() : nullptr;
        if (!mesh) continue;
        for (Surface* s : mesh->geometry().surfaces()) m.surfaces.insert(s);
    }
    m.surfacesStale = false;
}

}  // namespace

// A function-local static, built on the first call and shared by every 3D command for the life of
// the program.
Module3D& module3d() {
    static Module3D module;
    return module;
}

gxGraphics* graphics3d() { return graphicsModule().graphics; }

// Raises "Unable to create 3D Scene" when there is no 2D graphics object or it cannot make a
// device. The counters, pick result, texture filters and loader matrices are reset so that a
// reopened world starts from defaults.
void openWorld3D() {
    Module3D& m = module3d();
    gxGraphics* graphics = graphics3d();
    m.device = graphics ? graphics->createDevice3D() : nullptr;
    if (!m.device) raiseError("Unable to create 3D Scene");
    m.world = new World(m.device);
    m.trisRendered = 0;
    m.picked = PickResult();
    resetTextureFilters();
    resetLoaderMatrices();
}

// Everything the program made goes with the world: entities first (they hold
// brushes and device meshes), then the brush and texture handles, then the
// world and device themselves.
void closeWorld3D() {
    Module3D& m = module3d();
    destroyAllEntities();
    freeAllBrushes();
    freeAllTextures();
    clearTextureFilters();
    TextureImage::clearCache();
    keepDrawingBuffer();
    // Emptied here; openWorld3D puts the defaults back through resetLoaderMatrices.
    m.loaderMatrices.clear();
    delete m.world;
    m.world = nullptr;
    // The device goes back to the graphics object only while one still exists, but the pointer is
    // dropped either way.
    if (m.device && graphics3d()) graphics3d()->freeDevice3D(m.device);
    m.device = nullptr;
    m.trisRendered = 0;
}

// ---- checks ----

void requireWorld() {
    if (!module3d().world) raiseError("3D Graphics mode not set");
}

// Outside debug mode this checks nothing, so commands that call it run without an open world.
void checkWorld() {
    if (debugMode()) requireWorld();
}

// The int is cast to unsigned before the lookup, so a negative handle such as -1 is looked up as
// 0xFFFFFFFF rather than rejected up front.
Entity* entityArg(int handle) { return module3d().entities.fromHandle(static_cast<uint32_t>(handle)); }

// Uses find, which gives null on a miss, rather than fromHandle, so a dead parent raises its own
// message instead of the generic entity one.
Entity* parentArg(int handle) {
    if (!handle) return nullptr;
    Entity* e = module3d().entities.find(static_cast<uint32_t>(handle));
    if (!e) raiseError("Parent entity does not exist");
    return e;
}

WorldObject* objectOf(Entity* e) {
    WorldObject* o = e->asWorldObject();
    if (!o) raiseError("Entity is not an object");
    return o;
}

Drawable* modelOf(Entity* e) {
    Drawable* d = e->asDrawable();
    if (!d) raiseError("Entity is not a model");
    return d;
}

Mesh* meshOf(Entity* e) {
    Drawable* d = e->asDrawable();
    Mesh* mesh = d ? d->asMesh() : nullptr;
    if (!mesh) raiseError("Entity is not a mesh");
    return mesh;
}

Camera* cameraOf(Entity* e) {
    Camera* c = e->asCamera();
    if (!c) raiseError("Entity is not a camera");
    return c;
}

Light* lightOf(Entity* e) {
    Light* l = e->asLight();
    if (!l) raiseError("Entity is not a light");
    return l;
}

Brush* brushArg(int handle) { return module3d().brushes.fromHandle(static_cast<uint32_t>(handle)); }
Texture* textureArg(int handle) { return module3d().textures.fromHandle(static_cast<uint32_t>(handle)); }
Brush* brushOrNull(int handle) { return handle ? brushArg(handle) : nullptr; }
Texture* textureOrNull(int handle) { return handle ? textureArg(handle) : nullptr; }

// Surfaces have no handle table. The handle is the surface's address cut to 32 bits, and it is
// turned back into a pointer and dereferenced only after it is found in the set. The set is
// rebuilt first when stale, so a surface freed with its mesh no longer matches.
Surface* surfaceArg(int handle) {
    Module3D& m = module3d();
    if (m.surfacesStale) rebuildSurfaces();
    // int to uint32_t to uintptr_t zero-extends the value, which reverses surfaceHandle's cast.
    // Handle 0 becomes null, which is never inserted, so it fails the check.
    Surface* s = reinterpret_cast<Surface*>(static_cast<uintptr_t>(static_cast<uint32_t>(handle)));
    if (!m.surfaces.count(s)) raiseError("Surface does not exist");
    return s;
}

// Valid indices run from 0 to count minus 1. With 3 vertices, indices 0 to 2 pass and both 3 and
// -1 fail.
void checkVertex(Surface* s, int index) {
    if (index < 0 || index >= s->countVertices()) raiseError("Vertex index out of range");
}

void checkCoordSet(int set) {
    if (set != 0 && set != 1) raiseError("Texture coordinate set out of range");
}

// ---- handing objects out ----

int adoptEntity(Entity* e, Entity* parent) {
    // Every entity in the subtree is registered, not only the root, so a loaded hierarchy's
    // children get usable handles too. The value returned is the root's arena address.
    if (e->getParent() != parent) e->setParent(parent);
    Module3D& m = module3d();
    e->forEachInSubtree([&](Entity* x) {
        m.entities.toHandle(x);
        x->setVisible(true);
        x->setEnabled(true);
        resetEntity(x);
    });
    return static_cast<int>(Arena::addr(e));
}

void forgetSubtree(Entity* e) {
    Module3D& m = module3d();
    // Each entity in the subtree is removed from the live set, so its handle fails at once even
    // before the memory is freed.
    e->forEachInSubtree([&](Entity* x) { m.entities.remove(x); });
    // Mesh data shared with a copy outside the subtree survives, so the
    // surface set cannot simply drop this subtree's surfaces.
    m.surfacesStale = true;
}

// Null gives handle 0. Inserting here lets surfaceArg accept a new surface without a rebuild.
int surfaceHandle(Surface* s) {
    if (!s) return 0;
    module3d().surfaces.insert(s);
    return static_cast<int>(Arena::addr(s));
}

// A null brush or texture gives handle 0 without touching the handle sets.
int brushHandle(Brush* b) { return b ? static_cast<int>(module3d().brushes.toHandle(b)) : 0; }
int textureHandle(Texture* t) { return t ? static_cast<int>(module3d().textures.toHandle(t)) : 0; }

// Runs only when both a graphics object and a drawing buffer exist. If the graphics object no
// longer recognises the buffer's canvas, drawing is redirected to the back canvas.
void keepDrawingBuffer() {
    GraphicsModule& graphics = graphicsModule();
    if (graphics.graphics && graphics.buffer && !graphics.graphics->verifyCanvas(Arena::addr(graphics.buffer)))
        selectBuffer(graphics.graphics->backCanvas());
}

namespace {
std::string lowerCase(std::string text) {
    // Each char goes through unsigned char, because passing a negative char to tolower is
    // undefined.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
}  // namespace

void setLoaderMatrix(const std::string& extension, const Transform& transform) {
    module3d().loaderMatrices[lowerCase(extension)] = transform;
}

Transform loaderMatrix(const std::string& extension) {
    const auto& map = module3d().loaderMatrices;
    auto it = map.find(lowerCase(extension));
    return it == map.end() ? Transform() : it->second;
}

// ---- the module ----

void vantor3d_link() {
    // Each call registers one group of commands with the registry; the order only decides the
    // registration order.
    worldCommandsLink();
    textureCommandsLink();
    brushCommandsLink();
    meshCommandsLink();
    surfaceCommandsLink();
    cameraLightCommandsLink();
    entityCommandsLink();
    entityBrushCommandsLink();
    pickCommandsLink();
    animationCommandsLink();
    modelCommandsLink();
    md2CommandsLink();
    collisionCommandsLink();
    terrainCommandsLink();
    bspCommandsLink();
    spriteCommandsLink();
    sound3dCommandsLink();
}

bool vantor3d_create() {
    // Closing first clears any state left from an earlier run. The hooks then let the graphics
    // module open and close the 3D world as the display changes.
    closeWorld3D();
    setWorld3DHooks(&openWorld3D, &closeWorld3D);
    return true;
}

// Frees every entity, brush, texture and the world itself, just as a graphics-mode change would.
void vantor3d_destroy() { closeWorld3D(); }

}  // namespace vantor
