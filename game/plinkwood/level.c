/* Setting a level up: finding it (through the rules unit), the world's own
   pictures, animations, brush and markers, reading the level file, the tile
   grid, the comic pages, and drawing every cell by its kind. */
#include "play.h"

/* The one board the game plays on: boardnumbering sets it up and numbers the levels, file_load
   gives it each level, and syncboard copies its state into the shared globals. */
Board bd;
/* Event buffer the board writes into; boardnumbering hands it over with its capacity of 1024. */
BoardEvent bdevents[1024];

int crashanim, killanim;
/* For t_block and t_disable, gfxchange and freeworld only touch indices 1 to 3, and leveldraw
   picks among exactly those with Rand(1, 3). */
int t_block[4], t_bounce, t_crash, t_hole, t_holec, t_teleport, t_killu, t_kill1;
int t_enemy1, t_enemy2, t_enemy3, t_enemy4, t_kill2, t_kill3, t_disable[4];
int enemyb;
/* Collectible scale, taken from the last column of the per-world looks table in gfxchange. */
float enemyscale = 1;
int preview2, preview3, flyer, barmarker;
/* Picture in the five-frame enemy strips of worlds 3 and 4; setuplevel resets it to 0 before
   drawing each cell. */
int frame;
int fly = 100;
float fromx, fromy;

/* A zero handle is ignored, so callers can pass parts a model may lack. */
void vshow(int e, int on) {
    if (!e) return;
    if (on) ShowEntity(e);
    else HideEntity(e);
}

void vcolor(int e, float red, float green, float blue) {
    if (e) EntityColor(e, red, green, blue);
}

void vat(int e, float x, float y, float z) {
    if (e) PositionEntity(e, x, y, z, 0);
}

/* Parks an entity at (10, 10, 10), the same spot main.c uses for the exit glow and the effects. */
void vpark(int e) { vat(e, 10, 10, 10); }

/* Builds "levels/" + world + "/level" + number + ".prn", for example world 2, number 105 gives
   "levels/2/level105.prn". The result sits in a static buffer that the next call overwrites. */
static const char* levelfile(int world, int number) {
    static char name[64];
    const char* t = numbered("levels/", world, 0, "/level");
    int k = 0;
    while (t[k]) name[k] = t[k], k++;
    t = numbered("", number, 0, ".prn");
    for (int i = 0; t[i]; i++) name[k++] = t[i];
    name[k] = 0;
    return name;
}

/* The rules unit numbers the levels from the files that exist, the same way
   the start-up counted them. */
void boardnumbering(void) {
    /* board_init comes first, so the exists table filled next is not wiped afterwards. */
    board_init(&bd);
    /* Marks each world 1 to 4 and number 101 to 200 as present or not; level 2/105, for instance,
       lands in exists[1][4]. */
    for (int w = 1; w <= 4; w++)
        for (int n = 101; n <= 200; n++) bd.exists[w - 1][n - 101] = FileType(S(levelfile(w, n))) != 0;
    /* Counting only makes sense once the whole exists table is filled. */
    board_count_levels(&bd);
    bd.events = bdevents;
    bd.maxevents = (int)(sizeof bdevents / sizeof bdevents[0]);
    bd.volatile_redraw = 1;
}

/* Copies the board's grid, mode, world and level number into the globals that the menu and screens
   read. */
void syncboard(void) {
    for (int i = 0; i < BOARD_COLS; i++)
        for (int j = 0; j < BOARD_ROWS; j++) celltype[i][j] = bd.celltype[i][j];
    place = bd.place;
    gfx = bd.gfx;
    levelnum = bd.levelnum;
}

/* ---- cells ---- */

static void tiletex(int e, int texture, int fr) {
    /* Without an entity or a picture, the tile keeps whatever texture it had. */
    if (e && texture) EntityTexture(e, texture, fr, 0);
}

/* Board cell (i, j) is drawn on cent[i + 1][j + 1]. The bounds check keeps both shifted indices
   inside the grid, so i = BOARD_COLS - 1 draws nothing. */
void leveldraw(int i, int j) {
    if (i < 0 || i + 1 >= BOARD_COLS || j < 0 || j + 1 >= BOARD_ROWS) return;
    int e = cent[i + 1][j + 1];
    if (!e) return;
    int kind = bd.celltype[i][j];
    switch (kind) {
    case CELL_EXIT:
        ShowEntity(e);
        /* The exit shows the closed picture while any enemy remains, and the open one once
           bd.enemies reaches 0. */
        tiletex(e, bd.enemies == 0 ? t_hole : t_holec, 0);
        RotateEntity(e, 0, 0, 0, 0);
        break;
    case CELL_EMPTY:
        /* Rotation, scale and brush are reset because the same entity may have been turned, scaled
           or painted for a kind it held before. */
        HideEntity(e);
        RotateEntity(e, 0, 0, 0, 0);
        ScaleEntity(e, 1, 1, 1, 0);
        if (whitebrush) PaintEntity(e, whitebrush);
        break;
    case CELL_BLOCK:
        ShowEntity(e);
        /* A block picks one of its three pictures at random on every redraw. */
        tiletex(e, t_block[Rand(1, 3)], 0);
        RotateEntity(e, 0, 0, 0, 0);
        break;
    case CELL_DEFLECT2:
        ShowEntity(e);
        tiletex(e, t_bounce, 0);
        /* Both deflector kinds use one picture and differ only by this 90-degree turn; preview2
           gets the same turn in gfxchange. */
        RotateEntity(e, 0, 90, 0, 0);
        break;
    case CELL_DEFLECT3:
        ShowEntity(e);
        tiletex(e, t_bounce, 0);
        RotateEntity(e, 0, 0, 0, 0);
        break;
    case CELL_BREAKABLE:
        ShowEntity(e);
        tiletex(e, t_crash, 0);
        RotateEntity(e, 0, 0, 0, 0);
        break;
    case CELL_FORBIDDEN:
        ShowEntity(e);
        tiletex(e, t_disable[Rand(1, 3)], 0);
        /* In world 3, forbidden cells get a random size between 1 and 1.2 and a random turn. */
        if (gfx == 3) {
            float s = Rnd(1, 1.2f);
            ScaleEntity(e, s, s, s, 0);
            RotateEntity(e, 0, (float)Rand(0, 360), 0, 0);
        }
        EntityOrder(e, -4);
        break;
    case CELL_TELEPORT_A:
    case CELL_TELEPORT_B:
        ShowEntity(e);
        tiletex(e, t_teleport, 0);
        if (gfx == 3) {
            EntityBlend(e, 1);
            EntityColor(e, 255, 255, 255);
        } else if (gfx == 4) {
            EntityBlend(e, 3);
            EntityColor(e, 89, 172, 255);
            /* TurnEntity is relative, so every redraw turns the teleport one degree further;
               collectibles and deadly cells below turn the same way. */
            TurnEntity(e, 0, -1, 0, 0);
            ScaleEntity(e, 1.5f, 1.5f, 1.5f, 0);
        }
        break;
    case CELL_COLLECT:
        ShowEntity(e);
        if (enemyb) PaintEntity(e, enemyb);
        TurnEntity(e, 0, 1, 0, 0);
        ScaleEntity(e, enemyscale, enemyscale, enemyscale, 0);
        break;
    case CELL_ENEMY:
    case CELL_ARMOURED:
        ShowEntity(e);
        /* Only worlds 3 and 4 load strips, so only there does frame choose a picture. */
        tiletex(e, kind == CELL_ENEMY ? t_enemy2 : t_enemy3, gfx >= 3 ? frame : 0);
        RotateEntity(e, 0, 0, 0, 0);
        break;
    case CELL_TIMED:
    case CELL_TIMED_TAKEN:
        ShowEntity(e);
        tiletex(e, t_enemy4, 0);
        /* A taken timed cell stays visible at 0.4 alpha. */
        EntityAlpha(e, kind == CELL_TIMED ? 1 : 0.4f);
        RotateEntity(e, 0, 0, 0, 0);
        break;
    case CELL_DEADLY:
        ShowEntity(e);
        tiletex(e, t_kill1, 0);
        TurnEntity(e, 0, (float)(Rand(1, 2) + Rand(-3, 3)), 0, 0);
        break;
    case CELL_DEADLY_ENEMY:
    case CELL_DEADLY_ARMOURED:
        ShowEntity(e);
        tiletex(e, kind == CELL_DEADLY_ENEMY ? t_kill2 : t_kill3, gfx >= 3 ? frame : 0);
        break;
    default:
        if (kind >= CELL_MYSTERY && kind <= CELL_MYSTERY_LAST) {
            ShowEntity(e);
            tiletex(e, t_killu, 0);
        }
        break;
    }
}

/* Draws field rows 1 to FIELD_ROWS and columns 1 to FIELD_COLS; row 0 and column 0 are skipped. */
void drawfield(void) {
    for (int j = 1; j <= FIELD_ROWS; j++)
        for (int i = 1; i <= FIELD_COLS; i++) leveldraw(i, j);
}

/* ---- the world's assets ---- */

/* "content/gfx" + world + file; numbered () answers in one shared buffer,
   so the name is put together here. */
static const char* worldfile(const char* file) {
    /* Builds "content/gfx" + world + file, for example gfx 2 and "/hole.png" give
       "content/gfx2/hole.png". The tail is copied first because callers pass numbered() results,
       which the next numbered() call would overwrite. At most 63 characters of the tail and 127 of
       the name are kept. */
    static char name[128];
    char tail[64];
    int k = 0;
    while (file[k] && k < 63) tail[k] = file[k], k++;
    tail[k] = 0;
    const char* t = numbered("content/gfx", gfx, 0, tail);
    for (k = 0; t[k] && k < 127; k++) name[k] = t[k];
    name[k] = 0;
    return name;
}

static int worldtex(const char* file, int flags) { return LoadTexture(S(worldfile(file)), flags); }

/* Worlds 3 and 4 animate their enemies: strips of five 32 x 32 frames. */
static int worldstrip(const char* file) {
    /* Worlds 1 and 2 load a single picture instead of a strip. */
    if (gfx < 3) return worldtex(file, 3);
    return LoadAnimTexture(S(worldfile(file)), 3, 32, 32, 0, 5);
}

/* Frees what gfxchange made and sets every handle to 0, so a second call finds nothing to free and
   the zero checks elsewhere skip these handles. */
static void freeworld(void) {
    if (crashanim) FreeEntity(crashanim);
    if (killanim) FreeEntity(killanim);
    crashanim = killanim = 0;
    /* A list of pointers lets one loop both free and clear each texture. */
    int* texs[] = {&t_block[1], &t_block[2], &t_block[3], &t_bounce, &t_crash, &t_hole, &t_holec, &t_teleport,
                   &t_killu, &t_kill1, &t_enemy1, &t_enemy2, &t_enemy3, &t_enemy4, &t_kill2, &t_kill3,
                   &t_disable[1], &t_disable[2], &t_disable[3]};
    for (unsigned k = 0; k < sizeof texs / sizeof texs[0]; k++) {
        if (*texs[k]) FreeTexture(*texs[k]);
        *texs[k] = 0;
    }
    if (enemyb) FreeBrush(enemyb);
    enemyb = 0;
    int* ents[] = {&preview2, &preview3, &flyer, &barmarker};
    for (unsigned k = 0; k < sizeof ents / sizeof ents[0]; k++) {
        if (*ents[k]) FreeEntity(*ents[k]);
        *ents[k] = 0;
    }
}

/* A shown copy of the board tile, or 0 when the tile model failed to load. */
static int tilewith(int texture) {
    if (!tile) return 0;
    int t = CopyEntity(tile, 0);
    if (texture) EntityTexture(t, texture, 0, 0);
    ShowEntity(t);
    return t;
}

/* Loads the world named by gfx, so gfx must already hold the new world (1 to 4, which also indexes
   looks and bgr_tex). */
static void gfxchange(void) {
    gfxrestart = 0;
    crashanim = LoadAnimMesh(S(worldfile("/crash_anim.3ds")), 0);
    vpark(crashanim);
    killanim = LoadAnimMesh(S(worldfile("/kill_anim.3ds")), 0);
    vshow(killanim, 0);
    /* For k = 2 the name is "/bounce2.png"; passing numbered() straight in works because worldfile
       copies the tail first. */
    for (int k = 1; k <= 3; k++) t_block[k] = worldtex(numbered("/bounce", k, 0, ".png"), 51);
    t_bounce = worldtex("/bounce_45.png", 51);
    t_crash = worldtex("/crash.png", 3);
    t_hole = worldtex("/hole.png", 3);
    t_holec = worldtex("/holeC.png", 3);
    t_teleport = worldtex("/teleport.png", 3);
    t_killu = worldtex("/unknown.png", 3);
    t_kill1 = worldtex("/kill_1.png", 3);
    t_enemy2 = worldstrip("/enemy_2.png");
    t_enemy3 = worldstrip("/enemy_3.png");
    t_kill2 = worldstrip("/kill_2.png");
    t_kill3 = worldstrip("/kill_3.png");
    t_enemy1 = worldtex("/enemy_1.jpg", 3);
    t_enemy4 = worldtex("/enemy_4.png", 3);
    for (int k = 1; k <= 3; k++) t_disable[k] = worldtex(numbered("/disable", k, 0, ".png"), 3);
    settex(e_bgr, bgr_tex[gfx]);

    /* The world brush: collectibles, the flying one and the bar marker. */
    static const float looks[5][5] = {
        {0, 0, 0, 0, 0}, {145, 200, 255, 1, 1.5f}, {255, 159, 81, 1, 2.0f}, {255, 159, 81, 1, 1.8f},
        {98, 176, 255, 0.7f, 2.5f}};
    enemyb = CreateBrush(255, 255, 255);
    if (t_enemy1) BrushTexture(enemyb, t_enemy1, 0, 0);
    BrushBlend(enemyb, 3);
    BrushColor(enemyb, looks[gfx][0], looks[gfx][1], looks[gfx][2]);
    BrushAlpha(enemyb, looks[gfx][3]);
    enemyscale = looks[gfx][4];

    /* Previews of the deflector about to be placed. */
    preview2 = tilewith(t_bounce);
    preview3 = tilewith(t_bounce);
    int previews[2] = {preview2, preview3};
    for (int k = 0; k < 2; k++) {
        if (!previews[k]) continue;
        EntityAlpha(previews[k], 0.7f);
        EntityColor(previews[k], 0, 0, 0);
        EntityOrder(previews[k], -5);
        vpark(previews[k]);
    }
    /* preview2 shows a kind-2 deflector, which leveldraw turns by 90 degrees. */
    if (preview2) RotateEntity(preview2, 0, 90, 0, 0);
    flyer = tilewith(0);
    barmarker = tilewith(0);
    if (flyer) {
        PaintEntity(flyer, enemyb);
        ScaleEntity(flyer, 4, 4, 4, 0);
        EntityOrder(flyer, -1);
        vpark(flyer);
    }
    if (barmarker) {
        PaintEntity(barmarker, enemyb);
        ScaleEntity(barmarker, 6, 1, 6, 0);
        PositionEntity(barmarker, 2.835f, 0.01f, -5.75f, 0);
        EntityOrder(barmarker, -1);
    }
    fly = 100;
}

/* The level file through the rules unit; a missing or short file reads as
   zeros past its end, as the stream commands give them. */
static void file_load(void) {
    /* Static and zeroed on every call, so nothing from the previous level's file remains. */
    static unsigned char bytes[LEVEL_FILE_SIZE];
    for (int k = 0; k < LEVEL_FILE_SIZE; k++) bytes[k] = 0;
    int f = ReadFile(S(levelfile(bd.gfx, bd.levelnum)));
    if (f) {
        int bank = CreateBank(LEVEL_FILE_SIZE);
        ReadBytes(bank, f, 0, LEVEL_FILE_SIZE);
        CloseFile(f);
        for (int k = 0; k < LEVEL_FILE_SIZE; k++) bytes[k] = (unsigned char)PeekByte(bank, k);
        FreeBank(bank);
    }
    BoardLevel level;
    board_parse_level(bytes, LEVEL_FILE_SIZE, &level);
    /* The won flag is handed to the board and cleared, so it applies to this one level set-up
       only. */
    bd.gamewin = gamewin;
    gamewin = 0;
    board_setlevel(&bd, &level);
    syncboard();
}

/* Comic pages by world and level number. */
static int comicpage(int world, int number) {
    /* Each row is a zero-ended list of levels that open with a comic; for example, world 2, level
       116 answers 1. */
    static const int pages[5][6] = {
        {0}, {101, 105, 121, 128, 131, 0}, {101, 116, 135, 0}, {101, 104, 124, 0}, {101, 121, 133, 0}};
    if (world < 1 || world > 4) return 0;
    for (int k = 0; pages[world][k]; k++)
        if (pages[world][k] == number) return 1;
    return 0;
}

static void buttonalphas(void) {
    /* Alpha 0 hides remove in world 1, rotate in worlds 1 and 2, and undo on the very first level. */
    if (e_btn_remove) EntityAlpha(e_btn_remove, gfx == 1 ? 0 : 1);
    if (e_btn_rotate) EntityAlpha(e_btn_rotate, gfx <= 2 ? 0 : 1);
    if (e_btn_undo) EntityAlpha(e_btn_undo, gfx == 1 && levelnum == 101 ? 0 : 1);
    /* Levels of world 4 past endbonus hide all three buttons. */
    int bonus = gfx == 4 && levelnum > endbonus;
    vshow(e_btn_remove, !bonus);
    vshow(e_btn_rotate, !bonus);
    vshow(e_btn_undo, !bonus);
}

/* The level asked for by the last level change. The world may have ended
   (the menu shows the next world) or the whole game (the final page). */
int setuplevel(int state) {
    /* No level is set up here; returning 0 sends the player to the menu. */
    if (state == BOARD_MENU) {
        if (bd.gamewin) {
            gfx = bd.gfx;
            levelnum = bd.levelnum;
            place = bd.place;
            showhelp(149);
            fromgame = 0;
            gamewin = 1;
            gfx = 4;
            /* This is the last level of world 4: with gfxlevel[4] = 150 and gfxlevel[5] = 180,
               world 4 holds 30 levels and levelnum becomes 130. */
            levelnum = gfxlevel[5] - gfxlevel[4] + 100;
            savegame();
            return 0;
        }
        /* The next Play starts world bd.gfx from its first level, 101. */
        gfx = bd.gfx;
        levelnum = 101;
        newworld = 1;
        fromgame = 1;
        shownextworld = 1;
        return 0;
    }
    syncboard();

    vshow(ball, 0);
    buttonalphas();
    if (e_magic) ScaleEntity(e_magic, 18, 1, 1, 0);
    present();

    /* When gfxrestart is set, freeworld and the olduser update are skipped, and gfxchange loads
       new handles over the old ones. */
    if (!gfxrestart) {
        freeworld();
        olduser = user;
    }
    gfxchange();

    /* Outside the won case, the cells are freed before the file is read; the loop after file_load
       frees anything still left anyway. */
    if (!gamewin)
        for (int i = 0; i < BOARD_COLS; i++)
            for (int j = 0; j < BOARD_ROWS; j++) {
                if (cent[i][j]) FreeEntity(cent[i][j]);
                cent[i][j] = 0;
            }
    file_load();

    for (int i = 0; i < BOARD_COLS; i++)
        for (int j = 0; j < BOARD_ROWS; j++) {
            if (cent[i][j]) FreeEntity(cent[i][j]);
            cent[i][j] = tile ? CopyEntity(tile, 0) : 0;
            if (!cent[i][j]) continue;
            /* Cell (i, j) sits at x = 0.32 i - 0.16 and z = -(0.32 j - 0.16): i = 1 gives 0.16 and
               i = 2 gives 0.48. */
            PositionEntity(cent[i][j], 0.32f * (float)i - 0.16f, 0, -(0.32f * (float)j - 0.16f), 0);
            HideEntity(cent[i][j]);
        }

    vshow(ball, 0);
    vshow(e_loading, 1);
    curlevelcheck();
    if (comicpage(gfx, levelnum)) drawcomix(curlevel);
    present();

    /* Draws cells 1 to 23 across and 1 to 16 down (entities 2 to 24 and 2 to 17), presenting after
       each row so the board appears row by row. */
    for (int cy = 2; cy <= 17; cy++) {
        for (int cx = 2; cx <= 24; cx++) {
            frame = 0;
            leveldraw(cx - 1, cy - 1);
            cursorshow();
        }
        present();
    }

    /* Clicks made while the level was being built are dropped. */
    FlushMouse();
    savegame();
#ifdef PLINKWOOD_TEST_HOOKS
    logLevel(gfx, levelnum, " set up");
    /* Reached from play: the first level set up in a run does not count. */
    static int setups;
    /* Quits when the variable equals gfx * 1000 + levelnum, for example 2105 for world 2, level
       105. */
    if (setups++ > 0 && hooknumber("PLINKWOOD_QUIT_ON_LEVEL") == gfx * 1000 + levelnum) quitgame();
#endif
    /* Each level starts in the kind-2 deflector mode, both on the board and in the global. */
    bd.place = place = PLACE_DEFLECT2;
    if (exitglow) EntityAlpha(exitglow, 0.5f);
    /* The ball goes to the board's start position just above the tiles. */
    if (ball) PositionEntity(ball, bd.ballx, 0.002f, bd.bally, 0);
    vshow(ball, 1);
    return 1;
}
