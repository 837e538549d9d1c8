// The game's sounds and music (game/data/snd) as the runtime reads them:
// the folder holds every file the game loads under its exact name and
// nothing else; each decodes through the runtime's own decoders and is
// neither silent, clipped nor off centre; the effects and voices are short
// 16-bit mono WAV files, and the two the game replays at other rates stay at
// 22050 Hz; each piece of music runs 30 to 60 s and its end leads into its
// start without a jump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "gx/audio_decode.h"

namespace fs = std::filesystem;

namespace {

enum class Kind {
    Effect,   // a short mono WAV file
    Pitched,  // an effect the game plays at 10000..40000 Hz with SoundPitch
    Voice,    // a profile's name call
    Music,    // looped by the game
};

struct SoundFile {
    const char* name;
    Kind kind;
};
void PrintTo(const SoundFile& s, std::ostream* os) { *os << s.name; }

const SoundFile kSounds[] = {
    {"music_menu.wav", Kind::Music}, {"village.ogg", Kind::Music}, {"cave.ogg", Kind::Music},
    {"forest.ogg", Kind::Music},     {"pyramid.ogg", Kind::Music},

    {"winky.wav", Kind::Voice},      {"takita.wav", Kind::Voice},  {"swirl.wav", Kind::Voice},
    {"burry.wav", Kind::Voice},      {"mcbad.wav", Kind::Voice},   {"nashiki.wav", Kind::Voice},

    {"button.wav", Kind::Effect},    {"scroll.wav", Kind::Effect}, {"warning.wav", Kind::Effect},
    {"gameover.wav", Kind::Effect},

    {"click.wav", Kind::Effect},     {"get.wav", Kind::Pitched},   {"all.wav", Kind::Effect},
    {"dont.wav", Kind::Effect},      {"bounce1.wav", Kind::Pitched}, {"bounce2.wav", Kind::Pitched},
    {"bounce3.wav", Kind::Pitched},  {"bounce4.wav", Kind::Pitched}, {"crash1.wav", Kind::Effect},
    {"crash2.wav", Kind::Effect},    {"crash3.wav", Kind::Effect}, {"crash4.wav", Kind::Effect},
    {"kill2.wav", Kind::Effect},     {"kill3.wav", Kind::Effect},  {"kill4.wav", Kind::Effect},
    {"tresk3.wav", Kind::Effect},    {"tresk4.wav", Kind::Effect}, {"tel3.wav", Kind::Effect},
    {"tel4.wav", Kind::Effect},      {"unknown.wav", Kind::Effect}, {"remove.wav", Kind::Effect},
    {"rotate.wav", Kind::Effect},    {"undo.wav", Kind::Effect},   {"flip.wav", Kind::Effect},
    {"win.wav", Kind::Effect},       {"place.wav", Kind::Effect},
};

constexpr double kFullScale = 32768.0;

std::string pathOf(const SoundFile& s) { return std::string(PLINKWOOD_SOUNDS) + "/" + s.name; }

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The format fields of a WAV file's "fmt " chunk.
struct WavFormat {
    int format = 0, channels = 0, bits = 0;
};

WavFormat wavFormat(const std::string& path) {
    WavFormat f;
    std::ifstream in(path, std::ios::binary);
    char riff[12];
    if (!in.read(riff, 12) || std::string(riff, 4) != "RIFF" || std::string(riff + 8, 4) != "WAVE") return f;
    char head[8];
    while (in.read(head, 8)) {
        uint32_t size = static_cast<uint8_t>(head[4]) | static_cast<uint8_t>(head[5]) << 8 |
                        static_cast<uint8_t>(head[6]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(head[7])) << 24;
        if (std::string(head, 4) == "fmt ") {
            unsigned char b[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(b), 16)) return f;
            f.format = b[0] | b[1] << 8;
            f.channels = b[2] | b[3] << 8;
            f.bits = b[14] | b[15] << 8;
            return f;
        }
        in.seekg(size + (size & 1), std::ios::cur);
    }
    return f;
}

double rms(const int16_t* p, size_t n) {
    double sum = 0;
    for (size_t i = 0; i < n; i++) sum += static_cast<double>(p[i]) * p[i];
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

TEST(ContentSound, FolderHoldsExactlyTheGamesFiles) {
    std::set<std::string> want, have;
    for (const SoundFile& s : kSounds) want.insert(s.name);
    ASSERT_EQ(want.size(), std::size(kSounds)) << "a name is listed twice";
    for (const auto& e : fs::directory_iterator(PLINKWOOD_SOUNDS)) have.insert(e.path().filename().string());
    for (const std::string& n : want) EXPECT_TRUE(have.count(n)) << "missing: " << n;
    for (const std::string& n : have) EXPECT_TRUE(want.count(n)) << "not loaded by the game: " << n;
}

class ContentSoundFile : public testing::TestWithParam<SoundFile> {};

TEST_P(ContentSoundFile, DecodesWithinLevelsAndFormat) {
    const SoundFile& s = GetParam();
    vantor::PcmData pcm = vantor::decodeWhole(pathOf(s), false);
    ASSERT_FALSE(pcm.samples.empty()) << "does not decode";
    ASSERT_GE(pcm.channels, 1);
    const std::vector<int16_t>& x = pcm.samples;
    double seconds = static_cast<double>(x.size() / pcm.channels) / pcm.rate;

    int16_t lo = *std::min_element(x.begin(), x.end()), hi = *std::max_element(x.begin(), x.end());
    double peak = std::max(-static_cast<double>(lo), static_cast<double>(hi));
    EXPECT_GT(lo, -32767) << "clipped";
    EXPECT_LT(hi, 32767) << "clipped";
    EXPECT_GE(peak, 0.1 * kFullScale) << "too quiet: peak " << peak;
    EXPECT_GE(rms(x.data(), x.size()), 0.01 * kFullScale) << "too quiet";
    double mean = 0;
    for (int16_t v : x) mean += v;
    mean /= static_cast<double>(x.size());
    EXPECT_LE(std::fabs(mean), 0.002 * kFullScale) << "DC offset";

    if (s.kind == Kind::Music) {
        EXPECT_GE(seconds, 30.0);
        EXPECT_LE(seconds, 60.0);
        return;
    }
    ASSERT_TRUE(endsWith(s.name, ".wav"));
    WavFormat f = wavFormat(pathOf(s));
    EXPECT_EQ(f.format, 1) << "not PCM";
    EXPECT_EQ(f.bits, 16);
    EXPECT_EQ(f.channels, 1);
    EXPECT_EQ(pcm.channels, 1);
    if (s.kind == Kind::Pitched)
        EXPECT_EQ(pcm.rate, 22050) << "SoundPitch rates are chosen for 22050 Hz";
    else
        EXPECT_TRUE(pcm.rate == 22050 || pcm.rate == 44100) << pcm.rate;
    EXPECT_LE(seconds, s.kind == Kind::Voice ? 2.5 : 3.0);
}

// The end of a piece leads into its start: per channel, the step from the
// last sample to the first is no larger than (half again) the largest step
// within the 10 ms on either side of the seam, and those two 10 ms stretches
// are within a factor of two in level (no fade-out, no cut-off).
class ContentMusic : public testing::TestWithParam<SoundFile> {};

TEST_P(ContentMusic, LoopsWithoutAJump) {
    vantor::PcmData pcm = vantor::decodeWhole(pathOf(GetParam()), false);
    ASSERT_FALSE(pcm.samples.empty());
    const int ch = pcm.channels;
    const size_t frames = pcm.samples.size() / ch, w = static_cast<size_t>(pcm.rate / 100);
    ASSERT_GT(frames, 4 * w);
    auto at = [&](size_t frame, int c) { return static_cast<int>(pcm.samples[frame * ch + c]); };
    for (int c = 0; c < ch; c++) {
        int largest = 0;
        for (size_t i = 0; i + 1 < w; i++) {
            largest = std::max(largest, std::abs(at(i + 1, c) - at(i, c)));
            largest = std::max(largest, std::abs(at(frames - 1 - i, c) - at(frames - 2 - i, c)));
        }
        int jump = std::abs(at(0, c) - at(frames - 1, c));
        EXPECT_LE(jump, 1.5 * largest + 16) << "channel " << c << ": the loop jumps by " << jump;
    }
    double first = rms(pcm.samples.data(), w * ch), last = rms(pcm.samples.data() + (frames - w) * ch, w * ch);
    EXPECT_GT(std::min(first, last), 0.0) << "silent at the seam";
    EXPECT_LE(std::max(first, last), 2.0 * std::min(first, last)) << "first 10 ms " << first << ", last " << last;
}

std::vector<SoundFile> music() {
    std::vector<SoundFile> out;
    for (const SoundFile& s : kSounds)
        if (s.kind == Kind::Music) out.push_back(s);
    return out;
}

std::string testName(const testing::TestParamInfo<SoundFile>& info) {
    std::string n = info.param.name;
    std::replace(n.begin(), n.end(), '.', '_');
    return n;
}

INSTANTIATE_TEST_SUITE_P(Snd, ContentSoundFile, testing::ValuesIn(kSounds), testName);
INSTANTIATE_TEST_SUITE_P(Snd, ContentMusic, testing::ValuesIn(music()), testName);

}  // namespace
