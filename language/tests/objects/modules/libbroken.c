/* A user library that calls a command the runtime does not have: it cannot
   be linked, so it is never loaded. */
#include "vantor.h"

void NoSuchCommand(void) __asm__("_fnosuchcommand") __attribute__((stdcall));

void __MAIN(void) {}

void VANTOR_STDCALL broken(void) { NoSuchCommand(); }
