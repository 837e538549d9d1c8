// BSP commands: loading a level file as an entity, its ambient colour and the
// switch between lightmaps and vertex colours. The kind checks guard the
// model's own data, so they stop the program in every mode; a BSP command
// checks "model" before "BSP Model".
#include <algorithm>
#include <cctype>
#include <string>

#include "core/errors.h"
#include "core/registry.h"
#include "engine3d/bsp.h"
#include "engine3d/commands/module3d.h"
#include "engine3d/texture_filters.h"

namespace vantor {

namespace {

BSP* bspArg(int entity) {
    BSP* b = modelOf(entityArg(entity))->asBSP();
    if (!b) raiseError("Entity is not a BSP Model");
    return b;
}

// While the level loads, its folder (lower-cased, as for model files) is where
// its textures are looked for first.
int LoadBSP(const std::string& file, float gammaAdjust, int parent) {
    // The surface meshes are made on the world's device, so this check is
    // made in every mode.
    requireWorld();
    Entity* p = parentArg(parent);
    std::string folder = file;
    const size_t slash = folder.find_last_of("/\\");
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    std::transform(folder.begin(), folder.end(), folder.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    setTexturePath(folder);
    BSPModel* model = BSPModel::load(file, gammaAdjust, graphics3d(), module3d().device);
    setTexturePath(std::string());
    return model ? adoptEntity(BSP::create(model), p) : 0;
}

void BSPAmbientLight(int bsp, float red, float green, float blue) {
    bspArg(bsp)->model().setAmbient(unitColor(red), unitColor(green), unitColor(blue));
}

void BSPLighting(int bsp, int useLightmaps) { bspArg(bsp)->model().setLighting(useLightmaps != 0); }

}  // namespace

void bspCommandsLink() {
    registerCommand("%LoadBSP$file#gamma_adj=0%parent=0", &LoadBSP);
    registerCommand("BSPAmbientLight%bsp#red#green#blue", &BSPAmbientLight);
    registerCommand("BSPLighting%bsp%use_lightmaps", &BSPLighting);
}

}  // namespace vantor
