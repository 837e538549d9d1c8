// The graphics commands through module programs: the start window, drawing on
// the current buffer with origin and viewport, colours as the buffer holds
// them, full-screen flips, and the commands' messages.
#include <gtest/gtest.h>

#include "tests/output.h"
#include "tests/program.h"

using namespace vantor::test;

namespace {

// One program walks the start window, a display of its own and EndGraphics. Each expected line
// pairs a label with the value the program read back, so a missing line points at the step that
// failed.
TEST(GraphicsCommands, DrawingOnTheStartWindowAndADisplayOfItsOwn) {
    ProcessResult r = runModule("gfx_draw");
    EXPECT_TRUE(hasLines(r.err, {"start width 400", "start height 300", "front is current 1", "width 320",
                                 "depth in a window 32", "front after Graphics 1", "inside rect FFFF0000",
                                 "outside rect FF000040", "line end FF00FF00", "past line end FF000040", "red 256 0",
                                 "plot with origin FF0000FF", "outside viewport FF000000", "oval clipped FF000040",
                                 "oval inside 00FFFFFF", "written FF123456", "written fast FFABCDEF",
                                 "copied FFFF0000", "got red 255", "modes 1", "a 640x480x32 mode 1", "drivers 1",
                                 "after EndGraphics 400", "end", "Program has ended"}));
}

// At 16 bits, red reads back 248 and green 252, multiples of 8 and 4, as 5-bit and 6-bit channels
// hold them. The flipped front pixel FFF8FCF8 carries the same values.
TEST(GraphicsCommands, FullScreenSixteenBitsFlipsTheBackBuffer) {
    ProcessResult r = runModule("gfx_fullscreen");
    EXPECT_TRUE(hasLines(r.err, {"depth 16", "red 248", "green 252", "front after flip FFF8FCF8", "gamma 77 77", "end"}));
}

TEST(GraphicsCommands, SaveBufferAndLoadBufferRoundTrip) {
    ProcessResult r = runModule("gfx_files");
    EXPECT_TRUE(hasLines(r.err, {"saved 1", "loaded 1", "top left FFC86432", "bottom right FF0A141E", "missing 0", "end"}));
}

TEST(GraphicsCommands, ConsoleScrollsAndFontsLoad) {
    ProcessResult r = runModule("gfx_console");
    EXPECT_TRUE(hasLines(r.err, {"moved line FFFF0000", "revealed row FF0000FF", "font height 12", "empty width 0",
                                 "substituted 1", "height 13 13", "back to default 12", "end"}));
}

// Each case runs as its own process, because the program stops at its first error and later cases
// would never run.
TEST(GraphicsCommands, Misuse) {
    const std::pair<const char*, const char*> cases[] = {
        {"gfx_badmode", "Illegal Graphics mode"},
        {"gfx_badmodeindex", "Illegal graphics mode index"},
        {"gfx_badbuffer", "Buffer does not exist"},
        {"gfx_badsize", "Unable to set graphics mode"},
        {"gfx_badfont", "Font does not exist"},
    };
    // Each case must end the program with the paired message.
    for (auto [mod, message] : cases) {
        EXPECT_TRUE(stoppedWith(runModule(mod).err, message)) << mod;
    }
}

}  // namespace
