/* A small program that shows the core commands at work: it names its window,
   reports where it runs, ticks a 60 Hz timer for a few seconds and ends. */
#include "vantor.h"

static kzStr* s(const char* text) { return _kzStrConst(text); }

static void say(const char* text) { DebugLog(s(text)); }

void __MAIN(void) {
    AppTitle(s("Vantor demo"), s(""));
    say("Vantor demo: the core commands");
    DebugLog(SystemProperty(s("os")));
    DebugLog(SystemProperty(s("appdir")));
    DebugLog(CommandLine());
    SetEnv(s("VANTOR_DEMO"), s("hello from the program"));
    DebugLog(GetEnv(s("VANTOR_DEMO")));

    int timer = CreateTimer(60);
    int start = MilliSecs();
    int frames = 0;
    while (MilliSecs() - start < 2000) {
        frames += WaitTimer(timer);
    }
    FreeTimer(timer);
    if (frames < 100) say("the timer ran slow");
    else say("two seconds of 60 Hz ticks");
    RuntimeStats();
}
