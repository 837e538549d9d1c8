/* The save file "game.prn" in the save folder: 88 bytes, 22 fields of four
   bytes (window and user travel as floats, the volumes are floats, the rest
   ints). Read once for the display mode before the display opens, and whole
   once the assets are loaded; written whole by savegame. */
#include "globals.h"

static const int defaultcolor[7] = {0, 10, 53, 31, 15, 99, 83};

static kzStr* savefile(void) {
    kzStr* s = S(dir);
    return _kzStrConcat(s, S("game.prn"));
}

void setdefaults(void) {
    window = 0;
    user = 1;
    for (int n = 1; n <= 6; n++) {
        userlevel[n] = 101;
        usergfx[n] = 1;
        usercolor[n] = defaultcolor[n];
    }
    snd_volume = 0.5f;
    mus_volume = 0.5f;
}

/* Every field in the file's order; when the file cannot be created the
   settings simply stay in memory. */
void writesettings(void) {
    int f = WriteFile(savefile());
    if (!f) return;
    WriteFloat(f, (float)window);
    WriteFloat(f, (float)user);
    for (int n = 1; n <= 6; n++) {
        WriteInt(f, userlevel[n]);
        WriteInt(f, usergfx[n]);
    }
    WriteFloat(f, snd_volume);
    WriteFloat(f, mus_volume);
    for (int n = 1; n <= 6; n++) WriteInt(f, usercolor[n]);
    CloseFile(f);
}

void savegame(void) {
    userlevel[user] = levelnum;
    usergfx[user] = gfx;
    writesettings();
}

static int inrange(float v) { return v >= 0.0f && v <= 1.0f; }

/* A short file reads 0 past its end and a damaged one may hold anything, so
   every value read is brought back into its range before the game uses it:
   a value outside its range takes its default (user 1..6, world 1..4, level
   101..200, colour 0..99, volumes 0..1, window 0 or 1). A value inside its
   range is kept, so the zeros a short file gives for volumes and colours
   stay as read. Out-of-range numbers would otherwise index past the
   profile tables and the map. */
void clampsettings(void) {
    if (window != 0 && window != 1) window = 0;
    if (user < 1 || user > 6) user = 1;
    for (int n = 1; n <= 6; n++) {
        if (userlevel[n] < 101 || userlevel[n] > 200) userlevel[n] = 101;
        if (usergfx[n] < 1 || usergfx[n] > 4) usergfx[n] = 1;
        if (usercolor[n] < 0 || usercolor[n] > 99) usercolor[n] = defaultcolor[n];
    }
    if (!inrange(snd_volume)) snd_volume = 0.5f;
    if (!inrange(mus_volume)) mus_volume = 0.5f;
}

/* Before the display opens: only the display mode from an existing file;
   without one every setting takes its default and a new file is written. */
void readwindow(void) {
    if (FileType(savefile()) == 1) {
        int f = ReadFile(savefile());
        if (f) {
            window = vint(ReadFloat(f));
            CloseFile(f);
        }
        if (window != 0 && window != 1) window = 0;
        return;
    }
    setdefaults();
    writesettings();
}

void readsave(void) {
    int f = ReadFile(savefile());
    if (f) {
        window = vint(ReadFloat(f));
        user = vint(ReadFloat(f));
        for (int n = 1; n <= 6; n++) {
            userlevel[n] = ReadInt(f);
            usergfx[n] = ReadInt(f);
        }
        snd_volume = ReadFloat(f);
        mus_volume = ReadFloat(f);
        for (int n = 1; n <= 6; n++) usercolor[n] = ReadInt(f);
        CloseFile(f);
    }
    clampsettings();
}
