// Texture commands: loading and creating textures (each entered in the live
// texture set), their settings, their frames as 2D buffers, and the filters
// that add flags to loaded files.
#include "core/errors.h"
#include "core/registry.h"
#include "engine3d/commands/module3d.h"
#include "engine3d/texture.h"
#include "engine3d/texture_filters.h"
#include "gx/canvas.h"

namespace vantor {

namespace {

int LoadTexture(const std::string& file, int flags) {
    // No texture is made or loaded without a 3D mode.
    checkWorld();
    return textureHandle(Texture::load(graphics3d(), file, flags));
}

int LoadAnimTexture(const std::string& file, int flags, int width, int height, int first, int count) {
    checkWorld();
    // Cuts the picture into count frames of width by height, starting at frame first.
    return textureHandle(Texture::loadAnim(graphics3d(), file, flags, width, height, first, count));
}

int CreateTexture(int width, int height, int flags, int frames) {
    checkWorld();
    // This check runs only in debug mode. In other modes a frame count below 1 goes on to
    // Texture::create as given.
    if (debugMode() && frames < 1) raiseError("Illegal number of texture frames");
    return textureHandle(Texture::create(graphics3d(), width, height, flags, frames));
}

// Brushes that use the texture keep their own reference to it.
void FreeTexture(int texture) {
    // Handle 0 is a no-op, so FreeTexture(0) passes without an error.
    if (!texture) return;
    Texture* t = textureArg(texture);
    // Leaving the live set first means ActiveTextures and ClearWorld no longer see the texture.
    module3d().textures.remove(t);
    // Drops the set's reference. The texture object lasts while other references remain.
    t->release();
    // The freed texture's frame may have been the drawing buffer. The textures test frees such a
    // texture and checks that GraphicsBuffer is then the back buffer.
    keepDrawingBuffer();
}

// Each one-line command resolves the handle with textureArg and forwards the value to the texture.
// None of them calls checkWorld.
void TextureBlend(int texture, int blend) { textureArg(texture)->setBlend(blend); }
void TextureCoords(int texture, int coords) { textureArg(texture)->setCoords(coords); }
void ScaleTexture(int texture, float u, float v) { textureArg(texture)->setScale(u, v); }
void RotateTexture(int texture, float angle) { textureArg(texture)->setRotation(angle); }
void PositionTexture(int texture, float u, float v) { textureArg(texture)->setPosition(u, v); }
int TextureWidth(int texture) { return textureArg(texture)->width(); }
int TextureHeight(int texture) { return textureArg(texture)->height(); }
std::string TextureName(int texture) { return textureArg(texture)->name(); }
void SetCubeFace(int texture, int face) { textureArg(texture)->setCubeFace(face); }
void SetCubeMode(int texture, int mode) { textureArg(texture)->setCubeMode(mode); }

// A frame that does not exist gives 0 rather than a canvas handle.
int TextureBuffer(int texture, int frame) {
    gxCanvas* c = textureArg(texture)->buffer(frame);
    // A canvas's handle is its arena address.
    return c ? static_cast<int>(Arena::addr(c)) : 0;
}

void ClearTextureFilters() {
    // Filters can be changed only under a 3D mode, like the loads they apply to.
    checkWorld();
    clearTextureFilters();
}

void TextureFilter(const std::string& match, int flags) {
    checkWorld();
    addTextureFilter(match, flags);
}

int ActiveTextures() { return activeTextures(); }

}  // namespace

// In each signature a leading %, $ or # gives an int, string or float result, and the same marks
// type each parameter. "=n" supplies a default; for example, CreateTexture(w, h) gets flags 0 and
// one frame.
void textureCommandsLink() {
    registerCommand("%LoadTexture$file%flags=1", &LoadTexture);
    registerCommand("%LoadAnimTexture$file%flags%width%height%first%count", &LoadAnimTexture);
    registerCommand("%CreateTexture%width%height%flags=0%frames=1", &CreateTexture);
    registerCommand("FreeTexture%texture", &FreeTexture);
    registerCommand("TextureBlend%texture%blend", &TextureBlend);
    registerCommand("TextureCoords%texture%coords", &TextureCoords);
    registerCommand("ScaleTexture%texture#u_scale#v_scale", &ScaleTexture);
    registerCommand("RotateTexture%texture#angle", &RotateTexture);
    registerCommand("PositionTexture%texture#u_offset#v_offset", &PositionTexture);
    registerCommand("%TextureWidth%texture", &TextureWidth);
    registerCommand("%TextureHeight%texture", &TextureHeight);
    registerCommand("$TextureName%texture", &TextureName);
    registerCommand("SetCubeFace%texture%face", &SetCubeFace);
    registerCommand("SetCubeMode%texture%mode", &SetCubeMode);
    registerCommand("%TextureBuffer%texture%frame=0", &TextureBuffer);
    registerCommand("ClearTextureFilters", &ClearTextureFilters);
    // TextureFilter's flags default to 0, so a filter with no flags adds none.
    registerCommand("TextureFilter$match_text%texture_flags=0", &TextureFilter);
    registerCommand("%ActiveTextures", &ActiveTextures);
}

}  // namespace vantor
