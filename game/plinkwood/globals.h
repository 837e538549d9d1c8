/* Plinkwood: the game's state and the routines every part of the game calls.
   The game is one module; main.c starts it, save.c keeps the save file,
   menu.c runs the menu, screens.c the message box, pages and fades. */
#ifndef PLINKWOOD_GLOBALS_H
#define PLINKWOOD_GLOBALS_H
#include "vantor.h"

/* ---- settings and profiles (the save file) ---- */
extern char dir[512];                 /* save folder, ends with a separator */
extern int window;                    /* 1 windowed, 0 full-screen */
extern int user;                      /* current profile 1..6 */
extern int userlevel[7], usergfx[7];  /* per profile (index 1..6): level number and world */
extern int usercolor[7];              /* per profile: ball colour index 0..99 */
extern float snd_volume, mus_volume;
extern float the_color;               /* colour index being edited in the menu */
extern int r, g, b;                   /* colour looked up for the_color */

/* ---- progress and level counting ---- */
extern int gfx, levelnum;
extern int wlevels, gfxlevel[6], endbonus, curlevel;

/* ---- input and flow ---- */
extern int keypressed, result;
extern int in, out;
extern float musicfade;
extern int olduser, gamewin;
extern int fromgame;    /* the menu was entered from a running level: slide, not fade */
extern int newworld;    /* a world was finished: the next Play starts the new world */
extern int shownextworld;
extern int gfxrestart;  /* set before the graphics mode is recreated */
extern int resume;      /* Play returns to the level still set up */
extern int place;       /* placing mode on the board */
extern int suddenclick; /* a help page was closed with the left button at (suddenx, suddenz) */
extern float suddenx, suddenz;
extern int herorow;

/* ---- board arrays (filled by the board) ---- */
extern int celltype[26][19];
extern int cent[26][19];

/* ---- scene ---- */
extern int camera, font;
extern int loadingm, e_loading, e_sphere, e_fon, e_splash, e_dwo;
extern int palette;
extern int levelm;
extern int e_bgr, e_menu_fon, e_fw, e_hero, e_music, e_sound, e_color, e_mvol, e_svol, e_col;
extern int e_fon_magic, e_magic, e_magic_dno, e_play, e_exit, e_newgame, e_users;
extern int e_windowed, e_fullscr, e_gfx;
extern int e_user[7], e_userball[7], userhelp[7];
extern int e_btn_remove, e_btn_tomenu, e_btn_help, e_restart, e_btn_undo, e_btn_rotate, e_pause;
extern int e_comix, e_continue, e_help;
extern int ball, ballglow, ball2, balltex[7];
extern int cloudm, e_cloud[5], e_lt[5], e_sun[5];
extern int tile, cursor, selmarker, winpic, exitglow, removemarker, rotatemarker;
extern int msgm, e_message, e_ok, e_cancel, e_proceed;
extern int pathm, e_path, point[201], pointman;
extern int getfx, telefx, telefx2, exitfx;
extern int whitebrush;

/* ---- pictures ---- */
extern int tex_loading, tex_btns, tex_fw, tex_heroes, tex_heroes2, tex_btn_menu, tex_magic;
extern int tex_flare1, tex_flare2, tex_flare3, tex_cloud, tex_lightnin;
extern int tex_select, tex_cursor, tex_win, tex_corona, tex_undo, tex_rotate, tex_pointman;
extern int tex_point, tex_path, tex_get1, tex_get2;
extern int bgr_tex[5], comix[201], help[203];

/* Message kinds of stopgame; each shows its own picture. */
enum { MSG_PAUSE, MSG_GAMEOVER, MSG_WELLDONE, MSG_NEWGAME, MSG_CHANGESCR, MSG_NEXTLEVEL, MSG_COUNT };
extern int msgtex[MSG_COUNT];

/* ---- sounds ---- */
extern int snd_music_menu, muso[5], snd_user[7];
extern int snd_button, snd_scroll, snd_warning, snd_gameover;
extern int chn_menu, chn_world;

/* ---- helpers (main.c) ---- */
kzStr* S(const char* text);
/* text + number (+ tail), into a static buffer that the next call reuses. */
const char* numbered(const char* head, int n, int digits, const char* tail);
int vint(float f);                   /* nearest integer, halves to even */
void present(void);                  /* UpdateWorld, RenderWorld, Flip */
void logNumber(const char* label, int n);
int altf4(void);                     /* Alt held with F4 held */
void quitgame(void);                 /* savegame and End */
void settex(int entity, int texture);
#ifdef PLINKWOOD_TEST_HOOKS
void hookshot(void);
int autoclose(int* frames, int helppage);
void hookmark(const char* where);
#else
static inline void hookshot(void) {}
#endif

/* ---- save file (save.c) ---- */
void setdefaults(void);
void writesettings(void);
void savegame(void);
void readwindow(void);
void readsave(void);
void clampsettings(void);

/* ---- screens (screens.c) ---- */
void stopgame(int message);
void showhelp(int page);
void drawcomix(int n);
void fade(int direction);
void getmykey(void);
void cursorshow(void);
void slidecamera(float dx, float dy, int frames);

/* ---- menu (menu.c) ---- */
int menu(void);  /* returns when the display mode is to be recreated */
void premenu(void);
void mapweather(void);
void curlevelcheck(void);
void lookupcolor(float index);

/* ---- the board (level.c, play.c) ---- */
void newlevel(void);
void game(void);
void flyobject(void);
void openhole(void);

#endif
