// The services the model readers share: texture loading and flattening.
#include "loaders/model_loader.h"

#include <vector>

#include "engine3d/entity_ops.h"
#include "engine3d/mesh.h"
#include "engine3d/texture.h"
#include "gx/gxruntime.h"

namespace vantor {

namespace {

Texture* engineTexture(const std::string& name, int flags) {
    gxRuntime* runtime = gxRuntime::current();
    gxGraphics* graphics = runtime ? runtime->graphics() : nullptr;
    return graphics ? Texture::load(graphics, name, flags) : nullptr;
}

ModelTextureLoader textureLoader = &engineTexture;
// Set instead of textureLoader by a replacement that takes no flags.
ModelTextureNameLoader nameLoader = nullptr;

void postOrder(Entity* e, std::vector<Mesh*>& out) {
    for (Entity* c = e->firstChild(); c; c = c->nextSibling()) postOrder(c, out);
    Drawable* d = e->asDrawable();
    if (Mesh* m = d ? d->asMesh() : nullptr) out.push_back(m);
}

}  // namespace

Texture* loadModelTexture(const std::string& name, int flags) {
    return nameLoader ? nameLoader(name) : textureLoader(name, flags);
}

void setModelTextureLoader(ModelTextureLoader loader) {
    nameLoader = nullptr;
    textureLoader = loader ? loader : &engineTexture;
}

void setModelTextureLoader(ModelTextureNameLoader loader) {
    nameLoader = loader;
    textureLoader = &engineTexture;
}

void setModelTextureLoader(std::nullptr_t) { setModelTextureLoader(static_cast<ModelTextureLoader>(nullptr)); }

Mesh* flattenModel(Mesh* root) {
    std::vector<Mesh*> meshes;
    postOrder(root, meshes);
    Mesh* flat = Mesh::create();
    for (Mesh* m : meshes) {
        const Transform& world = m->getWorldTransform();
        if (!(world == Transform())) m->geometry().transform(world.m, world.t);
        flat->geometry().add(m->geometry());
    }
    freeEntity(root);
    return flat;
}

}  // namespace vantor
