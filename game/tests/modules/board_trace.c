/* The board's event trace from inside a module: the rules unit built with the
   module toolchain (x87 at the runtime's 24-bit precision) plays the embedded
   boards and logs every trace line through DebugLog. */
#include "probe.h"

#include "game/board.c"
#include "game/playback.c"
#include "game/tests/trace.c"
#include "trace_boards.h"

static void sink(void* ctx, const char* line) {
    (void)ctx;
    logText(line);
}

void __MAIN(void) {
    int k;
    for (k = 0; k < trace_count; k++) trace_run(&trace_boards[k], sink, 0);
}
