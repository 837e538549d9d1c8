/* The loop the board benchmark times, the same natively (bench/board_bench.cpp)
   and inside a module (board_bench.c): the first embedded board played frame
   by frame, 16 ms apart, every frame's events collected, and set up again
   whenever play ends. */
#ifndef BOARD_LOOP_H
#define BOARD_LOOP_H
#include "game/tests/trace.h"

/* `events` holds 1024 events. */
static void board_loop_start(Playback* p, BoardLevel* level, const TraceBoard* t, BoardEvent* events, int redraws) {
    board_init(&p->board);
    p->board.exists[t->world - 1][t->number - 101] = 1;
    board_count_levels(&p->board);
    p->board.endbonus = 200;
    board_parse_level(t->bytes, LEVEL_FILE_SIZE, level);
    playback_start(p, level, t->world, t->number, t->fps, t->wait);
    p->board.events = events;
    p->board.maxevents = 1024;
    p->board.volatile_redraw = redraws;
}

/* Plays `frames` frames; adds the events seen to *seen and returns the sum of
   their first values, which keeps the work from being optimised away. */
static long board_loop_play(Playback* p, BoardLevel* level, int frames, long* seen) {
    long sum = 0;
    for (int f = 0; f < frames; f++) {
        BoardInput in = {0, 0, 0, 0, 0, 0, CELL_ENEMY};
        p->board.nevents = 0;
        if (board_frame(&p->board, &in, f * 16) == BOARD_OPENHOLE) board_resume(&p->board, f * 16 + 2000);
        for (int k = 0; k < p->board.nevents; k++) sum += p->board.events[k].a;
        *seen += p->board.nevents;
        if (p->board.state != BOARD_PLAY) board_setlevel(&p->board, level);
    }
    return sum;
}

#endif
