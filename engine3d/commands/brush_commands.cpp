// Brush commands. Every brush a command returns is a handle of its own in the
// live brush set, sharing the record it was taken from until either side
// changes (the records copy on write).
#include "core/errors.h"
#include "core/registry.h"
#include "engine3d/commands/module3d.h"
#include "engine3d/texture.h"

namespace vantor {

namespace {

int CreateBrush(float red, float green, float blue) {
    checkWorld();
    Brush* b = Arena::get().create<Brush>();
    b->setColor(unitColor(red), unitColor(green), unitColor(blue));
    return brushHandle(b);
}

int LoadBrush(const std::string& file, int flags, float uScale, float vScale) {
    checkWorld();
    Texture* t = Texture::load(graphics3d(), file, flags);
    if (!t) return 0;
    if (uScale != 1 || vScale != 1) t->setScale(1 / uScale, 1 / vScale);
    Brush* b = Arena::get().create<Brush>();
    b->setTexture(0, t, 0);
    // The brush layer holds its own reference; the texture has no handle.
    t->release();
    return brushHandle(b);
}

void FreeBrush(int brush) {
    if (!brush) return;
    Brush* b = brushArg(brush);
    module3d().brushes.remove(b);
    Arena::get().destroy(b);
    keepDrawingBuffer();
}

void BrushColor(int brush, float red, float green, float blue) {
    brushArg(brush)->setColor(unitColor(red), unitColor(green), unitColor(blue));
}
void BrushAlpha(int brush, float alpha) { brushArg(brush)->setAlpha(alpha); }
void BrushShininess(int brush, float shininess) { brushArg(brush)->setShininess(shininess); }

void BrushTexture(int brush, int texture, int frame, int index) {
    Brush* b = brushArg(brush);
    b->setTexture(index, textureOrNull(texture), frame);
    keepDrawingBuffer();
}

int GetBrushTexture(int brush, int index) { return static_cast<int>(Arena::addr(brushArg(brush)->texture(index))); }
void BrushBlend(int brush, int blend) { brushArg(brush)->setBlend(blend); }
void BrushFX(int brush, int fx) { brushArg(brush)->setEffects(fx); }

}  // namespace

void brushCommandsLink() {
    registerCommand("%CreateBrush#red=255#green=255#blue=255", &CreateBrush);
    registerCommand("%LoadBrush$file%texture_flags=1#u_scale=1#v_scale=1", &LoadBrush);
    registerCommand("FreeBrush%brush", &FreeBrush);
    registerCommand("BrushColor%brush#red#green#blue", &BrushColor);
    registerCommand("BrushAlpha%brush#alpha", &BrushAlpha);
    registerCommand("BrushShininess%brush#shininess", &BrushShininess);
    registerCommand("BrushTexture%brush%texture%frame=0%index=0", &BrushTexture);
    registerCommand("%GetBrushTexture%brush%index=0", &GetBrushTexture);
    registerCommand("BrushBlend%brush%blend", &BrushBlend);
    registerCommand("BrushFX%brush%fx", &BrushFX);
}

}  // namespace vantor
