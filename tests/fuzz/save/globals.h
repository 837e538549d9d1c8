/* Stands in for game/plinkwood/globals.h when the game's save.c is built
   natively for fuzz_save: the settings it reads and writes, and the few
   commands it calls, served by fuzz_save.cpp over the runtime's stream
   reading (ReadFloat and ReadInt read as the runtime's commands do). */
#ifndef PLINKWOOD_GLOBALS_H
#define PLINKWOOD_GLOBALS_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct kzStr kzStr;

extern char dir[512];
extern int window;
extern int user;
extern int userlevel[7], usergfx[7];
extern int usercolor[7];
extern float snd_volume, mus_volume;
extern int gfx, levelnum;

kzStr* S(const char* text);
kzStr* _kzStrConcat(kzStr* a, kzStr* b);
int FileType(kzStr* file);
int ReadFile(kzStr* file);
int WriteFile(kzStr* file);
void CloseFile(int stream);
float ReadFloat(int stream);
int ReadInt(int stream);
void WriteFloat(int stream, float value);
void WriteInt(int stream, int value);
int vint(float f);

void setdefaults(void);
void writesettings(void);
void savegame(void);
void clampsettings(void);
void readwindow(void);
void readsave(void);

#ifdef __cplusplus
}
#endif
#endif
