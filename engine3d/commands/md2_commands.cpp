// MD2 commands: loading an MD2 model as an entity and playing its frames. The
// entity and kind checks guard memory and run in every mode; a model command
// checks "model" before "MD2 model".
#include "core/errors.h"
#include "core/registry.h"
#include "engine3d/commands/module3d.h"
#include "engine3d/md2.h"

namespace vantor {

namespace {

MD2* md2Arg(int entity) {
    MD2* m = modelOf(entityArg(entity))->asMD2();
    if (!m) raiseError("Entity is not an MD2 Model");
    return m;
}

// No texture is loaded: the skins the file names are not used.
int LoadMD2(const std::string& file, int parent) {
    // The device mesh is made on the world's device, so this check is made
    // in every mode.
    requireWorld();
    Entity* p = parentArg(parent);
    MD2Data* data = MD2Data::load(file, module3d().device);
    return data ? adoptEntity(MD2::create(data), p) : 0;
}

void AnimateMD2(int md2, int mode, float speed, int first, int last, float transition) {
    md2Arg(md2)->startAnimation(first, last, mode, speed, transition);
}

float MD2AnimTime(int md2) { return md2Arg(md2)->time(); }
int MD2AnimLength(int md2) { return md2Arg(md2)->data().frameCount(); }
int MD2Animating(int md2) { return md2Arg(md2)->animating() ? 1 : 0; }

}  // namespace

void md2CommandsLink() {
    registerCommand("%LoadMD2$file%parent=0", &LoadMD2);
    registerCommand("AnimateMD2%md2%mode=1#speed=1%first_frame=0%last_frame=9999#transition=0", &AnimateMD2);
    registerCommand("#MD2AnimTime%md2", &MD2AnimTime);
    registerCommand("%MD2AnimLength%md2", &MD2AnimLength);
    registerCommand("%MD2Animating%md2", &MD2Animating);
}

}  // namespace vantor
