// The pick commands through a module program: the result's first values, a
// cube picked under the screen centre by each command, a miss keeping the last
// hit's details, the line of sight, the messages of misused picks, and
// CameraPick against the picture of a real window.
#include <gtest/gtest.h>

#include "tests/output.h"
#include "tests/program.h"
#include "tests/xserver.h"

using namespace vantor::test;

namespace {

TEST(PickCommands, PickingACubeUnderTheScreenCentre) {
    ProcessResult r = runModule("cmd3d_picking");
    EXPECT_TRUE(hasLines(r.err, {"initial entity 0", "initial time 1000", "initial surface 0",
                                 "initial triangle 65535", "not pickable 0", "camera pick is the cube 1",
                                 "picked entity is the cube 1", "picked surface is the cube's 1",
                                 "triangle in range 1", "x 0", "y 0", "z 4000", "nx 0", "ny 0", "nz -1000",
                                 "time 4", "stat 0 12000", "miss 0", "miss entity 0", "miss time 1000",
                                 "triangle kept 1", "miss z kept 4000", "thick line pick is the cube 1",
                                 "thick time 300", "thick z 4000", "scaled polygon z 3000",
                                 "sphere pick is the cube 1", "sphere z 4000", "sphere surface 0",
                                 "visible past a wall 1", "visible past an obscurer 0",
                                 "visibility keeps the pick 1", "visible past a hidden obscurer 1",
                                 "hidden cube pick 0", "end"}))
        << r.err;
}

TEST(PickCommands, Misuse) {
    struct Case {
        const char* name;
        bool debug;
        const char* message;
    } cases[] = {
        {"line_pick_without_world", true, "3D Graphics mode not set"},
        {"camera_pick_of_a_cube", true, "Entity is not a camera"},
        {"camera_pick_of_a_cube", false, "Entity is not a camera"},
        {"pick_of_a_freed_entity", false, "Entity does not exist"},
        {"visible_to_a_freed_entity", true, "Entity does not exist"},
        {"pick_mode_of_a_freed_entity", false, "Entity does not exist"},
    };
    for (const Case& c : cases) {
        ProcessResult r = runModule("cmd3d_picking", {.debug = c.debug, .args = {c.name}});
        SCOPED_TRACE(std::string(c.name) + (c.debug ? " (debug)" : " (release)") + "\n" + r.err);
        EXPECT_TRUE(hasLine(r.err, c.message) || hasLine(r.err, std::string("Error!: ") + c.message));
        EXPECT_FALSE(hasLine(r.err, "end") || hasLine(r.err, "Error!: end"));
    }
    // Outside debug mode a pick with no world finds nothing and goes on.
    ProcessResult r = runModule("cmd3d_picking", {.debug = false, .args = {"line_pick_without_world"}});
    EXPECT_TRUE(hasLine(r.err, "Error!: end")) << r.err;
}

// A window on a private X server, drawn through GL: over a grid of the
// viewport's pixels CameraPick names the entity whose colour is drawn there
// (see modules/pick_window.c).
TEST(PickCommands, CameraPickNamesTheEntityDrawnUnderEachPixelOfAWindow) {
    XServer x;
    if (!x.ok) GTEST_SKIP() << "Xvfb could not be started";
    ProcessResult r = runModule("cmd3d_pick_window",
                                {.env = {"DISPLAY=" + x.display, "SDL_VIDEODRIVER=x11"}, .timeoutMs = 60000});
    EXPECT_TRUE(hasLines(r.err, {"most pixels checked 1", "unknown colours 0", "mismatches 0", "seen red 1",
                                 "seen green 1", "seen blue 1", "seen yellow 1", "seen magenta 1", "end"}))
        << r.err;
}

}  // namespace
