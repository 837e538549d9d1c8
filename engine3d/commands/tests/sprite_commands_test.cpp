// Sprites, planes, mirrors, listeners and 3D sound through module programs:
// the stored pictures of the sprite, plane and mirror scenes, what LoadSprite
// draws for each flag, plane picking and collisions, and 3D sound written by OpenAL's wave
// writer and measured here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/files.h"
#include "tests/output.h"
#include "tests/program.h"

using namespace vantor::test;
namespace fs = std::filesystem;

namespace {

TEST(SpriteCommands, ScenesMatchTheStoredPictures) {
    for (const char* scene : {"sprites", "plane", "mirror"}) {
        TempDir dir("vantor-sprite-scene");
        ProcessResult r = runModule("cmd3d_sprite_scenes", {.args = {scene}, .cwd = dir.path});
        ASSERT_TRUE(hasLine(r.err, "saved 1")) << scene << "\n" << r.err;
        const std::string file = std::string(scene) + ".bmp";
        EXPECT_TRUE(matchesStoredPicture(fs::path(dir.path) / file, fs::path(VANTOR_GOLDEN_DIR) / file)) << scene;
    }
}

TEST(SpriteCommands, SpritesPlanesAndListeners) {
    TempDir dir("vantor-sprites");
    ProcessResult r = runModule("cmd3d_sprites", {.cwd = dir.path});
    EXPECT_TRUE(hasLines(r.err, {"missing file 0",
                                 // Without alpha a loaded sprite adds to what is behind it.
                                 "flags 1", "black half 00640000", "grey half 00E48080",
                                 // Alpha: a picture without alpha gets it from its
                                 // brightness, so grey is half seen and black not.
                                 "flags 2", "black half 00640000", "grey half 00724040",
                                 // Masked: black texels are cut out, the rest is opaque.
                                 "flags 4", "black half 00640000", "grey half 00808080",
                                 "class Sprite", "class Plane", "class Mirror", "copy class Plane",
                                 "picked from above 1", "picked y -1000", "picked ny 1000", "picked from below 0",
                                 "picked with a radius 1", "sphere stops at y 0",
                                 // Collisions keep a thousandth away from what they meet.
                                 "landed y 1",
                                 "landed on the plane 1", "from below y 2000", "sprite by polygons 0",
                                 "sprite as a sphere 1", "class Listener", "second listener 1",
                                 "listener after its parent went 1", "end"}))
        << r.err;
}

// ---- 3D sound ----

// A mono 16-bit WAV file of a 440 Hz tone.
void writeTone(const std::string& path, float seconds) {
    const int rate = 44100, n = static_cast<int>(seconds * rate);
    std::vector<int16_t> samples(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) samples[i] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440 * i / rate));
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + n * 2);
    out.write("WAVEfmt ", 8);
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    out.write("data", 4);
    u32(n * 2);
    out.write(reinterpret_cast<const char*>(samples.data()), n * 2);
}

// The frames of a stereo WAV file the wave writer made, as floats per channel
// (it writes 16-bit integers or 32-bit floats, as configured).
struct Stereo {
    std::vector<float> left, right;
};

Stereo readStereo(const std::string& path) {
    Stereo s;
    const std::string bytes = readFile(path);
    size_t at = 12;
    int format = 0, channels = 0, bits = 0;
    while (at + 8 <= bytes.size()) {
        uint32_t size;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        const std::string id = bytes.substr(at, 4);
        const char* body = bytes.data() + at + 8;
        if (id == "fmt ") {
            uint16_t f, c, b;
            std::memcpy(&f, body, 2), std::memcpy(&c, body + 2, 2), std::memcpy(&b, body + 14, 2);
            format = f, channels = c, bits = b;
            if (format == 0xFFFE) std::memcpy(&f, body + 24, 2), format = f;  // extensible: the sub-format
        } else if (id == "data") {
            // The writer may leave the size open while it runs: take the rest.
            size_t end = std::min(bytes.size(), at + 8 + (size ? size : bytes.size()));
            const int frame = channels * bits / 8;
            if (channels < 2 || frame == 0) return s;
            for (const char* p = body; p + frame <= bytes.data() + end; p += frame) {
                float l, r;
                if (format == 3 && bits == 32) {
                    std::memcpy(&l, p, 4), std::memcpy(&r, p + 4, 4);
                } else {
                    int16_t a, b;
                    std::memcpy(&a, p, 2), std::memcpy(&b, p + 2, 2);
                    l = a / 32768.0f, r = b / 32768.0f;
                }
                s.left.push_back(l), s.right.push_back(r);
            }
            return s;
        }
        at += 8 + size + (size & 1);
    }
    return s;
}

float rms(const std::vector<float>& v, size_t from, size_t to) {
    double sum = 0;
    to = std::min(to, v.size());
    for (size_t i = from; i < to; ++i) sum += v[i] * v[i];
    return to > from ? static_cast<float>(std::sqrt(sum / (to - from))) : 0;
}

// Where the sound starts in the output: the first frame that is not silent.
size_t onset(const Stereo& s) {
    for (size_t i = 0; i < s.left.size(); ++i)
        if (std::fabs(s.left[i]) > 0.002f || std::fabs(s.right[i]) > 0.002f) return i;
    return s.left.size();
}

class Sound3D : public ::testing::Test {
protected:
    // Runs the sound program's case and reads what was heard.
    Stereo hear(const char* which) {
        writeTone(dir.path + "/tone.wav", 2);
        const std::string conf = dir.path + "/alsoft.conf", out = dir.path + "/" + which + ".wav";
        std::ofstream(conf) << "[general]\nchannels = stereo\n[wave]\nfile = " << out << "\n";
        ProcessResult r = runModule("cmd3d_sound3d", {.args = {which},
                                                      .env = {"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + conf},
                                                      .cwd = dir.path});
        EXPECT_TRUE(hasLines(r.err, {"loaded 1", "playing 1", "end"})) << which << "\n" << r.err;
        return readStereo(out);
    }
    TempDir dir{"vantor-sound3d"};
};

TEST_F(Sound3D, ASoundLeftOfTheListenerIsLouderOnTheLeft) {
    Stereo s = hear("left");
    size_t from = onset(s);
    ASSERT_LT(from + 22050, s.left.size()) << "nothing was heard";
    float l = rms(s.left, from, from + 22050), r = rms(s.right, from, from + 22050);
    EXPECT_GT(l, 2 * r) << "left " << l << " right " << r;
}

TEST_F(Sound3D, FartherAwayIsQuieter) {
    Stereo nearS = hear("near"), farS = hear("far");
    size_t n0 = onset(nearS), f0 = onset(farS);
    ASSERT_LT(n0 + 22050, nearS.left.size());
    ASSERT_LT(f0 + 22050, farS.left.size());
    float nearLevel = rms(nearS.left, n0, n0 + 22050) + rms(nearS.right, n0, n0 + 22050);
    float farLevel = rms(farS.left, f0, f0 + 22050) + rms(farS.right, f0, f0 + 22050);
    // Inverse distance with rolloff 1: ten times as far is far quieter.
    EXPECT_GT(nearLevel, 4 * farLevel) << "near " << nearLevel << " far " << farLevel;
}

TEST_F(Sound3D, AChannelFollowsItsEntityAtEachRender) {
    Stereo s = hear("moving");
    size_t from = onset(s);
    const size_t tenth = 4410;
    ASSERT_LT(from + 11 * tenth, s.left.size());
    // Right for the first half second, left after the render.
    EXPECT_GT(rms(s.right, from, from + 3 * tenth), 2 * rms(s.left, from, from + 3 * tenth));
    EXPECT_GT(rms(s.left, from + 8 * tenth, from + 11 * tenth), 2 * rms(s.right, from + 8 * tenth, from + 11 * tenth));
}

}  // namespace
