// Animation commands: playing, posing and querying an entity's animation
// driver, and recording keys into sequences. Playing or posing an entity with
// no animation ends the program in every mode; the queries answer -1 (0 for
// Animating). The entity and kind checks guard memory and run always.
#include "core/errors.h"
#include "core/registry.h"
#include "engine3d/animation.h"
#include "engine3d/commands/module3d.h"
#include "engine3d/worldobject.h"

namespace vantor {

namespace {

// The handle is checked by entityArg before its object is taken.
WorldObject* objectArg(int entity) { return objectOf(entityArg(entity)); }

// When the entity has no driver, the caller's message is raised and the command goes no further.
AnimDriver* driverArg(int entity, const char* missing) {
    AnimDriver* d = objectArg(entity)->driver();
    if (!d) raiseError(missing);
    return d;
}

void Animate(int entity, int mode, float speed, int sequence, float transition) {
    driverArg(entity, "Entity has no animation")->animate(mode, speed, sequence, transition);
}

void SetAnimTime(int entity, float time, int sequence) {
    driverArg(entity, "Entity has not animation")->setTime(time, sequence);
}

void SetAnimKey(int entity, int frame, int positionKey, int rotationKey, int scaleKey) {
    WorldObject* o = objectArg(entity);
    KeyTrack& keys = o->keys();
    // A nonzero flag records the object's current local value of that kind as a key at frame.
    if (positionKey) keys.setPositionKey(frame, o->getLocalPosition());
    if (rotationKey) keys.setRotationKey(frame, o->getLocalRotation());
    if (scaleKey) keys.setScaleKey(frame, o->getLocalScale());
}

int AddAnimSeq(int entity, int length) {
    WorldObject* o = objectArg(entity);
    // With a driver in place, the driver numbers the new sequence. Otherwise a new driver of that
    // length is created, every object it drives gets an empty key track, and 0 is returned as the
    // first sequence.
    if (AnimDriver* d = o->driver()) return d->addSequence(length);
    AnimDriver* d = AnimDriver::create(o, length);
    for (WorldObject* animated : d->objects()) animated->keys() = KeyTrack();
    return 0;
}

int ExtractAnimSeq(int entity, int first, int last, int sequence) {
    AnimDriver* d = objectArg(entity)->driver();
    // Without a driver the answer is -1 rather than an error.
    return d ? d->extractSequence(first, last, sequence) : -1;
}

int AnimSeq(int entity) {
    AnimDriver* d = objectArg(entity)->driver();
    return d ? d->sequence() : -1;
}

float AnimTime(int entity) {
    AnimDriver* d = objectArg(entity)->driver();
    return d ? d->time() : -1;
}

int AnimLength(int entity) {
    AnimDriver* d = objectArg(entity)->driver();
    return d ? d->length() : -1;
}

int Animating(int entity) {
    AnimDriver* d = objectArg(entity)->driver();
    // No driver counts as not animating.
    return d && d->animating() ? 1 : 0;
}

}  // namespace

void animationCommandsLink() {
    // Each signature's leading sign gives the return type, % for int and # for float. Parameters
    // carry the same signs, with $ for a string, and =value gives a parameter's default.
    registerCommand("SetAnimTime%entity#time%anim_seq=0", &SetAnimTime);
    registerCommand("Animate%entity%mode=1#speed=1%sequence=0#transition=0", &Animate);
    registerCommand("SetAnimKey%entity%frame%pos_key=1%rot_key=1%scale_key=1", &SetAnimKey);
    registerCommand("%ExtractAnimSeq%entity%first_frame%last_frame%anim_seq=0", &ExtractAnimSeq);
    registerCommand("%AddAnimSeq%entity%length", &AddAnimSeq);
    registerCommand("%AnimSeq%entity", &AnimSeq);
    registerCommand("#AnimTime%entity", &AnimTime);
    registerCommand("%AnimLength%entity", &AnimLength);
    registerCommand("%Animating%entity", &Animating);
}

}  // namespace vantor
