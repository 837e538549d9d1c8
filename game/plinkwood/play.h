/* The board side of the game: the rules unit's board, the per-world assets,
   and the routines shared by level.c (setting a level up, drawing cells) and
   play.c (entering play and the frame loop). */
#ifndef PLINKWOOD_PLAY_H
#define PLINKWOOD_PLAY_H
#include "globals.h"
#include "board.h"

/* The rules: every rule of the board runs in bd; the globals celltype,
   place, gfx and levelnum mirror it for the rest of the game. */
extern Board bd;
extern BoardEvent bdevents[1024];

/* Per-world assets (gfxchange). */
extern int crashanim, killanim;
extern int t_block[4], t_bounce, t_crash, t_hole, t_holec, t_teleport, t_killu, t_kill1;
extern int t_enemy1, t_enemy2, t_enemy3, t_enemy4, t_kill2, t_kill3, t_disable[4];
extern int enemyb;
extern float enemyscale;
extern int preview2, preview3, flyer, barmarker;
extern int frame;                  /* animation frame of the animated cells */
extern int fly;                    /* collect animation: 100 idle */
extern float fromx, fromy;

/* Board sounds loaded with everything else (main.c), in this order. */
enum {
    BS_CLICK, BS_CLICK2, BS_GET, BS_ALL, BS_DONT, BS_BOUNCE1, BS_CRASH1 = BS_BOUNCE1 + 4, BS_KILL2 = BS_CRASH1 + 4,
    BS_TRESK3 = BS_KILL2 + 3, BS_TEL3 = BS_TRESK3 + 2, BS_UNKNOWN = BS_TEL3 + 2, BS_REMOVE, BS_ROTATE, BS_UNDO,
    BS_FLIP, BS_WIN, BS_PLACE, BS_COUNT
};
extern int boardsnd[40];

/* level.c */
void boardnumbering(void);        /* the rules unit learns which level files exist */
void syncboard(void);             /* globals from the board */
int setuplevel(int state);        /* after a level change: 1 a level is set up, 0 go to the menu */
void leveldraw(int i, int j);     /* redraws cell (i, j) on cent (i + 1, j + 1) */
void drawfield(void);             /* leveldraw for every field cell */

/* small entity helpers */
void vshow(int e, int on);
void vcolor(int e, float red, float green, float blue);
void vat(int e, float x, float y, float z);
void vpark(int e);

#ifdef PLINKWOOD_TEST_HOOKS
int hookflag(const char* name);   /* the environment variable is set and not empty */
int hooknumber(const char* name); /* its value as a number, 0 when unset */
void logLevel(int world, int number, const char* what); /* "level W/N" + what */
#endif

#endif
