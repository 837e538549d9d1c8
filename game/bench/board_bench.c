/* Frames per second of the board rules inside a module: plays the embedded
   busy board (every redraw kind present, events collected every frame as the
   game would) for a fixed number of frames and logs the milliseconds. Built
   twice: REDRAWS=1 with the per-frame redraw events, REDRAWS=0 without. */
#include "probe.h"

#include "game/board.c"
#include "game/playback.c"
#include "game/bench/board_loop.h"
#include "bench_boards.h"

#if REDRAWS
#define FRAMES 100000
#else
#define FRAMES 1000000
#endif

static BoardEvent events[1024] __attribute__((aligned(4096)));

void __MAIN(void) {
    static Playback p __attribute__((aligned(4096)));
    BoardLevel level;
    long seen = 0;
    board_loop_start(&p, &level, &trace_boards[0], events, REDRAWS);
    int t0 = MilliSecs();
    long sum = board_loop_play(&p, &level, FRAMES, &seen);
    logInt("frames ", FRAMES);
    logInt("ms ", MilliSecs() - t0);
    logInt("events ", seen);
    logInt("checksum ", sum);
}
