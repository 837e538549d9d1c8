// Decoders behind samples, streams and songs. Sampled files are tried with
// libsndfile, then libvorbisfile, then libmpg123 (only for files that look like
// MPEG audio, since it resyncs on any bytes); songs with libxmp, or the MIDI helper for MIDI files.
#include "gx/audio_decode.h"

#include <mpg123.h>
#include <sndfile.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>
#include <xmp.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

// Declared here so posix_spawn can hand the helper this process's environment.
extern char** environ;

namespace vantor {

namespace {

// Songs are always rendered at this rate in stereo; XmpSource and MidiSource both report it, and
// XmpSource starts its player with it.
constexpr int kSongRate = 44100;
// MidiSource::open fails unless this file exists, and the path is passed as the helper's first
// argument.
const char* kSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

// The cast to unsigned char keeps std::tolower defined for bytes above 127; the result is used
// only for extension matching.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// True only when all n bytes were read, so a file shorter than n counts as unreadable; a 2-byte
// file is never sniffed as MPEG.
bool readHead(const std::string& path, unsigned char* head, size_t n) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    size_t got = std::fread(head, 1, n, f);
    std::fclose(f);
    return got == n;
}

// Owns the SNDFILE from openSampled and closes it on destruction; read returns whole interleaved
// 16-bit frames.
class SndfileSource : public PcmSource {
public:
    explicit SndfileSource(SNDFILE* f, const SF_INFO& info) : file_(f) {
        rate = info.samplerate, channels = info.channels;
    }
    ~SndfileSource() override { sf_close(file_); }
    int read(int16_t* out, int frames) override { return static_cast<int>(sf_readf_short(file_, out, frames)); }
    bool rewind() override { return sf_seek(file_, 0, SEEK_SET) == 0; }

private:
    SNDFILE* file_;
};

class VorbisSource : public PcmSource {
public:
    VorbisSource() = default;
    ~VorbisSource() override { ov_clear(&file_); }
    bool open(const std::string& path) {
        if (ov_fopen(path.c_str(), &file_) != 0) return false;
        opened_ = true;
        vorbis_info* vi = ov_info(&file_, -1);
        if (!vi || vi->channels < 1) return false;
        rate = static_cast<int>(vi->rate), channels = vi->channels;
        return true;
    }
    // ov_read takes a byte count and is asked for little-endian signed 16-bit words; stereo and
    // 4096 frames ask for 16384 bytes, and since it may return fewer, the loop converts each
    // return back to frames and asks for the rest.
    int read(int16_t* out, int frames) override {
        int done = 0;
        while (done < frames) {
            int section = 0;
            long got = ov_read(&file_, reinterpret_cast<char*>(out + done * channels),
                               (frames - done) * channels * 2, 0, 2, 1, &section);
            if (got <= 0) break;  // end, or a hole we do not try to cross
            done += static_cast<int>(got / (2 * channels));
        }
        return done;
    }
    bool rewind() override { return ov_raw_seek(&file_, 0) == 0; }

private:
    OggVorbis_File file_{};
    bool opened_ = false;
};

class Mpg123Source : public PcmSource {
public:
    ~Mpg123Source() override {
        if (mh_) {
            mpg123_close(mh_);
            mpg123_delete(mh_);
        }
    }
    bool open(const std::string& path) {
        // mpg123_init runs once per process even when several threads open MPEG files.
        static std::once_flag once;
        std::call_once(once, [] { mpg123_init(); });
        int err = 0;
        mh_ = mpg123_new(nullptr, &err);
        if (!mh_) return false;
        mpg123_param(mh_, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        mpg123_param(mh_, MPG123_RESYNC_LIMIT, 2048, 0);
        if (mpg123_open(mh_, path.c_str()) != MPG123_OK) return false;
        long r = 0;
        int ch = 0, enc = 0;
        if (mpg123_getformat(mh_, &r, &ch, &enc) != MPG123_OK || r <= 0 || ch < 1) return false;
        // Clearing every format and allowing only the file's own rate and channel count as signed
        // 16-bit fixes the layout that read and the channels field assume.
        mpg123_format_none(mh_);
        if (mpg123_format(mh_, r, ch, MPG123_ENC_SIGNED_16) != MPG123_OK) return false;
        rate = static_cast<int>(r), channels = ch;
        return true;
    }
    int read(int16_t* out, int frames) override {
        size_t want = static_cast<size_t>(frames) * channels * 2, got = 0;
        unsigned char* p = reinterpret_cast<unsigned char*>(out);
        while (got < want) {
            size_t n = 0;
            int r = mpg123_read(mh_, p + got, want - got, &n);
            got += n;
            // The bytes from a format-change return are kept and the loop reads on.
            if (r == MPG123_NEW_FORMAT) continue;
            if (r != MPG123_OK) break;
            if (n == 0) break;
        }
        // Bytes short of a whole frame are dropped by the integer division.
        return static_cast<int>(got / (2 * channels));
    }
    bool rewind() override { return mpg123_seek(mh_, 0, SEEK_SET) >= 0; }

private:
    mpg123_handle* mh_ = nullptr;
};

class XmpSource : public PcmSource {
public:
    XmpSource() : ctx_(xmp_create_context()) { rate = kSongRate, channels = 2; }
    ~XmpSource() override {
        if (started_) xmp_end_player(ctx_);
        if (loaded_) xmp_release_module(ctx_);
        xmp_free_context(ctx_);
    }
    bool open(const std::string& path) {
        if (!ctx_ || xmp_load_module(ctx_, const_cast<char*>(path.c_str())) != 0) return false;
        loaded_ = true;
        return rewind();
    }
    int read(int16_t* out, int frames) override {
        if (ended_) return 0;
        // Played once: the first pass through the order list ends the song.
        if (xmp_play_buffer(ctx_, out, frames * 4, 1) != 0) {
            ended_ = true;
            return 0;
        }
        return frames;
    }
    bool rewind() override {
        if (started_) xmp_end_player(ctx_);
        started_ = xmp_start_player(ctx_, kSongRate, 0) == 0;
        // A failed start marks the song ended, so read returns 0 at once.
        ended_ = !started_;
        if (started_) xmp_play_buffer(ctx_, nullptr, 0, 0);
        return started_;
    }

private:
    xmp_context ctx_;
    bool loaded_ = false, started_ = false, ended_ = false;
};

// MIDI songs are rendered by the vantor-midi helper next to the runtime (see
// audio_midi_main.cpp) and read from its output pipe.
std::string midiHelper() {
    char self[4096];
    // readlink does not terminate the string, so one byte is kept for the terminator.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = 0;
        std::string dir(self);
        // Keeps the directory with its trailing slash: "/opt/game/run" becomes "/opt/game/".
        dir.erase(dir.rfind('/') + 1);
        if (access((dir + "vantor-midi").c_str(), X_OK) == 0) return dir + "vantor-midi";
    }
#ifdef VANTOR_HELPER_DIR
    return std::string(VANTOR_HELPER_DIR) + "/vantor-midi";
#else
    return "vantor-midi";
#endif
}

class MidiSource : public PcmSource {
public:
    MidiSource() { rate = kSongRate, channels = 2; }
    ~MidiSource() override { end(); }
    bool open(const std::string& path) {
        struct stat st;
        if (stat(kSoundFont, &st) != 0) return false;
        path_ = path;
        return rewind();
    }
    // Bytes held from the previous call go first. With 4096 frames wanted (16384 bytes), 1 held
    // byte and the pipe then ending after 16382 more, got is 16383, so 3 bytes are held and 4095
    // frames returned.
    int read(int16_t* out, int frames) override {
        if (fd_ < 0) return 0;
        size_t want = static_cast<size_t>(frames) * 4, got = held_;
        char* p = reinterpret_cast<char*>(out);
        if (held_) std::memcpy(p, heldBytes_, held_);
        held_ = 0;
        while (got < want) {
            ssize_t r = ::read(fd_, p + got, want - got);
            // A read interrupted by a signal is retried rather than taken as the end of the song.
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            got += static_cast<size_t>(r);
        }
        // A frame cut by the pipe waits for the next read.
        held_ = got % 4;
        std::memcpy(heldBytes_, p + got - held_, held_);
        return static_cast<int>(got / 4);
    }
    // Each rewind kills any running helper and starts a fresh one from the song's start.
    bool rewind() override {
        end();
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // dup2 clears close-on-exec on the child's stdout, so only the write end survives into the
        // helper while both pipe ends stay closed-on-exec elsewhere.
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        std::string helper = midiHelper();
        const char* argv[] = {helper.c_str(), kSoundFont, path_.c_str(), nullptr};
        int rc = posix_spawn(&pid_, helper.c_str(), &fa, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&fa);
        // The parent closes its write end so reads see end-of-file once the helper exits.
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            pid_ = -1;
            return false;
        }
        fd_ = fds[0];
        // Nothing at all means the helper could not load the song.
        held_ = 0;
        ssize_t r;
        // The probe byte is kept in heldBytes_ so the first read delivers it ahead of the pipe's
        // data.
        do r = ::read(fd_, heldBytes_, 1);
        while (r < 0 && errno == EINTR);
        if (r != 1) {
            end();
            return false;
        }
        held_ = 1;
        return true;
    }

private:
    // SIGKILL followed by waitpid reaps the helper so no child is left behind; closing the pipe
    // first means a helper blocked on writing is not left waiting.
    void end() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    std::string path_;
    int fd_ = -1;
    pid_t pid_ = -1;
    char heldBytes_[4] = {};
    size_t held_ = 0;
};

// True for an ID3 tag or an MPEG frame sync, where the first byte is all ones and the next byte's
// top three bits are set.
bool looksLikeMpeg(const std::string& path) {
    unsigned char h[3] = {};
    if (!readHead(path, h, 3)) return false;
    if (h[0] == 'I' && h[1] == 'D' && h[2] == '3') return true;
    return h[0] == 0xff && (h[1] & 0xe0) == 0xe0;
}

}  // namespace

// ".mp3" or ".mp2" anywhere in the lowercased path sends the file to libmpg123 first, but only a
// sniffed file stops there on failure; others go on to libsndfile, then libvorbisfile, and nullptr
// means none opened it.
std::unique_ptr<PcmSource> openSampled(const std::string& path) {
    std::string l = lower(path);
    // MPEG audio goes to libmpg123 first, told to keep quiet about bad
    // frames; a file that only has the name of one may still be another kind.
    bool sniffed = looksLikeMpeg(path);
    if (sniffed || l.find(".mp3") != std::string::npos || l.find(".mp2") != std::string::npos) {
        auto m = std::make_unique<Mpg123Source>();
        if (m->open(path)) return m;
        if (sniffed) return nullptr;
    }
    SF_INFO info{};
    if (SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info)) {
        // Only 1 to 8 channels and a positive rate are accepted; otherwise the handle is closed
        // and Vorbis is tried.
        if (info.channels >= 1 && info.channels <= 8 && info.samplerate > 0)
            return std::make_unique<SndfileSource>(f, info);
        sf_close(f);
    }
    {
        auto v = std::make_unique<VorbisSource>();
        if (v->open(path)) return v;
    }
    return nullptr;
}

std::unique_ptr<PcmSource> openSong(const std::string& path) {
    unsigned char h[4] = {};
    // A file shorter than 4 bytes is not MIDI and goes to libxmp.
    bool midi = readHead(path, h, 4) && (std::memcmp(h, "MThd", 4) == 0 || std::memcmp(h, "RIFF", 4) == 0);
    if (midi) {
        auto m = std::make_unique<MidiSource>();
        // A MIDI file is never offered to libxmp when the helper fails.
        if (m->open(path)) return m;
        return nullptr;
    }
    auto x = std::make_unique<XmpSource>();
    if (x->open(path)) return x;
    return nullptr;
}

// head holds samples already decoded in the source's channel layout; the rest is appended in
// 4096-frame blocks until read returns 0 or less.
PcmData decodeRest(PcmSource& src, std::vector<int16_t> head, bool forceMono) {
    PcmData out;
    int ch = src.channels;
    std::vector<int16_t> all = std::move(head);
    std::vector<int16_t> block(static_cast<size_t>(4096) * ch);
    for (;;) {
        int n = src.read(block.data(), 4096);
        if (n <= 0) break;
        all.insert(all.end(), block.begin(), block.begin() + static_cast<ptrdiff_t>(n) * ch);
    }
    out.rate = src.rate;
    // Mono, and stereo unless forceMono, pass through unchanged; every other case is averaged to
    // one channel.
    if (ch == 1 || (ch == 2 && !forceMono)) {
        out.channels = ch;
        out.samples = std::move(all);
        return out;
    }
    // Mixed down: 3D sounds are placed as points, and more than two channels
    // have no layout we rely on.
    size_t frames = all.size() / static_cast<size_t>(ch);
    out.channels = 1;
    out.samples.resize(frames);
    for (size_t i = 0; i < frames; ++i) {
        int sum = 0;
        // Summed in int, so eight channels at full scale cannot overflow; the stereo frame (1000,
        // -3000) gives -2000 / 2 = -1000.
        for (int c = 0; c < ch; ++c) sum += all[i * ch + c];
        out.samples[i] = static_cast<int16_t>(sum / ch);
    }
    return out;
}

PcmData decodeWhole(const std::string& path, bool forceMono) {
    std::unique_ptr<PcmSource> src = openSampled(path);
    // An unopenable file yields an empty PcmData.
    if (!src) return {};
    return decodeRest(*src, {}, forceMono);
}

}  // namespace vantor
