/* Probes of the call boundary between program code and commands: registers
   that must survive a call, the stack pointer, float results on the x87 stack,
   the x87 precision and rounding of a run, and the command line. */
#include "probe.h"

/* Probe commands registered by the test host. */
float TestTwice(float x) __asm__("_ftesttwice") __attribute__((stdcall));
int TestSum(int a, int b, int c) __asm__("_ftestsum") __attribute__((stdcall));
void TestNativeFault(int kind) __asm__("_ftestnativefault") __attribute__((stdcall));

static int fails = 0;
static void check(int ok, const char* what) {
    if (!ok) { fails++; logText(what); }
}

static int roundToInt(float f) {
    int i;
    __asm__ volatile("fistpl %0" : "=m"(i) : "t"(f) : "st");
    return i;
}

void __MAIN(void) {
    /* Callee-saved registers and the stack pointer across a command call. */
    unsigned int before[5], after[5];
    unsigned int* b = before;
    unsigned int* a = after;
    __asm__ volatile(
        "pushl %%ebp\n\t"
        "pushl %1\n\t"
        "movl $0x11111111, %%ebx\n\t"
        "movl $0x22222222, %%esi\n\t"
        "movl $0x33333333, %%edi\n\t"
        "movl $0x44444444, %%ebp\n\t"
        "movl %%ebx, 0(%0)\n\t"
        "movl %%esi, 4(%0)\n\t"
        "movl %%edi, 8(%0)\n\t"
        "movl %%ebp, 12(%0)\n\t"
        "movl %%esp, 16(%0)\n\t"
        "pushl $3\n\tpushl $2\n\tpushl $1\n\t"
        "call _ftestsum\n\t"
        "movl %%esp, %%ecx\n\t"
        "popl %%eax\n\t"
        "movl %%ebx, 0(%%eax)\n\t"
        "movl %%esi, 4(%%eax)\n\t"
        "movl %%edi, 8(%%eax)\n\t"
        "movl %%ebp, 12(%%eax)\n\t"
        "movl %%ecx, 16(%%eax)\n\t"
        "popl %%ebp\n\t"
        : "+c"(b), "+d"(a)
        :
        : "eax", "ebx", "esi", "edi", "memory");
    for (int i = 0; i < 5; i++) check(before[i] == after[i], "register changed across a call");

    check(TestSum(1, 2, 3) == 123, "int arguments in order");

    /* A float result comes back in ST0 and leaves nothing else on the x87 stack. */
    unsigned short before_sw, after_sw;
    float r, arg = 1.25f;
    __asm__ volatile(
        "fnstsw %0\n\t"
        "pushl %3\n\t"
        "call _ftesttwice\n\t"
        "fnstsw %1\n\t"
        "fstps %2\n\t"
        : "=m"(before_sw), "=m"(after_sw), "=m"(r)
        : "m"(arg)
        : "eax", "ecx", "edx", "memory");
    check(r == 2.5f, "float result");
    /* Exactly one value was pushed: the top moved down by one. */
    check(((((before_sw >> 11) & 7) - 1) & 7) == ((after_sw >> 11) & 7), "x87 stack after a float result");

    /* Float to integer rounds to nearest, halves to even. */
    check(roundToInt(2.6f) == 3, "2.6 -> 3");
    check(roundToInt(2.5f) == 2, "2.5 -> 2");
    check(roundToInt(3.5f) == 4, "3.5 -> 4");
    check(roundToInt(-2.6f) == -3, "-2.6 -> -3");
    logInt("round 2.6 ", roundToInt(2.6f));
    logInt("round 2.5 ", roundToInt(2.5f));
    logInt("round 3.5 ", roundToInt(3.5f));
    logInt("round -2.6 ", roundToInt(-2.6f));

    /* 24-bit precision: 1 + 2^-30 computed on the x87 stack rounds to 1. */
    volatile float one = 1.0f, tiny = 1.0f / 1073741824.0f;
    long double sum;
    __asm__ volatile("flds %1\n\tfadds %2" : "=t"(sum) : "m"(one), "m"(tiny));
    check(sum == 1.0L, "single precision on the x87 stack");

    /* The command line the program was started with. */
    DebugLog(CommandLine());

    _kzStrRelease(GetEnv(str("VANTOR_UNSET_VARIABLE")));
    SetEnv(str("VANTOR_PROBE"), str("set by module"));
    DebugLog(GetEnv(str("VANTOR_PROBE")));
    DebugLog(GetEnv(str("VANTOR_UNSET_VARIABLE")));
    /* The runtime may start itself again with glibc tunables of its own; the
       program sees the environment it was given. */
    DebugLog(_kzStrConcat(str("tunables "), GetEnv(str("GLIBC_TUNABLES"))));
    DebugLog(_kzStrConcat(str("given "), GetEnv(str("VANTOR_GIVEN_TUNABLES"))));
    /* ...and keeps the name of the file that was run. */
    int comm = ReadFile(str("/proc/self/comm"));
    DebugLog(_kzStrConcat(str("name "), ReadLine(comm)));
    CloseFile(comm);

    logInt("fails ", fails);
    RuntimeStats();
#ifdef NATIVE_FAULT
    TestNativeFault(NATIVE_FAULT);
    logText("survived");
#endif
}
