// The MD2 commands through a module program: the two MD2 files of Debian's
// assimp-testmodels drawn and played, files written here (a ramp of frames
// and broken ones), and each misuse with its message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine3d/tests/md2_writer.h"
#include "tests/output.h"
#include "tests/program.h"

using namespace vantor::test;
using namespace vantor::testmd2;

namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path dir = fs::temp_directory_path() / ("vantor-md2-" + std::to_string(getpid()));
    Folder() {
        fs::create_directories(dir);
        Bytes ramp20 = file(ramp(20));
        EXPECT_TRUE(writeFile((dir / "ramp.md2").string(), ramp20));
        EXPECT_TRUE(writeFile((dir / "cut.md2").string(), Bytes(ramp20.begin(), ramp20.end() - 1)));
        Bytes lying = ramp20;
        setField(lying, FrameCount, 21);
        EXPECT_TRUE(writeFile((dir / "lying.md2").string(), lying));
    }
    ~Folder() { fs::remove_all(dir); }
};

// Triangle counts as `assimp info FILE` of Debian's assimp-utils (5.2.5)
// reports them ("Faces").
struct AssimpModel {
    const char* file;
    int triangles;
};
const AssimpModel kModels[] = {
    {"MD2/sydney.md2", 679},
    {"MD2/faerie.md2", 654},
};

TEST(MD2Commands, LoadingDrawingAndPlaying) {
    Folder folder;
    for (const AssimpModel& m : kModels) {
        SCOPED_TRACE(m.file);
        ProcessResult r = runModule("cmd3d_md2", {.args = {std::string(ASSIMP_MODELS) + "/" + m.file},
                                                  .cwd = folder.dir.string()});
        const std::string tris = std::to_string(m.triangles);
        EXPECT_TRUE(hasLines(r.err, {"loaded 1", "parent 1", "class MD2", "length 198", "animating 0",
                                     "tris " + tris,
                                     // Played with the defaults, then over a range given backwards.
                                     "playing 1", "time 2500", "range time 500", "range length 198",
                                     // The copy starts stopped and outlives its original.
                                     "copy class MD2", "copy animating 0", "copy tris " + tris,
                                     // last 9999 ends a one-shot on frame 19 of 20.
                                     "ramp length 20", "one-shot time 19000", "one-shot animating 0",
                                     // Range 12..4 starts at 4; a fade of 10 holds the time for ten steps.
                                     "fading time 4000", "fading animating 1", "faded time 7000",
                                     "speed 0 animating 0", "speed 0 time 6000",
                                     "cut 0", "lying 0", "missing 0", "end"}))
            << r.err;
    }
}

TEST(MD2Commands, Misuse) {
    Folder folder;
    struct Case {
        const char* name;
        const char* message;
    } cases[] = {
        {"load_without_graphics", "3D Graphics mode not set"},
        {"load_freed_parent", "Parent entity does not exist"},
        {"animate_pivot", "Entity is not a model"},
        {"animate_mesh", "Entity is not an MD2 Model"},
        {"time_pivot", "Entity is not a model"},
        {"time_mesh", "Entity is not an MD2 Model"},
        {"length_freed", "Entity does not exist"},
        {"animating_pivot", "Entity is not a model"},
        {"animating_mesh", "Entity is not an MD2 Model"},
        {"bsp_command_on_md2", "Entity is not a BSP Model"},
        {"freed_md2", "Entity does not exist"},
        {"md2_freed_twice", "Entity does not exist"},
    };
    // The checks guard memory, so a run without the debugger makes them too.
    for (bool debug : {true, false}) {
        for (const Case& c : cases) {
            ProcessResult r = runModule("cmd3d_md2", {.debug = debug, .args = {c.name}, .cwd = folder.dir.string()});
            SCOPED_TRACE(std::string(c.name) + (debug ? " (debug)" : " (release)") + "\n" + r.err);
            EXPECT_TRUE(hasLine(r.err, c.message) || hasLine(r.err, std::string("Error!: ") + c.message));
            EXPECT_FALSE(hasLine(r.err, "end") || hasLine(r.err, "Error!: end"));
        }
    }
}

}  // namespace
