// Listener: where the 3D sounds are heard from. At most one is current; it
// hands its placement to the audio object when it is made and after every
// render, and puts the audio listener back at the origin when it goes.
#pragma once
#include "engine3d/worldobject.h"

namespace vantor {

class gxAudio;

class Listener : public WorldObject {
public:
    // `audio` may be null: without audio the listener does nothing.
    explicit Listener(gxAudio* audio) : audio_(audio) {}
    ~Listener() override;
    // A copy of a listener is a plain object: only one may be heard.
    WorldObject* clone() const override { return WorldObject::clone(); }
    Listener* asListener() override { return this; }

    // Sets the audio's rolloff, Doppler and distance factors, sends the
    // placement and makes this the current listener.
    void start(float rolloff, float doppler, float distance);
    // Sends the world position, velocity, forward (z) and up (y) axes.
    void update();

    // The current listener; null when there is none.
    static Listener* current() { return current_; }

private:
    gxAudio* audio_;
    static inline Listener* current_ = nullptr;
};

}  // namespace vantor
