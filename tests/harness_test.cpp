// The test harness from outside, through a real module run: under the virtual
// clock with an input script a run repeats exactly (log, pictures, sound
// log), scripted input reaches the program at its frames, pictures show the
// frame drawn by then; a broken script is reported and left out; and on a
// real X server the pointer and keyboard there change nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/files.h"
#include "tests/output.h"
#include "tests/program.h"
#include "tests/xserver.h"

using namespace vantor::test;
namespace fs = std::filesystem;

namespace {

// A folder of its own for one run, with the script and the sound the
// program plays, a quarter second of 16-bit mono silence at 44100 Hz.
struct RunDir {
    explicit RunDir(const std::string& script) {
        path = ::testing::TempDir() + "/harness." + std::to_string(++count) + "." + std::to_string(getpid());
        fs::remove_all(path);
        fs::create_directories(path);
        std::ofstream(path + "/script.txt") << script;
        std::string wav = "RIFF____WAVEfmt ";
        auto u32 = [&wav](uint32_t v) { wav.append(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&wav](uint16_t v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
        const uint32_t samples = 11025;
        u32(16), u16(1), u16(1), u32(44100), u32(88200), u16(2), u16(16);
        wav += "data";
        u32(samples * 2);
        wav.append(samples * 2, '\0');
        uint32_t riff = static_cast<uint32_t>(wav.size() - 8);
        std::memcpy(&wav[4], &riff, 4);
        std::ofstream(path + "/beep.wav", std::ios::binary) << wav;
    }
    ~RunDir() { fs::remove_all(path); }
    std::vector<std::string> env(const std::string& shotFrames) const {
        return {"VANTOR_VIRTUAL_CLOCK=1", "VANTOR_INPUT=" + path + "/script.txt", "VANTOR_SHOTS=" + path + "/shots",
                "VANTOR_SHOT_FRAMES=" + shotFrames, "VANTOR_AUDIO_LOG=" + path + "/audio.log",
                "VANTOR_FRAME_LOG=" + path + "/frames.log"};
    }
    std::string path;
    static inline int count = 0;
};

// The lines of `text` that start with `prefix`.
std::vector<std::string> linesStarting(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

// The red, green and blue of pixel (x, y) of a 24-bit BMP, packed.
uint32_t pixel(const std::string& bmp, int x, int y) {
    if (bmp.size() < 54) return 0xffffffff;
    int32_t offset, width, height;
    std::memcpy(&offset, bmp.data() + 10, 4);
    std::memcpy(&width, bmp.data() + 18, 4);
    std::memcpy(&height, bmp.data() + 22, 4);
    size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
    size_t at = static_cast<size_t>(offset) + stride * static_cast<size_t>(height - 1 - y) + static_cast<size_t>(x) * 3;
    if (at + 3 > bmp.size()) return 0xffffffff;
    auto u = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bmp[i])); };
    return u(at + 2) << 16 | u(at + 1) << 8 | u(at);
}

const char* kScript = R"(# keys, the mouse in display pixels, buttons, then the close button
1 key 57 down
1 key 57 up
3 key 30 down   # A: held one frame
3 mouse 317 239
4 key 30 up
5 button 1 down
5 button 1 up
5 button 2 down
7 button 2 up
9 mouse 160 120
12 end
)";

TEST(Harness, RunRepeatsUnderTheVirtualClockWithAScript) {
    struct Run {
        std::string err, audio, frames;
        std::vector<std::string> shots;
    };
    auto runOnce = [](int n) {
        SCOPED_TRACE("run " + std::to_string(n));
        RunDir dir(kScript);
        ProcessResult r = runModule("harness_frames", {.env = dir.env("1,4,12"), .cwd = dir.path});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        Run run{r.err, readFile(dir.path + "/audio.log"), readFile(dir.path + "/frames.log"), {}};
        for (int f : {1, 4, 12}) run.shots.push_back(readFile(dir.path + "/shots/frame" + std::to_string(f) + ".bmp"));
        return run;
    };
    Run first = runOnce(1), second = runOnce(2);

    // The clock: +1 ms a call, a delay's length, a timer's ticks taken from
    // the virtual time, +16 ms a Flip.
    EXPECT_TRUE(hasLines(first.err, {"call step 1", "delay step 101", "first wait ticks 1", "first wait step 20",
                                     "wait after delay ticks 3", "sound loaded 1", "flip step 17"}));
    // Input at the frame after its Flip, as the program's queries see it;
    // the close at frame 12 is taken at the first look after that Flip and
    // ends the run at the next one.
    std::vector<std::string> seen = {
        "frame 0 mouse x 0",   "frame 0 mouse y 0",   "frame 1 space hits 1", "frame 1 get key 32",
        "frame 3 a down 1",    "frame 3 get key 97",  "frame 3 mouse x 317",  "frame 3 mouse y 239",
        "frame 5 left hits 1", "frame 5 right down 1", "frame 6 right down 1", "frame 9 mouse x 160",
        "frame 9 mouse y 120",
    };
    EXPECT_EQ(linesStarting(first.err, "frame "), seen) << first.err;
    EXPECT_FALSE(hasLine(first.err, "end"));
    EXPECT_EQ(first.audio, "2 beep.wav 1.00 0\n6 beep.wav 0.50 22050\n");
    // One line per Flip, "FRAME MICROSECONDS".
    std::istringstream frames(first.frames);
    int count = 0, frame;
    long long us, lastUs = -1;
    while (frames >> frame >> us) {
        EXPECT_EQ(frame, ++count);
        EXPECT_GE(us, lastUs);
        lastUs = us;
    }
    EXPECT_EQ(count, 13);

    // Pictures after Flips 1, 4 and 12: the bar of the frame drawn last
    // (x = 5 * frame) in yellow, the earlier bars gone.
    const int bars[] = {0, 3, 11};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("frame picture " + std::to_string(i));
        const std::string& bmp = first.shots[i];
        ASSERT_GT(bmp.size(), 54u);
        EXPECT_EQ(pixel(bmp, bars[i] * 5 + 2, 120), 0xffff00u);
        if (bars[i]) {
            EXPECT_EQ(pixel(bmp, 2, 120), 0u);
        }
        EXPECT_EQ(pixel(bmp, bars[i] * 5 + 2, 20), 0u);
    }

    EXPECT_EQ(first.err, second.err);
    EXPECT_EQ(first.audio, second.audio);
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(first.shots[i] == second.shots[i]) << "picture " << i << " differs";
}

// A broken or missing script: one line naming the file (and the line), and
// the program runs on its own to the end.
TEST(Harness, BrokenScriptIsReportedAndLeftOut) {
    RunDir dir("1 key 57 down\n2 key 57 sideways\n3 end\n");
    struct Case {
        std::string script, message;
    };
    const Case cases[] = {
        {dir.path + "/script.txt", "VANTOR_INPUT: " + dir.path +
                                       "/script.txt: line 2: expected down or up; running without the script"},
        {dir.path + "/missing.txt", "VANTOR_INPUT: cannot read " + dir.path + "/missing.txt; running without the script"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ProcessResult r = runModule("harness_frames", {.env = {"VANTOR_VIRTUAL_CLOCK=1", "VANTOR_INPUT=" + c.script},
                                                       .cwd = dir.path});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(hasLines(r.err, {c.message, "end"}));
        EXPECT_FALSE(hasLine(r.err, "frame 1 space hits 1"));
    }
}

// On a real X server, with the real clock: the pointer moved over the window
// and keys and buttons pressed there are not heard while a script is given;
// the program sees exactly the script's input.
TEST(Harness, ScriptShutsOutTheXServersPointerAndKeys) {
    XServer x;
    if (!x.ok) GTEST_SKIP() << "Xvfb could not be started";
    RunDir dir("100 key 57 down\n100 key 57 up\n110 mouse 50 60\n140 end\n");
    std::thread noise([&x] {
        std::string id = x.run("xdotool search --sync --onlyvisible --name 'harness probe'");
        id = id.substr(0, id.find('\n'));
        if (id.empty()) return;
        x.run("xdotool windowfocus " + id + " mousemove --window " + id +
              " 100 100 click 1 key space key a mousemove --window " + id + " 200 150 click 3");
    });
    ProcessResult r = runModule(
        "harness_probe",
        {.env = {"DISPLAY=" + x.display, "SDL_VIDEODRIVER=x11", "VANTOR_INPUT=" + dir.path + "/script.txt"},
         .cwd = dir.path,
         .timeoutMs = 30000});
    noise.join();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> seen = {"frame 0 mouse x 0",      "frame 0 mouse y 0",   "frame 100 space hits 1",
                                     "frame 100 get key 32",   "frame 110 mouse x 50", "frame 110 mouse y 60"};
    EXPECT_EQ(linesStarting(r.err, "frame "), seen) << r.err;
}

}  // namespace
