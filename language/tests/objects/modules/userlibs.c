/* Calls into user libraries through the slots of the import list; names are
   relative to the working folder, "vplib.mod" only under "vantorpath"/userlibs/.
   SCENARIO calls: 1 vplib, 2 a missing function, 3 a missing or 4 broken library. */
#include "probe.h"

int (VANTOR_STDCALL *add3)(int, int, int);
float (VANTOR_STDCALL *half)(float);
int (VANTOR_STDCALL *count)(void);
void (VANTOR_STDCALL *libLog)(void);
int (VANTOR_STDCALL *missing)(void);
const char* (VANTOR_STDCALL *greet)(const char*);
int (VANTOR_STDCALL *answer)(void);
void (VANTOR_STDCALL *ghost)(void);
void (VANTOR_STDCALL *broken)(void);

__asm__(
    ".section .data\n"
    ".globl __LIBS\n"
    "__LIBS:\n"
    ".asciz \"LibMath.MOD\"\n"
    ".asciz \"add3\"\n .long add3\n"
    ".asciz \"half\"\n .long half\n"
    ".asciz \"count\"\n .long count\n"
    ".asciz \"libLog\"\n .long libLog\n"
    ".asciz \"missing\"\n .long missing\n"
    ".byte 0\n"
    ".asciz \"libtext.mod\"\n"
    ".asciz \"greet\"\n .long greet\n"
    ".byte 0\n"
    ".asciz \"vplib.mod\"\n"
    ".asciz \"answer\"\n .long answer\n"
    ".byte 0\n"
    ".asciz \"nosuchlib.mod\"\n"
    ".asciz \"ghost\"\n .long ghost\n"
    ".byte 0\n"
    ".asciz \"libbroken.mod\"\n"
    ".asciz \"broken\"\n .long broken\n"
    ".byte 0\n"
    ".byte 0\n"
    ".text\n");
extern const unsigned char __LIBS[];

void __MAIN(void) {
    _kzLoadLibs(__LIBS);
    logText("loaded");
    logInt("add3 ", add3(1, 2, 3));
    logInt("half x100 ", (int)(half(5.0f) * 100.0f));
    count();
    logInt("count ", count());
    libLog();
    DebugLog(_kzCStrToStr(greet(_kzStrToCStr(str("world")))));
    logText("before");
#if SCENARIO == 1
    logInt("answer ", answer());
#elif SCENARIO == 2
    missing();
#elif SCENARIO == 3
    ghost();
#elif SCENARIO == 4
    broken();
#endif
    logText("after");
}
