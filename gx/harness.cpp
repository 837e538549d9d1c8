// The harness settings read at start, the virtual clock, the input script's
// parser and queue, frame pictures and the two logs. The runtime feeds the
// script's events through its own event handler (gxruntime.cpp, input.cpp),
// so the input devices cannot tell them from the window's.
#include "gx/harness.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gx/gxruntime.h"
#include "gx/imagefile.h"
#include "gx/input.h"

namespace vantor {

namespace {

// The virtual clock starts as if the machine had been up a while, so times
// a program keeps from 0 ("no click yet") lie far in the past, as they do on
// a real clock.
constexpr int64_t kVirtualStartUs = 1000000000;
// Each Flip moves the virtual clock on by this many microseconds (see flipped), that is 16 ms a
// frame.
constexpr int64_t kFrameUs = 16000;

// Seconds times a million plus nanoseconds truncated to microseconds: 2 s and 500000999 ns give
// 2500000.
int64_t realNowUs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// An unset variable and one set to the empty string both count as absent.
const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// A whole decimal number in 0 .. 2^31-1.
bool number(const std::string& s, int& out) {
    // Only plain digits pass, so signs, spaces and empty text fail; at most ten digits keeps stoll
    // from overflowing, and the check below rejects ten-digit values such as 2147483648. "007"
    // gives 7.
    if (s.empty() || s.size() > 10 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    long long v = std::stoll(s);
    if (v > 0x7fffffff) return false;
    out = static_cast<int>(v);
    return true;
}

bool upDown(const std::string& s, bool& down) {
    // Only the exact lowercase words are accepted.
    if (s != "down" && s != "up") return false;
    down = s == "down";
    return true;
}

FILE* openLog(const char* variable) {
    const char* file = env(variable);
    if (!file) return nullptr;
    // Opening with "w" empties any earlier log; a file that cannot be opened is reported once and
    // that log stays off.
    FILE* f = std::fopen(file, "w");
    if (!f) {
        std::fprintf(stderr, "%s: cannot write %s\n", variable, file);
        return nullptr;
    }
    // Whole lines at once, so a log read while the program runs (or one that
    // shares standard error) never shows half a line.
    std::setvbuf(f, nullptr, _IOLBF, 0);
    return f;
}

}  // namespace

bool gxHarness::parseScript(const std::string& text, std::vector<Event>& events, std::string& error) {
    events.clear();
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        // Everything from the first '#' on is dropped before the line is split into words.
        std::string body = line.substr(0, line.find('#'));
        std::istringstream words(body);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        auto fail = [&](const char* what) {
            error = "line " + std::to_string(n) + ": " + what;
            // Clearing here means a caller never keeps a partly parsed script.
            events.clear();
            return false;
        };
        Event e;
        if (!number(w[0], e.frame)) return fail("the frame is not a number");
        if (w.size() < 2) return fail("no event after the frame");
        const std::string& kind = w[1];
        if (kind == "key") {
            e.kind = Event::Key;
            if (w.size() != 4) return fail("expected: FRAME key SCANCODE down|up");
            // A number that gxInput::scancodeFromKey maps to zero is refused.
            if (!number(w[2], e.a) || !gxInput::scancodeFromKey(e.a)) return fail("no key has this scan code");
            if (!upDown(w[3], e.down)) return fail("expected down or up");
        } else if (kind == "mouse") {
            e.kind = Event::Mouse;
            if (w.size() != 4) return fail("expected: FRAME mouse X Y");
            if (!number(w[2], e.a) || !number(w[3], e.b)) return fail("the position is not two numbers");
        } else if (kind == "button") {
            e.kind = Event::Button;
            if (w.size() != 4) return fail("expected: FRAME button N down|up");
            if (!number(w[2], e.a) || e.a < 1 || e.a > 3) return fail("the button is not 1, 2 or 3");
            if (!upDown(w[3], e.down)) return fail("expected down or up");
        } else if (kind == "end") {
            e.kind = Event::End;
            if (w.size() != 2) return fail("nothing may follow end");
        } else {
            return fail("the event is not key, mouse, button or end");
        }
        events.push_back(e);
    }
    // The sort is stable, so events of one frame keep their file order; a line for frame 2 written
    // after one for frame 5 still comes first.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return true;
}

gxHarness::gxHarness() : realStartUs_(realNowUs()) {
    const char* clock = env("VANTOR_VIRTUAL_CLOCK");
    // Any value other than "0" turns the virtual clock on.
    virtual_ = clock && std::string(clock) != "0";
    virtualUs_ = kVirtualStartUs;
    const char* vsync = env("VANTOR_VSYNC");
    paced_ = !virtual_ && !(vsync && std::string(vsync) == "0");
    if (const char* file = env("VANTOR_INPUT")) openScript(file);
    if (const char* dir = env("VANTOR_SHOTS")) {
        std::string frames = env("VANTOR_SHOT_FRAMES") ? env("VANTOR_SHOT_FRAMES") : "";
        std::istringstream list(frames);
        bool ok = true;
        // The list is comma-separated with spaces removed: "1, 10" asks for frames 1 and 10. An
        // empty item such as in "1,,2" fails number and spoils the list.
        for (std::string item; std::getline(list, item, ',');) {
            item.erase(std::remove(item.begin(), item.end(), ' '), item.end());
            int n;
            if (number(item, n)) shotFrames_.insert(n);
            else ok = false;
        }
        std::error_code ec;
        // The directory is made even when the list is bad; its failure is ignored here and shows
        // up later as a failed save.
        std::filesystem::create_directories(dir, ec);
        // One bad item drops the whole list and leaves pictures off.
        if (!ok) {
            std::fprintf(stderr, "VANTOR_SHOT_FRAMES: not a list of frame numbers: %s\n", frames.c_str());
            shotFrames_.clear();
        } else {
            shotDir_ = dir;
        }
    }
    audioLog_ = openLog("VANTOR_AUDIO_LOG");
    frameLog_ = openLog("VANTOR_FRAME_LOG");
}

gxHarness::~gxHarness() {
    if (audioLog_) std::fclose(audioLog_);
    if (frameLog_) std::fclose(frameLog_);
}

void gxHarness::openScript(const char* file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "VANTOR_INPUT: cannot read %s; running without the script\n", file);
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!parseScript(text.str(), script_, error)) {
        std::fprintf(stderr, "VANTOR_INPUT: %s: %s; running without the script\n", file, error.c_str());
        return;
    }
    scripted_ = true;
}

int32_t gxHarness::milliSecs() {
    if (!virtual_) return systemMillisecs();
    // Every call moves the clock 1 ms before reading it: the first call returns 1000001, since the
    // clock starts at 1000000 ms.
    virtualUs_ += 1000;
    // Truncation to 32 bits makes the virtual value wrap the way the real system count does.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(virtualUs_ / 1000)));
}

int64_t gxHarness::nowUs() const { return virtual_ ? virtualUs_ : realNowUs(); }

void gxHarness::advanceTo(int64_t us) {
    // Earlier times are ignored, so the virtual clock never runs backwards.
    if (virtual_ && us > virtualUs_) virtualUs_ = us;
}

void gxHarness::flipped(gxCanvas& front) {
    // Counting before the picture check makes the first Flip frame 1; releasing the hold lets the
    // next frame's lines through.
    ++frame_;
    holding_ = false;
    if (virtual_) virtualUs_ += kFrameUs;
    // The frame log records real elapsed microseconds even under the virtual clock.
    if (frameLog_) std::fprintf(frameLog_, "%d %lld\n", frame_, static_cast<long long>(realNowUs() - realStartUs_));
    if (!shotDir_.empty() && shotFrames_.count(frame_)) {
        std::string file = shotDir_ + "/frame" + std::to_string(frame_) + ".bmp";
        if (!saveCanvas(front, file)) std::fprintf(stderr, "VANTOR_SHOTS: cannot write %s\n", file.c_str());
    }
}

bool gxHarness::nextDue(Event& event) {
    // An event is due once its frame is at or before the current one; a hold, a finished script or
    // no script stops delivery.
    if (holding_ || !scripted_ || nextEvent_ >= script_.size() || script_[nextEvent_].frame > frame_) return false;
    event = script_[nextEvent_++];
    return true;
}

void gxHarness::soundStarted(const std::string& file, float volume, int pitchHz) {
    // One line per sound: frame, file, volume to two decimals, pitch.
    if (audioLog_) std::fprintf(audioLog_, "%d %s %.2f %d\n", frame_, file.c_str(), volume, pitchHz);
}

}  // namespace vantor
