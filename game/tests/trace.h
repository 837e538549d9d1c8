/* Event traces of the board: plays embedded boards with their timed actions
   and writes one line per event, so the native build and the module build
   can be compared line by line. Freestanding C. */
#ifndef PLINKWOOD_TRACE_H
#define PLINKWOOD_TRACE_H
#include "game/playback.h"

typedef struct {
    const char* name;
    int world, number, endbonus; /* endbonus 0: no bonus levels */
    int fps, wait, frames;
    const unsigned char* bytes;  /* the 1500-byte level file */
    const PlayAction* actions;
    int nactions;
} TraceBoard;

typedef void (*TraceSink)(void* ctx, const char* line);

/* Plays the board for t->frames frames (a lost level is set up again and
   played on) and writes its trace; returns a checksum of every frame's state. */
unsigned int trace_run(const TraceBoard* t, TraceSink sink, void* ctx);

#endif
