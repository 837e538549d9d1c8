// Model commands: loading model files by their extension's reader, as one
// flattened mesh (LoadMesh), as the file's animated tree (LoadAnimMesh), or as
// further animation sequences of an animated entity (LoadAnimSeq).
#include <algorithm>
#include <cctype>
#include <vector>

#include "core/registry.h"
#include "engine3d/animation.h"
#include "engine3d/commands/module3d.h"
#include "engine3d/entity_ops.h"
#include "engine3d/mesh.h"
#include "engine3d/texture_filters.h"
#include "loaders/loader3ds.h"
#include "loaders/loaderv3d.h"
#include "loaders/loaderx.h"

namespace vantor {

namespace {

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The reader of each extension; null where none is written yet.
ModelLoader* loaderFor(const std::string& extension) {
    static const struct {
        const char* extension;
        ModelLoader* loader;
    } readers[] = {
        {"3ds", &Loader3DS::instance()},
        {"x", &LoaderX::instance()},
        {"v3d", &LoaderV3D::instance()},
    };
    for (const auto& r : readers)
        if (extension == r.extension) return r.loader;
    return nullptr;
}

// The tree read from `file` by the reader of its extension, or null. While
// it loads, the model's folder is where its textures are looked for first.
Mesh* loadModel(const std::string& file, uint32_t hint) {
    const std::string name = lowerCase(file);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return nullptr;
    const std::string extension = name.substr(dot + 1);
    ModelLoader* loader = loaderFor(extension);
    if (!loader) return nullptr;
    const size_t slash = name.find_last_of("/\\");
    setTexturePath(slash == std::string::npos ? std::string() : name.substr(0, slash + 1));
    Mesh* root = loader->load(name, loaderMatrix(extension), hint);
    setTexturePath(std::string());
    return root;
}

int LoadMesh(const std::string& file, int parent) {
    checkWorld();
    Entity* p = parentArg(parent);
    Mesh* root = loadModel(file, kModelStatic);
    return root ? adoptEntity(flattenModel(root), p) : 0;
}

int LoadAnimMesh(const std::string& file, int parent) {
    checkWorld();
    Entity* p = parentArg(parent);
    Mesh* root = loadModel(file, 0);
    if (!root) return 0;
    int handle = adoptEntity(root, p);
    if (AnimDriver* driver = root->driver()) driver->animate(1, 0, 0, 0);
    return handle;
}

// Each sequence of the file becomes a sequence of the entity's driver: an
// animated object of the entity takes the track of the file's object with
// the same name, or an empty one.
int LoadAnimSeq(int entity, const std::string& file) {
    WorldObject* o = objectOf(entityArg(entity));
    checkWorld();
    AnimDriver* driver = o->driver();
    if (!driver) return -1;
    Mesh* loaded = loadModel(file, kModelAnimationOnly);
    if (!loaded) return -1;
    if (const AnimDriver* from = loaded->driver()) {
        // Where each animated object's name is first found among the file's.
        std::vector<int> source;
        for (WorldObject* target : driver->objects()) {
            int found = -1;
            for (size_t n = 0; target && found < 0 && n < from->objects().size(); ++n) {
                const WorldObject* candidate = from->objects()[n];
                if (candidate && candidate->getName() == target->getName()) found = static_cast<int>(n);
            }
            source.push_back(found);
        }
        for (int seq = 0; seq < from->countSequences(); ++seq) {
            std::vector<KeyTrack> tracks;
            tracks.reserve(source.size());
            for (int n : source) tracks.push_back(n >= 0 ? from->track(n, seq) : KeyTrack());
            driver->appendSequence(from->sequenceLength(seq), tracks);
        }
    }
    freeEntity(loaded);
    return driver->countSequences() - 1;
}

}  // namespace

void modelCommandsLink() {
    registerCommand("%LoadMesh$file%parent=0", &LoadMesh);
    registerCommand("%LoadAnimMesh$file%parent=0", &LoadAnimMesh);
    registerCommand("%LoadAnimSeq%entity$file", &LoadAnimSeq);
}

}  // namespace vantor
