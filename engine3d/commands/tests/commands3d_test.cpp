// The 3D commands through module programs run by the runtime: each program
// logs what the commands answered, and each misuse scenario must end with its
// one message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "tests/files.h"
#include "tests/output.h"
#include "tests/program.h"

using namespace vantor::test;

namespace {

// A lit, textured, blended scene with a second fogged viewport and text over
// it, saved by the program and compared with the stored picture.
TEST(Commands3D, SceneMatchesTheStoredPicture) {
    namespace fs = std::filesystem;
    // The folder carries the process id, so two test processes running at the same time save their
    // pictures to different places.
    fs::path dir = fs::temp_directory_path() / ("vantor-scene3d-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The program runs inside that folder, so the scene3d.bmp it saves lands where the comparison
    // below reads it.
    ProcessResult r = runModule("cmd3d_scene_golden", {.cwd = dir.string()});
    // ASSERT ends the test here when the program did not report its save, so no comparison is made
    // against a picture that was never written.
    ASSERT_TRUE(hasLine(r.err, "saved 1")) << r.err;
    // The result is kept rather than checked inline because it decides both the expectation and
    // whether the folder is cleaned up.
    auto result = matchesStoredPicture(dir / "scene3d.bmp", fs::path(VANTOR_GOLDEN_DIR) / "scene3d.bmp");
    EXPECT_TRUE(result);
    // The folder is removed only after a match; on a mismatch the saved picture stays behind so
    // the difference can be looked at.
    if (result) fs::remove_all(dir);
}

TEST(Commands3D, RenderingACubeThroughTheCommands) {
    // The test passes only if the program's error output holds each listed line; "end" is among
    // them, which shows the program reached its last statement instead of stopping on an error.
    EXPECT_TRUE(hasLines(runModule("cmd3d_render").err, {"back buffer current 1", "tris 12", "centre red 255",
                                                         "centre green 0", "centre blue 0", "corner FF0000FF",
                                                         "projected x 32000", "projected y 32000", "behind x 0",
                                                         "cube in view 1", "cube behind in view 0",
                                                         "tris without projection 0", "tris hidden 0",
                                                         "centre hidden FF0000FF", "tris alpha 0 0", "lit green 1",
                                                         "lit red 0", "units 1", "caps 110", "stat 0 0",
                                                         "tweened cube at 36 FFFFFFFF", "x after tween 2000",
                                                         "untweened cube at 36 FF0000FF", "tris after Graphics 0",
                                                         "end"}));
}

TEST(Commands3D, SceneTree) {
    // Like the other programs that only report answers, this one is started without options; only
    // the misuse tables pick a mode per run.
    EXPECT_TRUE(hasLines(runModule("cmd3d_entities").err,
                         {"children 2", "first child 1", "second child 1", "child 0 0", "child 3 0", "parent 1",
                          "root parent 0", "name Wheel", "found 1", "case differs 0", "found itself 1",
                          "child global x 10000", "child local z 1000", "turned child global x 9000",
                          "turned child global z 0", "root yaw 90000", "global set local x 0", "moved forward x 9000",
                          "translated y 2000", "pitch 30000", "yaw 40000", "roll 50000", "scaled i.x 2000",
                          "row 3 x 9000", "tformed point x 9000", "tformed point z 2000", "tformed vector z 2000",
                          "tformed normal z 1000", "back to local z 500", "vector yaw -90000", "vector pitch -90000",
                          "distance 5000", "delta yaw 90000", "pointed yaw 90000", "aligned yaw 0",
                          "kept global x 5000", "unparented 0", "class Pivot", "class Mesh", "class Camera",
                          "class Light", "copied camera class Pivot", "copy children 2", "copy child name Wheel",
                          "copy child z 10000", "copy child 2 class Mesh",
                          "original children after freeing the copy 2", "end"}));
}

TEST(Commands3D, MeshesSurfacesAndBrushes) {
    // Each expected line pairs a query the program made with the answer it logged, so any changed
    // answer, including how out-of-range colour components come back, fails the test.
    EXPECT_TRUE(hasLines(runModule("cmd3d_meshes").err,
                         {"cube surfaces 1", "cube vertices 24", "cube triangles 12", "cube width 2000",
                          "vertex 0 x -1000", "vertex 0 nz -1000", "vertex 2 u 1000", "vertex 2 v 1000",
                          "vertex w 1000", "triangle 1 corner 2 3", "sphere 2 surfaces 1", "sphere 8 vertices 151",
                          "solid cylinder surfaces 2", "open cone surfaces 1", "first vertex 0", "second vertex 1",
                          "first triangle 0", "red 300 255000", "green 20000", "blue -5 0", "alpha 0.5 498",
                          "moved y 5000", "normal z -1000", "set 1 u 250", "set 0 u kept 1000", "flipped corner 0 2",
                          "flipped back 0", "triangles cleared 0", "vertices kept 3", "scaled width 4000",
                          "moved vertex x -1000", "rotated depth 4000", "fitted width 2000", "fitted height 2000",
                          "found first 1", "copy merges equal brushes 1", "copy vertices 2", "added surfaces 2",
                          "not found 0", "found painted 1", "painted mesh 1", "surface unchanged 1", "brush texture 1",
                          "brush layer 0 0", "layer cleared 0", "missing brush 0",
                          "shared surface after freeing the original 24", "edit seen by the copy 5000", "end"}));
}

TEST(Commands3D, TexturesAndWhatTheWorldFrees) {
    // The closing lines expect the image list to be empty after ClearWorld and again after
    // Graphics3D, with drawing back on the back buffer.
    EXPECT_TRUE(hasLines(runModule("cmd3d_textures").err,
                         {"width 32", "height 8", "created image 1", "missing frame buffer 0",
                          "drawn on the texture FFFF0000", "saved 1", "loaded 1", "two handles 1",
                          "images after two loads 2", "loaded width 32", "missing file 0", "strip of 4 1",
                          "strip of 5 0", "loaded brush 1", "brush texture has no handle 1", "textured tris 12",
                          "red texel FFFF0000", "blue texel FF0000FF", "images after freeing both 3", "entity kept 0",
                          "texture kept 32", "images after ClearWorld 0", "drawing moved to the back buffer 1",
                          "images after Graphics3D 0", "back buffer after Graphics3D 1", "end"}));
}

// The programs report their end as a runtime error, the one thing that shows
// outside debug mode too.
bool reachedEnd(const ProcessResult& r) { return hasLine(r.err, "end") || hasLine(r.err, "Error!: end"); }
// Counts each "Error!: " in the output wherever it sits on a line; an empty output gives 0.
int countErrors(const ProcessResult& r) {
    int n = 0;
    // The next search starts one past the last match, so each occurrence is counted once and the
    // loop cannot find the same match again.
    for (size_t at = 0; (at = r.err.find("Error!: ", at)) != std::string::npos; ++at) ++n;
    return n;
}

// A misuse case of modules/misuse.c, by the name it is picked with, run in one
// mode; a case runs in each mode it has a row for.
struct Misuse {
    // The argument the program is started with; one name may have a row for debug and another for
    // release.
    const char* name;
    bool debug;
    const char* message;  // null: the program must reach its end
};

// Debug is the default, which the one-argument calls in ChecksPassBeforeTheFailingCall rely on.
ProcessResult runMisuse(const char* name, bool debug = true) {
    return runModule("cmd3d_misuse", {.debug = debug, .args = {name}});
}

// A misuse stops the run with its message; a case without one reaches the end.
void expectOutcome(const Misuse& c, const ProcessResult& r) {
    // Name, mode and the whole error output go with each failed expectation, since all cases share
    // one loop and would otherwise be told apart only by their message.
    std::string where = std::string(c.name) + (c.debug ? " (debug)" : " (release)") + "\n" + r.err;
    if (c.message) {
        // The debugger prints the message alone; the release build's box
        // prints it after its caption.
        EXPECT_TRUE(hasLine(r.err, c.message) || hasLine(r.err, std::string("Error!: ") + c.message)) << where;
        // Reaching the end would mean the command carried on past the misuse instead of stopping.
        EXPECT_FALSE(reachedEnd(r)) << where;
    } else {
        EXPECT_TRUE(reachedEnd(r)) << where;
        // Every row without a message runs in release, where the end itself comes as "Error!:
        // end"; exactly one error therefore means nothing else failed before it.
        EXPECT_EQ(1, countErrors(r)) << where;
    }
}

// Every message a 3D command can stop with, each from the smallest program
// that provokes it; the checks that guard memory also outside debug mode.
TEST(Commands3D, Misuse) {
    // Named flags let each row read as its mode instead of a bare true or false.
    const bool debug = true, release = false;
    // Where a name has a message under debug and none under release, as with no_world or
    // emit_after_freeing_the_listener, the check is made only under the debugger; a row with a
    // message under release marks a check that stops every run.
    const Misuse cases[] = {
        {"no_world", debug, "3D Graphics mode not set"},
        {"no_world", release, nullptr},
        {"no_world_render", release, "3D Graphics mode not set"},
        {"freed_entity", debug, "Entity does not exist"},
        {"freed_entity", release, "Entity does not exist"},
        {"child_freed_with_parent", debug, "Entity does not exist"},
        {"entity_of_previous_world", debug, "Entity does not exist"},
        {"cleared_entity", release, "Entity does not exist"},
        {"missing_parent", debug, "Parent entity does not exist"},
        {"freed_texture", debug, "Texture does not exist"},
        {"freed_texture", release, "Texture does not exist"},
        {"cleared_brush", debug, "Brush does not exist"},
        {"colour_of_a_pivot", debug, "Entity is not a model"},
        {"colour_of_a_pivot", release, "Entity is not a model"},
        {"surfaces_of_a_pivot", debug, "Entity is not a mesh"},
        {"zoom_of_a_cube", debug, "Entity is not a camera"},
        {"colour_of_a_camera_as_light", debug, "Entity is not a light"},
        {"vertex_past_the_end", debug, "Vertex index out of range"},
        {"negative_vertex", release, "Vertex index out of range"},
        {"texture_coordinate_set", debug, "Texture coordinate set out of range"},
        {"sphere_segments", debug, "Illegal number of segments"},
        {"cylinder_segments", release, "Illegal number of segments"},
        {"texture_frames", debug, "Illegal number of texture frames"},
        {"surface_index_zero", debug, "Surface Index out of range"},
        {"surface_index_zero", release, "Surface Index out of range"},
        {"mesh_added_to_itself", debug, "A mesh cannot be added to itself"},
        {"parented_to_its_child", debug, "Entity cannot be parented to itself!"},
        {"order_of_a_pivot", debug, "Entity is not a model or camera"},
        {"world_mode", debug, "Illegal Graphics3D mode"},
        {"surface_of_a_freed_mesh", debug, "Surface does not exist"},
        {"surface_of_a_freed_mesh", release, "Surface does not exist"},
        {"triangle_past_the_end", release, "Triangle index out of range"},
        {"made_up_surface", release, "Surface does not exist"},
        {"brush_zero", debug, "Brush does not exist"},
        {"entity_as_texture", debug, "Texture does not exist"},
        {"entity_after_endgraphics", debug, "Entity does not exist"},
        {"sprite_command_on_a_cube", debug, "Entity is not a sprite"},
        {"sprite_command_on_a_cube", release, "Entity is not a sprite"},
        {"sprite_command_on_a_pivot", release, "Entity is not a model"},
        {"plane_segments", debug, "Illegal number of segments"},
        {"second_listener", debug, "Listener already created"},
        {"emit_without_listener", debug, "No Listener created"},
        {"emit_at_a_freed_entity", release, "Entity does not exist"},
        {"freed_sprite", debug, "Entity does not exist"},
        {"freed_sprite", release, "Entity does not exist"},
        {"sprite_freed_twice", debug, "Entity does not exist"},
        {"sprite_freed_twice", release, "Entity does not exist"},
        {"sprite_command_on_a_plane", debug, "Entity is not a sprite"},
        {"sprite_command_on_a_plane", release, "Entity is not a sprite"},
        {"plane_freed_twice", debug, "Entity does not exist"},
        {"plane_freed_twice", release, "Entity does not exist"},
        {"freed_mirror", debug, "Entity does not exist"},
        {"freed_mirror", release, "Entity does not exist"},
        {"mirror_freed_twice", debug, "Entity does not exist"},
        {"mirror_freed_twice", release, "Entity does not exist"},
        {"sprite_command_on_a_mirror", debug, "Entity is not a model"},
        {"sprite_command_on_a_mirror", release, "Entity is not a model"},
        {"listener_freed_twice", debug, "Entity does not exist"},
        {"listener_freed_twice", release, "Entity does not exist"},
        {"emit_after_freeing_the_listener", debug, "No Listener created"},
        {"emit_after_freeing_the_listener", release, nullptr},
        {"listener_as_a_camera", debug, "Entity is not a camera"},
        {"listener_as_a_camera", release, "Entity is not a camera"},
        {"release_skips_debug_checks", release, nullptr},
    };
    // Each case starts its own run of the program, so a case that stops early cannot affect the
    // next one.
    for (const Misuse& c : cases) expectOutcome(c, runMisuse(c.name, c.debug));
}

TEST(Commands3D, ChecksPassBeforeTheFailingCall) {
    // The program logs a sphere of 2 segments before the call that stops it, so the segment check
    // lets a valid count through.
    EXPECT_TRUE(hasLines(runMisuse("sphere_segments").err, {"sphere of 2"}));
    // "entity kept 0" is logged before "Brush does not exist" stops the run, so the calls ahead of
    // the failing one completed.
    EXPECT_TRUE(hasLines(runMisuse("cleared_brush").err, {"entity kept 0"}));
}

TEST(Commands3D, CollisionsDuringUpdateWorld) {
    // Without an argument the program plays the whole collision scene; the misuse test below
    // starts the same program with a case name instead.
    EXPECT_TRUE(hasLines(runModule("cmd3d_collisions").err,
                         {"type 1", "stopped x 3999", "count 1", "contact x 5000", "contact y 0", "contact z 0",
                          "normal x -1000", "normal y 0", "normal z 0", "time 400", "other is the wall 1",
                          "surface of the wall 1", "triangle on the -x face 1", "collided with type 2 1",
                          "collided with type 7 0", "wall count 1", "wall's other is the mover 1",
                          "wall's triangle 1", "count after reset 0", "reset x 20000", "slid x 3999",
                          "slid z 10000", "boxed z 26999", "box is the other 1", "standing y 2002",
                          "cubes intersect 1", "apart 0", "end"}));
}

// The collision misuses, run from modules/collisions.c by name; the record
// index and entity checks guard memory and stop a release run too.
TEST(Commands3D, CollisionMisuse) {
    const bool debug = true, release = false;
    // type_out_of_range reaches the end in release, so the type range check is made only under the
    // debugger, unlike the record index and entity checks.
    const Misuse cases[] = {
        {"no_world", release, "3D Graphics mode not set"},
        {"index_zero", debug, "Collision index out of range"},
        {"index_zero", release, "Collision index out of range"},
        {"index_past_the_records", release, "Collision index out of range"},
        {"type_out_of_range", debug, "EntityType ID must be in the range 0...999"},
        {"type_out_of_range", release, nullptr},
        {"freed_entity", release, "Entity does not exist"},
        {"freed_count", debug, "Entity does not exist"},
        {"pivot_as_mesh", release, "Entity is not a mesh"},
    };
    // These cases go to the collision program itself rather than through runMisuse, with each case
    // name as its argument.
    for (const Misuse& c : cases)
        expectOutcome(c, runModule("cmd3d_collisions", {.debug = c.debug, .args = {c.name}}));
}

TEST(Commands3D, AnimationThroughUpdateWorld) {
    // The copy's time and arm position are expected next to the original's unchanged ones, so
    // playing a copy must not move its original.
    EXPECT_TRUE(hasLines(
        runModule("cmd3d_animation").err,
        {"first sequence 0", "second sequence 1", "posed at frame 0 x 0", "after 12 updates time 2000",
         "arm x 2000", "seq 0", "length 10", "animating 1", "set time 25 gives 5000", "posed x 5000",
         "posing stops 0", "one-shot seq 1", "one-shot length 4", "one-shot y 4000", "one-shot ends at 4000",
         "one-shot animating 0", "extracted 2", "extracted frame 0 x 10000", "extracted length 5",
         "bad sequence keeps 2", "copy time 3000", "copy arm x 3000", "original arm x 10000",
         "original time 0", "root plays on 1000", "end"}));
}

// Playing or posing an entity that has no animation stops the program in
// every mode; the queries answer -1 (0 for Animating).
TEST(Commands3D, AnimationMisuse) {
    const bool debug = true, release = false;
    // Every row runs in release, so these checks must stop a run even without the debugger.
    const Misuse cases[] = {
        {"animate_without_animation", release, "Entity has no animation"},
        {"pose_without_animation", release, "Entity has not animation"},
        {"freed_entity", release, "Entity does not exist"},
    };
    for (const Misuse& c : cases)
        expectOutcome(c, runModule("cmd3d_animation", {.debug = c.debug, .args = {c.name}}));
    // In debug the queries on an entity with no animation still reach the end, answering with the
    // listed values instead of stopping.
    EXPECT_TRUE(hasLines(runModule("cmd3d_animation", {.debug = debug, .args = {"queries_without_animation"}}).err,
                         {"seq -1", "time -1000", "length -1", "animating 0", "extract -1", "end"}));
}

}  // namespace
