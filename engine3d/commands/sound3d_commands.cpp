// The listener and EmitSound: 3D sound placed by entities. Without audio a
// listener does nothing and EmitSound plays nothing. The listener checks are
// debug ones: a second listener or a sound with none only changes what is heard.
#include "commands2d/sound_module.h"
#include "core/errors.h"
#include "core/registry.h"
#include "cpu/arena.h"
#include "engine3d/commands/module3d.h"
#include "engine3d/listener.h"
#include "gx/audio.h"

namespace vantor {

namespace {

int CreateListener(int parent, float rolloff, float doppler, float distance) {
    checkWorld();
    Entity* p = parentArg(parent);
    if (debugMode() && Listener::current()) raiseError("Listener already created");
    auto* l = new Listener(soundAudio());
    int handle = adoptEntity(l, p);
    l->start(rolloff, doppler, distance);
    return handle;
}

int EmitSound(int sound, int entity) {
    WorldObject* o = objectOf(entityArg(entity));
    if (debugMode() && !Listener::current()) raiseError("No Listener created");
    gxSound* s = soundArg(sound);
    if (!s) return 0;
    const Vector& at = o->getWorldPosition();
    const Vector& v = o->getVelocity();
    gxChannel* c = s->play3D({at.x, at.y, at.z}, {v.x, v.y, v.z});
    if (!c) return 0;
    o->addChannel(c);
    return static_cast<int>(Arena::addr(c));
}

}  // namespace

void sound3dCommandsLink() {
    registerCommand("%CreateListener%parent#rolloff_factor=1#doppler_scale=1#distance_scale=1", &CreateListener);
    registerCommand("%EmitSound%sound%entity", &EmitSound);
}

}  // namespace vantor
