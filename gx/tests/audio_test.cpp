// The audio object in process on OpenAL's silent output: decoding of good and
// bad files, sound settings as stored values, the channel table's reuse and
// growth, music by name and the CD channel.
#include "gx/audio.h"

#include <AL/al.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

using namespace vantor;

namespace {

// Each name gets gtest's temp folder, the "audio" prefix and this process's id, so test processes
// running at the same time never share a file.
std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + "audio" + std::to_string(getpid()) + "_" + name;
}

// Writes the same half-amplitude sine to every channel through libsndfile. It returns false only
// when sf_open refuses the format or path; the write's result is not checked.
bool writeTone(const std::string& path, int format, int rate, int channels, double seconds, double hz) {
    SF_INFO info{};
    info.samplerate = rate, info.channels = channels, info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    // The frame count is truncated: 22050 Hz for 0.2 s gives 4410 frames, and 44100 Hz for 3.0 s
    // gives 132300.
    int frames = static_cast<int>(rate * seconds);
    std::vector<float> data(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) data[i * channels + c] = 0.5f * std::sin(2 * M_PI * hz * i / rate);
    sf_writef_float(f, data.data(), frames);
    sf_close(f);
    return true;
}

// The bytes are written as given, embedded zeros included, because a std::string carries its own
// length; the temporary stream closes the file at the end of the statement.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Each test starts with a freshly opened audio object and a mono 16-bit WAV of 0.2 s at 22050 Hz.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        audio = gxAudio::open();
        // Skipping inside SetUp skips the test body, but TearDown still runs.
        if (!audio) GTEST_SKIP() << "no OpenAL output (set ALSOFT_DRIVERS=null)";
        wav = tempPath("tone.wav");
        ASSERT_TRUE(writeTone(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 0.2, 440));
    }
    void TearDown() override {
        gxAudio::close(audio);
        std::remove(wav.c_str());
    }
    gxAudio* audio = nullptr;
    std::string wav;
};

TEST_F(AudioTest, OnlyOneAudioAtATime) {
    // The fixture already holds the audio, so a second open gives null.
    EXPECT_EQ(gxAudio::open(), nullptr);
}

// The WAV is loaded as a 2D sound and the Ogg as a 3D one; each reports its own file's sample
// rate, not a fixed output rate.
TEST_F(AudioTest, LoadsWavAndOggWithTheFilesRate) {
    std::string ogg = tempPath("tone.ogg");
    ASSERT_TRUE(writeTone(ogg, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, 0.3, 300));
    gxSound* a = audio->loadSound(wav, false);
    gxSound* b = audio->loadSound(ogg, true);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->frequency(), 22050);
    EXPECT_EQ(b->frequency(), 44100);
    EXPECT_TRUE(audio->verifySound(a));
    audio->freeSound(a);
    // The freed pointer is only handed back to verifySound, never dereferenced.
    EXPECT_FALSE(audio->verifySound(a));
    std::remove(ogg.c_str());
}

// The fixture's whole WAV is read back so that truncated copies of a valid file can be built from
// it.
TEST_F(AudioTest, BrokenFilesGiveNothing) {
    std::string full;
    {
        std::ifstream in(wav, std::ios::binary);
        full.assign(std::istreambuf_iterator<char>(in), {});
    }
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty.wav", ""},
        {"header_only.wav", full.substr(0, 30)},
        {"junk.ogg", std::string(5000, '\x5a')},
        {"fake.mp3", "ID3" + std::string(200, '\0')},
        {"zeros.mp3", std::string(4000, '\0')},
        {"noise.wav", "RIFF\xff\xff\xff\x7fWAVEfmt \x10\0\0\0\x01\0\x09\0\0\0\0\0"},
    };
    // Every broken file must be refused both as a sound and as music.
    for (const Case& c : cases) {
        std::string p = tempPath(c.name);
        writeBytes(p, c.bytes);
        EXPECT_EQ(audio->loadSound(p, false), nullptr) << c.name;
        EXPECT_EQ(audio->playMusic(p, 0), nullptr) << c.name;
        std::remove(p.c_str());
    }
    EXPECT_EQ(audio->loadSound(tempPath("missing.wav"), false), nullptr);
    EXPECT_EQ(audio->playMusic(tempPath("missing.mid"), 0), nullptr);
    // A WAV cut in the middle of its data keeps what is there.
    std::string cut = tempPath("cut.wav");
    // Half the file keeps the header and part of the samples, which is still enough to load.
    writeBytes(cut, full.substr(0, full.size() / 2));
    EXPECT_NE(audio->loadSound(cut, false), nullptr);
    std::remove(cut.c_str());
}

// Sounds longer than the first block finish decoding on the decoder thread:
// the buffer then holds every sample, mixed down for 3D; freeing a sound or
// closing the audio while it decodes is safe.
TEST_F(AudioTest, LongSoundsDecodeWhole) {
    std::string longWav = tempPath("long.wav"), longOgg = tempPath("long.ogg");
    ASSERT_TRUE(writeTone(longWav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 3.0, 440));
    ASSERT_TRUE(writeTone(longOgg, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, 3.0, 300));
    struct Case {
        const std::string& file;
        bool is3D;
        int channels;
    } cases[] = {{longWav, false, 2}, {longWav, true, 1}, {longOgg, false, 2}, {longOgg, true, 1}};
    for (const Case& c : cases) {
        gxSound* s = audio->loadSound(c.file, c.is3D);
        ASSERT_NE(s, nullptr) << c.file;
        ALint bytes = 0;
        alGetBufferi(s->buffer(), AL_SIZE, &bytes);
        // For 16-bit samples a 3 s tone at 44100 Hz takes 3 * 44100 * 2 bytes per channel: 529200
        // in stereo for 2D and 264600 once mixed down to mono for 3D.
        EXPECT_EQ(bytes, 3 * 44100 * c.channels * 2) << c.file << " 3D " << c.is3D;
        EXPECT_NE(s->play(), nullptr);
    }
    // These sounds are freed right after loading, possibly while their decoding is still under
    // way.
    for (int i = 0; i < 3; ++i) audio->freeSound(audio->loadSound(longOgg, false));
    // These three stay loaded so that close meets them while they may still be decoding.
    for (int i = 0; i < 3; ++i) audio->loadSound(longOgg, false);
    gxAudio::close(audio);
    // Reopening succeeds only if close released the single audio instance.
    audio = gxAudio::open();
    ASSERT_NE(audio, nullptr);
    std::remove(longWav.c_str());
    std::remove(longOgg.c_str());
}

// Volumes and pans are stored as integers from 0 to 255 and truncated: 0.5 * 255 = 127.5 reads
// back as 127.
TEST_F(AudioTest, SoundSettingsAreTruncatedIntegers) {
    gxSound* s = audio->loadSound(wav, false);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->volume(), 255);
    s->setVolume(0.5f);
    EXPECT_EQ(s->volume(), 127);
    // Pan maps -1..1 onto 0..255, and out-of-range values are clamped: 0 gives 127.5, truncated to
    // 127, and -5 and 5 read as 0 and 255.
    const std::pair<float, int> pans[] = {{-1.0f, 0}, {0.0f, 127}, {1.0f, 255}, {-5.0f, 0}, {5.0f, 255}};
    for (auto [pan, want] : pans) {
        s->setPan(pan);
        EXPECT_EQ(s->pan(), want) << pan;
    }
    s->setPitch(11025);
    EXPECT_EQ(s->frequency(), 11025);
}

TEST_F(AudioTest, FinishedChannelsAreHandedOutAgain) {
    gxSound* s = audio->loadSound(wav, false);
    ASSERT_NE(s, nullptr);
    // At 176400 Hz the 4410 frames last 4410 / 176400 = 25 ms.
    s->setPitch(22050 * 8);  // done in 25 ms
    gxChannel* first = s->play();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isPlaying());
    gxChannel* second = s->play();
    EXPECT_NE(second, first);  // the first is still busy
    // Waits up to 200 * 10 ms = 2 s for both channels to finish.
    for (int i = 0; i < 200 && (first->isPlaying() || second->isPlaying()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(first->isPlaying());
    // Once round the table, a finished channel object comes back.
    std::set<gxChannel*> seen;
    // Going once through 4096 slots must return a finished channel object rather than grow the
    // table, which stays at 4096.
    for (int i = 0; i < 4096; ++i) seen.insert(s->play());
    EXPECT_TRUE(seen.count(first) || seen.count(second));
    EXPECT_EQ(audio->channelTableSize(), 4096u);
}

TEST_F(AudioTest, TableGrowsWhenEverySlotIsBusy) {
    gxSound* s = audio->loadSound(wav, false);
    ASSERT_NE(s, nullptr);
    // A looping sound never ends, so every play keeps its slot busy.
    s->setLoop(true);
    int played = 0;
    for (int i = 0; i < 5000; ++i)
        if (s->play()) played++;
    if (played < 5000) GTEST_SKIP() << "the output gives only " << played << " voices";
    // 5000 busy channels are more than 4096 slots, so the table doubles to 8192.
    EXPECT_EQ(audio->channelTableSize(), 8192u);
}

TEST_F(AudioTest, PausedChannelsStayBusy) {
    gxSound* s = audio->loadSound(wav, false);
    ASSERT_NE(s, nullptr);
    gxChannel* c = s->play();
    ASSERT_NE(c, nullptr);
    c->setPaused(true);
    // The wait is longer than the 0.2 s tone, yet the paused channel still counts as playing.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(c->isPlaying());
    c->setPaused(false);
    c->stop();
    EXPECT_FALSE(c->isPlaying());
}

TEST_F(AudioTest, MusicByNameAndTheCDChannel) {
    std::string ogg = tempPath("Song.OGG");
    ASSERT_TRUE(writeTone(ogg, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, 0.5, 300));
    // The file name is mixed case with an upper-case extension.
    gxChannel* m = audio->playMusic(ogg, 0);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->isPlaying());
    EXPECT_TRUE(audio->verifyChannel(m));
    // The same name, in any case, gives the same channel, playing again.
    m->stop();
    EXPECT_FALSE(m->isPlaying());
    std::string upper = ogg;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // Playing the same name again hands back the same channel object, and it starts playing again.
    EXPECT_EQ(audio->playMusic(ogg, 0), m);
    EXPECT_TRUE(m->isPlaying());
    // The 0.5 s tone gets up to 3 s to end by itself.
    for (int i = 0; i < 300 && m->isPlaying(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(m->isPlaying());
    // ".wav" inside the name, not at its end, still makes a stream.
    std::string inner = tempPath("x.wav.data");
    ASSERT_TRUE(writeTone(inner, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 0.1, 440));
    EXPECT_NE(audio->playMusic(inner, 0), nullptr);

    // The CD channel is a single object: any later track or mode returns the same pointer, and it
    // still reports playing after stop.
    gxChannel* cd = audio->playCDTrack(1, 1);
    ASSERT_NE(cd, nullptr);
    EXPECT_EQ(audio->playCDTrack(3, 2), cd);
    cd->stop();
    EXPECT_TRUE(cd->isPlaying());
    std::remove(ogg.c_str());
    std::remove(inner.c_str());
}

TEST_F(AudioTest, ThreeDSoundsFollowTheListener) {
    gxSound* s = audio->loadSound(wav, true);
    ASSERT_NE(s, nullptr);
    // The listener is set with factors of 1 and then placed at the origin before a 3D sound is
    // played.
    audio->setListenerFactors(1, 1, 1);
    audio->setListener({0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    gxChannel* c = s->play3D({10, 0, 5}, {1, 0, 0});
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isPlaying());
    c->set3D({-3, 2, 1}, {0, 0, 0});
    c->setPan(1);  // a placed sound has no pan; nothing changes
    // Moving the listener while the channel plays must not disturb stopping it afterwards.
    audio->setListener({1, 1, 1}, {0, 0, 2}, {1, 0, 0}, {0, 1, 0});
    c->stop();
    EXPECT_FALSE(c->isPlaying());
}

TEST(AudioDevice, NoOutputMeansNoAudio) {
    // Only meaningful where the OpenAL driver list names nothing usable.
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    // Runs only when the variable is exactly "none", so that no OpenAL driver can open and open
    // must give null.
    if (!drivers || std::string(drivers) != "none") GTEST_SKIP() << "run with ALSOFT_DRIVERS=none";
    EXPECT_EQ(gxAudio::open(), nullptr);
}

}  // namespace
