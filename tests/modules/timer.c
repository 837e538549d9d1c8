/* A 60 Hz timer: waits, then waits again after about 100 ms of other work. */
#include "probe.h"

void __MAIN(void) {
    int t = CreateTimer(60);
    WaitTimer(t);
    int start = MilliSecs();
    Delay(100);
    int ticks = WaitTimer(t);
    logInt("ticks ", ticks);
    logInt("elapsed ", MilliSecs() - start);
    int n = 0;
    start = MilliSecs();
    while (n < 30) n++, WaitTimer(t);
    logInt("thirty waits ", MilliSecs() - start);
    FreeTimer(t);
}
