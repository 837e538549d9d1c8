// The terrain commands through a module program (modules/terrain.c): a height
// map drawn, saved and loaded back, edits and queries of a blank terrain, a
// draw and a pick, and every message the terrain commands stop with, in the
// modes they stop in.
#include <gtest/gtest.h>

#include "tests/files.h"
#include "tests/output.h"
#include "tests/program.h"

using namespace vantor::test;

namespace {

TEST(TerrainCommands, HeightMapsEditsQueriesDrawsAndPicks) {
    TempDir dir("vantor-terrain");
    ProcessResult r = runModule("cmd3d_terrain", {.cwd = dir.path});
    EXPECT_TRUE(hasLines(r.err, {"loaded size 8", "heights wrong 0", "far row wraps 1", "class Terrain",
                                 "copy class Pivot", "size 128", "height at 3 4 127", "height at 0 0 51",
                                 "height at -1 0 0", "terrain y 3000", "terrain x 500", "terrain z 250",
                                 "drawn 1", "statistic 2 at least the drawn 1", "statistic 1 1", "picked 1",
                                 "picked y 980", "surface 0", "end"}))
        << r.err;
}

// The size and picture checks stop the program in every mode, and so do the
// kind and entity checks, which guard the terrain's own data.
TEST(TerrainCommands, Misuse) {
    struct Case {
        const char* name;
        const char* message;
    } cases[] = {
        {"size_100", "Illegal terrain size"},
        {"size_0", "Illegal terrain size"},
        {"size_too_large", "Out of memory"},
        {"not_square", "Terrain must be square"},
        {"picture_size", "Illegal terrain size"},
        {"missing_picture", "Unable to load heightmap image"},
        {"size_of_a_cube", "Entity is not a terrain"},
        {"height_of_a_pivot", "Entity is not a model"},
        {"freed_terrain", "Entity does not exist"},
        {"terrain_freed_twice", "Entity does not exist"},
        {"sprite_command_on_a_terrain", "Entity is not a sprite"},
    };
    TempDir dir("vantor-terrain");
    for (const Case& c : cases) {
        for (bool debug : {true, false}) {
            ProcessResult r = runModule("cmd3d_terrain", {.debug = debug, .args = {c.name}, .cwd = dir.path});
            SCOPED_TRACE(std::string(c.name) + (debug ? " (debug)" : " (release)") + "\n" + r.err);
            EXPECT_TRUE(hasLine(r.err, c.message) || hasLine(r.err, std::string("Error!: ") + c.message));
            EXPECT_FALSE(hasLine(r.err, "end") || hasLine(r.err, "Error!: end"));
        }
    }
}

}  // namespace
