/* The screens over the scene: the modal message box, help pages (with the
   fireworks of the final page), comic pages, the fades, the input latch and
   the game's own mouse cursor. */
#include "globals.h"

/* Picks at the mouse position and puts the cursor entity on the picked point, shifted 0.16 right
   and back and 0.001 above the floor. */
void cursorshow(void) {
    CameraPick(camera, (float)MouseX(), (float)MouseY());
    if (cursor) PositionEntity(cursor, PickedX() + 0.16f, 0.001f, PickedZ() - 0.16f, 0);
}

/* Only ever sets keypressed, never clears it: any key gives 5, and the mouse buttons are checked
   after the keys, so a click in the same frame wins with 1, 2 or 3. */
void getmykey(void) {
    for (int k = 1; k <= 237; k++)
        if (KeyHit(k)) keypressed = 5;
    for (int m = 1; m <= 3; m++)
        if (MouseHit(m)) keypressed = m;
}

/* One shown frame; every modal loop in this file ends each pass with it, so the test hook sees
   each of them. */
static void frame(void) {
    RenderWorld(1);
    Flip(1);
    hookshot();
}

/* `in` dims the ambient light from 255 down to 135 in 16 frames; `out` raises it from 128 to 248,
   also in 16 frames. */
void fade(int direction) {
    if (direction == in) {
        for (int v = 255; v >= 128; v -= 8) {
            AmbientLight((float)v, (float)v, (float)v);
            cursorshow();
            frame();
        }
    } else {
        for (int v = 128; v <= 255; v += 8) {
            AmbientLight((float)v, (float)v, (float)v);
            cursorshow();
            frame();
        }
    }
}

/* Moves the camera the same amount each frame, e.g. 20 frames of -0.4 is 8 units. */
void slidecamera(float dx, float dy, int frames) {
    for (int i = 0; i < frames; i++) {
        MoveEntity(camera, dx, dy, 0);
        cursorshow();
        present();
    }
}

/* A zero entity is skipped, so these helpers work when an asset is absent. */
static void show(int e, int on) {
    if (!e) return;
    if (on) ShowEntity(e);
    else HideEntity(e);
}

static void color(int e, float red, float green, float blue) {
    if (e) EntityColor(e, red, green, blue);
}

static void pickmode(int e, int mode) {
    if (e) EntityPickMode(e, mode, 1);
}

/* Also spins the success picture 2 degrees per call. */
static void winalpha(float a) {
    if (!winpic) return;
    EntityAlpha(winpic, a);
    TurnEntity(winpic, 0, 2, 0, 0);
}

/* Turns sound and music picking off before the dialog, so only the dialog's buttons can be picked;
   it turns them back on after. */
void stopgame(int message) {
    color(e_pause, 256, 256, 256);
    if (cursor) EntityAlpha(cursor, 1);
    show(ball, 0);
    show(ballglow, 0);
    pickmode(e_sound, 0);
    pickmode(e_music, 0);
    fade(in);
    show(removemarker, 0);
    show(rotatemarker, 0);
    show(e_message, 1);
    settex(e_message, msgtex[message]);

    /* The new game and change screen messages ask a question (OK/Cancel); every other message has
       only Proceed. */
    int twobuttons = message == MSG_NEWGAME || message == MSG_CHANGESCR;
    show(e_ok, twobuttons);
    show(e_cancel, twobuttons);
    show(e_proceed, !twobuttons);
    if (message == MSG_GAMEOVER) PlaySound(snd_gameover);
    else if (message != MSG_WELLDONE) PlaySound(snd_warning);
    /* The success picture shows in front of the camera, wherever it is. */
    if (winpic) {
        PositionEntity(winpic, EntityX(camera, 1), 3, EntityZ(camera, 1) + 0.6f, 0);
        show(winpic, message == MSG_WELLDONE);
    }

    /* Brings the success picture in over about 20 frames. */
    for (float a = 0; a <= 1; a += 0.05f) {
        winalpha(a);
        cursorshow();
        frame();
    }

    int buttons[3] = {e_ok, e_cancel, e_proceed};
#ifdef PLINKWOOD_TEST_HOOKS
    hookmark("message");
    int hookframes = 0;
#endif
    /* OK sets result to 1 and Cancel sets it to 0; Proceed leaves result as it was. */
    for (int done = 0; !done;) {
        if (altf4()) quitgame();
#ifdef PLINKWOOD_TEST_HOOKS
        if (autoclose(&hookframes, 0)) break;
#endif
        if (winpic) TurnEntity(winpic, 0, 2, 0, 0);
        cursorshow();
        int picked = PickedEntity();
        int over = 0;
        for (int i = 0; i < 3 && !done; i++) {
            if (!buttons[i] || picked != buttons[i]) continue;
            over = 1;
            EntityColor(buttons[i], 255, 223, 185);
            if (MouseHit(1)) {
                PlaySound(snd_button);
                if (i == 0) result = 1;
                if (i == 1) result = 0;
                done = 1;
            }
        }
        /* Nothing is hovered, so every button gets back its plain colour. */
        if (!over)
            for (int i = 0; i < 3; i++) color(buttons[i], 256, 256, 256);
        /* Flushed every frame so that input given during the dialog does not reach the game
           afterwards. */
        FlushKeys();
        FlushMouse();
        frame();
    }

    show(e_message, 0);
    show(e_ok, 0);
    show(e_cancel, 0);
    show(e_proceed, 0);
    /* Undoes the opening in reverse order: picture out, light back up, picking and ball back. */
    for (float a = 1; a >= 0; a -= 0.05f) {
        winalpha(a);
        cursorshow();
        frame();
    }
    show(winpic, 0);
    fade(out);
    pickmode(e_sound, 2);
    pickmode(e_music, 2);
    show(ball, 1);
    show(ballglow, 1);
    FlushKeys();
}

/* Fireworks colours of the final page, by the choice 1..6. */
static const float fwcolors[7][3] = {{0, 0, 0},      {255, 60, 60},  {255, 255, 60}, {60, 255, 60},
                                     {60, 255, 255}, {60, 60, 255}, {255, 60, 255}};

void showhelp(int page) {
    FlushKeys();
    show(removemarker, 0);
    show(rotatemarker, 0);
    show(cursor, 1);
    if (cursor) EntityAlpha(cursor, 1);
    show(e_loading, 0);
    show(ball, 0);
    if (exitglow) PositionEntity(exitglow, 10, 10, 10, 0);
    show(e_help, 1);
    /* The page texture is set only for pages 0..202; outside that range the last texture stays. */
    if (page >= 0 && page <= 202) settex(e_help, help[page]);
    int pic = (user >= 1 && user <= 6) ? userhelp[user] : 0;
    /* Page 149 is the fireworks page, and the user's picture stays hidden on it. */
    show(pic, page != 149);
    color(pic, (float)r, (float)g, (float)b);
    FlushMouse();

#ifdef PLINKWOOD_TEST_HOOKS
    int hookframes = 0;
    hookmark("page");
#endif
    int counter = 0, choice = 0;
    float x = 0, z = 0;
    for (;;) {
        if (altf4()) quitgame();
        /* Every 16 frames a new colour row 1..6 and a new spot are drawn; the texture frame is
           counter / 2, so 0..8. Until the first draw, row 0 gives black. */
        if (page == 149 && e_fw) {
            counter++;
            if (counter > 15) {
                counter = 0;
                choice = vint(Rnd(1, 6));
                x = Rnd(0, 3);
                z = Rnd(-6, 0);
            }
            if (tex_fw) EntityTexture(e_fw, tex_fw, counter / 2, 0);
            PositionEntity(e_fw, x, 0.01f, z, 0);
            EntityColor(e_fw, fwcolors[choice][0], fwcolors[choice][1], fwcolors[choice][2]);
        }
        cursorshow();
        getmykey();
#ifdef PLINKWOOD_TEST_HOOKS
        if (autoclose(&hookframes, 1)) break;
#endif
        /* A left click closes the page and saves the picked point so the caller can use the click
           as a click on the board. */
        if (keypressed == 1) {
            suddenclick = 1;
            suddenx = PickedX();
            suddenz = PickedZ();
            break;
        }
        /* A right click closes the page and sets place to 3; a key press does not close it. */
        if (keypressed == 2) {
            place = 3;
            break;
        }
        frame();
    }
    show(ball, 1);
    show(e_help, 0);
    FlushKeys();
    show(pic, 0);
}

void drawcomix(int n) {
    if (cursor) EntityAlpha(cursor, 1);
    if (n >= 1 && n <= 200) settex(e_comix, comix[n]);
    PlaySound(snd_scroll);
    /* Slides to the comic and back, 8 units each way; it leaves on key code 1 or while the left
       button is down over Continue. */
    slidecamera(-0.4f, 0, 20);
    FlushKeys();
#ifdef PLINKWOOD_TEST_HOOKS
    int hookframes = 0;
    hookmark("comic");
#endif
    while (!KeyHit(1)) {
        if (altf4()) quitgame();
#ifdef PLINKWOOD_TEST_HOOKS
        if (autoclose(&hookframes, 0)) break;
#endif
        cursorshow();
        if (e_continue && PickedEntity() == e_continue) {
            EntityColor(e_continue, 255, 223, 185);
            if (MouseDown(1)) {
                PlaySound(snd_button);
                break;
            }
        } else {
            color(e_continue, 256, 256, 256);
        }
        frame();
    }
    PlaySound(snd_scroll);
    slidecamera(0.4f, 0, 20);
    FlushKeys();
}
