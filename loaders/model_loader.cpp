// The services the model readers share: texture loading and flattening.
#include "loaders/model_loader.h"

#include <vector>

#include "engine3d/entity_ops.h"
#include "engine3d/mesh.h"
#include "engine3d/texture.h"
#include "gx/gxruntime.h"

namespace vantor {

namespace {

Texture* engineTexture(const std::string& name) {
    gxRuntime* runtime = gxRuntime::current();
    gxGraphics* graphics = runtime ? runtime->graphics() : nullptr;
    return graphics ? Texture::load(graphics, name, 0) : nullptr;
}

ModelTextureLoader textureLoader = &engineTexture;

void postOrder(Entity* e, std::vector<Mesh*>& out) {
    for (Entity* c = e->firstChild(); c; c = c->nextSibling()) postOrder(c, out);
    Drawable* d = e->asDrawable();
    if (Mesh* m = d ? d->asMesh() : nullptr) out.push_back(m);
}

}  // namespace

Texture* loadModelTexture(const std::string& name) { return textureLoader(name); }

void setModelTextureLoader(ModelTextureLoader loader) { textureLoader = loader ? loader : &engineTexture; }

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
