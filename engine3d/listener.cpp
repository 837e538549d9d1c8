// Listener: its placement as the audio object takes it.
#include "engine3d/listener.h"

#include "gx/audio.h"

namespace vantor {

namespace {

// Passes the listener's world placement to the audio object: start sets the factors, sends the
// placement and becomes current; update resends it; the destructor resets the audio listener to
// the origin facing +z.
gxVector3 toAudio(const Vector& v) { return {v.x, v.y, v.z}; }

}  // namespace

Listener::~Listener() {
    if (audio_) audio_->setListener({0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    if (current_ == this) current_ = nullptr;
}

void Listener::start(float rolloff, float doppler, float distance) {
    if (audio_) audio_->setListenerFactors(rolloff, doppler, distance);
    update();
    current_ = this;
}

void Listener::update() {
    if (!audio_) return;
    const Transform& t = getWorldTransform();
    // Both axes are normalised, so a scaled transform still sends unit forward and up vectors.
    audio_->setListener(toAudio(t.t), toAudio(getVelocity()), toAudio(t.m.k.normalized()),
                        toAudio(t.m.j.normalized()));
}

}  // namespace vantor
