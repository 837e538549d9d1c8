/* A program whose import list is the empty one the toolchain supplies. */
#include "probe.h"

extern const unsigned char __LIBS[];

void __MAIN(void) {
    logInt("list starts with ", __LIBS[0]);
    _kzLoadLibs(__LIBS);
    logText("loaded nothing");
}
