/* Plinkwood: start-up, the graphics set-up, loading every asset, the two
   wait screens, and the small helpers the whole game shares. */
#include "globals.h"

/* Definitions of the globals declared in globals.h. dir holds at most 511 characters, filled by
   savefolder. */
char dir[512];
/* Per-profile arrays use indices 1 to 6; index 0 is never set from a profile. */
int window, user, userlevel[7], usergfx[7], usercolor[7];
float snd_volume, mus_volume, the_color;
int r, g, b;
/* gfxlevel uses indices 1 to 5; countlevels fills them. */
int gfx, levelnum, wlevels, gfxlevel[6], endbonus, curlevel;
int keypressed, result, in, out;
float musicfade;
int olduser, gamewin, fromgame, newworld, shownextworld, gfxrestart, resume, place, suddenclick;
float suddenx, suddenz;
int herorow;
int celltype[26][19], cent[26][19];

int camera, font;
int loadingm, e_loading, e_sphere, e_fon, e_splash, e_dwo;
int palette, levelm;
int e_bgr, e_menu_fon, e_fw, e_hero, e_music, e_sound, e_color, e_mvol, e_svol, e_col;
int e_fon_magic, e_magic, e_magic_dno, e_play, e_exit, e_newgame, e_users;
int e_windowed, e_fullscr, e_gfx;
int e_user[7], e_userball[7], userhelp[7];
int e_btn_remove, e_btn_tomenu, e_btn_help, e_restart, e_btn_undo, e_btn_rotate, e_pause;
int e_comix, e_continue, e_help;
int ball, ballglow, ball2, balltex[7];
int cloudm, e_cloud[5], e_lt[5], e_sun[5];
int tile, cursor, selmarker, winpic, exitglow, removemarker, rotatemarker;
int msgm, e_message, e_ok, e_cancel, e_proceed;
int pathm, e_path, point[201], pointman;
int getfx, telefx, telefx2, exitfx;
int whitebrush;
int tex_loading, tex_btns, tex_fw, tex_heroes, tex_heroes2, tex_btn_menu, tex_magic;
int tex_flare1, tex_flare2, tex_flare3, tex_cloud, tex_lightnin;
int tex_select, tex_cursor, tex_win, tex_corona, tex_undo, tex_rotate, tex_pointman;
int tex_point, tex_path, tex_get1, tex_get2;
/* comix is loaded for 1 to 200 and help for 0 to 199; help slots 200 to 202 keep the 0 that
   clearstate gives them. */
int bgr_tex[5], comix[201], help[203];
int msgtex[MSG_COUNT];
int snd_music_menu, muso[5], snd_user[7];
int snd_button, snd_scroll, snd_warning, snd_gameover;
int chn_menu, chn_world;

/* Board sounds: loaded here with everything else, used by the board. */
int boardsnd[40];

/* ---- helpers ---- */

kzStr* S(const char* text) { return _kzStrConst(text); }

/* Writes head, then n with at least `digits` digits, then tail into one static buffer that the
   next call overwrites, so callers that need two results copy the first. Example:
   ("content/comix", 7, 3, ".jpg") gives "content/comix007.jpg". */
const char* numbered(const char* head, int n, int digits, const char* tail) {
    static char buf[256];
    int k = 0;
    for (int i = 0; head[i]; i++) buf[k++] = head[i];
    char d[12];
    int c = 0;
    /* The magnitude is taken in unsigned arithmetic, so the most negative int needs no overflowing
       negation. */
    unsigned u = n < 0 ? 0u - (unsigned)n : (unsigned)n;
    /* Digits are gathered lowest first; the do-while makes 0 produce "0". */
    do { d[c++] = (char)('0' + u % 10); u /= 10; } while (u);
    while (c < digits) d[c++] = '0';
    if (n < 0) buf[k++] = '-';
    while (c) buf[k++] = d[--c];
    for (int i = 0; tail[i]; i++) buf[k++] = tail[i];
    buf[k] = 0;
    return buf;
}

int vint(float f) {
    int v;
    /* fistp stores the x87 top of stack, which the "t" constraint loads with f, using the current
       rounding mode. Under the default round-to-nearest-even, 2.5 gives 2 and 3.5 gives 4. The
       "st" clobber tells the compiler that fistp pops the stack. */
    __asm__("fistpl %0" : "=m"(v) : "t"(f) : "st");
    return v;
}

/* Every frame the game shows goes through here, so the test hook after Flip sees each one. */
void present(void) {
    UpdateWorld(1);
    RenderWorld(1);
    Flip(1);
    hookshot();
}

#ifdef PLINKWOOD_TEST_HOOKS
/* Test builds: F12 saves the picture on screen as shotN.bmp in the folder
   PLINKWOOD_SHOTS names, so a harness can look at any screen. */
static int hookflips;
void hookshot(void) {
    /* asked starts at -1, so the environment is read only once. */
    static int count, asked = -1;
    hookflips++;
    /* Only asked for with a folder: the key's query takes in input, which
       would change when an input script's presses arrive. */
    if (asked < 0) asked = _kzStrCompare(GetEnv(S("PLINKWOOD_SHOTS")), S("")) != 0;
    if (!asked || !KeyHit(88)) return;
    kzStr* folder = GetEnv(S("PLINKWOOD_SHOTS"));
    /* Shots are numbered from 1: shot1.bmp, shot2.bmp and so on. */
    count++;
    /* Flip has already run, so the front buffer holds the picture just shown. */
    SaveBuffer(FrontBuffer(), _kzStrConcat(folder, S(numbered("/shot", count, 0, ".bmp"))));
}

/* Test builds: with PLINKWOOD_MARKS set, a log line "mark WHERE after flip
   N" where the game starts waiting for the player or starts play, so input
   scripts can be timed to the game's Flips. */
void hookmark(const char* where) {
    static int on = -1;
    if (on < 0) on = _kzStrCompare(GetEnv(S("PLINKWOOD_MARKS")), S("")) != 0;
    if (on) DebugLog(_kzStrConcat(_kzStrConcat(S("mark "), S(where)), _kzStrConcat(S(" after flip "), _kzStrFromInt(hookflips))));
}

/* Test builds: with PLINKWOOD_AUTOCLOSE set, help and comic pages and
   message boxes close by themselves after a few frames, as if the player
   had pressed their button (a help page as if closed by a key);
   PLINKWOOD_AUTOCLOSE=2 leaves the help pages to the player's click. */
int autoclose(int* frames, int helppage) {
    /* The mode is read on every call. The caller owns the counter: starting from 0, the first five
       calls answer 0 and the sixth answers 1. */
    int mode = _kzStrToInt(GetEnv(S("PLINKWOOD_AUTOCLOSE")));
    if (mode == 0 || (mode == 2 && helppage)) return 0;
    return ++*frames > 5;
}
#endif

void logNumber(const char* label, int n) { DebugLog(_kzStrConcat(S(label), _kzStrFromInt(n))); }

int altf4(void) { return (KeyDown(56) || KeyDown(184)) && KeyDown(62); }

/* Saves before End, so progress made up to this point is kept. */
void quitgame(void) {
    savegame();
    End();
}

/* A picture that is not there leaves the part with the model's own. */
void settex(int entity, int texture) {
    if (entity && texture) EntityTexture(entity, texture, 0, 0);
}

/* Finds a named part; a model that failed to load gives 0, which every helper below skips. */
static int part(int model, const char* name) { return model ? FindChild(model, S(name)) : 0; }

static int tex(const char* file, int flags) { return LoadTexture(S(file), flags); }

static int snd(const char* file) { return LoadSound(S(file)); }

static void hide(int e) {
    if (e) HideEntity(e);
}

static void order(int e, int o) {
    if (e) EntityOrder(e, o);
}

static void pickable(int e) {
    if (e) EntityPickMode(e, 2, 1);
}

/* A copy of the board tile wearing a picture. */
static int tilecopy(int texture) {
    int t = CopyEntity(tile, 0);
    settex(t, texture);
    HideEntity(t);
    return t;
}

/* ---- start-up ---- */

static void savefolder(void) {
    /* The save folder is two levels above the system temp folder, copied into dir with room kept
       for the terminator. */
    kzStr* d = _kzStrConcat(SystemProperty(S("tempdir")), S("\\..\\..\\Plinkwood\\"));
    const char* text = _kzStrToCStr(d);
    int k = 0;
    while (text[k] && k < (int)sizeof dir - 1) {
        dir[k] = text[k];
        k++;
    }
    dir[k] = 0;
    CreateDir(S(dir));
}

/* Levels are numbered per world from 101; gfxlevel (w) is 100 plus the
   levels of the worlds before w. */
static void countlevels(void) {
    wlevels = 1;
    for (int w = 1; w <= 4; w++) {
        for (int n = 101; n <= 200; n++) {
            char name[64];
            const char* t = numbered("levels/", w, 0, "/level");
            int k = 0;
            while (t[k]) name[k] = t[k], k++;
            name[k] = 0;
            kzStr* file = _kzStrConcat(S(name), S(numbered("", n, 0, ".prn")));
            if (FileType(file) != 0) wlevels++;
            else gfxlevel[w + 1] = wlevels + 99;
        }
    }
    gfxlevel[1] = 100;
    /* With 30 levels in world 4, endbonus is 127, so levels 128 to 130, the last three, count as
       past it in buttonalphas. */
    endbonus = gfxlevel[5] - gfxlevel[4] - 3 + 100;
}

/* __MAIN repeats the whole start-up, so each pass zeros the arrays before loading again. */
static void clearstate(void) {
    for (int i = 0; i < 26; i++)
        for (int j = 0; j < 19; j++) celltype[i][j] = 0, cent[i][j] = 0;
    for (int i = 0; i <= 200; i++) comix[i] = 0, point[i] = 0;
    for (int i = 0; i <= 202; i++) help[i] = 0;
    for (int i = 0; i <= 4; i++) bgr_tex[i] = 0, muso[i] = 0;
    for (int i = 0; i <= 6; i++) userhelp[i] = 0, snd_user[i] = 0;
    for (int i = 0; i <= 5; i++) gfxlevel[i] = 0;
}

static void setgraphics(void) {
    /* Closes the display left by the previous pass before the mode is set anew. */
    EndGraphics();
    AppTitle(S("Plinkwood"), S(""));
    DebugLog(S("Game Started"));
    clearstate();
    /* readwindow must run before Graphics3D, which picks its mode from window. */
    readwindow();
    Graphics3D(800, 600, 32, window == 1 ? 2 : 1);
    SetBuffer(BackBuffer());
    /* The models' own materials name PNG pictures drawn with their alpha
       (the screen-mode buttons, the title); the model reader loads them
       with no flags, so the alpha comes from this filter. */
    TextureFilter(S(".png"), 2);
    /* Runs after clearstate, so gfxlevel starts from zeros. */
    countlevels();
    logNumber("ENDbonus=", endbonus);
    for (int w = 2; w <= 5; w++) logNumber(numbered("gfxLevel", w, 0, "="), gfxlevel[w]);
    in = 1;
    out = 2;
    gfx = 1;
    levelnum = 101;
    gfxlevel[1] = 100;
}

/* ---- loading ---- */

static void loadscreen(void) {
    /* Loading picture first, so something shows while the rest loads. */
    font = LoadFont(S("arial"), 25, 1, 0, 0);
    if (font) SetFont(font);
    camera = CreateCamera(0);
    PositionEntity(camera, 4, 6.928f, -3, 0);
    RotateEntity(camera, 90, 0, 0, 0);
    CameraZoom(camera, 1.74f);
    AmbientLight(255, 255, 255);
    loadingm = LoadAnimMesh(S("content/loading.3ds"), 0);
    e_loading = part(loadingm, "loading");
    e_sphere = part(loadingm, "sphere");
    e_fon = part(loadingm, "fon");
    e_splash = part(loadingm, "splash");
    e_dwo = part(loadingm, "dwo");
    tex_loading = tex("content/loading.png", 3);
    settex(e_loading, tex_loading);
    if (loadingm) {
        Animate(loadingm, 1, 1, 0, 0);
        Animate(loadingm, 3, 1, 0, 0);
    }
    hide(e_splash);
    if (e_loading) ShowEntity(e_loading);
    order(e_loading, -99);
    order(e_sphere, -98);
    order(e_splash, -98);
    order(e_fon, -97);
    order(e_dwo, -99);
    palette = LoadImage(S("content/color.bmp"));
    /* Shows the loading screen. */
    present();
}

static void loadsounds(void) {
    snd_music_menu = snd("snd/music_menu.wav");
    /* Each loaded music is marked to loop. */
    if (snd_music_menu) LoopSound(snd_music_menu);
    present();
    static const char* worlds[5] = {0, "snd/village.ogg", "snd/cave.ogg", "snd/forest.ogg", "snd/pyramid.ogg"};
    for (int w = 1; w <= 4; w++) {
        muso[w] = snd(worlds[w]);
        if (muso[w]) LoopSound(muso[w]);
    }
    static const char* voices[7] = {0, "snd/winky.wav", "snd/takita.wav", "snd/swirl.wav",
                                    "snd/burry.wav", "snd/mcbad.wav", "snd/nashiki.wav"};
    for (int n = 1; n <= 6; n++) snd_user[n] = snd(voices[n]);
    snd_button = snd("snd/button.wav");
    snd_scroll = snd("snd/scroll.wav");
    snd_warning = snd("snd/warning.wav");
    snd_gameover = snd("snd/gameover.wav");
    /* The list ends with 0 and fills boardsnd in this order; indices 0 and 1 both hold the click. */
    static const char* board[] = {"snd/click.wav", "snd/click.wav", "snd/get.wav", "snd/all.wav", "snd/dont.wav",
                                  "snd/bounce1.wav", "snd/bounce2.wav", "snd/bounce3.wav", "snd/bounce4.wav",
                                  "snd/crash1.wav", "snd/crash2.wav", "snd/crash3.wav", "snd/crash4.wav",
                                  "snd/kill2.wav", "snd/kill3.wav", "snd/kill4.wav", "snd/tresk3.wav",
                                  "snd/tresk4.wav", "snd/tel3.wav", "snd/tel4.wav", "snd/unknown.wav",
                                  "snd/remove.wav", "snd/rotate.wav", "snd/undo.wav", "snd/flip.wav",
                                  "snd/win.wav", "snd/place.wav", 0};
    for (int i = 0; board[i]; i++) boardsnd[i] = snd(board[i]);
    present();
}

/* Finds each named part of the main model; parts the model lacks stay 0 and the helpers skip them. */
static void loadscene(void) {
    levelm = LoadAnimMesh(S("content/level.3DS"), 0);
    e_bgr = part(levelm, "bgr");
    e_menu_fon = part(levelm, "menu_fon");
    e_fw = part(levelm, "fw");
    e_hero = part(levelm, "hero");
    e_music = part(levelm, "music");
    e_sound = part(levelm, "sound");
    e_color = part(levelm, "color");
    e_mvol = part(levelm, "mvol");
    e_svol = part(levelm, "svol");
    e_col = part(levelm, "col");
    e_fon_magic = part(levelm, "fon_magic");
    e_magic = part(levelm, "magic");
    e_magic_dno = part(levelm, "magic_dno");
    e_play = part(levelm, "play");
    e_exit = part(levelm, "exit");
    e_newgame = part(levelm, "newgame");
    e_users = part(levelm, "users");
    e_windowed = part(levelm, "windowed");
    e_fullscr = part(levelm, "fullscr");
    e_gfx = part(levelm, "gfx");
    for (int n = 1; n <= 6; n++) {
        e_user[n] = part(levelm, numbered("user", n, 0, ""));
        e_userball[n] = part(levelm, numbered("userball", n, 0, ""));
    }
    e_btn_remove = part(levelm, "btn_remove");
    e_btn_tomenu = part(levelm, "btn_tomenu");
    e_btn_help = part(levelm, "btn_help");
    e_restart = part(levelm, "restart");
    e_btn_undo = part(levelm, "btn_undo");
    e_btn_rotate = part(levelm, "btn_rotate");
    e_pause = part(levelm, "pause");
    e_comix = part(levelm, "comix");
    e_continue = part(levelm, "continue");
    e_help = part(levelm, "help");
    /* World backgrounds 1 to 4; gfxchange puts bgr_tex[gfx] on e_bgr. */
    for (int w = 1; w <= 4; w++) bgr_tex[w] = tex(numbered("content/gfx", w, 0, "/bgr.jpg"), 1);
    present();

    /* The ball: a glow riding on it and a half-transparent second ball. */
    ball = LoadMesh(S("content/ball.3ds"), 0);
    for (int n = 1; n <= 6; n++) balltex[n] = tex(numbered("content/ball", n, 0, ".png"), 3);
    tex_flare1 = tex("content/flare.jpg", 3);
    if (ball) {
        EntityOrder(ball, -3);
        PositionEntity(ball, 1.76f, 0.002f, -0.48f, 0);
        ballglow = CopyEntity(ball, ball);
        /* The copy keeps the ball's position as its own, now counted from
           the ball: it belongs on the ball. */
        PositionEntity(ballglow, 0, 0, 0, 0);
        settex(ballglow, tex_flare1);
        EntityBlend(ballglow, 3);
        EntityColor(ballglow, 255, 184, 149);
        ScaleEntity(ballglow, 3, 3, 3, 0);
        EntityOrder(ballglow, -2);
        /* A loose copy of the ball, half transparent and hidden. */
        ball2 = CopyEntity(ball, 0);
        EntityAlpha(ball2, 0.5f);
        HideEntity(ball2);
        /* The ball stays hidden until setuplevel shows it. */
        HideEntity(ball);
    }
    present();

    /* Weather over the map. */
    cloudm = LoadAnimMesh(S("content/cloud.3ds"), 0);
    if (cloudm) Animate(cloudm, 1, 0.3f, 0, 0);
    tex_flare2 = tex("content/flare.jpg", 3);
    tex_cloud = tex("content/cloud.png", 3);
    tex_lightnin = tex("content/lightnin.png", 3);
    for (int k = 1; k <= 4; k++) {
        e_cloud[k] = part(cloudm, numbered("cloud", k, 0, ""));
        e_lt[k] = part(cloudm, numbered("lt", k, 0, ""));
        e_sun[k] = part(cloudm, numbered("sun", k, 0, ""));
        settex(e_cloud[k], tex_cloud);
        settex(e_lt[k], tex_lightnin);
        settex(e_sun[k], tex_flare2);
    }
    present();

    /* The tile and its copies: cursor, selection marker, success picture,
       exit glow, remove and rotate markers, the map's position marker. */
    tile = LoadMesh(S("content/tile.3ds"), 0);
    tex_select = tex("content/select.png", 3);
    tex_cursor = tex("content/cursor.png", 3);
    tex_win = tex("content/win.png", 3);
    tex_corona = tex("content/corona.jpg", 3);
    if (tile) {
        HideEntity(tile);
        cursor = tilecopy(tex_cursor);
        EntityOrder(cursor, -100);
        selmarker = tilecopy(tex_select);
        winpic = tilecopy(tex_win);
        /* The success picture covers eight tiles each way. */
        ScaleEntity(winpic, 8, 1, 8, 0);
        EntityOrder(winpic, -50);
        exitglow = CopyEntity(tile, 0);
        /* The brush only paints the glow and is freed straight after. */
        int brush = CreateBrush(255, 255, 255);
        if (tex_corona) BrushTexture(brush, tex_corona, 0, 0);
        BrushBlend(brush, 3);
        BrushColor(brush, 255, 222, 108);
        BrushAlpha(brush, 0.5f);
        PaintEntity(exitglow, brush);
        FreeBrush(brush);
        ScaleEntity(exitglow, 2, 2, 2, 0);
        EntityOrder(exitglow, -1);
        /* Parked until needed; setuplevel sets its alpha for each level. */
        PositionEntity(exitglow, 10, 10, 10, 0);
    }
    present();

    /* The message box hangs in front of the camera. */
    msgm = LoadAnimMesh(S("content/message.3ds"), 0);
    e_message = part(msgm, "message");
    e_ok = part(msgm, "ok");
    e_cancel = part(msgm, "cancel");
    e_proceed = part(msgm, "proceed");
    if (msgm) EntityParent(msgm, camera, 0);
    hide(e_message);
    hide(e_ok);
    hide(e_cancel);
    hide(e_proceed);
    static const char* messages[MSG_COUNT] = {"content/pause.png", "content/gameover.png", "content/welldone.png",
                                              "content/newgame.png", "content/change_scr.png",
                                              "content/nextlevel.png"};
    /* Pictures are indexed by the MSG_ constants, so this table must follow the enum's order. */
    for (int i = 0; i < MSG_COUNT; i++) msgtex[i] = tex(messages[i], 3);
    tex_undo = tex("content/undo.png", 3);
    tex_rotate = tex("content/rotate.png", 3);
    tex_pointman = tex("content/pointman.png", 3);
    if (tile) {
        removemarker = tilecopy(tex_undo);
        rotatemarker = tilecopy(tex_rotate);
        pointman = tilecopy(tex_pointman);
        ShowEntity(pointman);
        EntityOrder(pointman, -4);
    }
    present();

    /* The map of levels. */
    pathm = LoadAnimMesh(S("content/path.3ds"), 0);
    tex_point = tex("content/point.png", 11);
    tex_path = tex("content/path.jpg", 3);
    e_path = part(pathm, "path");
    settex(e_path, tex_path);
    for (int i = 1; i <= 200; i++) {
        /* Numbers below 10 take a leading zero: i = 7 looks for "point07", i = 10 for "point10". */
        point[i] = part(pathm, i < 10 ? numbered("point0", i, 0, "") : numbered("point", i, 0, ""));
        settex(point[i], tex_point);
    }
    /* The magic bar. */
    tex_magic = tex("content/magic.png", 259);
    settex(e_fon_magic, tex_magic);
    settex(e_magic, tex_magic);
    settex(e_magic_dno, tex_magic);
    present();

    /* Effects: collect, teleport (and its copy), exit opening. */
    tex_get1 = tex("content/get.jpg", 3);
    tex_get2 = tex("content/get.jpg", 3);
    tex_flare3 = tex("content/flare.jpg", 3);
    getfx = LoadAnimMesh(S("content/get_anim.3ds"), 0);
    telefx = LoadAnimMesh(S("content/get_anim.3ds"), 0);
    exitfx = LoadAnimMesh(S("content/exit_anim.3ds"), 0);
    /* Pairs each glowing part with its picture by position: get with tex_get1, the teleport with
       tex_flare3, and the exit with tex_get2. */
    int glowing[3] = {part(getfx, "get"), part(telefx, "get"), part(exitfx, "exit")};
    int glowtex[3] = {tex_get1, tex_flare3, tex_get2};
    for (int i = 0; i < 3; i++) {
        if (!glowing[i]) continue;
        int brush = CreateBrush(255, 169, 64);
        if (glowtex[i]) BrushTexture(brush, glowtex[i], 0, 0);
        BrushBlend(brush, 3);
        PaintEntity(glowing[i], brush);
        FreeBrush(brush);
    }
    if (telefx) {
        EntityOrder(telefx, -5);
        /* The copy is made after painting, so it carries the same brush. */
        telefx2 = CopyEntity(telefx, 0);
        PositionEntity(telefx2, 10, 10, 10, 0);
        PositionEntity(telefx, 10, 10, 10, 0);
    }
    if (getfx) PositionEntity(getfx, 10, 10, 10, 0);
    hide(exitfx);
    present();
}

/* The fixed counts 8, 6 and 7 in the loops below match the lengths of their arrays. */
static void menuload(void) {
    tex_btns = tex("content/btns.png", 3);
    int btns[] = {e_btn_remove, e_btn_tomenu, e_btn_help, e_restart, e_btn_undo, e_btn_rotate, e_pause,
                  e_newgame};
    for (int i = 0; i < 8; i++) settex(btns[i], tex_btns);
    tex_fw = LoadAnimTexture(S("content/fireworks.jpg"), 3, 128, 128, 0, 8);
    settex(e_fw, tex_fw);
    if (e_fw) {
        EntityBlend(e_fw, 3);
        EntityOrder(e_fw, -10);
    }
    tex_heroes = tex("content/heroes.png", 3);
    tex_heroes2 = tex("content/heroes.png", 3);
    settex(e_hero, tex_heroes);
    int sliders[] = {e_music, e_sound, e_color, e_mvol, e_svol, e_col};
    for (int i = 0; i < 6; i++) settex(sliders[i], tex_heroes2);
    tex_btn_menu = tex("content/btn_menu.png", 3);
    int menubtns[] = {e_play, e_exit, e_users, e_continue, e_ok, e_cancel, e_proceed};
    for (int i = 0; i < 7; i++) settex(menubtns[i], tex_btn_menu);
    for (int n = 1; n <= 6; n++) {
        userhelp[n] = part(levelm, numbered("userhelp", n, 0, ""));
        settex(userhelp[n], tex_btn_menu);
        settex(e_user[n], tex_btn_menu);
        settex(e_userball[n], tex_btn_menu);
        order(userhelp[n], -7);
        hide(userhelp[n]);
    }
    present();
    /* Three-digit names: comix001.jpg up to comix200.jpg. */
    for (int n = 1; n <= 200; n++) comix[n] = tex(numbered("content/comix", n, 3, ".jpg"), 1);
    present();
    for (int n = 0; n <= 199; n++) help[n] = tex(numbered("content/help", n, 0, ".png"), 3);
    order(e_help, -6);
    hide(e_help);
    present();
}

/* A wait screen: a few presents, then nothing until a key or a button. */
static void waitscreen(int presents) {
    for (int i = 0; i < presents; i++) present();
    FlushKeys();
    FlushMouse();
#ifdef PLINKWOOD_TEST_HOOKS
    /* Test builds pass the wait screens by themselves when asked to. */
    if (_kzStrCompare(GetEnv(S("PLINKWOOD_NO_WAIT")), S("")) != 0) keypressed = 5;
    hookmark("wait");
#endif
    while (keypressed <= 0) getmykey();
    keypressed = 0;
}

/* loadscreen comes first so its picture shows during the rest; menuload follows loadscene because
   it textures parts of the level model. */
static void load(void) {
    loadscreen();
    loadsounds();
    loadscene();
    menuload();
    waitscreen(30);
    if (e_splash) ShowEntity(e_splash);
    waitscreen(20);
    /* The brush leveldraw uses to repaint empty cells. */
    whitebrush = CreateBrush(255, 255, 255);
    HidePointer();
    hide(e_loading);
    hide(e_sphere);
    hide(e_fon);
    hide(e_splash);
    int picked[] = {e_newgame, e_play, e_exit, e_bgr, e_menu_fon, e_btn_remove, e_btn_tomenu, e_btn_help,
                    e_restart, e_btn_undo, e_btn_rotate, e_pause, e_ok, e_cancel, e_proceed,
                    e_windowed, e_fullscr, e_comix, e_continue, e_sound, e_music, e_color};
    for (unsigned i = 0; i < sizeof picked / sizeof picked[0]; i++) pickable(picked[i]);
    for (int n = 1; n <= 6; n++) pickable(e_user[n]);
    /* After the save is read, the current profile's world, level and colour become the current
       ones. */
    readsave();
    gfx = usergfx[user];
    the_color = (float)usercolor[user];
    levelnum = userlevel[user];
    fromgame = 0;
    olduser = 0;
}

/* Each return from the menu recreates the display and reloads every asset from the start. */
void __MAIN(void) {
    savefolder();
    for (;;) {
        setgraphics();
        load();
        menu();
        /* The menu returns only to recreate the display in the other mode. */
    }
}
