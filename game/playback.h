/* Plays one level of the board with a clock of a given frame rate and a given
   wait inside openhole, feeding the player's timed actions frame by frame.
   Freestanding C, shared by the tools, the tests and the trace module. */
#ifndef PLINKWOOD_PLAYBACK_H
#define PLINKWOOD_PLAYBACK_H
#include "board.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Player actions; `frame` counts from 0, the first frame of the level. */
enum {
    ACT_PLACE = 1, /* left click on cell (i, j): places, rotates or removes by the mode */
    ACT_FLIP,      /* right click: deflector kind 2 <-> 3, or back from a tool to placing */
    ACT_REMOVE,    /* the remove button */
    ACT_ROTATE,    /* the rotate button */
    ACT_UNDO,      /* the undo button */
    ACT_RESTART,   /* the restart button */
    ACT_NEXT,      /* key "=" */
    ACT_PREV,      /* key "-" */
    ACT_KEY_R,     /* key R */
    ACT_DOUBLE     /* key "2" */
};

typedef struct {
    int frame, kind, i, j;
} PlayAction;

typedef struct {
    Board board;
    int fps;    /* frames per second of the clock */
    int frame_ms; /* when above 0: milliseconds per frame instead of 1000 / fps */
    int wait;   /* milliseconds the game waits inside openhole */
    int start;  /* MilliSecs at frame 0 */
    int frame;  /* frames played */
    int waited; /* milliseconds spent inside openhole */
    int openholes;
    const PlayAction* actions; /* sorted by frame */
    int nactions, next;
} Playback;

/* Sets up `level` as world `gfx`, number `levelnum` on p->board, whose
   numbering (exists, board_count_levels) the caller has prepared. */
void playback_start(Playback* p, const BoardLevel* level, int gfx, int levelnum, int fps, int wait);
/* MilliSecs of the current frame. */
int playback_now(const Playback* p);
/* Adds one player action to a frame's input. */
void playback_action(const PlayAction* a, BoardInput* in);
/* Builds the input of the current frame from the actions due at it. */
void playback_input(Playback* p, BoardInput* in);
/* One frame, the openhole wait included; returns the board's state after it. */
int playback_step(Playback* p);

#ifdef __cplusplus
}
#endif
#endif
