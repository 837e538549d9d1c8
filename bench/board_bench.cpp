// Plinkwood's board rules: frames per second of the rules unit on a busy board
// (every redraw kind present, every frame's events collected) natively and
// inside a module run by the emulator, and the solver's time on a level whose
// solution takes ten actions.
#include <chrono>
#include <cstdio>
#include <string>

#include "game/tools/solver.h"
#include "tests/program.h"

extern "C" {
#include "game/bench/board_loop.h"
#include "bench_boards.h"
}

namespace {

// Parses the integer right after the first match of `label`; for "frames 1200" and "frames " it
// gives 1200. With no match it gives -1; std::stoi throws if no digits follow.
int value(const std::string& text, const std::string& label) {
    size_t p = text.find(label);
    return p == std::string::npos ? -1 : std::stoi(text.substr(p + label.size()));
}

// The module's loop (game/bench/board_loop.h), timed natively.
double nativeFramesPerSecond(int frames, int redraws, long& events) {
    // Static storage keeps these objects alive between the two calls from main, which reuse them.
    static Playback p;
    static BoardEvent ev[1024];
    BoardLevel level;
    board_loop_start(&p, &level, &trace_boards[0], ev, redraws);
    events = 0;
    auto t0 = std::chrono::steady_clock::now();
    // Events are counted into `events`, which main divides by the frame count.
    long sum = board_loop_play(&p, &level, frames, &events);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The branch uses the loop's result, so the timed work counts as having an effect and cannot
    // be dropped.
    if (sum == 42) std::printf(" ");
    return frames / s;
}

}  // namespace

// Runs a bench module; its frames per second, or -1.
double emulatedFramesPerSecond(const char* name, int& frames, int& ms) {
    // A timeout of 600000 ms allows the module ten minutes.
    auto r = vantor::test::runModule(name, {.timeoutMs = 600000});
    // The module reports "frames N" and "ms M" on its error output. A missing label yields -1,
    // which the check below rejects.
    frames = value(r.err, "frames "), ms = value(r.err, "ms ");
    if (r.exitCode != 0 || frames <= 0 || ms < 0) {
        std::printf("the module %s failed:\n%s\n", name, r.err.c_str());
        return -1;
    }
    // Zero milliseconds is treated as one: 5000 frames in 0 ms give 5,000,000 frames/s rather than
    // a division by zero.
    return frames / (ms > 0 ? ms / 1000.0 : 0.001);
}

int main() {
    std::printf("board rules on a busy board (every redraw kind present)\n");
    for (int redraws : {0, 1}) {
        long events = 0;
        // The run with redraw events uses 2,000,000 frames instead of 5,000,000.
        const int n = redraws ? 2000000 : 5000000;
        double native = nativeFramesPerSecond(n, redraws, events);
        int frames, ms;
        double emulated = emulatedFramesPerSecond(redraws ? "board_bench" : "board_bench_rules", frames, ms);
        if (emulated < 0) return 1;
        std::printf("  %s (%ld events a frame):\n", redraws ? "with the per-frame redraw events" : "rules and their events",
                    events / n);
        std::printf("    native   %12.0f frames/s\n", native);
        // The last figure is milliseconds per emulated frame; 200000 frames/s gives 0.005 ms of a
        // 16.7 ms frame.
        std::printf("    emulated %12.0f frames/s (%d frames in %d ms), %.0fx slower; %.3f ms of a 60 fps frame\n",
                    emulated, frames, ms, native / emulated, 1000.0 / emulated);
    }

    plinkwood::LevelSetup s;
    std::string error;
    if (!plinkwood::loadSetup(std::string(PLINKWOOD_LEVELS) + "/1/level105.lvl", 0, 0, 0, s, error)) {
        std::printf("%s\n", error.c_str());
        return 1;
    }
    plinkwood::SolveOptions o;
    auto t0 = std::chrono::steady_clock::now();
    plinkwood::SolveResult sr = plinkwood::solve(s, o);
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The rate in nodes per second is nodes expanded divided by the solve's wall time.
    std::printf("solver, world 1 level 105 (winding lanes): %s, %zu actions, %ld nodes searched, %ld generated, "
                "%ld frames simulated, %ld rejected as not robust, %.2f s (%.0f nodes/s)\n",
                sr.found ? "solved" : "not solved", sr.actions.size(), sr.expanded, sr.generated, sr.frames,
                sr.rejected, secs, sr.expanded / secs);
    return 0;
}
