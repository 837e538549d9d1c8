/* The board of Plinkwood: cell kinds, the ball, the player's deflectors and
   tools, level numbering and level changes. Plain freestanding C: time and
   input come in as values, what the game shows or plays goes out as events.

   The drawing side keeps what never changes the rules: the random looks of
   blocks and deadly cells, the random pitch of the collect and bounce sounds,
   the enemy animation counter (it passes the animated kind in as animkind),
   the flying collectible, the flashes, the bar and the markers. */
#ifndef PLINKWOOD_BOARD_H
#define PLINKWOOD_BOARD_H

#ifdef __cplusplus
extern "C" {
#endif

/* celltype is 26 x 19: columns 0..25, rows 0..18. The playing field is
   columns 1..23 and rows 1..16; columns 0 and 24 and rows 0 and 17 are walls. */
#define BOARD_COLS 26
#define BOARD_ROWS 19
#define FIELD_COLS 23
#define FIELD_ROWS 16
#define LEVEL_FILE_SIZE 1500

/* Cell kinds. */
enum {
    CELL_EXIT = -1,
    CELL_EMPTY = 0,
    CELL_BLOCK = 1,
    CELL_DEFLECT2 = 2, /* down->right, up->left, right->down, left->up */
    CELL_DEFLECT3 = 3, /* down->left, up->right, right->up, left->down */
    CELL_BREAKABLE = 4,
    CELL_FORBIDDEN = 5,
    CELL_TELEPORT_A = 6,
    CELL_TELEPORT_B = 7,
    CELL_COLLECT = 10,
    CELL_ENEMY = 11,
    CELL_ARMOURED = 12,
    CELL_TIMED = 13,
    CELL_TIMED_TAKEN = 14,
    CELL_DEADLY = 50,
    CELL_DEADLY_ENEMY = 51,
    CELL_DEADLY_ARMOURED = 52,
    CELL_MYSTERY = 70, /* 70..74 turn into 50, 1, 2, 3, 10 */
    CELL_MYSTERY_LAST = 74,
    CELL_PLACEHOLDER = 100
};

/* Directions of the ball. */
enum { DIR_DOWN = 1, DIR_UP = 2, DIR_RIGHT = 3, DIR_LEFT = 4 };

/* Placing modes (`place`). */
enum { PLACE_NONE = 0, PLACE_DEFLECT2 = 2, PLACE_DEFLECT3 = 3, PLACE_REMOVE = 4, PLACE_ROTATE = 5 };

/* Sounds the board asks for. The world sounds (bounce, crash, kill, second
   hit, teleport) are picked by the game from the current world. */
enum {
    SND_CLICK = 1, /* block bounce */
    SND_GET,       /* collect */
    SND_ALL,       /* last collectible */
    SND_DONT,      /* refusal */
    SND_UNKNOWN,   /* mystery cell */
    SND_REMOVE,
    SND_ROTATE,
    SND_UNDO,
    SND_FLIP,
    SND_PLACE,
    SND_WIN,
    SND_GAMEOVER,
    SND_BOUNCE,   /* world: deflector */
    SND_CRASH,    /* world: breakable block */
    SND_KILL,     /* world: enemy hit */
    SND_TRESK,    /* world: second hit of an armoured enemy */
    SND_TELEPORT  /* world */
};

/* Events, in the order they happen within a frame. */
enum {
    EV_SOUND = 1,   /* a: SND_* */
    EV_CELL,        /* a, b: the cell's kind changed (leveldraw it; kind 0 hides the tile) */
    EV_REDRAW,      /* a, b: per-frame redraw of a cell of a volatile kind */
    EV_COLLECT,     /* a, b: cell taken; c: 0; the fly starts at the ball (ballx, bally) */
    EV_OPENHOLE,    /* last collectible: the exit opens; the frame waits (board_resume) */
    EV_TELEPORT,    /* a: 6 or 7, the pad the ball jumped from */
    EV_MYSTERY,     /* a, b: a mystery cell took its new kind (tile shown with block1, flash) */
    EV_CRASH_ANIM,  /* a, b: crash animation on the cell */
    EV_KILL_ANIM,   /* a, b: kill animation on the cell */
    EV_WIN,         /* success message; a level load follows */
    EV_LOSS,        /* game-over message; the same level is loaded again */
    EV_DOUBLE,      /* a: second ball on (1) or off (0) */
    EV_LOADLEVEL,   /* a: world, b: level number; board_setlevel must follow */
    EV_NEWWORLD,    /* a world was finished: menu with the next-world message, a: the new world */
    EV_GAMEWIN,     /* the last world was finished: final page, menu */
    EV_TIMER        /* a, b: the timed collectible's time ran out (it counts again) */
};

typedef struct {
    int kind, a, b;
} BoardEvent;

/* What the board does between frames. */
enum {
    BOARD_PLAY = 0,      /* frames run */
    BOARD_OPENHOLE = 1,  /* suspended inside openhole; call board_resume */
    BOARD_NEEDLEVEL = 2, /* a level was asked for (EV_LOADLEVEL); call board_setlevel */
    BOARD_MENU = 3       /* the world ended: the game goes to the menu */
};

/* Keys of one frame. */
enum { KEY_NEXT = 1 /* "=" */, KEY_PREV = 2 /* "-" */, KEY_RESTART = 4 /* R */, KEY_DOUBLE = 8 /* "2" */ };

/* Board buttons. */
enum { BTN_NONE = 0, BTN_REMOVE, BTN_UNDO, BTN_ROTATE, BTN_RESTART };

/* The player's input of one frame. A left click on the board and a button
   press exclude each other (the mouse is over one of them). */
typedef struct {
    int keys;             /* KEY_* bits */
    int button;           /* BTN_*: left button down on a board button */
    int click;            /* left click on the board cell (clickx, clicky) */
    int clickx, clicky;   /* cell index (cursorcellx - 1, cursorcelly - 1) */
    int flip;             /* right click */
    int animkind;         /* the enemy kind the drawing side animates (11, 12, 51, 52 or 0) */
} BoardInput;

/* A level file: cells column by column (i = 1..23, then j = 1..16), the ball
   start and the teleport landing points as world (x, z). */
typedef struct {
    int cells[FIELD_COLS * FIELD_ROWS];
    float ballx, bally, tel1x, tel1y, tel2x, tel2y;
    int teleportcount;
} BoardLevel;

typedef struct Board {
    int celltype[BOARD_COLS][BOARD_ROWS];

    float ballx, bally;
    int direction;
    float speed;
    int cellx, celly;
    float centerx, centery;
    int enemies, allenemies;
    float tel1x, tel1y, tel2x, tel2y;
    int teleportcount;
    float exitx, exitz;
    int place;
    int doubleball; /* the game's `double`: second ball on */

    /* The timed collectible: one timer for all of them. */
    int tempx, tempy, time, timing;
    /* A mystery cell waiting for the ball to leave it. */
    int tempxy, mysteryx, mysteryy;
    /* The last placed cell, for undo. */
    int lastx, lasty;

    /* Level numbering. exists[w - 1][n - 101] says whether level n of world w
       has a file. */
    int gfx, levelnum, wlevels, gfxlevel[6], endbonus, curlevel, gamewin;
    unsigned char exists[4][100];

    int state;     /* BOARD_* */
    int outcome;   /* how the level was last left: 0, EV_WIN or EV_LOSS */
    int now;       /* MilliSecs of the current frame */
    int frames;    /* frames played on this level */
    int animkind;
    int volatile_redraw; /* emit EV_REDRAW for the per-frame redraw of volatile kinds */

    /* Event sink, owned by the caller; events past maxevents are counted and dropped. */
    BoardEvent* events;
    int nevents, maxevents, lostevents;
} Board;

/* Float to int as the language converts: round to nearest, halves to even. */
int board_int(float f);

/* Parses the 1500 bytes of a level file; 0 when the size is wrong. */
int board_parse_level(const unsigned char* bytes, int size, BoardLevel* out);
/* Writes a level file's 1500 bytes. */
void board_write_level(const BoardLevel* level, unsigned char* bytes);

/* A fresh board on world 1, level 101, with no levels known. */
void board_init(Board* b);
/* Counts the levels in b->exists into wlevels, gfxlevel and endbonus. */
void board_count_levels(Board* b);
void board_curlevelcheck(Board* b);
int board_is_bonus(const Board* b);

/* Starts (gfx, levelnum): looks for the level as loadlevel does. Returns the
   new state (BOARD_NEEDLEVEL or BOARD_MENU). */
int board_newlevel(Board* b, int gfx, int levelnum);
/* Sets the asked-for level up; the board plays from the next frame. */
void board_setlevel(Board* b, const BoardLevel* level);

/* One frame of play at time `now` (MilliSecs). Returns the state after it. */
int board_frame(Board* b, const BoardInput* in, int now);
/* Finishes a frame that waited inside openhole; `now` is the time after the wait. */
int board_resume(Board* b, int now);

/* The ball's cell as the frame computes it (cellx, celly) and whether the
   ball is centred on it; the board is not changed. */
int board_ball_cell(const Board* b, int* i, int* j);

/* Cell access; outside the array reads as a block and writes are ignored. */
int board_cell(const Board* b, int i, int j);

/* World position of the centre of cell (i, j), as the tiles give it. */
float board_cell_x(int i);
float board_cell_z(int j);

/* The mouse: cell under a pick point, as the cursor does (cursorcellx and
   cursorcelly, counted from 1 and at least 1). */
void board_cursor(float pickx, float pickz, float* cursorx, float* cursory, int* cursorcellx, int* cursorcelly);
/* The tutorial page closed with a left click at (pickx, pickz) on world 1
   level 102: the cell it names, and a kind-2 deflector there when it is (9, 12)
   and empty. Returns 1 when the deflector was put. */
int board_sudden_click(Board* b, float pickx, float pickz, int* i, int* j);

#ifdef __cplusplus
}
#endif
#endif
