// ModelLoader: the interface every model file reader implements, the hint bits
// the model commands pass, and the services the readers share: loading the
// textures their materials name and flattening a loaded tree into one mesh.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine3d/math.h"

namespace vantor {

class Mesh;
class Texture;

// Hint bits of ModelLoader::load.
enum ModelHint : uint32_t {
    // Read no animation tracks and make no animation driver (LoadMesh).
    kModelStatic = 1,
    // Read no vertices, faces, texture coordinates or materials (LoadAnimSeq).
    kModelAnimationOnly = 2,
};

// The conversion transform of one load and what the readers derive from it.
// `convert` is off when the transform is the identity (within 1e-6 in every
// element), so a file in the engine's own space is taken as it is; `mirror`
// is set when the conversion turns space inside out (negative determinant),
// which reverses face winding and the sense of rotations.
struct ModelConversion {
    explicit ModelConversion(const Transform& conversion);

    Transform c, inverse;
    // Carries normals (up to length): the cofactor of c's matrix, negated
    // when mirroring, so a normal keeps to the side its face shows once the
    // face's winding is reversed. The identity without conversion.
    Matrix normals;
    bool convert = false;
    bool mirror = false;

    Vector point(const Vector& p) const { return convert ? c * p : p; }
    Vector direction(const Vector& v) const { return convert ? c.m * v : v; }
    // A transform of the file's space as one of the engine's: c·m·c⁻¹.
    Transform transform(const Transform& m) const { return convert ? c * m * inverse : m; }
};

class ModelLoader {
public:
    virtual ~ModelLoader() = default;
    // The root mesh of the tree read from `file` (a name the command layer has
    // lower-cased), or null when the file cannot be read; a file refused part
    // way through leaves nothing behind. `conversion` takes the file's space to
    // the engine's: points p become conversion·p, directions and scales go
    // through its matrix alone, and a transform M of the file becomes
    // conversion·M·conversion⁻¹.
    virtual Mesh* load(const std::string& file, const Transform& conversion, uint32_t hint) = 0;
};

// The texture a model's material names, loaded with `flags` (LoadTexture's
// flags) through the engine's texture loading (texture path, filters, cache);
// null when it cannot be loaded or no graphics are open. The caller owns one
// reference.
Texture* loadModelTexture(const std::string& name, int flags = 0);
// Replaces how loadModelTexture loads (null: the engine's loading again). A
// loader that takes the name alone is given every request, whatever its flags.
using ModelTextureLoader = Texture* (*)(const std::string& name, int flags);
using ModelTextureNameLoader = Texture* (*)(const std::string& name);
void setModelTextureLoader(ModelTextureLoader loader);
void setModelTextureLoader(ModelTextureNameLoader loader);
void setModelTextureLoader(std::nullptr_t);

// Takes a loaded tree and returns one new mesh (no parent) holding all its
// geometry in the root's space: each mesh, children before their parent and
// the root last, is moved by its own world transform and added, so surfaces
// with equal brushes merge. The tree is destroyed.
Mesh* flattenModel(Mesh* root);

}  // namespace vantor
