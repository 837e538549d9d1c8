/* Play: starting a new level, entering play (help pages, the tutorial's
   click, sounds and music) and the frame loop on the board. Every rule runs
   in the rules unit (bd); this side reads the mouse and keys into its input
   and turns its events into pictures, animations and sounds. */
#include "play.h"
#include "playback.h"

/* How a stretch of play ended. */
enum { PLAY_MENU, PLAY_LEVEL };

static int worldsnd[5]; /* bounce, crash, kill, second hit, teleport of the world */
/* animcounter 26 means no enemy animation is running; enemyanimation counts from 0 up to 26. */
static int animcounter = 26, animkind;
/* Set to 1 on a collect and lowered by 0.1 per frame, so the flash fades over 10 frames. */
static float flashalpha;
static float framex, framey; /* the ball at the start of the frame */

#ifdef PLINKWOOD_TEST_HOOKS
/* True only when the variable is set and not empty. */
int hookflag(const char* name) {
    kzStr* v = GetEnv(S(name));
    return _kzStrCompare(v, S("")) != 0;
}

int hooknumber(const char* name) { return _kzStrToInt(GetEnv(S(name))); }

/* For world 2, level 205 and " won", logs "level 2/205 won". */
void logLevel(int world, int number, const char* what) {
    kzStr* head = _kzStrConcat(S("level "), _kzStrFromInt(world));
    kzStr* mid = _kzStrConcat(_kzStrConcat(head, S("/")), _kzStrFromInt(number));
    DebugLog(_kzStrConcat(mid, S(what)));
}

/* Test builds: PLINKWOOD_PLAYSHOT=N saves frame N of every level's play as
   levelW_N.bmp in PLINKWOOD_SHOTS. */
static int playframes;
static void playshot(void) {
    int n = hooknumber("PLINKWOOD_PLAYSHOT");
    /* playframes is reset at the start of each playloop, so the chosen frame is counted again
       after every level change. */
    if (n <= 0 || playframes != n) return;
    kzStr* folder = GetEnv(S("PLINKWOOD_SHOTS"));
    kzStr* file = _kzStrConcat(folder, S(numbered("/level", gfx, 0, "_")));
    file = _kzStrConcat(_kzStrConcat(file, _kzStrFromInt(levelnum)), S(".bmp"));
    SaveBuffer(BackBuffer(), file);
}

/* Test builds: with PLINKWOOD_SOLUTIONS set, every level plays itself from
   the solution file beside it (levels/W/levelN.sol: "FRAME VERB [I J]"
   lines), its actions fed in as the player's input at the board's frame. */
static PlayAction solution[256];
static int nsolution;

static int solnumber(const unsigned char* t, int n, int* k) {
    while (*k < n && (t[*k] == ' ' || t[*k] == '\t')) (*k)++;
    int v = 0, any = 0;
    while (*k < n && t[*k] >= '0' && t[*k] <= '9') v = v * 10 + (t[(*k)++] - '0'), any = 1;
    return any ? v : -1;
}

/* The verb must end at a blank, line end or ';', so "place" does not match "placed"; k is a copy,
   so the caller's position does not move. */
static int solverb(const unsigned char* t, int n, int k, const char* verb) {
    while (k < n && t[k] == ' ') k++;
    for (int i = 0; verb[i]; i++, k++)
        if (k >= n || t[k] != verb[i]) return 0;
    return k >= n || t[k] == ' ' || t[k] == '\n' || t[k] == '\r' || t[k] == ';';
}

static void loadsolution(void) {
    static unsigned char text[8192];
    nsolution = 0;
    if (!hookflag("PLINKWOOD_SOLUTIONS")) return;
    kzStr* name = _kzStrConcat(S(numbered("levels/", gfx, 0, "/level")), _kzStrFromInt(levelnum));
    name = _kzStrConcat(name, S(".sol"));
    int size = FileSize(_kzStrLoad(&name)); /* a call takes its string: keep ours */
    int f = ReadFile(name);
    if (!f) return;
    /* A file longer than the buffer is read only up to its first 8192 bytes. */
    if (size > (int)sizeof text) size = (int)sizeof text;
    /* An empty file still gets a one-byte bank, which is never read because size is 0. */
    int bank = CreateBank(size > 0 ? size : 1);
    ReadBytes(bank, f, 0, size);
    CloseFile(f);
    for (int k = 0; k < size; k++) text[k] = (unsigned char)PeekByte(bank, k);
    FreeBank(bank);
    static const struct {
        const char* verb;
        int kind;
    } verbs[] = {{"place", ACT_PLACE}, {"flip", ACT_FLIP}, {"remove", ACT_REMOVE}, {"rotate", ACT_ROTATE},
                 {"undo", ACT_UNDO}, {"restart", ACT_RESTART}, {"next", ACT_NEXT}, {"prev", ACT_PREV},
                 {"key-r", ACT_KEY_R}, {"double", ACT_DOUBLE}};
    /* Stops at 256 actions; lines that do not start with a frame number or have no known verb are
       skipped. */
    for (int k = 0; k < size && nsolution < 256;) {
        int line = k;
        while (k < size && text[k] != '\n') k++;
        /* k is moved past the newline before any continue, so a skipped line cannot be read again. */
        int end = k++;
        int at = line;
        int fr = solnumber(text, end, &at);
        if (fr < 0) continue;
        while (at < end && text[at] == ' ') at++;
        for (unsigned v = 0; v < sizeof verbs / sizeof verbs[0]; v++) {
            if (!solverb(text, end, at, verbs[v].verb)) continue;
            PlayAction* a = &solution[nsolution++];
            a->frame = fr;
            a->kind = verbs[v].kind;
            while (at < end && text[at] != ' ') at++;
            a->i = solnumber(text, end, &at);
            a->j = solnumber(text, end, &at);
            break;
        }
    }
}

/* Test builds: with PLINKWOOD_TRACE set, a log line after every frame of
   play with the ball as the level tools trace it ("trace FRAME NOW X Y
   DIRECTION COLLECTIBLES", X and Y as the bits of the floats in hex). */
static int tracing;
static char* puthex(char* at, float f) {
    union {
        float f;
        unsigned int u;
    } v;
    v.f = f;
    /* Writes the float's 32 bits as 8 hex digits, most significant first; 1.0f gives "3f800000".
       No terminator is written. */
    for (int k = 7; k >= 0; k--) *at++ = "0123456789abcdef"[(v.u >> (k * 4)) & 15];
    return at;
}
static void traceframe(void) {
    if (!tracing) return;
    /* Nine zeroed bytes leave the ninth as the terminator after puthex fills eight. */
    char x[9] = {0}, y[9] = {0};
    puthex(x, bd.ballx);
    puthex(y, bd.bally);
    kzStr* line = _kzStrConcat(S("trace "), _kzStrFromInt(bd.frames));
    line = _kzStrConcat(_kzStrConcat(line, S(" ")), _kzStrFromInt(bd.now));
    line = _kzStrConcat(_kzStrConcat(line, S(" ")), S(x));
    line = _kzStrConcat(_kzStrConcat(line, S(" ")), S(y));
    line = _kzStrConcat(_kzStrConcat(line, S(" ")), _kzStrFromInt(bd.direction));
    line = _kzStrConcat(_kzStrConcat(line, S(" ")), _kzStrFromInt(bd.enemies));
    DebugLog(line);
}

/* The actions due at the board's current frame. */
static void solutioninput(BoardInput* in) {
    /* Every action whose frame equals bd.frames is applied in file order, after the mouse and keys
       have been read into in, so several actions can share a frame. */
    for (int k = 0; k < nsolution; k++) {
        const PlayAction* a = &solution[k];
        if (a->frame == bd.frames) playback_action(a, in);
    }
}
#endif

/* ---- sounds ---- */

static void pickworldsounds(void) {
    /* Each group of world sounds is indexed from its first world: bounce and crash from world 1,
       kill from world 2, second hit and teleport from world 3; world 3 takes BS_KILL2 + 1. */
    worldsnd[0] = boardsnd[BS_BOUNCE1 + gfx - 1];
    worldsnd[1] = boardsnd[BS_CRASH1 + gfx - 1];
    if (gfx >= 2) worldsnd[2] = boardsnd[BS_KILL2 + gfx - 2];
    if (gfx >= 3) {
        worldsnd[3] = boardsnd[BS_TRESK3 + gfx - 3];
        worldsnd[4] = boardsnd[BS_TEL3 + gfx - 3];
    }
}

/* Maps the rules unit's sound codes to loaded handles; an unknown code gives 0, which events does
   not play. */
static int boardsound(int snd) {
    switch (snd) {
    case SND_CLICK: return boardsnd[BS_CLICK];
    case SND_GET: return boardsnd[BS_GET];
    case SND_ALL: return boardsnd[BS_ALL];
    case SND_DONT: return boardsnd[BS_DONT];
    case SND_UNKNOWN: return boardsnd[BS_UNKNOWN];
    case SND_REMOVE: return boardsnd[BS_REMOVE];
    case SND_ROTATE: return boardsnd[BS_ROTATE];
    case SND_UNDO: return boardsnd[BS_UNDO];
    case SND_FLIP: return boardsnd[BS_FLIP];
    case SND_PLACE: return boardsnd[BS_PLACE];
    case SND_WIN: return boardsnd[BS_WIN];
    case SND_GAMEOVER: return snd_gameover;
    case SND_BOUNCE: return worldsnd[0];
    case SND_CRASH: return worldsnd[1];
    case SND_KILL: return worldsnd[2];
    case SND_TRESK: return worldsnd[3];
    case SND_TELEPORT: return worldsnd[4];
    }
    return 0;
}

static void soundvolumes(void) {
    for (int k = 0; k < BS_COUNT; k++)
        if (boardsnd[k]) SoundVolume(boardsnd[k], snd_volume);
    if (snd_gameover) SoundVolume(snd_gameover, snd_volume);
}

/* ---- effects ---- */

void flyobject(void) {
    if (!flyer) return;
    /* The flyer moves in 15 equal steps from where the frame began toward the collectible bar, or
       a fixed point without a bar marker; at step 5 it is a third of the way. Afterwards it is
       parked until EV_COLLECT sets fly to 1 again. */
    if (fly < 15) {
        fly += 1;
        float bx = barmarker ? EntityX(barmarker, 1) : 6.875f, bz = barmarker ? EntityZ(barmarker, 1) : -5.75f;
        PositionEntity(flyer, fromx + (bx - fromx) / 15 * (float)fly, 0.01f, fromy + (bz - fromy) / 15 * (float)fly,
                       0);
    } else {
        vpark(flyer);
    }
}

/* The exit opens: its animation plays to its end while the board waits. */
void openhole(void) {
    if (!exitfx) return;
    ShowEntity(exitfx);
    Animate(exitfx, 3, 0.3f, 0, 0);
    /* The loop still draws the cursor, answers Alt+F4 and presents frames; the board is resumed by
       playloop only after this returns. */
    while (Animating(exitfx)) {
        cursorshow();
        if (altf4()) quitgame();
        present();
    }
    HideEntity(exitfx);
}

/* Cell centres are 0.32 apart with a half-cell offset, and z runs negative down the board: cell 3
   is at x 1.12, z -1.12. */
static float cellx(int i) { return 0.32f * (float)i + 0.16f; }
static float cellz(int j) { return -(0.32f * (float)j + 0.16f); }

static void playonce(int e, float x, float z, float y, float speed) {
    if (!e) return;
    ShowEntity(e);
    /* Arguments arrive as x, z, y but the entity is placed at (x, y, z). */
    PositionEntity(e, x, y, z, 0);
    Animate(e, 3, speed, 0, 0);
}

/* ---- entering play ---- */

static void helppage(int page) {
    /* showhelp works on the global place, so the board's mode is copied in and whatever place
       holds afterwards becomes the board's mode. */
    place = bd.place;
    showhelp(page);
    bd.place = place;
}

static int helpbylevel(void) {
    /* Row gfx lists, up to a 0, the levels of that world with a help page; row 0 is empty. World 3
       level 135 gives 1. */
    static const int pages[5][8] = {{0},
                                    {103, 104, 117, 128, 131, 0},
                                    {101, 102, 135, 0},
                                    {101, 102, 105, 123, 0},
                                    {101, 128, 133, 134, 135, 0}};
    for (int k = 0; pages[gfx][k]; k++)
        if (pages[gfx][k] == levelnum) return 1;
    return 0;
}

static void enterplay(void) {
    vshow(e_loading, 0);
    vcolor(e_magic_dno, 155, 205, 255);
    vshow(ball, 1);
    if (newworld) {
        newworld = 0;
        resume = 0;
    }
    /* A resume redraws the whole board from animation frame 0. */
    if (resume) {
        DebugLog(S("we are in game already. WHY???"));
        frame = 0;
        drawfield();
        resume = 0;
    }
    pickworldsounds();
    soundvolumes();
    /* World music starts only when it is not already playing, so it carries on from level to
       level; entering the menu stops it. */
    if (!ChannelPlaying(chn_world)) chn_world = PlaySound(muso[gfx]);
    ChannelVolume(chn_world, mus_volume);

    curlevelcheck();
    /* Level 101 shows page 0 before its own page; on level 102 a click caught by the help page is
       turned into a board cell, drawn and synced; level 105 shows page 150, as F1 does. */
    if (gfx == 1 && levelnum == 101) {
        helppage(0);
        FlushMouse();
        keypressed = 0;
        helppage(curlevel);
    } else if (gfx == 1 && levelnum == 102) {
        suddenclick = 0;
        keypressed = 0;
        helppage(curlevel);
        if (suddenclick) {
            int i, j;
            board_sudden_click(&bd, suddenx, suddenz, &i, &j);
            DebugLog(_kzStrConcat(_kzStrConcat(S("SuddenClick "), _kzStrFromFloat((float)i)),
                                  _kzStrConcat(S(" x "), _kzStrFromFloat((float)j))));
            leveldraw(i, j);
            syncboard();
            suddenclick = 0;
        }
    } else if (gfx == 1 && levelnum == 105) {
        helppage(150);
    } else if (helpbylevel()) {
        helppage(curlevel);
    }

    keypressed = 0;
    logNumber("", bd.place);
    vat(exitfx, bd.exitx, 0.01f, bd.exitz);
    vat(exitglow, bd.exitx, 0.01f, bd.exitz);
    SeedRnd(MilliSecs());
    /* r, g and b are whatever lookupcolor last left. */
    vcolor(ball, (float)r, (float)g, (float)b);
}

/* ---- one frame ---- */

static int boardbuttons[7];

static void buttonsidle(void) {
    for (int k = 0; k < 7; k++) vcolor(boardbuttons[k], 255, 255, 255);
}

/* Enemy animation of worlds 3 and 4: now and then one kind of enemy plays
   its five frames. */
static void enemyanimation(void) {
    if (gfx < 3) {
        animkind = 0;
        return;
    }
    /* When no animation is running, a roll above 990 starts one for a random enemy kind; the
       chosen kind is then sent to the board every frame. */
    int k = vint(Rnd(0, 1000));
    if (animcounter == 26 && k > 990) {
        static const int kinds[5] = {0, CELL_ENEMY, CELL_ARMOURED, CELL_DEADLY_ENEMY, CELL_DEADLY_ARMOURED};
        animcounter = 0;
        int c = vint(Rnd(1, 4));
        /* c is kept within 1 to 4 so the table's 0 entry is never chosen. */
        animkind = kinds[c < 1 ? 1 : c > 4 ? 4 : c];
    }
    if (animcounter < 26) animcounter += 1;
    if (animcounter < 26) {
        /* Counter values 1 to 24 give frames 0 to 4; 25 gives 5, which wraps to 0; at 26 the
           animation stops. */
        frame = animcounter / 5;
        if (frame == 5) frame = 0;
    }
}

static void turnings(void) {
    if (barmarker) TurnEntity(barmarker, 0, 1, 0, 0);
    if (ballglow) TurnEntity(ballglow, 0, 2, 0, 0);
    if (ball) {
        /* Only profiles 3 and 6 have a spinning ball; any other profile's ball is set straight
           each frame. */
        if (user == 3 || user == 6) TurnEntity(ball, 0, 7, 0, 0);
        else RotateEntity(ball, 0, 0, 0, 0);
    }
    if (exitglow) TurnEntity(exitglow, 0, 2, 0, 0);
    /* Whole numbers, as the game divides them: the glow comes on with the
       first collectible taken. */
    if (ballglow) EntityAlpha(ballglow, bd.allenemies ? (float)(1 - bd.enemies / bd.allenemies) : 1);
}

/* The markers and previews that follow the mouse, by the placing mode. */
static void markers(int picked, float cursorx, float cursory, int ccx, int ccy) {
    /* Cells 2 to 24 by 2 to 17 are the board; board_cell and clicks use coordinates one lower. */
    int inside = ccx > 1 && ccx < 25 && ccy > 1 && ccy < 18;
    int kind = board_cell(&bd, ccx - 1, ccy - 1);
    float px = PickedX() + 0.08f, pz = PickedZ() - 0.08f;
    if (place == 3) {
        vat(preview3, cursorx, 0.001f, cursory);
        vpark(preview2);
    }
    if (place == 2) {
        vat(preview2, cursorx, 0.001f, cursory);
        vpark(preview3);
    }
    if (place == 5) {
        vshow(cursor, 0);
        vshow(rotatemarker, 1);
        vat(rotatemarker, px, 0.001f, pz);
        vpark(preview2);
        vpark(preview3);
    }
    /* An occupied cell turns the selection red and dims the previews. */
    if (place == 2 || place == 3) {
        int busy = kind != CELL_EMPTY;
        vcolor(selmarker, 255, busy ? 0 : 255, busy ? 0 : 255);
        if (cursor) EntityAlpha(cursor, busy ? 1 : 0.5f);
        if (preview2) EntityAlpha(preview2, busy ? 0.2f : 1);
        if (preview3) EntityAlpha(preview3, busy ? 0.2f : 1);
    }
    if (place == 4) {
        vshow(removemarker, 1);
        vat(removemarker, px, 0.001f, pz);
        vshow(cursor, 0);
        vpark(preview2);
        vpark(preview3);
    }
    int overtools = picked && (picked == e_btn_remove || picked == e_btn_rotate);
    /* Later steps override earlier ones, so the last three checks on place decide which markers
       stay; outside the board a remove or rotate marker stays only while its own button is under
       the mouse. */
    if (!inside) {
        vshow(selmarker, 0);
        vshow(preview2, 0);
        vshow(preview3, 0);
        if (!picked || picked != e_btn_remove) vshow(removemarker, 0);
        if (!picked || picked != e_btn_rotate) vshow(rotatemarker, 0);
        vshow(cursor, 1);
        if (place > 3 && overtools) vshow(cursor, 0);
    } else {
        vshow(selmarker, 1);
        vshow(preview2, 1);
        vshow(preview3, 1);
        vshow(removemarker, 1);
        vshow(rotatemarker, 1);
        if (place > 3) vshow(cursor, 0);
    }
    if (place < 4) {
        vshow(cursor, 1);
        vshow(removemarker, 0);
        vshow(rotatemarker, 0);
    }
    if (place == 4) vshow(rotatemarker, 0);
    if (place == 5) vshow(removemarker, 0);
}

/* What the board asked for this frame, from event `from` on: sounds, cell
   redraws and effects. Sets *jumpedA when the ball jumped from teleport pad A
   (the flashes are not checked that frame). Returns the events seen. */
static int events(int from, int* jumpedA) {
    /* Handles events from index from onward and returns the count, so after board_resume only the
       new events are handled. */
    for (int k = from; k < bd.nevents; k++) {
        BoardEvent* e = &bd.events[k];
        switch (e->kind) {
        case EV_SOUND: {
            int s = boardsound(e->a);
            if (s) PlaySound(s);
            break;
        }
        case EV_CELL:
        case EV_REDRAW: leveldraw(e->a, e->b); break;
        case EV_COLLECT:
            /* Taken before the ball's step: the fly starts where the frame began. */
            fromx = framex;
            fromy = framey;
            fly = 1;
            if (getfx) {
                ShowEntity(getfx);
                PositionEntity(getfx, cellx(e->a), 0.1f, cellz(e->b), 0);
                TurnEntity(getfx, 0, 60, 0, 0);
                flashalpha = 1;
                Animate(getfx, 3, 0.1f, 0, 0);
            }
            break;
        case EV_TELEPORT:
            if (gfx == 4) {
                /* Pad A's event jumps from A to B and otherwise from B to A; the two effects play
                   at the start pad and the end pad. */
                float ax = e->a == CELL_TELEPORT_A ? bd.tel1x : bd.tel2x, az = e->a == CELL_TELEPORT_A ? bd.tel1y : bd.tel2y;
                float bx = e->a == CELL_TELEPORT_A ? bd.tel2x : bd.tel1x, bz = e->a == CELL_TELEPORT_A ? bd.tel2y : bd.tel1y;
                playonce(telefx, ax, az, 0.1f, -1);
                playonce(telefx2, bx, bz, 0.1f, 1);
            }
            if (e->a == CELL_TELEPORT_A) *jumpedA = 1;
            break;
        case EV_MYSTERY: {
            /* The cent grid is offset by one from the board's cell coordinates. */
            int t = cent[e->a + 1][e->b + 1];
            if (t) {
                ShowEntity(t);
                if (t_block[1]) EntityTexture(t, t_block[1], 0, 0);
                RotateEntity(t, 0, 0, 0, 0);
            }
            playonce(telefx, cellx(e->a), cellz(e->b), 0.1f, -0.5f);
            break;
        }
        case EV_CRASH_ANIM: playonce(crashanim, cellx(e->a), cellz(e->b), 0.01f, 1); break;
        case EV_KILL_ANIM: playonce(killanim, cellx(e->a), cellz(e->b), 0.01f, 1); break;
        case EV_DOUBLE: vshow(ball2, e->a); break;
        case EV_WIN:
            vshow(preview2, 0);
            vshow(preview3, 0);
            vshow(removemarker, 0);
            vshow(cursor, 1);
            /* After a win no placing mode is active. */
            place = PLACE_NONE;
#ifdef PLINKWOOD_TEST_HOOKS
            logLevel(e->a, e->b, " won");
#endif
            stopgame(MSG_WELLDONE);
            AmbientLight(255, 255, 255);
            break;
        case EV_LOSS:
#ifdef PLINKWOOD_TEST_HOOKS
            logLevel(e->a, e->b, " lost");
#endif
            stopgame(MSG_GAMEOVER);
            break;
        }
    }
    return bd.nevents;
}

/* The effects that run on by themselves. */
static void effects(int jumpedA) {
    if (getfx && !Animating(getfx)) HideEntity(getfx);
    flashalpha -= 0.1f;
    if (flashalpha < 0) flashalpha = 0;
    int get = getfx ? FindChild(getfx, S("get")) : 0;
    if (get) EntityAlpha(get, flashalpha);
    /* The bar marker moves left as enemies grows: with 4 in all and 2, it sits at 6.875 - 2.02 =
       4.855; with none it sits at 6.875. */
    if (barmarker)
        PositionEntity(barmarker,
                       bd.enemies > 0 && bd.allenemies ? 6.875f - 4.04f / (float)bd.allenemies * (float)bd.enemies
                                                       : 6.875f,
                       0.01f, -5.75f, 0);
    if (!jumpedA) {
        if (telefx && !Animating(telefx)) HideEntity(telefx);
        if (telefx2 && !Animating(telefx2)) HideEntity(telefx2);
    }
    if (crashanim && !Animating(crashanim)) vpark(crashanim);
    if (killanim && gfx >= 2 && !Animating(killanim)) HideEntity(killanim);
}

/* One stretch of play on the level that is set up, until the menu or a
   level change. */
static int playloop(void) {
    /* One frame per pass: keys and mouse are read into input, board_frame applies them, its events
       are shown, then the frame is drawn. Returns PLAY_MENU for the menu button or Escape, and
       PLAY_LEVEL when the board leaves BOARD_PLAY. */
    boardbuttons[0] = e_btn_remove;
    boardbuttons[1] = e_btn_undo;
    boardbuttons[2] = e_btn_rotate;
    boardbuttons[3] = e_btn_tomenu;
    boardbuttons[4] = e_btn_help;
    boardbuttons[5] = e_restart;
    boardbuttons[6] = e_pause;
#ifdef PLINKWOOD_TEST_HOOKS
    playframes = 0;
    tracing = hookflag("PLINKWOOD_TRACE");
    hookmark("play");
    loadsolution();
#endif
    for (;;) {
        /* A fresh, zeroed input each frame, so a click or key reaches the board only once. */
        BoardInput input = {0, 0, 0, 0, 0, 0, 0};
        enemyanimation();
        input.animkind = animkind;
        turnings();

        if (altf4()) quitgame();
        if (KeyHit(57)) stopgame(MSG_PAUSE);
        if (KeyHit(59)) {
            helppage(150);
            keypressed = 0;
        }
        if (KeyHit(13)) input.keys |= KEY_NEXT;
        if (KeyHit(12)) input.keys |= KEY_PREV;
        if (KeyHit(19)) {
            vshow(preview2, 0);
            vshow(preview3, 0);
            vshow(removemarker, 0);
            resume = 0;
            input.keys |= KEY_RESTART;
        }
        if (KeyHit(3)) input.keys |= KEY_DOUBLE;

        /* The cell under the mouse. */
        CameraPick(camera, (float)MouseX(), (float)MouseY());
        float cursorx, cursory;
        int ccx, ccy;
        /* board_cursor turns the picked point into a snapped cursor position and cell coordinates. */
        board_cursor(PickedX(), PickedZ(), &cursorx, &cursory, &ccx, &ccy);
        cursorshow();
        int picked = PickedEntity();
        if (ccx > 1 && ccx < 25 && ccy > 1 && ccy < 18) vat(selmarker, cursorx, 0.001f, cursory);

        if (e_magic && bd.allenemies) ScaleEntity(e_magic, (float)(18 / bd.allenemies * bd.enemies), 1, 1, 0);

        /* Board buttons. */
        int onbutton = 0;
        /* Only the button under the mouse is handled; FlushMouse drops the queued click, and
           onbutton keeps the board click block below from also running. */
        for (int k = 0; k < 7; k++) {
            if (!boardbuttons[k] || picked != boardbuttons[k]) continue;
            onbutton = 1;
            buttonsidle();
            vcolor(boardbuttons[k], 255, 223, 185);
            FlushMouse();
            if (!MouseDown(1)) break;
            int b2 = boardbuttons[k];
            if (b2 == e_btn_remove) input.button = BTN_REMOVE;
            else if (b2 == e_btn_undo) input.button = BTN_UNDO;
            else if (b2 == e_btn_rotate) input.button = BTN_ROTATE;
            else if (b2 == e_btn_tomenu) return PLAY_MENU;
            else if (b2 == e_btn_help) {
                FlushMouse();
                helppage(150);
            } else if (b2 == e_restart) {
                resume = 0;
                input.button = BTN_RESTART;
            } else if (b2 == e_pause)
                stopgame(MSG_PAUSE);
            break;
        }
        if (picked && picked == e_bgr) buttonsidle();
        if (gfx == 4 && (levelnum == endbonus + 1 || levelnum == endbonus + 3) && cursor) EntityAlpha(cursor, 1);

        /* Clicks on the board. */
        if (!onbutton) {
            if (MouseHit(1)) {
                input.click = 1;
                input.clickx = ccx - 1;
                input.clicky = ccy - 1;
            }
            if (MouseHit(2)) input.flip = 1;
        }

#ifdef PLINKWOOD_TEST_HOOKS
        solutioninput(&input);
#endif
        /* Pitch of the collect and bounce sounds. */
        int p = vint(Rnd(10000, 40000));
        if (boardsnd[BS_GET]) SoundPitch(boardsnd[BS_GET], p);
        if (worldsnd[0]) SoundPitch(worldsnd[0], p);

        /* place is saved before the frame so a change made by a click or flip can be seen
           afterwards. */
        int before = bd.place;
        framex = bd.ballx;
        framey = bd.bally;
        int jumpedA = 0;
        /* board_frame appends to an emptied event list. */
        bd.nevents = 0;
        int state = board_frame(&bd, &input, MilliSecs());
        int seen = events(0, &jumpedA);
        /* The frame pauses for the exit's animation; board_resume then finishes it, and
           events(seen) handles only the events it added. */
        if (state == BOARD_OPENHOLE) {
            openhole();
            vcolor(e_magic_dno, 255, 128, 51);
            if (exitglow) {
                EntityAlpha(exitglow, 1);
                EntityColor(exitglow, 255, 255, 128);
            }
            state = board_resume(&bd, MilliSecs());
            events(seen, &jumpedA);
        }
#ifdef PLINKWOOD_TEST_HOOKS
        traceframe();
#endif
        if (input.click && bd.place != before) {
            vpark(preview2);
            vpark(preview3);
        }
        if (input.flip && before < PLACE_REMOVE) {
            vpark(preview2);
            vpark(preview3);
            FlushMouse();
        }
        /* Any state other than BOARD_PLAY ends the stretch; game passes bd.state to setuplevel. */
        if (state != BOARD_PLAY) return PLAY_LEVEL;
        syncboard();
        markers(picked, cursorx, cursory, ccx, ccy);

        if (ball) PositionEntity(ball, bd.ballx, 0.002f, bd.bally, 0);
        if (ball2) PositionEntity(ball2, 7.68f - bd.ballx, 0.002f, bd.bally, 0);
        effects(jumpedA);
        flyobject();
        int t0 = MilliSecs();
        logNumber("", bd.place);

        /* With window 0, each frame waits until more than 8 ms have passed since t0 before it is
           drawn. */
        if (window == 0)
            while (MilliSecs() - t0 <= 8) Delay(1);
        UpdateWorld(1);
        RenderWorld(1);
#ifdef PLINKWOOD_TEST_HOOKS
        playframes++;
        playshot();
#endif
        Flip(1);
        hookshot();
        if (KeyHit(1)) return PLAY_MENU;
    }
}

/* The point `game`: play the level that is set up; a level change sets the
   next one up and plays on. Returns when the game goes to the menu. */
void game(void) {
    /* Plays level after level until the menu is chosen or setuplevel returns 0. */
    for (;;) {
        enterplay();
        if (playloop() == PLAY_MENU) return;
        if (!setuplevel(bd.state)) return;
    }
}

/* Level changes in the frame loop and a new level from the menu set the
   level up the same way. */
void newlevel(void) {
    static int numbered_once;
    /* The board is numbered only once per run. */
    if (!numbered_once) {
        boardnumbering();
        numbered_once = 1;
    }
    vshow(cursor, 1);
    /* Level and world are reread from the profile's progress, and bd.place is taken from the
       global place before board_newlevel; play starts only when setuplevel accepts the new level. */
    levelnum = userlevel[user];
    gfx = usergfx[user];
    if (ball && balltex[user]) EntityTexture(ball, balltex[user], 0, 0);
    if (!newworld) vshow(removemarker, 0);
    bd.place = place;
    if (setuplevel(board_newlevel(&bd, gfx, levelnum))) game();
}
