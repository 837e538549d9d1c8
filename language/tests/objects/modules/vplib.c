/* A user library that tests install only under "vantorpath"/userlibs/. */
#include "vantor.h"

void __MAIN(void) {}

int VANTOR_STDCALL answer(void) { return 42; }
