// The audio object on OpenAL: samples in buffers, a pool of sources lent to
// sample channels, the ring table of reusable sample channels, streamed and
// rendered music fed by a pump thread, the CD channel and the 3D listener.
// Every start of a sample or of music is told to the harness's sound log.
#include "gx/audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "core/path.h"
#include "cpu/arena.h"
#include "gx/audio_decode.h"
#include "gx/gxruntime.h"
#include "gx/harness.h"

#ifndef AL_SOURCE_SPATIALIZE_SOFT
#define AL_SOURCE_SPATIALIZE_SOFT 0x1214
#endif

namespace vantor {

namespace {

// Starting size of the ring of sample channels; it doubles whenever every slot is playing.
constexpr size_t kInitialTable = 4096;
// Each stream keeps four blocks of 4096 frames queued. At 44100 Hz that is about 93 ms a block and
// 370 ms in all, far longer than the pump's 10 ms sleep.
constexpr int kStreamBuffers = 4;
constexpr int kStreamFrames = 4096;

// Only one audio object can be open at a time; open() refuses a second.
gxAudio* g_open = nullptr;

// 0 .. 255 as FMOD-style integers, truncated.
int toVolume(float v) { return static_cast<int>(v * 255.0f); }
// -1 gives 0, 0 gives 127 (127.5 truncated) and +1 gives 255.
int toPan(float p) { return static_cast<int>((p + 1.0f) * 127.5f); }
// 255 gives full gain 1.0; zero or negative volume gives silence.
float gainOf(int volume) { return volume <= 0 ? 0.0f : static_cast<float>(volume) / 255.0f; }

// A 2D pan is a direction on the listener's horizontal circle: -1 hard left,
// +1 hard right, at unit distance with no attenuation.
void placePan(ALuint src, float pan) {
    pan = std::fmax(-1.0f, std::fmin(1.0f, pan));
    // The angle runs from -π/2 to +π/2. Pan -1 places the source at (-1,0,0), 0 places it straight
    // ahead at (0,0,-1), and +1 places it at (1,0,0).
    float a = pan * 1.5707964f;
    alSource3f(src, AL_POSITION, std::sin(a), 0.0f, -std::cos(a));
    // Stereo data is panned only when moved off centre, mixed down first.
    alSourcei(src, AL_SOURCE_SPATIALIZE_SOFT, std::fabs(pan) > 0.01f ? AL_TRUE : AL_FALSE);
}

// The engine's world is left-handed (+z forward); OpenAL's is right-handed.
// A start for the harness's sound log, when a runtime runs.
void logStart(const std::string& file, float volume, int pitchHz) {
    if (gxRuntime* rt = gxRuntime::current()) rt->harness().soundStarted(file, volume, pitchHz);
}

// z is negated to turn the engine's coordinates into OpenAL's.
void alVec(ALuint src, ALenum param, const gxVector3& v) { alSource3f(src, param, v.x, v.y, -v.z); }

// The source moves with the listener, has rolloff 0 so distance never attenuates it, and has no
// velocity so there is no doppler shift.
void setup2D(ALuint src) {
    alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(src, AL_ROLLOFF_FACTOR, 0.0f);
    alSource3f(src, AL_VELOCITY, 0, 0, 0);
}

// Source 0 means none: a channel whose source was taken away reports not playing.
bool sourceActive(ALuint src) {
    if (!src) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(src, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

}  // namespace

// ---- sample channels ----

class gxAudio::SampleChannel : public gxChannel {
public:
    // A handle that can lose its source: acquireSource may take the source back and set it to 0,
    // after which every call here does nothing.
    explicit SampleChannel(gxAudio* a) : audio(a) {}
    void stop() override {
        if (source) alSourceStop(source);
    }
    // Only switches between playing and paused; a stopped source stays stopped.
    void setPaused(bool paused) override {
        if (!source) return;
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (paused && state == AL_PLAYING) alSourcePause(source);
        if (!paused && state == AL_PAUSED) alSourcePlay(source);
    }
    void setPitch(int hertz) override {
        if (source) alSourcef(source, AL_PITCH, pitchFor(hertz));
    }
    void setVolume(float v) override {
        if (source) alSourcef(source, AL_GAIN, gainOf(toVolume(v)));
    }
    void setPan(float p) override {
        // The pan goes through the same 0..255 integer as a sound's stored pan. Centre comes back
        // as 127/127.5 - 1 ≈ -0.004, under the 0.01 threshold, so the source is not spatialized.
        // 3D channels ignore pan.
        if (source && !is3D) placePan(source, static_cast<float>(toPan(p)) / 127.5f - 1.0f);
    }
    void set3D(const gxVector3& pos, const gxVector3& vel) override {
        if (source && is3D) {
            alVec(source, AL_POSITION, pos);
            alVec(source, AL_VELOCITY, vel);
        }
    }
    bool isPlaying() override { return sourceActive(source); }

    // Hertz 22050 on 44100 Hz data gives 0.5. The floor keeps the pitch positive for zero or
    // negative input.
    float pitchFor(int hertz) const {
        // OpenAL takes a ratio to the data's own rate, within its range.
        float r = static_cast<float>(hertz) / static_cast<float>(rate > 0 ? rate : 44100);
        return std::fmax(r, 0.0001f);
    }

    gxAudio* audio;
    ALuint source = 0;
    // The data's own rate; pitchFor falls back to 44100 when this is not positive.
    int rate = 44100;
    bool is3D = false;
};

// ---- streamed and rendered music ----

class gxAudio::StreamChannel : public gxChannel {
public:
    StreamChannel(gxAudio* a, std::unique_ptr<PcmSource> d, bool song) : audio(a), decoder(std::move(d)), song(song) {}
    // Buffers are detached from the source before they are deleted.
    ~StreamChannel() override {
        if (source) {
            alSourceStop(source);
            alSourcei(source, AL_BUFFER, 0);
        }
        if (buffers[0]) alDeleteBuffers(kStreamBuffers, buffers);
    }
    // The source is acquired first and then the buffers. On a buffer failure buffers[0] is zeroed
    // so the destructor skips deletion. More than two channels fails after setup, and playMusic
    // then returns the source to the free list.
    bool init() {
        source = audio->acquireSource();
        if (!source) return false;
        alGetError();
        alGenBuffers(kStreamBuffers, buffers);
        if (alGetError() != AL_NO_ERROR) {
            buffers[0] = 0;
            return false;
        }
        setup2D(source);
        placePan(source, 0.0f);
        alSourcei(source, AL_LOOPING, AL_FALSE);
        format = decoder->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        // Room for one block of interleaved 16-bit samples.
        scratch.resize(static_cast<size_t>(kStreamFrames) * decoder->channels);
        return decoder->channels <= 2;
    }
    // Runs under the audio lock so the pump thread never sees a half-built queue. Anything queued
    // before is dropped, the decoder is rewound and up to four blocks are queued. A decoder that
    // yields nothing leaves the channel inactive.
    void start() {
        std::lock_guard<std::recursive_mutex> l(audio->lock());
        halt();
        if (!decoder->rewind()) return;
        ended = false;
        int queued = 0;
        for (ALuint b : buffers)
            if (fill(b)) queued++;
        if (!queued) return;
        paused = false;
        active = true;
        alSourcePlay(source);
    }
    // Unqueues what has played, refills it and restarts after a starved queue.
    void pump() {
        if (!active) return;
        ALint processed = 0;
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        // Each played buffer is unqueued and refilled while the decoder has data. After the end
        // the buffers are only unqueued, so the queue drains.
        while (processed-- > 0) {
            ALuint b = 0;
            alSourceUnqueueBuffers(source, 1, &b);
            if (!ended) fill(b);
        }
        ALint state = AL_STOPPED, queued = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
        // Stopped with buffers left means the queue starved, so play restarts unless the user
        // paused. Stopped with nothing left after the end means the music is over, and isPlaying
        // turns false.
        if (state == AL_STOPPED) {
            if (queued > 0 && !paused)
                alSourcePlay(source);
            else if (queued == 0 && ended)
                active = false;
        }
    }
    // Callers hold the audio lock.
    void halt() {
        active = false;
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);  // drops the whole queue
    }
    // Bytes are frames × channels × 2; a full stereo block is 4096 × 2 × 2 = 16384. A short read
    // is still queued; a read of zero or less marks the end.
    bool fill(ALuint b) {
        int n = decoder->read(scratch.data(), kStreamFrames);
        if (n <= 0) {
            ended = true;
            return false;
        }
        alBufferData(b, format, scratch.data(), n * decoder->channels * 2, decoder->rate);
        alSourceQueueBuffers(source, 1, &b);
        return true;
    }

    void stop() override {
        std::lock_guard<std::recursive_mutex> l(audio->lock());
        halt();
    }
    // The paused flag keeps pump() from restarting a source the user paused.
    void setPaused(bool p) override {
        std::lock_guard<std::recursive_mutex> l(audio->lock());
        if (!active) return;
        paused = p;
        if (p)
            alSourcePause(source);
        else
            alSourcePlay(source);
    }
    // Rendered songs ignore pitch and pan; sampled streams take pitch as a ratio to their data
    // rate.
    void setPitch(int hertz) override {
        if (song) return;
        alSourcef(source, AL_PITCH, std::fmax(static_cast<float>(hertz) / static_cast<float>(decoder->rate), 0.0001f));
    }
    void setVolume(float v) override { alSourcef(source, AL_GAIN, gainOf(toVolume(v))); }
    void setPan(float p) override {
        if (!song) placePan(source, static_cast<float>(toPan(p)) / 127.5f - 1.0f);
    }
    void set3D(const gxVector3&, const gxVector3&) override {}
    // Locked because the pump thread changes active.
    bool isPlaying() override {
        std::lock_guard<std::recursive_mutex> l(audio->lock());
        return active;
    }
    void restart() override { start(); }

    gxAudio* audio;
    std::unique_ptr<PcmSource> decoder;
    bool song;
    ALuint source = 0;
    ALuint buffers[kStreamBuffers] = {};
    ALenum format = AL_FORMAT_STEREO16;
    std::vector<int16_t> scratch;
    bool active = false, paused = false, ended = false;
};

// There is no drive behind the CD channel: it accepts every call and counts
// as playing, as an audio CD would.
class CDChannel : public gxChannel {
public:
    void stop() override {}
    void setPaused(bool) override {}
    void setPitch(int) override {}
    void setVolume(float) override {}
    void setPan(float) override {}
    void set3D(const gxVector3&, const gxVector3&) override {}
    bool isPlaying() override { return true; }
};

// ---- opening and closing ----

namespace {

// ALSA's error handler type: file, line, function, error number, format.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
// Matches ALSA's variadic handler signature and discards every message.
void silentAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Opens the default device without a word on stderr. With no sound card
// OpenAL's ALSA backend fails, and both ALSA and OpenAL print why; a player
// should only get a silent game. Unless the user asked for OpenAL's log
// (ALSOFT_LOGLEVEL, which it reads once, on its first call) its log is off
// while it starts, and ALSA, which it loads, gets an error handler that
// prints nothing. ALSA stays loaded here so that handler is kept.
ALCdevice* openDefaultDevice() {
    // Only the first open is quietened; later opens call OpenAL plainly.
    static bool quietened = false;
    if (quietened || std::getenv("ALSOFT_LOGLEVEL")) return alcOpenDevice(nullptr);
    quietened = true;
    if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
        auto setHandler = reinterpret_cast<int (*)(AlsaErrorHandler)>(dlsym(alsa, "snd_lib_error_set_handler"));
        if (setHandler) setHandler(silentAlsaError);
    }
    setenv("ALSOFT_LOGLEVEL", "0", 1);
    ALCdevice* dev = alcOpenDevice(nullptr);
    // Removed again so the process environment is as before once the device is open.
    unsetenv("ALSOFT_LOGLEVEL");
    return dev;
}

}  // namespace

// Returns nullptr when an object is already open or when the device or context cannot be made. On
// success it sets up the channel table and the CD channel, then starts the pump thread.
gxAudio* gxAudio::open() {
    if (g_open) return nullptr;
    ALCdevice* dev = openDefaultDevice();
    if (!dev) return nullptr;
    // Room for many voices at once; OpenAL's default is far fewer.
    const ALCint attrs[] = {ALC_FREQUENCY, 44100, ALC_MONO_SOURCES, 8192, ALC_STEREO_SOURCES, 256, 0};
    ALCcontext* ctx = alcCreateContext(dev, attrs);
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        return nullptr;
    }
    gxAudio* a = new gxAudio();
    a->device_ = dev;
    a->context_ = ctx;
    a->table_.assign(kInitialTable, nullptr);
    a->cd_ = Arena::get().create<CDChannel>();
    // Registered like any channel, so the destructor destroys it.
    a->addChannel(a->cd_);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // Every 10 ms the thread checks quit_ and pumps the streams under mutex_. It sleeps outside
    // the lock so other threads can take it in between.
    a->pump_ = std::thread([a] {
        for (;;) {
            {
                std::lock_guard<std::recursive_mutex> l(a->mutex_);
                if (a->quit_) return;
                a->pumpStreams();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    g_open = a;
    return a;
}

// Anything but the currently open object is ignored.
void gxAudio::close(gxAudio* audio) {
    if (!audio || audio != g_open) return;
    delete audio;
    g_open = nullptr;
}

// The pump thread is stopped first so it cannot touch streams being destroyed. The decoder thread
// finishes its job in hand, then sees decodeQuit_ and exits. Channels go in reverse order of
// creation. Lent sources join the free list so every source is detached and deleted in one call.
// Sound buffers are deleted after that, and the context is released before the device is closed.
gxAudio::~gxAudio() {
    {
        std::lock_guard<std::recursive_mutex> l(mutex_);
        quit_ = true;
    }
    if (pump_.joinable()) pump_.join();
    {
        std::lock_guard<std::mutex> l(decodeMutex_);
        decodeQuit_ = true;
        decodeWake_.notify_all();
    }
    if (decoder_.joinable()) decoder_.join();
    for (auto it = channels_.rbegin(); it != channels_.rend(); ++it) Arena::get().destroy(*it);
    channels_.clear();
    channelSet_.clear();
    streams_.clear();
    music_.clear();
    table_.clear();
    for (auto& [src, owner] : lentSources_) freeSources_.push_back(src);
    lentSources_.clear();
    for (ALuint s : freeSources_) {
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
    }
    if (!freeSources_.empty()) alDeleteSources(static_cast<ALsizei>(freeSources_.size()), freeSources_.data());
    for (gxSound* s : sounds_) {
        alDeleteBuffers(1, &s->buffer_);
        Arena::get().destroy(s);
    }
    sounds_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

// channels_ keeps creation order for destruction; channelSet_ holds the same pointers as a set.
void gxAudio::addChannel(gxChannel* c) {
    channels_.push_back(c);
    channelSet_.insert(c);
}

// Called by the pump thread with mutex_ held.
void gxAudio::pumpStreams() {
    for (StreamChannel* s : streams_) s->pump();
}

// ---- sources ----

unsigned gxAudio::acquireSource() {
    if (!freeSources_.empty()) {
        ALuint s = freeSources_.back();
        freeSources_.pop_back();
        return s;
    }
    // Clears any earlier error so the check below reads only alGenSources.
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() == AL_NO_ERROR && s) return s;
    // Every source exists already: take one back from a finished sample channel.
    for (auto it = lentSources_.begin(); it != lentSources_.end(); ++it) {
        if (sourceActive(it->first)) continue;
        ALuint src = it->first;
        it->second->source = 0;
        lentSources_.erase(it);
        return src;
    }
    return 0;
}

// Scans at most one full lap of the ring from next_. It creates a channel in an empty slot or
// reuses the first one not playing. When all are busy the table doubles: with 4096 slots it grows
// to 8192, the new channel takes slot 4096 and next_ moves to 4097. A reused channel's old source
// is stopped, detached and freed, and the new one is recorded as lent.
gxAudio::SampleChannel* gxAudio::takeSampleChannel(unsigned source) {
    SampleChannel* chosen = nullptr;
    size_t n = table_.size();
    for (size_t i = 0; i < n && !chosen; ++i) {
        size_t slot = next_;
        next_ = (next_ + 1) % n;
        SampleChannel*& c = table_[slot];
        if (!c) {
            c = Arena::get().create<SampleChannel>(this);
            addChannel(c);
            chosen = c;
        } else if (!c->isPlaying()) {
            chosen = c;
        }
    }
    if (!chosen) {
        next_ = n;
        table_.resize(n * 2, nullptr);
        chosen = table_[next_] = Arena::get().create<SampleChannel>(this);
        addChannel(chosen);
        next_ = (next_ + 1) % table_.size();
    }
    if (chosen->source && chosen->source != source) {
        alSourceStop(chosen->source);
        alSourcei(chosen->source, AL_BUFFER, 0);
        lentSources_.erase(chosen->source);
        freeSources_.push_back(chosen->source);
    }
    chosen->source = source;
    lentSources_[source] = chosen;
    return chosen;
}

// ---- sounds ----

namespace {

// Frames decoded while the program waits: a sound that ends within them
// (most effects) is ready at once, and a file that holds no sound is known.
constexpr int kFirstBlock = 4096;

// Empty PCM counts as success and leaves the buffer without data. The size in bytes is samples ×
// 2.
bool fillBuffer(ALuint buffer, const PcmData& pcm) {
    if (pcm.samples.empty()) return true;
    alGetError();
    alBufferData(buffer, pcm.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.samples.data(),
                 static_cast<ALsizei>(pcm.samples.size() * 2), pcm.rate);
    return alGetError() == AL_NO_ERROR;
}

}  // namespace

// Shared between the loading thread and the decoder thread. mutex guards done and pcm, and
// finished wakes anyone waiting in settle().
struct gxSound::Pending {
    std::unique_ptr<PcmSource> source;
    std::vector<int16_t> head;
    bool forceMono = false;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    PcmData pcm;
};

// Decodes the first block while the caller waits. No frames means no sound and nullptr. A file
// that ends inside that block is decoded and uploaded at once; a longer one is handed to the
// background with its head. is3D is passed on as forceMono.
gxSound* gxAudio::loadSound(const std::string& file, bool is3D) {
    std::unique_ptr<PcmSource> source = openSampled(translatePath(file));
    if (!source) return nullptr;
    std::vector<int16_t> head(static_cast<size_t>(kFirstBlock) * source->channels);
    int frames = source->read(head.data(), kFirstBlock);
    if (frames <= 0) return nullptr;
    int rate = source->rate;
    head.resize(static_cast<size_t>(frames) * source->channels);
    alGetError();
    ALuint buf = 0;
    alGenBuffers(1, &buf);
    if (alGetError() != AL_NO_ERROR) return nullptr;
    std::shared_ptr<gxSound::Pending> job;
    if (frames < kFirstBlock) {
        if (!fillBuffer(buf, decodeRest(*source, std::move(head), is3D))) {
            alDeleteBuffers(1, &buf);
            return nullptr;
        }
    } else {
        job = std::make_shared<gxSound::Pending>();
        job->source = std::move(source);
        job->head = std::move(head);
        job->forceMono = is3D;
    }
    gxSound* s = Arena::get().create<gxSound>();
    s->audio_ = this;
    s->file_ = file;
    s->buffer_ = buf;
    s->is3D_ = is3D;
    // Pitch starts equal to the data rate, so logStarted reports 0 until setPitch changes it.
    s->rate_ = s->frequency_ = rate;
    s->pending_ = job;
    sounds_.insert(s);
    if (job) decodeLater(std::move(job));
    return s;
}

// The decoder thread is started on the first job and serves the queue from then on.
void gxAudio::decodeLater(std::shared_ptr<gxSound::Pending> job) {
    std::lock_guard<std::mutex> l(decodeMutex_);
    decodeQueue_.push_back(std::move(job));
    decodeWake_.notify_one();
    if (decoder_.joinable()) return;
    decoder_ = std::thread([this] {
        // Sounds decode in the background while the program goes on loading
        // and drawing: the program's own threads come first.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
        std::unique_lock<std::mutex> l(decodeMutex_);
        for (;;) {
            decodeWake_.wait(l, [this] { return decodeQuit_ || !decodeQueue_.empty(); });
            if (decodeQuit_) return;
            std::shared_ptr<gxSound::Pending> next = std::move(decodeQueue_.front());
            decodeQueue_.pop_front();
            // Unlocked while decoding so loaders can queue more jobs meanwhile.
            l.unlock();
            PcmData pcm = decodeRest(*next->source, std::move(next->head), next->forceMono);
            next->source.reset();
            {
                std::lock_guard<std::mutex> done(next->mutex);
                next->pcm = std::move(pcm);
                next->done = true;
            }
            next->finished.notify_all();
            l.lock();
        }
    });
}

// Blocks until the background decode is done, then uploads the result on the calling thread.
// pending_ is cleared afterwards so later calls return at once. play, play3D and freeSound call it
// before they use or delete the buffer.
void gxSound::settle() {
    if (!pending_) return;
    {
        std::unique_lock<std::mutex> l(pending_->mutex);
        pending_->finished.wait(l, [this] { return pending_->done; });
    }
    fillBuffer(buffer_, pending_->pcm);
    pending_.reset();
}

// Sounds not in sounds_ are ignored. Any background decode is waited for before the buffer is
// deleted.
void gxAudio::freeSound(gxSound* sound) {
    if (!sounds_.erase(sound)) return;
    sound->settle();
    // A buffer still attached to a source cannot be deleted.
    for (auto& [src, owner] : lentSources_) {
        ALint b = 0;
        alGetSourcei(src, AL_BUFFER, &b);
        if (static_cast<ALuint>(b) == sound->buffer_) {
            alSourceStop(src);
            alSourcei(src, AL_BUFFER, 0);
        }
    }
    alDeleteBuffers(1, &sound->buffer_);
    Arena::get().destroy(sound);
}

// The source is stopped and reset as 2D before the sound's buffer, loop, volume and pan are
// applied. Pitch is set after the channel has taken the data rate, because pitchFor uses it.
gxChannel* gxSound::play() {
    settle();
    gxAudio* a = audio_;
    ALuint src = a->acquireSource();
    if (!src) return nullptr;
    alSourceStop(src);
    setup2D(src);
    alSourcei(src, AL_BUFFER, static_cast<ALint>(buffer_));
    alSourcei(src, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
    alSourcef(src, AL_GAIN, gainOf(volume_));
    placePan(src, static_cast<float>(pan_) / 127.5f - 1.0f);
    gxAudio::SampleChannel* c = a->takeSampleChannel(src);
    c->rate = rate_;
    c->is3D = false;
    alSourcef(src, AL_PITCH, c->pitchFor(frequency_));
    alSourcePlay(src);
    logStarted();
    return c;
}

void gxSound::logStarted() const {
    // A pitch equal to the data rate is logged as 0.
    logStart(file_, static_cast<float>(volume_) / 255.0f, frequency_ == rate_ ? 0 : frequency_);
}

// The source is placed in world space with spatialization forced on and rolloff taken from
// setListenerFactors; pan is not applied. set3D is called after is3D is set, since it ignores 2D
// channels.
gxChannel* gxSound::play3D(const gxVector3& position, const gxVector3& velocity) {
    settle();
    gxAudio* a = audio_;
    ALuint src = a->acquireSource();
    if (!src) return nullptr;
    alSourceStop(src);
    alSourcei(src, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcei(src, AL_SOURCE_SPATIALIZE_SOFT, AL_TRUE);
    alSourcef(src, AL_ROLLOFF_FACTOR, a->rolloff());
    alSourcei(src, AL_BUFFER, static_cast<ALint>(buffer_));
    alSourcei(src, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
    alSourcef(src, AL_GAIN, gainOf(volume_));
    gxAudio::SampleChannel* c = a->takeSampleChannel(src);
    c->rate = rate_;
    c->is3D = true;
    alSourcef(src, AL_PITCH, c->pitchFor(frequency_));
    c->set3D(position, velocity);
    alSourcePlay(src);
    logStarted();
    return c;
}

void gxSound::setLoop(bool loop) { loop_ = loop; }
void gxSound::setPitch(int hertz) { frequency_ = hertz; }
// Clamped to 0..255; 0.5 gives 127.
void gxSound::setVolume(float volume) { volume_ = std::max(0, std::min(255, toVolume(volume))); }
void gxSound::setPan(float pan) { pan_ = std::max(0, std::min(255, toPan(pan))); }

// ---- music and CD ----

gxChannel* gxAudio::playMusic(const std::string& file, int /*mode*/) {
    std::lock_guard<std::recursive_mutex> l(mutex_);
    std::string key = file;
    for (char& ch : key) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    auto found = music_.find(key);
    if (found != music_.end()) {
        found->second->restart();
        logStart(file, 1.0f, 0);
        return found->second;
    }
    bool stream = false;
    for (const char* ext : {".raw", ".wav", ".mp2", ".mp3", ".ogg", ".wma", ".asf"})
        if (key.find(ext) != std::string::npos) stream = true;
    std::string path = translatePath(file);
    std::unique_ptr<PcmSource> dec = stream ? openSampled(path) : openSong(path);
    if (!dec) return nullptr;
    StreamChannel* c = Arena::get().create<StreamChannel>(this, std::move(dec), !stream);
    if (!c->init()) {
        // The source goes back to the free list and is zeroed, so the destructor does not stop a
        // source the pool now holds.
        if (c->source) freeSources_.push_back(c->source);
        c->source = 0;
        Arena::get().destroy(c);
        return nullptr;
    }
    addChannel(c);
    streams_.push_back(c);
    // Entries stay until the audio object is destroyed.
    music_[key] = c;
    c->start();
    logStart(file, 1.0f, 0);
    return c;
}

// The same CD channel is returned for every track.
gxChannel* gxAudio::playCDTrack(int, int) {
    cd_->stop();
    return cd_;
}

// ---- listener ----

void gxAudio::setListenerFactors(float rolloff, float doppler, float distance) {
    rolloff_ = rolloff;
    for (auto& [src, owner] : lentSources_)
        if (owner->is3D) alSourcef(src, AL_ROLLOFF_FACTOR, rolloff);
    alDopplerFactor(std::fmax(doppler, 0.0f));
    // Distance factor: world units per metre, so sound travels that many
    // units per second times the speed of sound in metres.
    if (distance > 0) alSpeedOfSound(343.3f * distance);
}

void gxAudio::setListener(const gxVector3& position, const gxVector3& velocity, const gxVector3& forward,
                          const gxVector3& up) {
    // z is negated on position, velocity and both orientation vectors, as alVec does for sources.
    alListener3f(AL_POSITION, position.x, position.y, -position.z);
    alListener3f(AL_VELOCITY, velocity.x, velocity.y, -velocity.z);
    const ALfloat orient[6] = {forward.x, forward.y, -forward.z, up.x, up.y, -up.z};
    alListenerfv(AL_ORIENTATION, orient);
}

}  // namespace vantor
