/* A user library with a string function: C strings in and out. */
#include "vantor.h"

void __MAIN(void) {}

static char buffer[64];

const char* VANTOR_STDCALL greet(const char* who) {
    const char* hello = "hello, ";
    int n = 0;
    while (*hello) buffer[n++] = *hello++;
    while (*who && n < 63) buffer[n++] = *who++;
    buffer[n] = 0;
    return buffer;
}
