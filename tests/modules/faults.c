/* Ways a program ends: selected by SCENARIO at build time. Each logs "before"
   first, so a test can tell the program ran up to the fault. */
#include "probe.h"

volatile int zero = 0;

#if SCENARIO == 5
static int recurse(int n) {
    volatile char pad[64];
    pad[0] = (char)n;
    return recurse(n + 1) + pad[0];
}
#endif

void __MAIN(void) {
    logText("before");
#if SCENARIO == 1          /* integer division by zero */
    logInt("result ", 10 / zero);
#elif SCENARIO == 2        /* read through a null pointer */
    logInt("result ", *(volatile int*)zero);
#elif SCENARIO == 3        /* an invalid opcode */
    __asm__ volatile("ud2");
#elif SCENARIO == 4        /* End: a quiet end */
    End();
#elif SCENARIO == 5        /* runaway recursion */
    logInt("result ", recurse(0));
#elif SCENARIO == 6        /* RuntimeError with a message of 300 characters */
    static char text[301];
    for (int i = 0; i < 300; i++) text[i] = (char)('a' + i % 26);
    RuntimeError(str(text));
#elif SCENARIO == 7        /* RuntimeError with an empty message */
    RuntimeError(str(""));
#elif SCENARIO == 8        /* WaitTimer of a handle that is not a timer */
    int t = CreateTimer(60);
    FreeTimer(t);
    FreeTimer(t);          /* freeing a dead timer does nothing */
    FreeTimer(12345);
    logText("freed");
    WaitTimer(t);
#elif SCENARIO == 9        /* a real CPUID in program code is not a command call */
    unsigned int a = 0, b, c, d;
    __asm__ volatile("cpuid" : "+a"(a), "=b"(b), "=c"(c), "=d"(d));
    logText("cpuid ran");
#elif SCENARIO == 11       /* a handle of another kind given to the timer commands */
    int bank = CreateBank(4);
    FreeTimer(bank);       /* not a timer: nothing to free */
    logInt("bank kept ", BankSize(bank));
    WaitTimer(bank);
#elif SCENARIO == 10       /* Stop: paused until the host ends the program */
    Stop();
    logText("resumed");
#endif
    logText("after");
}
