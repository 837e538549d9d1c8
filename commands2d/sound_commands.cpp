// The sound command module: opens the audio object (or runs without one, when
// nothing can be heard, and then every command answers 0), and forwards sound,
// channel, music and CD commands to it. Sound handles guard memory and are
// checked in every mode; channel handles that are not channels do nothing.
#include "commands2d/modules.h"
#include "commands2d/sound_module.h"
#include "core/errors.h"
#include "core/registry.h"
#include "cpu/arena.h"
#include "gx/audio.h"
#include "gx/gxruntime.h"

namespace vantor {

namespace {

// Holds only the audio object. The module may run with it null, so every command checks it before
// anything else.
struct AudioModule {
    gxAudio* audio = nullptr;  // null when nothing can be heard
};

AudioModule& audioModule() {
    static AudioModule module;
    return module;
}

// Null for 0 and without audio; ends the program for a handle that is not a
// loaded sound.
gxSound* soundOf(int handle) {
    if (!handle || !audioModule().audio) return nullptr;
    // Handles are addresses from Arena::addr stored in an int. Going through uint32_t keeps a
    // negative int at the same 32 bits, so -1 becomes 0xFFFFFFFF rather than a sign-extended
    // value, and verifySound checks it before any use.
    gxSound* s = reinterpret_cast<gxSound*>(static_cast<uintptr_t>(static_cast<uint32_t>(handle)));
    if (!audioModule().audio->verifySound(s)) raiseError("Sound does not exist");
    return s;
}

// Same conversion as soundOf, but a handle that fails verifyChannel gives null quietly, so
// commands on a stale channel do nothing rather than ending the program.
gxChannel* channelOf(int handle) {
    if (!handle || !audioModule().audio) return nullptr;
    gxChannel* c = reinterpret_cast<gxChannel*>(static_cast<uintptr_t>(static_cast<uint32_t>(handle)));
    return audioModule().audio->verifyChannel(c) ? c : nullptr;
}

// A null result, such as from a failed load or play, becomes 0. Any other pointer becomes the
// handle that soundOf and channelOf turn back into a pointer.
int handleOf(const void* p) { return p ? static_cast<int>(Arena::addr(p)) : 0; }

int LoadSound(const std::string& file) {
    gxAudio* audio = audioModule().audio;
    return audio ? handleOf(audio->loadSound(file, false)) : 0;
}
// This differs from LoadSound only in the true passed to loadSound.
int Load3DSound(const std::string& file) {
    gxAudio* audio = audioModule().audio;
    return audio ? handleOf(audio->loadSound(file, true)) : 0;
}

void FreeSound(int sound) {
    if (gxSound* s = soundOf(sound)) audioModule().audio->freeSound(s);
}
void LoopSound(int sound) {
    if (gxSound* s = soundOf(sound)) s->setLoop(true);
}
void SoundPitch(int sound, int pitch) {
    if (gxSound* s = soundOf(sound)) s->setPitch(pitch);
}
void SoundVolume(int sound, float volume) {
    if (gxSound* s = soundOf(sound)) s->setVolume(volume);
}
void SoundPan(int sound, float pan) {
    if (gxSound* s = soundOf(sound)) s->setPan(pan);
}
// Returns the channel handle. It answers 0 for sound 0, without audio, or when play gives null.
int PlaySound(int sound) {
    gxSound* s = soundOf(sound);
    return s ? handleOf(s->play()) : 0;
}

int PlayMusic(const std::string& file) {
    gxAudio* audio = audioModule().audio;
    return audio ? handleOf(audio->playMusic(file, 0)) : 0;
}
int PlayCDTrack(int track, int mode) {
    gxAudio* audio = audioModule().audio;
    return audio ? handleOf(audio->playCDTrack(track, mode)) : 0;
}

void StopChannel(int channel) {
    if (gxChannel* c = channelOf(channel)) c->stop();
}
void PauseChannel(int channel) {
    if (gxChannel* c = channelOf(channel)) c->setPaused(true);
}
void ResumeChannel(int channel) {
    if (gxChannel* c = channelOf(channel)) c->setPaused(false);
}
void ChannelPitch(int channel, int pitch) {
    if (gxChannel* c = channelOf(channel)) c->setPitch(pitch);
}
void ChannelVolume(int channel, float volume) {
    if (gxChannel* c = channelOf(channel)) c->setVolume(volume);
}
void ChannelPan(int channel, float pan) {
    if (gxChannel* c = channelOf(channel)) c->setPan(pan);
}
// A handle that is not a channel answers 0, the same as a stopped channel.
int ChannelPlaying(int channel) {
    gxChannel* c = channelOf(channel);
    return c && c->isPlaying() ? 1 : 0;
}

}  // namespace

// These give the 3D sound commands the same audio object and the same handle check, including its
// error for unknown sounds.
gxAudio* soundAudio() { return audioModule().audio; }
gxSound* soundArg(int handle) { return soundOf(handle); }

void audio_link() {
    registerCommand("%LoadSound$filename", &LoadSound);
    registerCommand("%Load3DSound$filename", &Load3DSound);
    registerCommand("FreeSound%sound", &FreeSound);
    registerCommand("LoopSound%sound", &LoopSound);
    registerCommand("SoundPitch%sound%pitch", &SoundPitch);
    registerCommand("SoundVolume%sound#volume", &SoundVolume);
    registerCommand("SoundPan%sound#pan", &SoundPan);
    registerCommand("%PlaySound%sound", &PlaySound);
    registerCommand("%PlayMusic$midifile", &PlayMusic);
    registerCommand("%PlayCDTrack%track%mode=1", &PlayCDTrack);
    registerCommand("StopChannel%channel", &StopChannel);
    registerCommand("PauseChannel%channel", &PauseChannel);
    registerCommand("ResumeChannel%channel", &ResumeChannel);
    registerCommand("ChannelPitch%channel%pitch", &ChannelPitch);
    registerCommand("ChannelVolume%channel#volume", &ChannelVolume);
    registerCommand("ChannelPan%channel#pan", &ChannelPan);
    registerCommand("%ChannelPlaying%channel", &ChannelPlaying);
}

// Always returns true, even with no runtime or a null result from openAudio, so the program runs
// silently rather than failing to start.
bool audio_create() {
    gxRuntime* rt = gxRuntime::current();
    audioModule().audio = rt ? rt->openAudio() : nullptr;
    return true;
}

// Closes through the runtime when one exists, passing whatever audio pointer is held, then clears
// it so later commands answer 0.
void audio_destroy() {
    AudioModule& m = audioModule();
    if (gxRuntime* rt = gxRuntime::current()) rt->closeAudio(m.audio);
    m.audio = nullptr;
}

}  // namespace vantor
