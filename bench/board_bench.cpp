// Plinkwood's board rules: frames per second of the rules unit on a busy board
// (every redraw kind present, every frame's events collected) natively and
// inside a module run by the emulator, and the solver's time on a level whose
// solution takes ten actions.
#include <chrono>
#include <cstdio>
#include <string>

#include "game/tools/solver.h"
#include "tests/process.h"

extern "C" {
#include "game/tests/trace.h"
#include "bench_boards.h"
}

namespace {

int value(const std::string& text, const std::string& label) {
    size_t p = text.find(label);
    return p == std::string::npos ? -1 : std::stoi(text.substr(p + label.size()));
}

// The same loop as the module's (game/bench/board_bench.c).
double nativeFramesPerSecond(int frames, int redraws, long& events) {
    static Playback p;
    static BoardEvent ev[1024];
    BoardLevel level;
    const TraceBoard* t = &trace_boards[0];
    board_init(&p.board);
    p.board.exists[t->world - 1][t->number - 101] = 1;
    board_count_levels(&p.board);
    p.board.endbonus = 200;
    board_parse_level(t->bytes, LEVEL_FILE_SIZE, &level);
    playback_start(&p, &level, t->world, t->number, t->fps, t->wait);
    p.board.events = ev;
    p.board.maxevents = 1024;
    p.board.volatile_redraw = redraws;
    long sum = 0;
    events = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; f++) {
        BoardInput in = {0, 0, 0, 0, 0, 0, CELL_ENEMY};
        p.board.nevents = 0;
        if (board_frame(&p.board, &in, f * 16) == BOARD_OPENHOLE) board_resume(&p.board, f * 16 + 2000);
        for (int k = 0; k < p.board.nevents; k++) sum += ev[k].a;
        events += p.board.nevents;
        if (p.board.state != BOARD_PLAY) board_setlevel(&p.board, &level);
    }
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (sum == 42) std::printf(" ");
    return frames / s;
}

}  // namespace

// Runs a bench module; its frames per second, or -1.
double emulatedFramesPerSecond(const char* name, int& frames, int& ms) {
    auto r = vantor::test::runProcess({VANTOR_BIN, "--debug", std::string(VANTOR_MODULE_DIR) + "/" + name + ".mod"}, {},
                                      600000);
    frames = value(r.err, "frames "), ms = value(r.err, "ms ");
    if (r.exitCode != 0 || frames <= 0 || ms < 0) {
        std::printf("the module %s failed:\n%s\n", name, r.err.c_str());
        return -1;
    }
    return frames / (ms > 0 ? ms / 1000.0 : 0.001);
}

int main() {
    std::printf("board rules on a busy board (every redraw kind present)\n");
    for (int redraws : {0, 1}) {
        long events = 0;
        const int n = redraws ? 2000000 : 5000000;
        double native = nativeFramesPerSecond(n, redraws, events);
        int frames, ms;
        double emulated = emulatedFramesPerSecond(redraws ? "board_bench" : "board_bench_rules", frames, ms);
        if (emulated < 0) return 1;
        std::printf("  %s (%ld events a frame):\n", redraws ? "with the per-frame redraw events" : "rules and their events",
                    events / n);
        std::printf("    native   %12.0f frames/s\n", native);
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
    std::printf("solver, world 1 level 105 (winding lanes): %s, %zu actions, %ld nodes searched, %ld generated, "
                "%ld frames simulated, %ld rejected as not robust, %.2f s (%.0f nodes/s)\n",
                sr.found ? "solved" : "not solved", sr.actions.size(), sr.expanded, sr.generated, sr.frames,
                sr.rejected, secs, sr.expanded / secs);
    return 0;
}
