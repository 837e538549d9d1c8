// The image commands through module programs: transforms and handles, drawing
// and tiling, overlap and collision, frames cut from a strip, and misuse.
#include <gtest/gtest.h>

#include "tests/output.h"
#include "tests/program.h"

using namespace vantor::test;

namespace {

// Programs run in the test temporary folder, so the files they save, such as the strip behind
// img_anim's "saved 1", stay out of the source tree.
ProcessResult run(const std::string& mod) { return vantor::test::runModule(mod, {.cwd = ::testing::TempDir()}); }

// One program checks rotation and scaling with their handles, drawing, tiling, and the overlap and
// collision tests, in a single run.
TEST(ImageCommands, TransformsDrawingTilingAndCollisions) {
    ProcessResult r = run("img_draw");
    EXPECT_TRUE(hasLines(r.err, {"rotated width 10", "rotated height 20", "rotated handle x 5", "rotated handle y 10",
                                 "scaled width 4", "scaled handle 2", "duplicated FFFFFFFF", "beside FF000000",
                                 "blended 008F8F8F", "handle corner FFFF0000", "before corner FF000000",
                                 "tile at 5,5 FF0000FF", "tile at 37,37 FF0000FF", "tile partial FFFF0000",
                                 "tile far corner FFFF0000", "rects touching 0", "images touching 0",
                                 "images overlapping 1", "collide touching 0", "rect collide 1", "end"}));
}

TEST(ImageCommands, FramesCutFromAStripInRowOrder) {
    ProcessResult r = run("img_anim");
    // Cells (32, 0), (48, 0), (0, 16), (16, 16).
    EXPECT_TRUE(hasLines(r.err, {"saved 1", "frame FF5A0A00", "frame FF820A00", "frame FF0A6E00", "frame FF326E00",
                                 "no frames 1", "Image frame out of range"}));
    // The program stops at the out-of-range frame, so reaching "end" would mean the bad frame was
    // accepted.
    EXPECT_FALSE(hasLine(r.err, "end"));
}

TEST(ImageCommands, Misuse) {
    const std::pair<const char*, const char*> cases[] = {
        {"img_badcount", "Illegal frame count"},    {"img_badfirst", "Illegal first frame"},
        {"img_toofew", "Not enough frames in bitmap"}, {"img_dead", "Image does not exist"},
        {"img_badframe", "Image frame out of range"},
    };
    // Each misuse runs as a separate program, since the first error ends it.
    for (auto [mod, message] : cases) {
        EXPECT_TRUE(stoppedWith(run(mod).err, message)) << mod;
    }
}

// Images and fonts freed twice, used after freeing, or given where the other
// kind belongs end the program in every mode: the handle guards memory.
TEST(ImageCommands, FreedAndMistakenHandlesInEveryMode) {
    // Each case runs in both debug and normal mode, because these handle checks guard memory and
    // must hold in both.
    const std::pair<const char*, const char*> cases[] = {
        {"img_freedtwice", "Image does not exist"}, {"img_fontasimage", "Image does not exist"},
        {"font_freedtwice", "Font does not exist"}, {"font_imageasfont", "Font does not exist"},
        {"font_freed", "Font does not exist"},
    };
    for (auto [mod, message] : cases) {
        for (bool debug : {true, false}) {
            SCOPED_TRACE(std::string(mod) + (debug ? " debug" : " normal"));
            // endedByMisuse is given the mode, so the expected way of ending can differ between
            // debug and normal runs.
            EXPECT_TRUE(endedByMisuse(runModule(mod, {.debug = debug, .cwd = ::testing::TempDir()}), debug, message));
        }
    }
}

}  // namespace
