// The commands that change a drawable's own brush, its fade and its render
// order. The kind checks run in every mode: the setters exist only on drawables.
#include "core/errors.h"
#include "core/registry.h"
#include "engine3d/commands/module3d.h"
#include "engine3d/drawable.h"

namespace vantor {

namespace {

// The entity is checked before modelOf judges its kind; every setter below goes through this.
Drawable* modelArg(int entity) { return modelOf(entityArg(entity)); }

void PaintEntity(int entity, int brush) {
    // Entity, then brush, then model kind are checked in that order, so a bad brush is reported
    // before a wrong kind.
    Entity* e = entityArg(entity);
    Brush* b = brushArg(brush);
    modelOf(e)->setBrush(*b);
    keepDrawingBuffer();
}

void EntityColor(int entity, float red, float green, float blue) {
    modelArg(entity)->setColor(unitColor(red), unitColor(green), unitColor(blue));
}
void EntityAlpha(int entity, float alpha) { modelArg(entity)->setAlpha(alpha); }
void EntityShininess(int entity, float shininess) { modelArg(entity)->setShininess(shininess); }

void EntityTexture(int entity, int texture, int frame, int index) {
    Drawable* d = modelArg(entity);
    d->setTexture(textureOrNull(texture), frame, index);
    keepDrawingBuffer();
}

void EntityBlend(int entity, int blend) { modelArg(entity)->setBlend(blend); }
void EntityFX(int entity, int fx) { modelArg(entity)->setFX(fx); }
void EntityAutoFade(int entity, float nearD, float farD) { modelArg(entity)->setAutoFade(nearD, farD); }

// Only drawables and cameras pass; a light, pivot or listener raises the error, as does a drawable
// or camera for which asWorldObject yields null.
void EntityOrder(int entity, int order) {
    Entity* e = entityArg(entity);
    WorldObject* o = e->asDrawable() || e->asCamera() ? e->asWorldObject() : nullptr;
    if (!o) raiseError("Entity is not a model or camera");
    o->setOrder(order);
}

}  // namespace

void entityBrushCommandsLink() {
    registerCommand("PaintEntity%entity%brush", &PaintEntity);
    registerCommand("EntityColor%entity#red#green#blue", &EntityColor);
    registerCommand("EntityAlpha%entity#alpha", &EntityAlpha);
    registerCommand("EntityShininess%entity#shininess", &EntityShininess);
    // Frame and index default to 0 when the script leaves them out.
    registerCommand("EntityTexture%entity%texture%frame=0%index=0", &EntityTexture);
    registerCommand("EntityBlend%entity%blend", &EntityBlend);
    registerCommand("EntityFX%entity%fx", &EntityFX);
    registerCommand("EntityAutoFade%entity#near#far", &EntityAutoFade);
    registerCommand("EntityOrder%entity%order", &EntityOrder);
}

}  // namespace vantor
