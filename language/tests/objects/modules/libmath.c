/* A user library: integer and float functions with the program's calling
   convention, static data of its own, and a call back into the runtime. */
#include "vantor.h"

/* Every module has an entry; loading a library never calls it. */
void __MAIN(void) {}

static int calls;

int VANTOR_STDCALL add3(int a, int b, int c) { return a * 100 + b * 10 + c; }
float VANTOR_STDCALL half(float x) { return x * 0.5f; }
int VANTOR_STDCALL count(void) { return ++calls; }
void VANTOR_STDCALL libLog(void) { DebugLog(_kzStrConst("logged by the library")); }
