/* The rules of the board: what every cell kind does to the ball, the ball's
   movement, the player's tools, and level numbering and level changes.
   Freestanding C; every float operation is single precision. */
#include "board.h"

#define INT_LOWEST (-2147483647 - 1)

/* Float to int, nearest with halves to even, the way the language converts.
   Adding 2^23 leaves the rounded value in the mantissa: the sum lies in
   [2^23, 2^24] where floats are exactly the integers, so the store rounds to
   nearest-even whatever precision the FPU computes in. No truncating cast. */
int board_int(float f) {
    union {
        float f;
        unsigned int u;
    } t;
    if (f != f) return INT_LOWEST; /* the x87's "integer indefinite" */
    if (f >= 0.0f) {
        if (f >= 8388608.0f) return f < 2147483648.0f ? (int)f : INT_LOWEST; /* integral already */
        t.f = f + 8388608.0f;
        if (t.u == 0x4b800000u) return 8388608; /* rounded up to 2^24 */
        return (int)(t.u & 0x7fffffu);
    }
    if (f <= -8388608.0f) return f >= -2147483648.0f ? (int)f : INT_LOWEST;
    t.f = f - 8388608.0f;
    if (t.u == 0xcb800000u) return -8388608;
    return -(int)(t.u & 0x7fffffu);
}

/* ---- level file ---- */

static unsigned int get32(const unsigned char* p) {
    return (unsigned int)p[0] | (unsigned int)p[1] << 8 | (unsigned int)p[2] << 16 | (unsigned int)p[3] << 24;
}

static void put32(unsigned char* p, unsigned int v) {
    p[0] = (unsigned char)v;
    p[1] = (unsigned char)(v >> 8);
    p[2] = (unsigned char)(v >> 16);
    p[3] = (unsigned char)(v >> 24);
}

static float bitsfloat(unsigned int u) {
    union {
        unsigned int u;
        float f;
    } t;
    t.u = u;
    return t.f;
}

static unsigned int floatbits(float f) {
    union {
        float f;
        unsigned int u;
    } t;
    t.f = f;
    return t.u;
}

int board_parse_level(const unsigned char* bytes, int size, BoardLevel* out) {
    int k;
    if (size != LEVEL_FILE_SIZE) return 0;
    for (k = 0; k < FIELD_COLS * FIELD_ROWS; k++) out->cells[k] = (int)get32(bytes + 4 * k);
    bytes += 4 * FIELD_COLS * FIELD_ROWS;
    out->ballx = bitsfloat(get32(bytes));
    out->bally = bitsfloat(get32(bytes + 4));
    out->tel1x = bitsfloat(get32(bytes + 8));
    out->tel1y = bitsfloat(get32(bytes + 12));
    out->tel2x = bitsfloat(get32(bytes + 16));
    out->tel2y = bitsfloat(get32(bytes + 20));
    out->teleportcount = (int)get32(bytes + 24);
    return 1;
}

void board_write_level(const BoardLevel* level, unsigned char* bytes) {
    int k;
    for (k = 0; k < FIELD_COLS * FIELD_ROWS; k++) put32(bytes + 4 * k, (unsigned int)level->cells[k]);
    bytes += 4 * FIELD_COLS * FIELD_ROWS;
    put32(bytes, floatbits(level->ballx));
    put32(bytes + 4, floatbits(level->bally));
    put32(bytes + 8, floatbits(level->tel1x));
    put32(bytes + 12, floatbits(level->tel1y));
    put32(bytes + 16, floatbits(level->tel2x));
    put32(bytes + 20, floatbits(level->tel2y));
    put32(bytes + 24, (unsigned int)level->teleportcount);
}

/* ---- cells and events ---- */

int board_cell(const Board* b, int i, int j) {
    if (i < 0 || i >= BOARD_COLS || j < 0 || j >= BOARD_ROWS) return CELL_BLOCK;
    return b->celltype[i][j];
}

static void emit(Board* b, int kind, int a, int c) {
    if (!b->events) return;
    if (b->nevents >= b->maxevents) {
        b->lostevents++;
        return;
    }
    b->events[b->nevents].kind = kind;
    b->events[b->nevents].a = a;
    b->events[b->nevents].b = c;
    b->nevents++;
}

static void sound(Board* b, int snd) { emit(b, EV_SOUND, snd, 0); }

static void setcell(Board* b, int i, int j, int kind) {
    if (i < 0 || i >= BOARD_COLS || j < 0 || j >= BOARD_ROWS) return;
    b->celltype[i][j] = kind;
    emit(b, EV_CELL, i, j);
}

/* The tile of celltype (i, j) is cent (i + 1, j + 1), placed at
   x = 0.32 (i + 1) - 0.16; the ball's centring is measured against that
   float, so it is computed the same way here. */
float board_cell_x(int i) { return 0.32f * (float)(i + 1) - 0.16f; }
float board_cell_z(int j) { return -(0.32f * (float)(j + 1) - 0.16f); }

/* ---- level numbering ---- */

static int exists(const Board* b, int w, int n) {
    if (w < 1 || w > 4 || n < 101 || n > 200) return 0;
    return b->exists[w - 1][n - 101];
}

void board_init(Board* b) {
    int i, j, w;
    for (i = 0; i < BOARD_COLS; i++)
        for (j = 0; j < BOARD_ROWS; j++) b->celltype[i][j] = 0;
    for (w = 0; w < 4; w++)
        for (i = 0; i < 100; i++) b->exists[w][i] = 0;
    for (w = 0; w < 6; w++) b->gfxlevel[w] = 0;
    b->ballx = 1.76f;
    b->bally = -0.48f;
    b->direction = DIR_DOWN;
    b->speed = 0.02f;
    b->cellx = b->celly = 0;
    b->centerx = b->centery = 0.0f;
    b->enemies = b->allenemies = 0;
    b->tel1x = b->tel1y = b->tel2x = b->tel2y = 0.0f;
    b->teleportcount = 0;
    b->exitx = b->exitz = 0.0f;
    b->place = PLACE_NONE;
    b->doubleball = 0;
    b->tempx = b->tempy = b->time = b->timing = 0;
    b->tempxy = b->mysteryx = b->mysteryy = 0;
    b->lastx = b->lasty = 0;
    b->gfx = 1;
    b->levelnum = 101;
    b->wlevels = 1;
    b->endbonus = 0;
    b->curlevel = 1;
    b->gamewin = 0;
    b->state = BOARD_MENU;
    b->outcome = 0;
    b->now = 0;
    b->frames = 0;
    b->animkind = 0;
    b->volatile_redraw = 0;
    b->events = 0;
    b->nevents = b->maxevents = b->lostevents = 0;
}

/* A missing number sets the next world's first overall number from the count
   so far; missing numbers in the middle of a world are passed over the same
   way, so the last missing number of a world decides. */
void board_count_levels(Board* b) {
    int w, n;
    b->wlevels = 1;
    for (w = 1; w <= 4; w++)
        for (n = 101; n <= 200; n++) {
            if (exists(b, w, n))
                b->wlevels += 1;
            else
                b->gfxlevel[w + 1] = b->wlevels + 99;
        }
    b->gfxlevel[1] = 100;
    b->endbonus = b->gfxlevel[5] - b->gfxlevel[4] - 3 + 100;
}

void board_curlevelcheck(Board* b) {
    if (b->gfx == 1)
        b->curlevel = b->levelnum - 100;
    else
        b->curlevel = (b->gfx >= 0 && b->gfx <= 5 ? b->gfxlevel[b->gfx] : 0) + b->levelnum - 200;
}

int board_is_bonus(const Board* b) { return b->gfx == 4 && b->levelnum > b->endbonus; }

/* loadlevel: a number without a file is passed over; past 200 the world is
   finished and the game goes to the menu. */
static int loadlevel(Board* b) {
    while (!exists(b, b->gfx, b->levelnum)) {
        if (b->levelnum > 200) {
            b->gfx += 1;
            if (b->gfx == 5) {
                b->gamewin = 1;
                b->gfx = 4;
                b->levelnum = b->gfxlevel[5] - b->gfxlevel[4] + 100;
                emit(b, EV_GAMEWIN, b->gfx, b->levelnum);
            } else {
                b->levelnum = 101;
                emit(b, EV_NEWWORLD, b->gfx, b->levelnum);
            }
            b->state = BOARD_MENU;
            return b->state;
        }
        b->levelnum += 1;
    }
    emit(b, EV_LOADLEVEL, b->gfx, b->levelnum);
    b->state = BOARD_NEEDLEVEL;
    return b->state;
}

int board_newlevel(Board* b, int gfx, int levelnum) {
    b->gfx = gfx;
    b->levelnum = levelnum;
    return loadlevel(b);
}

void board_setlevel(Board* b, const BoardLevel* level) {
    int i, j, k;
    b->enemies = 0;
    b->direction = DIR_DOWN;
    if (!b->gamewin)
        for (i = 0; i < BOARD_COLS; i++)
            for (j = 0; j < BOARD_ROWS; j++) b->celltype[i][j] = 0;
    for (i = 0; i <= 24; i++) b->celltype[i][0] = b->celltype[i][17] = CELL_BLOCK;
    for (j = 0; j <= 18; j++) b->celltype[0][j] = b->celltype[24][j] = CELL_BLOCK;
    b->gamewin = 0;
    k = 0;
    for (i = 1; i <= FIELD_COLS; i++)
        for (j = 1; j <= FIELD_ROWS; j++) b->celltype[i][j] = level->cells[k++];
    b->ballx = level->ballx;
    b->bally = level->bally;
    b->tel1x = level->tel1x;
    b->tel1y = level->tel1y;
    b->tel2x = level->tel2x;
    b->tel2y = level->tel2y;
    b->teleportcount = level->teleportcount;
    for (i = 0; i < BOARD_COLS; i++)
        for (j = 0; j < BOARD_ROWS; j++) {
            int kind = b->celltype[i][j];
            if (kind == CELL_COLLECT || kind == CELL_ENEMY || kind == CELL_ARMOURED || kind == CELL_TIMED ||
                kind == CELL_MYSTERY_LAST)
                b->enemies += 1;
            if (kind == CELL_EXIT) {
                /* exitx = x of cent (i, j) + 0.32: the centre of cell (i, j) */
                b->exitx = (0.32f * (float)i - 0.16f) + 0.32f;
                b->exitz = -(0.32f * (float)j - 0.16f) - 0.32f;
            }
            if (kind == CELL_PLACEHOLDER) b->celltype[i][j] = CELL_EMPTY;
        }
    b->place = PLACE_DEFLECT2;
    b->allenemies = b->enemies;
    /* What a level leaves behind must not reach the next one: a running
       timer would turn a cell of the new board into a timed collectible, a
       waiting mystery cell would rewrite one, and undo would take away a
       deflector the new level was built with. */
    b->timing = 0;
    b->tempxy = 0;
    b->lastx = b->lasty = 0;
    b->frames = 0;
    b->outcome = 0;
    b->state = BOARD_PLAY;
    board_curlevelcheck(b);
}

/* ---- the ball ---- */

static const int turn2[5] = {0, DIR_RIGHT, DIR_LEFT, DIR_DOWN, DIR_UP};
static const int turn3[5] = {0, DIR_LEFT, DIR_RIGHT, DIR_UP, DIR_DOWN};
static const int reverse[5] = {0, DIR_UP, DIR_DOWN, DIR_LEFT, DIR_RIGHT};
static const int mystery[5] = {CELL_DEADLY, CELL_BLOCK, CELL_DEFLECT2, CELL_DEFLECT3, CELL_COLLECT};

static void step(Board* b, int direction, float distance) {
    switch (direction) {
    case DIR_DOWN: b->bally = b->bally - distance; break;
    case DIR_UP: b->bally = b->bally + distance; break;
    case DIR_RIGHT: b->ballx = b->ballx + distance; break;
    case DIR_LEFT: b->ballx = b->ballx - distance; break;
    }
}

/* A bounce: turn round and go back two steps, so the frame ends one step
   behind where it began. */
static void bounce(Board* b) {
    b->direction = reverse[b->direction];
    step(b, b->direction, b->speed * 2.0f);
}

static int centred(const Board* b) { return b->centerx == 0.0f && b->centery == 0.0f; }

/* The cell rounds to nearest, so the ball's cell changes when it passes the
   middle between two cells; centred means within half a hundredth of the
   tile's own position on both axes. */
static int far(int v) { return v < -1000000 ? -1000000 : v > 1000000 ? 1000000 : v; }

static void ball_cell(const Board* b, int* i, int* j, float* cx, float* cy) {
    /* far () only matters for a ball thrown off the board by a broken level
       file: it keeps the cell arithmetic from overflowing. */
    *i = far(board_int((b->ballx - 0.16f) / 0.32f));
    *j = -far(board_int((b->bally - 0.16f) / 0.32f)) - 1;
    *cx = (float)board_int((b->ballx - board_cell_x(*i)) * 100.0f);
    *cy = (float)board_int((b->bally - board_cell_z(*j)) * 100.0f);
}

int board_ball_cell(const Board* b, int* i, int* j) {
    float cx, cy;
    ball_cell(b, i, j, &cx, &cy);
    return cx == 0.0f && cy == 0.0f;
}

/* The ball's frame up to the wait inside openhole: its cell, centring, and
   taking a collectible. Returns 1 when the frame waits there. */
static int ball_first(Board* b) {
    ball_cell(b, &b->cellx, &b->celly, &b->centerx, &b->centery);
    if (board_cell(b, b->cellx, b->celly) == CELL_COLLECT) {
        emit(b, EV_COLLECT, b->cellx, b->celly);
        sound(b, SND_GET);
        setcell(b, b->cellx, b->celly, CELL_EMPTY);
        b->enemies -= 1;
        if (b->enemies == 0) {
            sound(b, SND_ALL);
            emit(b, EV_OPENHOLE, b->cellx, b->celly);
            return 1;
        }
    }
    return 0;
}

/* The rest of the ball's frame, in this order: timed cells, win, teleport,
   loss, mystery cells, animations, the move with its reactions, the snap.
   Returns 1 when the level was left (a load was asked for). */
static int ball_rest(Board* b) {
    int x = b->cellx, y = b->celly, kind;
    int c = centred(b);

    if (board_cell(b, x, y) == CELL_TIMED) {
        setcell(b, x, y, CELL_TIMED_TAKEN);
        b->enemies -= 1;
        b->tempx = x;
        b->tempy = y;
        /* One timer for every timed cell: a second one taken while it runs
           takes the timer over and the first stays taken. */
        b->timing = 1;
        b->time = b->now;
    }
    /* The clock wraps as MilliSecs does; the sum is taken modulo 2^32. */
    if (b->timing && b->now > (int)((unsigned int)b->time + 5000u)) {
        b->enemies += 1;
        setcell(b, b->tempx, b->tempy, CELL_TIMED);
        emit(b, EV_TIMER, b->tempx, b->tempy);
        b->timing = 0;
    }

    if (c && board_cell(b, x, y) == CELL_EXIT && b->enemies == 0) {
        sound(b, SND_WIN);
        b->outcome = EV_WIN;
        b->place = PLACE_NONE;
        b->levelnum += 1;
        emit(b, EV_WIN, b->gfx, b->levelnum - 1);
        loadlevel(b);
        return 1;
    }

    if (c && board_cell(b, x, y) == CELL_TELEPORT_A) {
        b->ballx = b->tel2x;
        b->bally = b->tel2y;
        sound(b, SND_TELEPORT);
        emit(b, EV_TELEPORT, CELL_TELEPORT_A, 0);
    } else if (c && board_cell(b, x, y) == CELL_TELEPORT_B) {
        b->ballx = b->tel1x;
        b->bally = b->tel1y;
        sound(b, SND_TELEPORT);
        emit(b, EV_TELEPORT, CELL_TELEPORT_B, 0);
    }

    /* The second ball runs at column 23 - cellx; it collects nothing but
       dies on a deadly cell there. */
    if (c && (board_cell(b, x, y) == CELL_DEADLY ||
              (b->doubleball && board_cell(b, 23 - x, y) == CELL_DEADLY))) {
        sound(b, SND_GAMEOVER);
        b->outcome = EV_LOSS;
        emit(b, EV_LOSS, b->gfx, b->levelnum);
        loadlevel(b);
        return 1;
    }

    kind = board_cell(b, x, y);
    if (c && kind >= CELL_MYSTERY && kind <= CELL_MYSTERY_LAST) {
        sound(b, SND_UNKNOWN);
        b->mysteryx = x;
        b->mysteryy = y;
        b->tempxy = mystery[kind - CELL_MYSTERY];
    }
    if (b->tempxy > 0 && (x != b->mysteryx || y != b->mysteryy)) {
        setcell(b, b->mysteryx, b->mysteryy, b->tempxy);
        emit(b, EV_MYSTERY, b->mysteryx, b->mysteryy);
        b->tempxy = 0;
    }

    kind = board_cell(b, x, y);
    if (kind == CELL_BREAKABLE) emit(b, EV_CRASH_ANIM, x, y);
    if (kind == CELL_DEADLY_ENEMY || kind == CELL_ENEMY) emit(b, EV_KILL_ANIM, x, y);

    step(b, b->direction, b->speed);
    switch (kind) {
    case CELL_BLOCK:
        sound(b, SND_CLICK);
        bounce(b);
        break;
    case CELL_BREAKABLE:
        sound(b, SND_CRASH);
        setcell(b, x, y, CELL_EMPTY);
        bounce(b);
        break;
    case CELL_ENEMY:
        sound(b, SND_KILL);
        setcell(b, x, y, CELL_COLLECT);
        bounce(b);
        break;
    case CELL_ARMOURED:
        sound(b, SND_TRESK);
        setcell(b, x, y, CELL_ENEMY);
        bounce(b);
        break;
    case CELL_DEADLY_ENEMY:
        sound(b, SND_KILL);
        setcell(b, x, y, CELL_DEADLY);
        bounce(b);
        break;
    case CELL_DEADLY_ARMOURED:
        sound(b, SND_TRESK);
        setcell(b, x, y, CELL_DEADLY_ENEMY);
        bounce(b);
        break;
    case CELL_DEFLECT2:
    case CELL_DEFLECT3:
        /* Only a centred ball turns; off the centre it rolls over. */
        if (c) {
            sound(b, SND_BOUNCE);
            step(b, reverse[b->direction], b->speed);
            b->direction = kind == CELL_DEFLECT2 ? turn2[b->direction] : turn3[b->direction];
            step(b, b->direction, b->speed);
        }
        break;
    }

    /* Positions stay on multiples of 0.01. */
    b->ballx = (float)board_int(b->ballx * 100.0f) / 100.0f;
    b->bally = (float)board_int(b->bally * 100.0f) / 100.0f;
    return 0;
}

/* Kinds redrawn every frame, indexed by kind + 1: the exit, empty cells,
   deflectors, teleport pads, collectibles and deadly cells, whose looks
   turn or are drawn at random anew. */
static const unsigned char volatile_kinds[52] = {
    1, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};

static int volatile_kind(const Board* b, int kind) {
    if (kind >= -1 && kind <= CELL_DEADLY && volatile_kinds[kind + 1]) return 1;
    return b->animkind != 0 && kind == b->animkind;
}

/* The end of a frame: the redraw of every cell whose look moves. */
static int frame_end(Board* b) {
    int i, j;
    if (b->volatile_redraw && b->events)
        for (j = 1; j <= FIELD_ROWS; j++)
            for (i = 1; i <= FIELD_COLS; i++)
                if (volatile_kind(b, b->celltype[i][j])) emit(b, EV_REDRAW, i, j);
    b->frames += 1;
    return b->state;
}

/* ---- the frame ---- */

static int first_level(const Board* b) { return b->gfx == 1 && b->levelnum == 101; }

static int deflector(int kind) { return kind == CELL_DEFLECT2 || kind == CELL_DEFLECT3; }

static int board_mouse(Board* b, const BoardInput* in) {
    int bonus = board_is_bonus(b);
    int x, y;

    switch (in->button) {
    case BTN_REMOVE:
        if (b->gfx >= 2 && !bonus) b->place = PLACE_REMOVE;
        break;
    case BTN_UNDO:
        if (!bonus && !first_level(b) && deflector(board_cell(b, b->lastx, b->lasty))) {
            setcell(b, b->lastx, b->lasty, CELL_EMPTY);
            sound(b, SND_UNDO);
        }
        break;
    case BTN_ROTATE:
        if (b->gfx >= 3 && !bonus) b->place = PLACE_ROTATE;
        break;
    case BTN_RESTART:
        return loadlevel(b);
    }

    /* The bonus levels force their tool every frame. */
    if (b->gfx == 4 && b->levelnum == b->endbonus + 1) b->place = PLACE_ROTATE;
    if (b->gfx == 4 && b->levelnum == b->endbonus + 3) b->place = PLACE_REMOVE;

    x = in->clickx;
    y = in->clicky;
    if (in->click && (x < 0 || x >= BOARD_COLS || y < 0 || y >= BOARD_ROWS)) return BOARD_PLAY;
    if (in->click && !first_level(b)) {
        if (b->place == PLACE_ROTATE && b->celltype[x][y] == CELL_DEFLECT2) {
            setcell(b, x, y, CELL_DEFLECT3);
            b->place = PLACE_DEFLECT3;
            sound(b, SND_ROTATE);
        }
        if (b->place == PLACE_ROTATE && b->celltype[x][y] == CELL_DEFLECT3) {
            setcell(b, x, y, CELL_DEFLECT2);
            b->place = PLACE_DEFLECT2;
            sound(b, SND_ROTATE);
        }
        /* Any mode remembers an empty cell clicked as the last placed one,
           though only the deflector modes put something there. */
        if (x >= 1 && x <= FIELD_COLS && y >= 1 && y <= FIELD_ROWS && b->celltype[x][y] == CELL_EMPTY) {
            if (b->place < PLACE_REMOVE) b->celltype[x][y] = b->place;
            sound(b, SND_PLACE);
            b->lastx = x;
            b->lasty = y;
            emit(b, EV_CELL, x, y);
        }
        if (b->celltype[x][y] == CELL_FORBIDDEN) sound(b, SND_DONT);
    }
    if (in->flip && b->place < PLACE_REMOVE) {
        b->place = b->place == PLACE_DEFLECT2 ? PLACE_DEFLECT3 : PLACE_DEFLECT2;
        sound(b, SND_FLIP);
    }
    if (in->click && b->place == PLACE_REMOVE && deflector(b->celltype[x][y])) {
        sound(b, SND_REMOVE);
        setcell(b, x, y, CELL_EMPTY);
        b->place = PLACE_DEFLECT2;
    }
    if (!bonus && in->flip && b->place >= PLACE_REMOVE) b->place = PLACE_DEFLECT2;
    return BOARD_PLAY;
}

int board_frame(Board* b, const BoardInput* in, int now) {
    static const BoardInput none = {0, 0, 0, 0, 0, 0, 0};
    if (b->state != BOARD_PLAY) return b->state;
    if (!in) in = &none;
    b->now = now;
    b->animkind = in->animkind;

    /* Keys; a key that changes the level ends the frame there. */
    if (in->keys & KEY_NEXT) {
        b->levelnum += 1;
        return loadlevel(b);
    }
    if (in->keys & KEY_PREV) {
        b->levelnum -= 1;
        if (b->levelnum == 100) {
            b->gfx -= 1;
            /* From world 1 this is world 0, whose gfxlevel (0) is 0: level
               200, which has no file, so the search ends the world. */
            b->levelnum = (b->gfx >= 0 && b->gfx <= 4 ? b->gfxlevel[b->gfx + 1] - b->gfxlevel[b->gfx] : 0) + 100;
        }
        return loadlevel(b);
    }
    if (in->keys & KEY_RESTART) {
        b->place = PLACE_NONE;
        return loadlevel(b);
    }
    if (in->keys & KEY_DOUBLE) {
        b->doubleball = !b->doubleball;
        emit(b, EV_DOUBLE, b->doubleball, 0);
    }

    if (board_mouse(b, in) != BOARD_PLAY) return b->state;

    if (ball_first(b)) {
        b->state = BOARD_OPENHOLE;
        return b->state;
    }
    if (ball_rest(b)) return b->state;
    return frame_end(b);
}

int board_resume(Board* b, int now) {
    if (b->state != BOARD_OPENHOLE) return b->state;
    b->state = BOARD_PLAY;
    b->now = now;
    if (ball_rest(b)) return b->state;
    return frame_end(b);
}

/* ---- the mouse ---- */

static float snap_pick(float v) { return (float)board_int((v - 0.16f) / 0.32f) * 0.32f + 0.16f; }

void board_cursor(float pickx, float pickz, float* cursorx, float* cursory, int* cursorcellx, int* cursorcelly) {
    float cx = snap_pick(pickx), cy = snap_pick(pickz);
    int i = board_int((cx - 0.16f) / 0.32f) + 1, j = board_int((-cy - 0.16f) / 0.32f) + 1;
    *cursorx = cx;
    *cursory = cy;
    *cursorcellx = i < 1 ? 1 : i;
    *cursorcelly = j < 1 ? 1 : j;
}

int board_sudden_click(Board* b, float pickx, float pickz, int* i, int* j) {
    float x = snap_pick(pickx), z = snap_pick(pickz);
    *i = board_int((x - 0.16f) / 0.32f);
    *j = board_int((-z - 0.16f) / 0.32f);
    if (*i == 9 && *j == 12 && b->celltype[9][12] == CELL_EMPTY) {
        setcell(b, 9, 12, CELL_DEFLECT2);
        return 1;
    }
    return 0;
}
