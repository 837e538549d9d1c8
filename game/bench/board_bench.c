/* Frames per second of the board rules inside a module: plays the embedded
   busy board (every redraw kind present, events collected every frame as the
   game would) for a fixed number of frames and logs the milliseconds. Built
   twice: REDRAWS=1 with the per-frame redraw events, REDRAWS=0 without. */
#include "probe.h"

#include "game/board.c"
#include "game/playback.c"
#include "game/tests/trace.h"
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
    const TraceBoard* t = &trace_boards[0];
    int t0, f, sum = 0, eventsSeen = 0;
    board_init(&p.board);
    p.board.exists[t->world - 1][t->number - 101] = 1;
    board_count_levels(&p.board);
    p.board.endbonus = 200;
    board_parse_level(t->bytes, LEVEL_FILE_SIZE, &level);
    playback_start(&p, &level, t->world, t->number, t->fps, t->wait);
    p.board.events = events;
    p.board.maxevents = 1024;
    p.board.volatile_redraw = REDRAWS;
    t0 = MilliSecs();
    for (f = 0; f < FRAMES; f++) {
        BoardInput in = {0, 0, 0, 0, 0, 0, 11};
        int k;
        p.board.nevents = 0;
        if (board_frame(&p.board, &in, f * 16) == BOARD_OPENHOLE) board_resume(&p.board, f * 16 + 2000);
        for (k = 0; k < p.board.nevents; k++) sum += events[k].a;
        eventsSeen += p.board.nevents;
        if (p.board.state != BOARD_PLAY) board_setlevel(&p.board, &level);
    }
    logInt("frames ", FRAMES);
    logInt("ms ", MilliSecs() - t0);
    logInt("events ", eventsSeen);
    logInt("checksum ", sum);
}
