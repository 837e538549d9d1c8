// gxHarness: what tests and benchmarks drive a run with, switched on by the
// runtime's environment: a virtual clock, input scripted by frame, pictures of
// chosen frames, and logs of the frames and of the sounds started. The program
// runs unchanged; without the variables every part of it stands aside.
#pragma once
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace vantor {

class gxCanvas;

class gxHarness {
public:
    // One line of an input script: at the first look at input (or wait) after
    // Flip `frame` has returned; flushes and the Flip itself leave it waiting.
    struct Event {
        enum Kind { Key, Mouse, Button, End };
        int frame = 0;
        Kind kind = Key;
        int a = 0, b = 0;  // key number or button; or the mouse's x and y
        bool down = false;
    };
    // Parses a script (lines "FRAME key CODE down|up", "FRAME mouse X Y",
    // "FRAME button N down|up", "FRAME end"; "#" comments and blank lines),
    // events in frame order, file order within a frame. On a malformed line,
    // false and `error` as "line N: what is wrong".
    static bool parseScript(const std::string& text, std::vector<Event>& events, std::string& error);

    // Reads VANTOR_VIRTUAL_CLOCK, VANTOR_INPUT, VANTOR_SHOTS with
    // VANTOR_SHOT_FRAMES, VANTOR_AUDIO_LOG, VANTOR_FRAME_LOG and VANTOR_VSYNC.
    // A setting that cannot be used is reported in one line on stderr and left off.
    gxHarness();
    ~gxHarness();
    gxHarness(const gxHarness&) = delete;
    gxHarness& operator=(const gxHarness&) = delete;

    // ---- the program's clock ----
    bool virtualClock() const { return virtual_; }
    // MilliSecs: milliseconds since system start, or the virtual clock, which
    // every call moves 1 ms on.
    int32_t milliSecs();
    // The program's clock in microseconds: the real monotonic clock, or the
    // virtual one. Reading it does not move it.
    int64_t nowUs() const;
    // Moves the virtual clock on to `us` (never back); nothing on the real one.
    void advanceTo(int64_t us);
    void advance(int64_t us) { advanceTo(nowUs() + us); }
    // Whether Flip and VWait wait for the display's 60 Hz tick in real time:
    // not under the virtual clock, nor with VANTOR_VSYNC=0.
    bool paced() const { return paced_; }

    // ---- frames ----
    // Flips since the program started.
    int frame() const { return frame_; }
    // After each Flip's present: counts it, moves the virtual clock on a
    // frame, logs the frame's real time and saves `front` when asked for.
    void flipped(gxCanvas& front);

    // ---- input ----
    // While a script is given, the window system's keyboard and mouse are not heard.
    bool scripted() const { return scripted_; }
    // The next script event due at the current frame; false when none is or
    // while the lines are held.
    bool nextDue(Event& event);
    // After a press the rest of its frame's lines are held until the program
    // has looked at the pressed key or button (the runtime releases the
    // hold) or the next Flip:
    // two clicks scripted in one frame reach a program that takes them one
    // by one as two clicks, as a player's would.
    void hold(bool on) { holding_ = on; }
    bool holding() const { return holding_; }

    // ---- sound ----
    // A sound started: `file` as the program named it, volume 0..1, pitch in
    // Hz (0 for the sound's own rate).
    void soundStarted(const std::string& file, float volume, int pitchHz);

private:
    void openScript(const char* file);
    bool virtual_ = false;
    bool paced_ = true;
    int64_t virtualUs_ = 0;
    int64_t realStartUs_ = 0;
    int frame_ = 0;
    bool scripted_ = false;
    std::vector<Event> script_;
    size_t nextEvent_ = 0;
    bool holding_ = false;
    std::string shotDir_;
    std::set<int> shotFrames_;
    FILE* audioLog_ = nullptr;
    FILE* frameLog_ = nullptr;
};

}  // namespace vantor
