/* A program for the test harness; SCENARIO picks what it does.
   1: the clock, a timer and delays logged as numbers, then 41 frames that
      draw the frame number as a moving bar, log what the keys and the mouse
      show in each frame and play "beep.wav" (made by the test in the working
      folder) at frames 2 and 6.
   2: the same frames, 150 of them at the display's pace, in a window named
      "harness probe" for a test that moves the X server's pointer over it.
   Either ends early when the window is closed. */
#include "probe.h"

#if SCENARIO == 1
#define FRAMES 40
#else
#define FRAMES 150
#endif

static void logFrame(int frame, const char* what, int value) {
    char label[64];
    const char* head = "frame ";
    int n = 0;
    while (*head) label[n++] = *head++;
    if (frame >= 100) label[n++] = (char)('0' + frame / 100);
    if (frame >= 10) label[n++] = (char)('0' + frame / 10 % 10);
    label[n++] = (char)('0' + frame % 10);
    label[n++] = ' ';
    while (*what) label[n++] = *what++;
    label[n] = 0;
    logInt(label, value);
}

void __MAIN(void) {
    /* a scaled window: the display is 320x240 in the start window's 400x300 */
    Graphics(320, 240, 0, 3);
    AppTitle(str("harness probe"), str(""));
    SetBuffer(BackBuffer());
    int beep = 0;
#if SCENARIO == 1
    int a = MilliSecs();
    int b = MilliSecs();
    logInt("call step ", b - a);
    Delay(100);
    logInt("delay step ", MilliSecs() - b);
    int t = CreateTimer(50);
    int c = MilliSecs();
    logInt("first wait ticks ", WaitTimer(t));
    logInt("first wait step ", MilliSecs() - c);
    Delay(70);
    logInt("wait after delay ticks ", WaitTimer(t));
    FreeTimer(t);
    SeedRnd(MilliSecs());
    logInt("rnd ", Rand(1, 1000000));
    beep = LoadSound(str("beep.wav"));
    logInt("sound loaded ", beep != 0);
#endif
    int lastX = -1, lastY = -1;
    for (int frame = 0; frame <= FRAMES; frame++) {
        if (KeyHit(57)) logFrame(frame, "space hits ", 1);
        if (KeyDown(30)) logFrame(frame, "a down ", 1);
        int k = GetKey();
        if (k) logFrame(frame, "get key ", k);
        if (MouseHit(1)) logFrame(frame, "left hits ", 1);
        if (MouseDown(2)) logFrame(frame, "right down ", 1);
        if (MouseX() != lastX || MouseY() != lastY) {
            lastX = MouseX();
            lastY = MouseY();
            logFrame(frame, "mouse x ", lastX);
            logFrame(frame, "mouse y ", lastY);
        }
        if (frame == 2) PlaySound(beep);
        if (frame == 6) {
            SoundVolume(beep, 0.5f);
            SoundPitch(beep, 22050);
            PlaySound(beep);
        }
        Cls();
        Color(255, 255, 0);
        Rect(frame * 5, 100, 5, 40, 1);
        int before = MilliSecs();
        Flip(1);
        if (frame == 0) logInt("flip step ", MilliSecs() - before);
    }
    logText("end");
}
