// The BSP commands through a module program (modules/bsp.c): a level written
// here loaded, drawn, relit through a copy and picked, files that are broken
// or missing, and each misuse with its message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine3d/tests/bsp_writer.h"
#include "tests/output.h"
#include "tests/program.h"

using namespace vantor::test;
using namespace vantor::testbsp;

namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path dir = fs::temp_directory_path() / ("vantor-bsp-" + std::to_string(getpid()));
    fs::path level = dir / "room.bsp";
    Folder() {
        fs::create_directories(dir);
        const Bytes b = file(room());
        EXPECT_TRUE(save(b, level.string()));
        EXPECT_TRUE(save(Bytes(b.begin(), b.end() - 100), (dir / "broken.bsp").string()));
    }
    ~Folder() { fs::remove_all(dir); }
};

TEST(BSPCommands, LoadingDrawingRelightingAndPicking) {
    Folder folder;
    ProcessResult r = runModule("cmd3d_bsp", {.args = {folder.level.string()}, .cwd = folder.dir.string()});
    EXPECT_TRUE(hasLines(r.err, {"missing 0", "broken 0", "loaded 1", "parent 1", "class BSP", "copy class BSP",
                                 // Floor and wall: two triangles each.
                                 "tris 4",
                                 // The wall's lightmap in the middle, untextured: texels
                                 // 128 and 129 grey, seen through the smaller mipmap
                                 // levels, whose means are rounded down.
                                 "lightmapped wall 00808080",
                                 // Its vertex colours, lit by nothing else: the middle
                                 // lies on the diagonal from red 200 to red 120.
                                 "vertex-coloured wall 00A0FFFF",
                                 "lightmaps back 1", "ambient red added 1", "picked 1", "picked y 0",
                                 "copy tris 4", "end"}))
        << r.err;
}

// The kind checks guard the model's data, so a run without the debugger
// makes them too.
TEST(BSPCommands, Misuse) {
    Folder folder;
    struct Case {
        const char* name;
        const char* message;
    } cases[] = {
        {"load_without_graphics", "3D Graphics mode not set"},
        {"load_freed_parent", "Parent entity does not exist"},
        {"lighting_mesh", "Entity is not a BSP Model"},
        {"lighting_pivot", "Entity is not a model"},
        {"ambient_mesh", "Entity is not a BSP Model"},
        {"ambient_freed", "Entity does not exist"},
        {"md2_command_on_bsp", "Entity is not an MD2 Model"},
        {"freed_bsp", "Entity does not exist"},
        {"bsp_freed_twice", "Entity does not exist"},
    };
    for (bool debug : {true, false}) {
        for (const Case& c : cases) {
            ProcessResult r = runModule("cmd3d_bsp", {.debug = debug, .args = {c.name}, .cwd = folder.dir.string()});
            SCOPED_TRACE(std::string(c.name) + (debug ? " (debug)" : " (release)") + "\n" + r.err);
            EXPECT_TRUE(hasLine(r.err, c.message) || hasLine(r.err, std::string("Error!: ") + c.message));
            EXPECT_FALSE(hasLine(r.err, "end") || hasLine(r.err, "Error!: end"));
        }
    }
}

}  // namespace
