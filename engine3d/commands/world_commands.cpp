// World, device and statistics commands, LoaderMatrix and ClearWorld. The
// device and world are used directly, so their mode check runs in every mode.
#include <vector>

#include "core/errors.h"
#include "core/registry.h"
#include "engine3d/commands/module3d.h"
#include "engine3d/entity_ops.h"
#include "engine3d/world.h"
#include "gx/device3d.h"

namespace vantor {

namespace {

gxDevice3D& device() {
    // The device setters below reach the device only through here, so each one checks the mode
    // before module3d().device is dereferenced.
    requireWorld();
    return *module3d().device;
}

void LoaderMatrix(const std::string& ext, float xx, float xy, float xz, float yx, float yy, float yz, float zx,
                  float zy, float zz) {
    // The nine arguments are the matrix rows, x row first. The translation is the zero vector. The
    // transform is stored for the given file extension.
    setLoaderMatrix(ext, Transform(Matrix({xx, xy, xz}, {yx, yy, yz}, {zx, zy, zz}), Vector()));
}

int HWTexUnits() { return device().textureStagesInUse(); }
int GfxDriverCaps3D() { return device().capsLevel(); }
void HWMultiTex(int enable) { device().setHWMultiTex(enable != 0); }
void WBuffer(int enable) { device().setWBuffer(enable != 0); }
void Dither(int enable) { device().setDither(enable != 0); }
void AntiAlias(int enable) { device().setAntialias(enable != 0); }
void WireFrame(int enable) { device().setWireframe(enable != 0); }

void AmbientLight(float red, float green, float blue) {
    // Each component goes through unitColor before the device receives the three floats.
    const float rgb[3] = {unitColor(red), unitColor(green), unitColor(blue)};
    device().setAmbient(rgb);
}

void CaptureWorld() {
    requireWorld();
    module3d().world->capture();
}

void RenderWorld(float tween) {
    requireWorld();
    Module3D& m = module3d();
    m.world->render(tween);
    // The count is copied into the module, so TrisRendered can read it without a world or a mode
    // check.
    m.trisRendered = m.world->trisRendered();
}

int TrisRendered() { return module3d().trisRendered; }
// Gives 0 when there is no world instead of stopping.
float Stats3D(int type) { return module3d().world ? module3d().world->stat(type) : 0.0f; }

void ClearWorld(int entities, int brushes, int textures) {
    Module3D& m = module3d();
    if (entities) {
        // Runs until Entity::firstRoot yields null, freeing one root and its subtree on each pass.
        // forgetSubtree runs before freeEntity, while the subtree is still attached.
        while (Entity* root = Entity::firstRoot()) {
            entityArg(static_cast<int>(Arena::addr(root)));
            forgetSubtree(root);
            freeEntity(root);
        }
    }
    if (brushes) {
        // Iterates over a copy because remove changes the live set during the loop.
        std::vector<Brush*> all(m.brushes.live().begin(), m.brushes.live().end());
        for (Brush* b : all) {
            brushArg(static_cast<int>(Arena::addr(b)));
            m.brushes.remove(b);
            Arena::get().destroy(b);
        }
    }
    if (textures) {
        std::vector<Texture*> all(m.textures.live().begin(), m.textures.live().end());
        for (Texture* t : all) {
            // Passes the handle through textureArg, the same check a texture command applies.
            textureArg(static_cast<int>(Arena::addr(t)));
            m.textures.remove(t);
            // Releases the texture rather than destroying it, as FreeTexture does.
            t->release();
        }
    }
    // Runs after every choice, because a freed texture's frame may have been the drawing buffer.
    keepDrawingBuffer();
}

}  // namespace

void worldCommandsLink() {
    registerCommand("LoaderMatrix$file_ext#xx#xy#xz#yx#yy#yz#zx#zy#zz", &LoaderMatrix);
    registerCommand("%HWTexUnits", &HWTexUnits);
    registerCommand("%GfxDriverCaps3D", &GfxDriverCaps3D);
    registerCommand("HWMultiTex%enable", &HWMultiTex);
    registerCommand("WBuffer%enable", &WBuffer);
    registerCommand("Dither%enable", &Dither);
    registerCommand("AntiAlias%enable", &AntiAlias);
    registerCommand("WireFrame%enable", &WireFrame);
    registerCommand("AmbientLight#red#green#blue", &AmbientLight);
    registerCommand("CaptureWorld", &CaptureWorld);
    registerCommand("RenderWorld#tween=1", &RenderWorld);
    registerCommand("%TrisRendered", &TrisRendered);
    registerCommand("#Stats3D%type", &Stats3D);
    // With no arguments, ClearWorld frees entities, brushes and textures, since each flag defaults
    // to 1.
    registerCommand("ClearWorld%entities=1%brushes=1%textures=1", &ClearWorld);
}

}  // namespace vantor
