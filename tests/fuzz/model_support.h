// What the model, MD2 and BSP targets share: a display with no window holding
// the recording device and a world bound to it (so device meshes go back to
// it), and material textures that need no file and no graphics.
#pragma once
#include "engine3d/entity.h"
#include "engine3d/entity_ops.h"
#include "engine3d/mesh.h"
#include "engine3d/texture.h"
#include "engine3d/texture_image.h"
#include "engine3d/world.h"
#include "fuzz_support.h"
#include "gx/graphics.h"
#include "gx/null/null_device.h"
#include "loaders/model_loader.h"

namespace vantor::fuzz {

struct Scene {
    gxGraphics* graphics;
    gxDevice3D* device;
    World* world;
};

inline Texture* framelessTexture(const std::string&, int) {
    return Texture::fromImage(TextureImage::create(nullptr, 1, 1, 0, 0));
}

// Made once per process and kept: the targets free what each run loads.
inline Scene& scene() {
    static Scene s = [] {
        Scene made;
        made.graphics = new gxGraphics(nullptr, nullptr, 64, 64, 0, gxGraphics::Windowed);
        made.device = made.graphics->adoptDevice3D(new gxNullDevice3D(64, 64));
        made.world = new World(made.device);
        setModelTextureLoader(&framelessTexture);
        return made;
    }();
    return s;
}

// Frees a loaded model tree and anything else a run left in the scene.
inline void clearScene(Entity* loaded) {
    freeEntity(loaded);
    Entity::destroyAll();
}

// One input through a model reader's memory entry, as LoadMesh (odd sizes)
// and LoadAnimMesh (even sizes) read it, with everything it made freed.
template <class Loader>
int loadModel(const uint8_t* data, size_t size) {
    ArenaScan scan;
    scene();
    static const Transform conversion;
    const uint32_t hint = size % 2 == 1 ? static_cast<uint32_t>(kModelStatic) : 0u;
    Mesh* mesh = Loader::instance().loadMemory(data, size, conversion, hint);
    clearScene(mesh);
    return 0;
}

}  // namespace vantor::fuzz
