// Sprite, mirror and plane commands. The sprite check (after the model check)
// guards memory and is made in every mode. CreatePlane's segment check is a
// debug one: the plane itself keeps its count within what its grid holds.
#include "core/errors.h"
#include "core/registry.h"
#include "engine3d/commands/module3d.h"
#include "engine3d/mirror.h"
#include "engine3d/plane.h"
#include "engine3d/sprite.h"
#include "gx/device3d.h"

namespace vantor {

namespace {

Sprite* spriteOf(Entity* e) {
    Sprite* s = modelOf(e)->asSprite();
    if (!s) raiseError("Entity is not a sprite");
    return s;
}

Sprite* spriteArg(int handle) { return spriteOf(entityArg(handle)); }

int CreateSprite(int parent) {
    checkWorld();
    Entity* p = parentArg(parent);
    auto* s = new Sprite();
    s->setFX(FxFullBright);
    return adoptEntity(s, p);
}

int LoadSprite(const std::string& file, int flags, int parent) {
    checkWorld();
    Entity* p = parentArg(parent);
    Texture* t = Texture::load(graphics3d(), file, flags);
    if (!t) return 0;
    auto* s = new Sprite();
    s->setTexture(t, 0, 0);
    // The brush layer holds its own reference; the texture has no handle.
    t->release();
    s->setFX(FxFullBright);
    // Masked texels are cut out; an alpha channel blends; anything else adds.
    s->setBlend(flags & 4 ? BlendNone : flags & 2 ? BlendAlpha : BlendAdd);
    return adoptEntity(s, p);
}

void RotateSprite(int sprite, float angle) { spriteArg(sprite)->setRotation(angle * 0.017453292f); }
void ScaleSprite(int sprite, float x, float y) { spriteArg(sprite)->setScale(x, y); }
void HandleSprite(int sprite, float x, float y) { spriteArg(sprite)->setHandle(x, y); }
void SpriteViewMode(int sprite, int mode) { spriteArg(sprite)->setViewMode(mode); }

int CreateMirror(int parent) {
    checkWorld();
    Entity* p = parentArg(parent);
    return adoptEntity(new Mirror(), p);
}

int CreatePlane(int segments, int parent) {
    checkWorld();
    Entity* p = parentArg(parent);
    if (debugMode() && (segments < 1 || segments > 20)) raiseError("Illegal number of segments");
    return adoptEntity(new Plane(segments), p);
}

}  // namespace

void spriteCommandsLink() {
    registerCommand("%CreateSprite%parent=0", &CreateSprite);
    registerCommand("%LoadSprite$file%texture_flags=1%parent=0", &LoadSprite);
    registerCommand("RotateSprite%sprite#angle", &RotateSprite);
    registerCommand("ScaleSprite%sprite#x_scale#y_scale", &ScaleSprite);
    registerCommand("HandleSprite%sprite#x_handle#y_handle", &HandleSprite);
    registerCommand("SpriteViewMode%sprite%view_mode", &SpriteViewMode);
    registerCommand("%CreateMirror%parent=0", &CreateMirror);
    registerCommand("%CreatePlane%segments=1%parent=0", &CreatePlane);
}

}  // namespace vantor
