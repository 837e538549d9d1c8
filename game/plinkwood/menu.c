/* The menu: entry (fade-in or slide back from the board), the frame loop
   with its buttons, profiles, volume sliders and colour bar, the map of
   levels with its weather, and starting play. */
#include "globals.h"

#ifdef PLINKWOOD_TEST_HOOKS
/* Test builds only: the first menu frame is saved as a picture when
   PLINKWOOD_SHOT names a file and logged, so a harness knows the menu is up;
   PLINKWOOD_QUIT_ON_MENU then saves and ends as Escape does. */
static int firstframe = 1, autoplayed;

/* PLINKWOOD_AUTOPLAY=2: Play is pressed every time the menu comes back (a
   world ended, or the player left the board), and once the game is won the
   game saves and ends, so a run plays the whole game through.
   PLINKWOOD_AUTOPLAY=3: the same, but a won game starts over from the first
   level, as New game does, so a run goes on until it is closed. */
static void autoplayagain(void) {
    int mode = _kzStrToInt(GetEnv(S("PLINKWOOD_AUTOPLAY")));
    if (mode != 2 && mode != 3) return;
    if (gamewin && mode == 2) quitgame();
    if (gamewin) {
        olduser = 0;
        levelnum = 101;
        gfx = 1;
        userlevel[user] = levelnum;
        usergfx[user] = gfx;
    }
    autoplayed = 0;
}
static void testhook(void) {
    if (!firstframe) return;
    firstframe = 0;
    kzStr* shot = GetEnv(S("PLINKWOOD_SHOT"));
    if (_kzStrCompare(_kzStrLoad(&shot), S("")) != 0) SaveBuffer(BackBuffer(), _kzStrLoad(&shot));
    _kzStrRelease(shot);
    DebugLog(S("menu shown"));
    kzStr* quit = GetEnv(S("PLINKWOOD_QUIT_ON_MENU"));
    if (_kzStrCompare(quit, S("")) != 0) quitgame();
}
#endif

/* Each helper does nothing for entity handle 0, so the menu keeps running when any of its models
   is absent. */
static void show(int e, int on) {
    if (!e) return;
    if (on) ShowEntity(e);
    else HideEntity(e);
}

static void color(int e, float red, float green, float blue) {
    if (e) EntityColor(e, red, green, blue);
}

static void at(int e, float x, float y, float z) {
    if (e) PositionEntity(e, x, y, z, 0);
}

/* Moves an entity to the fixed point (10, 10, 10); heropicture uses it when no hero picture is
   wanted. */
static void park(int e) { at(e, 10, 10, 10); }

/* Reapplies snd_volume every frame to the six profile sounds and the three menu sounds, so a move
   of the sound slider is heard at once; zero handles are skipped. */
static void volumes(void) {
    for (int n = 1; n <= 6; n++)
        if (snd_user[n]) SoundVolume(snd_user[n], snd_volume);
    int s[3] = {snd_button, snd_scroll, snd_warning};
    for (int i = 0; i < 3; i++)
        if (s[i]) SoundVolume(s[i], snd_volume);
}

/* Maps the world and level number to the index used on the map: world 1 counts from 101, so level
   105 gives 5; another world adds its offset, so level 203 of world 2 gives gfxlevel[2] + 3. */
void curlevelcheck(void) {
    if (gfx == 1) curlevel = levelnum - 100;
    else curlevel = gfxlevel[gfx] + levelnum - 200;
}

/* The ball colour of a palette index: pixel (index, 0) of the palette,
   read back from the back buffer. Without the palette picture every ball
   is white. */
void lookupcolor(float index) {
    /* With no palette the result is still written to r, g and b, the globals every caller reads
       after this call. */
    if (!palette) {
        r = g = b = 255;
        return;
    }
    /* The palette is drawn first so that the pixel read back at (700 + index, 599) comes from it;
       index 0 reads the palette's first pixel. */
    DrawImage(palette, 700, 599, 0);
    GetColor(700 + vint(index), 599);
    r = ColorRed();
    g = ColorGreen();
    b = ColorBlue();
}

static void sliders(void) {
    /* Knob depth is 2 * volume + 0.6, so volume 0 sits at 0.6 and volume 1 at 2.6, the inverse of
       the drag formula in buttons; colour 0 sits at x 5.4 and 99 at about 7.38. */
    at(e_svol, 4.58f, 0.03f, 2 * snd_volume + 0.6f);
    at(e_mvol, 4.805f, 0.03f, 2 * mus_volume + 0.6f);
    at(e_col, the_color / 100 * 2 + 5.4f, 0.03f, 0.986f);
}

void mapweather(void) {
    curlevelcheck();
    /* Levels already reached (up to curlevel) get full size and a warm colour, later ones shrink
       to 0.6 and turn green; the passes below run after this one so they override it. */
    for (int i = 1; i <= wlevels && i <= 200; i++) {
        int p = point[i];
        if (!p) continue;
        ShowEntity(p);
        if (i <= curlevel) {
            ScaleEntity(p, 1, 1, 1, 0);
            EntityColor(p, 255, 204, 147);
            EntityAlpha(p, 1);
        } else {
            ScaleEntity(p, 0.6f, 0.6f, 0.6f, 0);
            EntityColor(p, 100, 200, 0);
        }
    }
    /* For worlds 2 to 4 the point at gfxlevel[w] - 99 is enlarged and turned red, as is the
       second-to-last point. */
    for (int w = 2; w <= 4; w++) {
        int i = gfxlevel[w] - 99;
        if (i >= 1 && i <= 200 && point[i]) {
            ScaleEntity(point[i], 1.3f, 1.3f, 1.3f, 0);
            EntityColor(point[i], 255, 0, 0);
        }
    }
    if (wlevels - 1 >= 1 && wlevels - 1 <= 200 && point[wlevels - 1]) {
        ScaleEntity(point[wlevels - 1], 1.3f, 1.3f, 1.3f, 0);
        EntityColor(point[wlevels - 1], 255, 0, 0);
    }
    /* The last point of the map is hidden. */
    if (wlevels >= 1 && wlevels <= 200) show(point[wlevels], 0);
    /* The current level is drawn last so its yellow, 1.5-sized point wins over every earlier pass,
       and pointman stands just beside it. */
    if (curlevel >= 1 && curlevel <= 200 && point[curlevel]) {
        int p = point[curlevel];
        ScaleEntity(p, 1.5f, 1.5f, 1.5f, 0);
        EntityColor(p, 255, 255, 0);
        at(pointman, EntityX(p, 1) - 0.1f, EntityY(p, 1), EntityZ(p, 1) + 0.17f);
    }
    /* World 4 past endbonus counts as stage 5, so all four suns show and no clouds; for world 2,
       sun 1 shows and clouds and lights 2 to 4 show. */
    int stage = (gfx == 4 && levelnum > endbonus) ? 5 : gfx;
    for (int k = 1; k <= 4; k++) {
        show(e_sun[k], k < stage);
        show(e_cloud[k], k >= stage);
        show(e_lt[k], k >= stage);
    }
}

static void heropicture(void) {
    /* The texture offset steps down 0.125 per row: row 0 gives 1.125, row 3 gives 0.75. */
    if (tex_heroes) PositionTexture(tex_heroes, 0, 1.125f - (float)herorow * 0.125f);
    /* herorow is reset to 0 each frame before buttons runs, so the hero is parked unless a hovered
       button set a row in this frame. */
    if (herorow != 0) at(e_hero, PickedX() - 1, 0.01f, PickedZ() - 0.7f);
    else park(e_hero);
}

/* Loads the current profile's colour, level and world into the globals the map and sliders read. */
void premenu(void) {
    park(e_fw);
    color(e_user[user], 255, 166, 0);
    the_color = (float)usercolor[user];
    levelnum = userlevel[user];
    gfx = usergfx[user];
    /* lookupcolor overwrites r, g and b, so each profile ball is coloured straight after its own
       lookup, and e_col after the lookup of the_color. */
    for (int n = 1; n <= 6; n++) {
        lookupcolor((float)usercolor[n]);
        color(e_userball[n], (float)r, (float)g, (float)b);
    }
    sliders();
    lookupcolor(the_color);
    color(e_col, (float)r, (float)g, (float)b);
    mapweather();
    color(e_color, 148, 148, 148);
}

static void startplay(void) {
    /* World 5 is folded back into world 4, at level gfxlevel[5] - gfxlevel[4] + 100. */
    if (gfx >= 5) {
        gfx = 4;
        levelnum = gfxlevel[5] - gfxlevel[4] + 100;
    }
    settex(e_bgr, bgr_tex[gfx]);
    FlushKeys();
    PlaySound(snd_scroll);
    slidecamera(0, -0.3f, 20);
    /* A new world or a just-won game starts a fresh level with resume cleared; the profile that
       was last in play resumes directly in game(); any other profile gets a new level. */
    if (newworld) {
        newworld = 0;
        resume = 0;
        newlevel();
    } else if (gamewin == 1) {
        gamewin = 0;
        resume = 0;
        newlevel();
    } else if (olduser == user) {
        resume = 1;
        game();
    } else {
        newlevel();
    }
}

static void entry(void) {
    if (cursor) {
        EntityAlpha(cursor, 1);
        ShowEntity(cursor);
    }
    show(ball, 0);
    show(e_windowed, window != 1);
    show(e_fullscr, window == 1);
    /* Coming back from the board, the board's cells are hidden and the camera slides back; on the
       first entry the menu is set up and the ambient light rises from 0 to 248 in steps of 8,
       which takes 32 frames. */
    if (fromgame) {
        for (int i = 2; i <= 24; i++)
            for (int j = 2; j <= 17; j++) show(cent[i][j], 0);
        PlaySound(snd_scroll);
        slidecamera(0, 0.3f, 20);
    } else {
        premenu();
        PositionEntity(camera, 4, 6.928f, 3, 0);
        for (int v = 0; v <= 248; v += 8) {
            AmbientLight((float)v, (float)v, (float)v);
            present();
        }
    }
    /* Set here so every later entry takes the slide path. */
    fromgame = 1;
    savegame();
    show(removemarker, 0);
    StopChannel(chn_world);
    /* Menu music is played at mus_volume - musicfade, so it starts silent and rises by 0.001 per
       frame; at volume 0.5 that takes 500 frames. */
    musicfade = mus_volume;
    if (gamewin == 1) {
        for (int i = 2; i <= 24; i++)
            for (int j = 2; j <= 17; j++) show(cent[i][j], 0);
        show(selmarker, 0);
    }
}

/* The screen-mode buttons: on OK the display is recreated (returns 1). */
static int switchmode(int towindowed) {
    PlaySound(snd_button);
    stopgame(MSG_CHANGESCR);
    /* result 0 (a Cancel in stopgame's message) leaves the screen mode unchanged. */
    if (!result) return 0;
    window = towindowed;
    savegame();
    ShowPointer();
    StopChannel(chn_world);
    EndGraphics();
    gfxrestart = 1;
    DebugLog(S("GFX end :("));
    return 1;
}

enum { GO_ON, GO_PLAY, GO_RESTART };

/* The buttons of one frame, in their order; a Cancel skips the rest. */
static int buttons(int picked, int* slidermoved) {
    int hover;

    hover = picked && picked == e_play;
    color(e_play, hover ? 255 : 256, hover ? 234 : 256, hover ? 147 : 256);
#ifdef PLINKWOOD_TEST_HOOKS
    /* Test builds: PLINKWOOD_AUTOPLAY presses Play on the first menu frame. */
    if (!autoplayed && _kzStrCompare(GetEnv(S("PLINKWOOD_AUTOPLAY")), S("")) != 0) {
        autoplayed = 1;
        StopChannel(chn_menu);
        return GO_PLAY;
    }
#endif
    /* Play and New game act while the button is held (MouseDown); Exit, the profiles and the
       screen modes act on a click (MouseHit). */
    if (hover && MouseDown(1)) {
        StopChannel(chn_menu);
        return GO_PLAY;
    }

    hover = picked && picked == e_newgame;
    color(e_newgame, hover ? 255 : 256, hover ? 234 : 256, hover ? 147 : 256);
    if (hover) {
        herorow = 2;
        if (MouseDown(1)) {
            PlaySound(snd_button);
            stopgame(MSG_NEWGAME);
            /* A Cancel returns GO_ON at once, so the buttons after New game are not handled in
               this frame. */
            if (!result) return GO_ON;
            StopChannel(chn_menu);
            olduser = 0;
            levelnum = 101;
            gfx = 1;
            userlevel[user] = levelnum;
            usergfx[user] = gfx;
            return GO_PLAY;
        }
    }

    hover = picked && picked == e_exit;
    color(e_exit, hover ? 255 : 256, hover ? 234 : 256, hover ? 147 : 256);
    if (hover && MouseHit(1)) quitgame();

    for (int n = 1; n <= 6; n++) {
        hover = picked && picked == e_user[n];
        color(e_user[n], hover ? 255 : 256, hover ? 223 : 256, hover ? 185 : 256);
        if (!hover) continue;
        herorow = 1;
        /* Choosing a profile only sets user and the_color here; the frame loop then reloads that
           profile's level and world. */
        if (MouseHit(1)) {
            PlaySound(snd_user[n]);
            user = n;
            the_color = (float)usercolor[n];
        }
    }

    int modes[2] = {e_windowed, e_fullscr};
    for (int i = 0; i < 2; i++) {
        hover = picked && picked == modes[i];
        color(modes[i], hover ? 255 : 256, hover ? 223 : 256, hover ? 185 : 256);
        if (hover && MouseHit(1)) {
            /* GO_RESTART only when the switch was confirmed; a Cancel still returns, skipping the
               rest of this frame's buttons. */
            if (switchmode(i == 0)) return GO_RESTART;
            return GO_ON;
        }
    }

    hover = picked && picked == e_sound;
    color(e_sound, hover ? 255 : 256, hover ? 223 : 256, hover ? 185 : 256);
    if (hover && MouseDown(1)) {
        /* The inverse of the knob position in sliders: PickedZ 1.6 gives volume 0.5. The mouse is
           pinned to the track's column while dragging. */
        snd_volume = (PickedZ() - 0.6f) / 2;
        MoveMouse(457, MouseY());
        FlushMouse();
        *slidermoved = 1;
    } else if (*slidermoved && !MouseDown(1)) {
        *slidermoved = 0;
        PlaySound(snd_user[user]);
    }

    hover = picked && picked == e_music;
    color(e_music, hover ? 255 : 256, hover ? 223 : 256, hover ? 185 : 256);
    if (hover && MouseDown(1)) {
        mus_volume = (PickedZ() - 0.6f) / 2;
        MoveMouse(480, MouseY());
        FlushMouse();
    }

    hover = picked && picked == e_color;
    color(e_color, hover ? 256 : 148, hover ? 256 : 148, hover ? 256 : 148);
    if (hover) {
        herorow = 3;
        if (MouseDown(1)) {
            /* PickedX 6.4 gives (6.4 - 5.4) / 2 * 100 = 50. */
            the_color = (float)vint((PickedX() - 5.4f) / 2 * 100);
            MoveMouse(MouseX(), 500);
            FlushMouse();
        }
    }

    /* Clamped after every button, since a pick beyond a track's end gives an out-of-range value:
       PickedZ 2.8 gives 1.1, which is cut to 1. */
    if (snd_volume < 0) snd_volume = 0;
    if (snd_volume > 1) snd_volume = 1;
    if (mus_volume < 0) mus_volume = 0;
    if (mus_volume > 1) mus_volume = 1;
    if (the_color < 0) the_color = 0;
    if (the_color > 99) the_color = 99;
    return GO_ON;
}

int menu(void) {
    /* One pass per menu visit: startplay returns when play goes back to the menu, and the loop
       enters the menu again; it returns only when the display must be recreated. */
    for (;;) {
        entry();
#ifdef PLINKWOOD_TEST_HOOKS
        hookmark("menu");
        autoplayagain();
#endif
        int slidermoved = 0;
        int go = GO_ON;
        while (go == GO_ON) {
            volumes();
            if (altf4() || KeyDown(1)) quitgame();
            if (musicfade > 0) musicfade -= 0.001f;
            else musicfade = 0;
            ChannelVolume(chn_menu, mus_volume - musicfade);
            herorow = 0;
            if (e_sun[1]) TurnEntity(e_sun[1], 0, 1, 0, 0);
            sliders();
            cursorshow();
            go = buttons(PickedEntity(), &slidermoved);
            if (go != GO_ON) break;
            /* falseresult */
            if (e_menu_fon && PickedEntity() == e_menu_fon) FlushMouse();
            /* Each frame, the chosen colour is stored back into the profile so savegame keeps it,
               and level and world are reread so a profile change shows on the map at once. */
            lookupcolor(the_color);
            color(e_col, (float)r, (float)g, (float)b);
            color(e_user[user], 255, 166, 0);
            levelnum = userlevel[user];
            gfx = usergfx[user];
            usercolor[user] = vint(the_color);
            color(e_userball[user], (float)r, (float)g, (float)b);
            mapweather();
            heropicture();
            if (shownextworld) {
                /* The next-world message is shown once, then the flag is cleared. */
                stopgame(MSG_NEXTLEVEL);
                shownextworld = 0;
            }
            RenderWorld(1);
            UpdateWorld(1);
#ifdef PLINKWOOD_TEST_HOOKS
            testhook();
#endif
            Flip(1);
            hookshot();
            /* The menu music is started again whenever it has ended. */
            if (!ChannelPlaying(chn_menu)) chn_menu = PlaySound(snd_music_menu);
        }
        if (go == GO_RESTART) return 1;
        startplay();
    }
}
