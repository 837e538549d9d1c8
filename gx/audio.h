// gxAudio: loaded samples, the channels that play them, streamed and sequenced
// music, the CD channel and the 3D listener. OpenAL mixes and outputs; files
// are decoded by libsndfile, libvorbisfile and libmpg123 (samples and streams),
// libxmp (tracker songs) and FluidSynth (MIDI songs).
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace vantor {

class gxAudio;

struct gxVector3 {
    float x = 0, y = 0, z = 0;
};

// What a play returns. Channel objects live until audio closes; the program
// never frees them, and finished sample channels are handed out again.
class gxChannel {
public:
    virtual ~gxChannel() = default;
    virtual void stop() = 0;
    virtual void setPaused(bool paused) = 0;
    virtual void setPitch(int hertz) = 0;
    virtual void setVolume(float volume) = 0;  // 0 .. 1
    virtual void setPan(float pan) = 0;        // -1 left .. 1 right
    virtual void set3D(const gxVector3& position, const gxVector3& velocity) = 0;
    virtual bool isPlaying() = 0;
    // Music and CD only: start again from the beginning.
    virtual void restart() {}
};

class gxSound {
public:
    gxChannel* play();
    gxChannel* play3D(const gxVector3& position, const gxVector3& velocity);
    void setLoop(bool loop);
    void setPitch(int hertz);
    void setVolume(float volume);
    void setPan(float pan);

    int frequency() const { return frequency_; }
    int volume() const { return volume_; }  // 0 .. 255
    int pan() const { return pan_; }        // 0 .. 255, 127 centre

    // A long sound is decoded on the audio's decoder thread after its first
    // block; this waits for the rest and hands it to OpenAL. Every use of the
    // buffer comes after it.
    void settle();
    // The OpenAL buffer, settled.
    unsigned buffer() {
        settle();
        return buffer_;
    }

private:
    friend class gxAudio;
    struct Pending;
    void logStarted() const;
    gxAudio* audio_ = nullptr;
    std::shared_ptr<Pending> pending_;
    std::string file_;  // as the program named it, for the harness's sound log
    unsigned buffer_ = 0;  // OpenAL buffer
    bool is3D_ = false;
    bool loop_ = false;
    int rate_ = 44100;  // the file's own rate
    int frequency_ = 44100, volume_ = 255, pan_ = 127, priority_ = 128;
};

class gxAudio {
public:
    // Null when no output device can be opened.
    static gxAudio* open();
    static void close(gxAudio* audio);

    gxSound* loadSound(const std::string& file, bool is3D);
    void freeSound(gxSound* sound);
    bool verifySound(const gxSound* sound) const { return sounds_.count(const_cast<gxSound*>(sound)) != 0; }
    // Also accepts any address: true only for channels this audio made.
    bool verifyChannel(const gxChannel* channel) const {
        return channelSet_.count(const_cast<gxChannel*>(channel)) != 0;
    }

    gxChannel* playMusic(const std::string& file, int mode);
    gxChannel* playCDTrack(int track, int mode);

    void setListenerFactors(float rolloff, float doppler, float distance);
    void setListener(const gxVector3& position, const gxVector3& velocity, const gxVector3& forward,
                     const gxVector3& up);

    // Size of the channel table (grows when every slot is busy).
    size_t channelTableSize() const { return table_.size(); }

    // Internal: shared by sounds and channels.
    class SampleChannel;
    class StreamChannel;
    SampleChannel* takeSampleChannel(unsigned source);
    unsigned acquireSource();
    float rolloff() const { return rolloff_; }
    std::recursive_mutex& lock() { return mutex_; }

private:
    gxAudio() = default;
    ~gxAudio();
    void addChannel(gxChannel* c);
    void pumpStreams();
    void decodeLater(std::shared_ptr<gxSound::Pending> job);

    // The decoder thread and its queue, oldest first.
    std::thread decoder_;
    std::mutex decodeMutex_;
    std::condition_variable decodeWake_;
    std::deque<std::shared_ptr<gxSound::Pending>> decodeQueue_;
    bool decodeQuit_ = false;

    void* device_ = nullptr;
    void* context_ = nullptr;
    std::unordered_set<gxSound*> sounds_;
    std::vector<SampleChannel*> table_;
    size_t next_ = 0;
    std::vector<gxChannel*> channels_;  // every channel made, oldest first
    std::unordered_set<gxChannel*> channelSet_;
    std::map<std::string, gxChannel*> music_;
    std::vector<StreamChannel*> streams_;
    gxChannel* cd_ = nullptr;
    // Sources: each is either free or lent to one sample channel.
    std::vector<unsigned> freeSources_;
    std::map<unsigned, SampleChannel*> lentSources_;
    float rolloff_ = 1;
    std::recursive_mutex mutex_;
    std::thread pump_;
    bool quit_ = false;
};

}  // namespace vantor
