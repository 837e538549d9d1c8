/* The input commands from the program's side; SCENARIO picks a program:
   1 without anyone at the keyboard, 2 driven by a real X server's events. */
#include "probe.h"

void __MAIN(void) {
#if SCENARIO == 1 /* nothing pressed, no joystick */
    logInt("get key ", GetKey());
    /* The sum is 0 only if every one of the four out-of-range codes answers 0; joystick values are
       scaled by 1000 below so that small fractions still show after the int cast. */
    logInt("key hit out of range ", KeyHit(1000) + KeyHit(-1) + KeyDown(256) + KeyDown(-5));
    logInt("mouse hit out of range ", MouseHit(0) + MouseHit(4) + MouseDown(-1) + MouseDown(99));
    logInt("get mouse ", GetMouse());
    logInt("joy type ", JoyType(0));
    logInt("joy x of port 5 ", (int)(JoyX(5) * 1000));
    logInt("joy pitch of port -1 ", (int)(JoyPitch(-1) * 1000));
    logInt("joy hat ", JoyHat(0));
    logInt("joy down ", JoyDown(1, 0) + JoyHit(1, 3) + GetJoy(0) + JoyXDir(0));
    logInt("wait joy ", WaitJoy(0));
    logInt("joy wait ", JoyWait(7));
    FlushJoy();
    FlushKeys();
    FlushMouse();
    Graphics(320, 240, 0, 2);
    /* The speed is read after each MoveMouse and again later, showing whether a move made by the
       program counts as motion. */
    MoveMouse(10, 10);
    logInt("speed after move ", MouseXSpeed());
    MoveMouse(100, 100);
    logInt("speed after second move ", MouseXSpeed());
    logInt("mouse x ", MouseX());
    logInt("mouse y ", MouseY());
    logInt("speed again ", MouseXSpeed());
    logInt("y speed ", MouseYSpeed());
    logInt("z ", MouseZ());
    logInt("z speed ", MouseZSpeed());
    logInt("direct input ", DirectInputEnabled());
    EnableDirectInput(1);
    logInt("direct input after enable ", DirectInputEnabled());
    logText("end");
#elif SCENARIO == 2 /* keys, the console line and the mouse under an X server */
    Graphics(320, 240, 0, 2);
    AppTitle(str("input probe"), str(""));
    /* Three waits, one for each of the driver's a, shifted a and Up; KeyHit(30) is read
       afterwards, so it counts presses made during those waits. */
    logInt("wait key ", WaitKey());
    logInt("wait key ", WaitKey());
    logInt("wait key ", WaitKey());
    logInt("a hits ", KeyHit(30));
    kzStr* line = Input(str("name? "));
    DebugLog(line);
    DebugLog(Input(str("")));
    /* Four or more characters come only if the held key gave repeats besides its first press. */
    logInt("held key repeats ", Len(Input(str(""))) >= 4);
    logInt("wait mouse ", WaitMouse());
    logInt("mouse x ", MouseX());
    logInt("mouse y ", MouseY());
    int t = 0;
    /* Up to 300 polls of 10 ms, about 3 seconds, for the two wheel clicks the driver sends. */
    while (MouseZ() < 2 && t < 300) {
        Delay(10);
        t++;
    }
    logInt("mouse z ", MouseZ());
    logInt("mouse z speed ", MouseZSpeed());
    logText("end");
#endif
}
