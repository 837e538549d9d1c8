// The services the model readers share: texture loading and flattening.
#include "loaders/model_loader.h"

#include <cmath>
#include <vector>

#include "engine3d/entity_ops.h"
#include "engine3d/mesh.h"
#include "engine3d/texture.h"
#include "gx/gxruntime.h"

namespace vantor {

namespace {

// Returns null when no runtime or no graphics object is current, so loadModelTexture yields null
// instead of reaching for a device; it is the default loader.
Texture* engineTexture(const std::string& name, int flags) {
    gxRuntime* runtime = gxRuntime::current();
    gxGraphics* graphics = runtime ? runtime->graphics() : nullptr;
    return graphics ? Texture::load(graphics, name, flags) : nullptr;
}

// The setters put engineTexture back whenever they would otherwise leave this null, so
// loadModelTexture always has something to call.
ModelTextureLoader textureLoader = &engineTexture;
// Set instead of textureLoader by a replacement that takes no flags.
ModelTextureNameLoader nameLoader = nullptr;

// Visits children before their parent and the root last, which is the order flattenModel adds
// geometry in; entities that are not meshes are walked through but not collected.
void postOrder(Entity* e, std::vector<Mesh*>& out) {
    for (Entity* c = e->firstChild(); c; c = c->nextSibling()) postOrder(c, out);
    Drawable* d = e->asDrawable();
    if (Mesh* m = d ? d->asMesh() : nullptr) out.push_back(m);
}

// The tests are written as !(x <= eps), so a NaN element counts as a difference and turns
// conversion on.
bool nearIdentity(const Transform& c) {
    const float want[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float have[9] = {c.m.i.x, c.m.i.y, c.m.i.z, c.m.j.x, c.m.j.y, c.m.j.z, c.m.k.x, c.m.k.y, c.m.k.z};
    for (int n = 0; n < 9; ++n)
        if (!(std::fabs(have[n] - want[n]) <= 1e-6f)) return false;
    return std::fabs(c.t.x) <= 1e-6f && std::fabs(c.t.y) <= 1e-6f && std::fabs(c.t.z) <= 1e-6f;
}

// The scalar triple product (i × j) · k. For kSwap's matrix, with j and k exchanged, it is -1, so
// mirror is set.
float determinant3(const Matrix& m) {
    const Vector &i = m.i, &j = m.j, &k = m.k;
    return (i.y * j.z - i.z * j.y) * k.x + (i.z * j.x - i.x * j.z) * k.y + (i.x * j.y - i.y * j.x) * k.z;
}

}  // namespace

// The cofactor of an orthogonal matrix is its determinant times the matrix itself, so for the y/z
// swap the cofactor is minus the swap and the negation leaves normals equal to the swap.
ModelConversion::ModelConversion(const Transform& conversion) : c(conversion) {
    convert = !nearIdentity(conversion);
    mirror = convert && determinant3(conversion.m) < 0;
    if (convert) {
        inverse = conversion.inverse();
        normals = conversion.m.cofactor();
        if (mirror) normals = Matrix(-normals.i, -normals.j, -normals.k);
    }
}

// A name-only loader takes priority, and the flags are dropped.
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

// Passing plain nullptr would match both pointer overloads; this one settles the call as a reset
// to engine loading.
void setModelTextureLoader(std::nullptr_t) { setModelTextureLoader(static_cast<ModelTextureLoader>(nullptr)); }

// Each mesh's geometry is moved into the root's space before freeEntity runs on the root, since
// the world transforms are read from the tree. A mesh whose world transform equals the identity is
// added unchanged.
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
