// Sound commands end to end: programs play fixtures made here (a sine WAV, an
// OGG, a MOD and a MIDI file written byte by byte) into OpenAL's wave writer,
// and the written audio is measured: pan, volume, pitch, length and loops.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/output.h"
#include "tests/program.h"

using namespace vantor::test;

namespace {

int valueAfter(const std::string& text, const std::string& label) {
    size_t p = text.find(label);
    return p == std::string::npos ? -1 : std::atoi(text.c_str() + p + label.size());
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

bool writeTone(const std::string& path, int format, int channels, double seconds, double hz) {
    SF_INFO info{};
    info.samplerate = 44100, info.channels = channels, info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    int frames = static_cast<int>(44100 * seconds);
    std::vector<float> data(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) data[i * channels + c] = 0.5f * std::sin(2 * M_PI * hz * i / 44100);
    sf_writef_float(f, data.data(), frames);
    sf_close(f);
    return true;
}

// A four-channel tracker module: one pattern whose first row starts a looped
// square-wave sample at full volume.
std::string tinyMod() {
    std::string m(20, '\0');  // title
    for (int i = 0; i < 31; ++i) {
        std::string h(30, '\0');
        if (i == 0) {
            h[22] = 0, h[23] = 32;  // length in words
            h[25] = 64;             // volume
            h[28] = 0, h[29] = 32;  // repeat length in words: the whole sample loops
        }
        m += h;
    }
    m += '\x01';  // one position
    m += '\x7f';
    std::string order(128, '\0');
    m += order;
    m += "M.K.";
    std::string pattern(64 * 4 * 4, '\0');
    const int period = 428, sample = 1;
    pattern[0] = static_cast<char>((sample & 0xf0) | (period >> 8));
    pattern[1] = static_cast<char>(period & 0xff);
    pattern[2] = static_cast<char>((sample & 0x0f) << 4 | 0x0c);
    pattern[3] = 0x40;
    m += pattern;
    for (int i = 0; i < 64; ++i) m += static_cast<char>(i < 32 ? 100 : -100);
    return m;
}

// A one-track MIDI file: piano middle C held for two seconds.
std::string tinyMidi() {
    std::string track = std::string("\x00\xc0\x00", 3) + std::string("\x00\x90\x3c\x64", 4) +
                        std::string("\x83\x00\x80\x3c\x40", 5) + std::string("\x00\xff\x2f\x00", 4);
    std::string m = std::string("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60", 14);
    m += "MTrk";
    uint32_t n = static_cast<uint32_t>(track.size());
    m += static_cast<char>(n >> 24), m += static_cast<char>(n >> 16), m += static_cast<char>(n >> 8),
        m += static_cast<char>(n);
    return m + track;
}

struct Stereo {
    std::vector<float> left, right;
};

Stereo readWave(const std::string& path) {
    Stereo s;
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return s;
    std::vector<float> all(static_cast<size_t>(info.frames) * info.channels);
    sf_readf_float(f, all.data(), info.frames);
    sf_close(f);
    for (sf_count_t i = 0; i < info.frames; ++i) {
        s.left.push_back(all[i * info.channels]);
        s.right.push_back(all[i * info.channels + (info.channels > 1 ? 1 : 0)]);
    }
    return s;
}

double rms(const std::vector<float>& v, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(v[i]) * v[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

// Stretches where either channel sounds, found in 10 ms windows; gaps shorter
// than 50 ms do not split a stretch.
std::vector<std::pair<size_t, size_t>> bursts(const Stereo& s) {
    const size_t w = 441;
    std::vector<std::pair<size_t, size_t>> out;
    for (size_t i = 0; i + w <= s.left.size(); i += w) {
        if (std::max(rms(s.left, i, i + w), rms(s.right, i, i + w)) < 0.01) continue;
        if (!out.empty() && i - out.back().second <= 5 * w)
            out.back().second = i + w;
        else
            out.push_back({i, i + w});
    }
    return out;
}

// Cycles per second from upward zero crossings.
double frequency(const std::vector<float>& v, size_t from, size_t to) {
    int crossings = 0;
    size_t first = 0, last = 0;
    for (size_t i = from + 1; i < to; ++i)
        if (v[i - 1] < 0 && v[i] >= 0) {
            if (!crossings) first = i;
            last = i;
            crossings++;
        }
    return crossings > 1 ? (crossings - 1) * 44100.0 / double(last - first) : 0;
}

class SoundCommands : public ::testing::Test {
protected:
    void SetUp() override {
        dir = ::testing::TempDir() + "sound" + std::to_string(getpid());
        mkdir(dir.c_str(), 0755);
        ASSERT_TRUE(writeTone(dir + "/tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 0.4, 440));
        ASSERT_TRUE(writeTone(dir + "/song.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 3.0, 300));
        writeBytes(dir + "/song.mod", tinyMod());
        writeBytes(dir + "/song.mid", tinyMidi());
        writeBytes(dir + "/broken.wav", "RIFF\x10\0\0\0WAVEdata" + std::string(100, '\x33'));
        writeBytes(dir + "/empty.ogg", "");
        writeBytes(dir + "/broken.mid", "MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk\xff\xff\xff\xff\x90");
        writeBytes(dir + "/alsoft.conf",
                   "[general]\nfrequency = 44100\nchannels = stereo\nsample-type = int16\nstereo-mode = speakers\n"
                   "[wave]\nfile = " + dir + "/out.wav\n");
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    // Runs a program into the wave writer; the audio written is returned.
    Stereo heard(const std::string& mod, ProcessResult& r) {
        r = runModule(mod, {.env = {"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + dir + "/alsoft.conf"},
                            .cwd = dir,
                            .timeoutMs = 60000});
        return readWave(dir + "/out.wav");
    }
    std::string dir;
};

TEST_F(SoundCommands, SamplesMeasuredAtTheOutput) {
    ProcessResult r;
    Stereo out = heard("snd_samples", r);
    EXPECT_TRUE(hasLines(r.err, {"loaded 1", "playing 1", "playing after 0", "loop playing 1", "loop stopped 0",
                                 "play 0 0", "channel 0 0", "broken 0", "3d 1", "end"}));
    // The sample lasts 400 ms; a loaded machine may only notice later.
    int length = valueAfter(r.err, "length ms ");
    EXPECT_GE(length, 300);
    EXPECT_LE(length, 2000);

    auto b = bursts(out);
    ASSERT_GE(b.size(), 5u) << "bursts heard: " << b.size();
    auto middle = [&](int i) {
        size_t len = b[i].second - b[i].first;
        return std::make_pair(b[i].first + len / 5, b[i].second - len / 5);
    };
    auto [a0, a1] = middle(0);
    double full = rms(out.left, a0, a1);
    double f0 = frequency(out.left, a0, a1);
    EXPECT_NEAR(f0, 440, 10);
    EXPECT_NEAR(rms(out.right, a0, a1), full, full * 0.05) << "centred";

    auto [v0, v1] = middle(1);
    EXPECT_NEAR(rms(out.left, v0, v1) / full, 0.5, 0.03) << "volume 0.5";

    auto [p0, p1] = middle(2);
    EXPECT_LT(rms(out.right, p0, p1), 0.01 * rms(out.left, p0, p1)) << "pan -1";
    EXPECT_GT(rms(out.left, p0, p1), full);  // all of the sound on one side

    auto [q0, q1] = middle(3);
    EXPECT_NEAR(frequency(out.left, q0, q1) / f0, 2.0, 0.05) << "pitch doubled";
    double plain = double(b[0].second - b[0].first), fast = double(b[3].second - b[3].first);
    EXPECT_NEAR(fast / plain, 0.5, 0.15);

    // The looped 400 ms sample sounds for the whole second before StopChannel.
    EXPECT_GE(b[4].second - b[4].first, size_t(44100 * 0.9));
}

TEST_F(SoundCommands, MusicStreamsAndSongsPlay) {
    for (const char* mod : {"snd_music_ogg", "snd_music_mod", "snd_music_mid"}) {
        ProcessResult r;
        Stereo out = heard(mod, r);
        EXPECT_TRUE(
            hasLines(r.err, {"music 1", "music playing 1", "paused playing 1", "again 1", "music stopped 0", "end"}))
            << mod;
        size_t sounding = 0;
        for (auto [from, to] : bursts(out)) sounding += to - from;
        EXPECT_GT(sounding, size_t(44100 * 0.5)) << mod;
    }
}

TEST_F(SoundCommands, CDChannelAndDeadSounds) {
    // The freed sound is caught with and without the debugger.
    for (bool debug : {true, false}) {
        ProcessResult r = runModule("snd_dead", {.debug = debug, .cwd = dir, .timeoutMs = 30000});
        std::string all = r.out + r.err;
        if (debug) {
            EXPECT_TRUE(hasLines(r.err, {"cd 1", "cd same 1", "cd playing 1"})) << r.out;
        }
        EXPECT_NE(all.find("Sound does not exist"), std::string::npos) << all;
        EXPECT_FALSE(hasLine(r.err, "end"));
    }
}

// Sounds freed twice or mistaken for channels end the program in every mode;
// channel commands check nothing and do nothing on a channel that is gone.
TEST_F(SoundCommands, FreedAndMistakenHandlesInEveryMode) {
    const std::pair<const char*, const char*> cases[] = {
        {"snd_freedtwice", "Sound does not exist"},
        {"snd_channelassound", "Sound does not exist"},
        {"snd_deadchannels", nullptr},
    };
    for (auto [mod, message] : cases) {
        for (bool debug : {true, false}) {
            SCOPED_TRACE(std::string(mod) + (debug ? " debug" : " normal"));
            ProcessResult r = runModule(mod, {.debug = debug, .cwd = dir, .timeoutMs = 30000});
            if (message)
                EXPECT_TRUE(endedByMisuse(r, debug, message));
            else
                EXPECT_TRUE(ignoredMisuse(r, debug));
        }
    }
}

TEST_F(SoundCommands, NoOutputDeviceAnswersZero) {
    ProcessResult r = runModule("snd_nodevice", {.env = {"ALSOFT_DRIVERS=none"}, .cwd = dir, .timeoutMs = 30000});
    EXPECT_TRUE(hasLines(r.err, {"load 0", "music 0", "play 0", "channel 0", "end"}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

// The lines of `text` that the sound libraries wrote (ALSA, OpenAL).
std::string soundLibraryLines(const std::string& text) {
    std::string found, line;
    std::istringstream in(text);
    while (std::getline(in, line))
        for (const char* mark : {"ALSA", "alsa", "AL lib", "ALSOFT", "openal"})
            if (line.find(mark) != std::string::npos) {
                found += line + "\n";
                break;
            }
    return found;
}

// With OpenAL on the machine's own drivers and no sound card, the program
// runs silent and stderr holds only its own lines; the sound libraries'
// complaints come back when the user asks for OpenAL's log, which shows
// they would be there otherwise.
TEST_F(SoundCommands, NoSoundCardIsQuiet) {
    struct QuietCase {
        const char* name;
        const char* logLevel;  // ALSOFT_LOGLEVEL, or null: unset
        bool quiet;
    };
    for (const QuietCase& c : {QuietCase{"as a player starts it", nullptr, true},
                               QuietCase{"with OpenAL's log asked for", "ALSOFT_LOGLEVEL=1", false}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> env = {"ALSOFT_DRIVERS", "SDL_AUDIODRIVER", "ALSOFT_LOGLEVEL"};
        if (c.logLevel) env.push_back(c.logLevel);
        ProcessResult r = runModule("snd_nodevice", {.env = env, .cwd = dir, .timeoutMs = 30000});
        if (!hasLine(r.err, "load 0")) GTEST_SKIP() << "this machine has a sound card";
        EXPECT_TRUE(hasLines(r.err, {"music 0", "play 0", "channel 0", "end"}));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        if (c.quiet) EXPECT_EQ(soundLibraryLines(r.err), "");
        else EXPECT_NE(soundLibraryLines(r.err), "") << r.err;
    }
}

}  // namespace
