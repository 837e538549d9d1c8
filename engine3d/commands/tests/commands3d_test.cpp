// The 3D commands through module programs run by the runtime: each program
// logs what the commands answered, and each misuse scenario must end with its
// one message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "tests/files.h"
#include "tests/process.h"

using vantor::test::hasLine;
using vantor::test::readFile;
using vantor::test::ProcessResult;
using vantor::test::runProcess;

namespace {

std::string module(const std::string& name) { return std::string(VANTOR_MODULE_DIR) + "/" + name + ".mod"; }

ProcessResult run(const std::string& mod, bool debug = true) {
    if (debug) return runProcess({VANTOR_BIN, "--debug", module(mod)});
    return runProcess({VANTOR_BIN, module(mod)});
}

void expectLines(const std::string& mod, std::initializer_list<const char*> lines, bool debug = true) {
    ProcessResult r = run(mod, debug);
    for (const char* l : lines) EXPECT_TRUE(hasLine(r.err, l)) << mod << ": " << l << "\n" << r.err;
}

// A lit, textured, blended scene with a second fogged viewport and text over
// it, saved by the program and compared with the stored picture. The GPU may
// round a shade differently on another processor, so a channel may differ by
// a little and a few edge pixels by more; anything beyond that is a fault.
// VANTOR_UPDATE_GOLDENS=1 stores the new picture instead (look at it first).
TEST(Commands3D, SceneMatchesTheStoredPicture) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("vantor-scene3d-" + std::to_string(getpid()));
    fs::create_directories(dir);
    ProcessResult r = runProcess({VANTOR_BIN, "--debug", module("cmd3d_scene_golden")}, {}, 20000, dir.string());
    ASSERT_TRUE(hasLine(r.err, "saved 1")) << r.err;
    std::string made = readFile((dir / "scene3d.bmp").string());
    fs::path stored = fs::path(VANTOR_GOLDEN_DIR) / "scene3d.bmp";
    if (std::getenv("VANTOR_UPDATE_GOLDENS")) {
        fs::copy_file(dir / "scene3d.bmp", stored, fs::copy_options::overwrite_existing);
        fs::remove_all(dir);
        return;
    }
    std::string want = readFile(stored.string());
    ASSERT_EQ(made.size(), want.size());
    ASSERT_GT(made.size(), 54u);
    size_t pixels = (made.size() - 54) / 3, far = 0;
    int worst = 0;
    for (size_t i = 54; i + 2 < made.size(); i += 3) {
        int d = 0;
        for (int c = 0; c < 3; ++c)
            d = std::max(d, std::abs(static_cast<int>(static_cast<uint8_t>(made[i + c])) -
                                     static_cast<int>(static_cast<uint8_t>(want[i + c]))));
        worst = std::max(worst, d);
        if (d > 4) ++far;
    }
    EXPECT_LE(far, pixels / 200) << "pixels differing by more than 4: " << far << " (worst " << worst
                                 << "); the picture made is in " << dir;
    if (far <= pixels / 200) fs::remove_all(dir);
}

TEST(Commands3D, RenderingACubeThroughTheCommands) {
    expectLines("cmd3d_render", {"back buffer current 1", "tris 12", "centre red 255", "centre green 0", "centre blue 0",
                                 "corner FF0000FF", "projected x 32000", "projected y 32000", "behind x 0",
                                 "cube in view 1", "cube behind in view 0", "tris without projection 0",
                                 "tris hidden 0", "centre hidden FF0000FF", "tris alpha 0 0", "lit green 1",
                                 "lit red 0", "units 1", "caps 110", "stat 0 0", "tweened cube at 36 FFFFFFFF", "x after tween 2000", "untweened cube at 36 FF0000FF",
                                 "tris after Graphics 0", "end"});
}

TEST(Commands3D, SceneTree) {
    expectLines("cmd3d_entities",
                {"children 2", "first child 1", "second child 1", "child 0 0", "child 3 0", "parent 1", "root parent 0",
                 "name Wheel", "found 1", "case differs 0", "found itself 1", "child global x 10000",
                 "child local z 1000", "turned child global x 9000", "turned child global z 0", "root yaw 90000",
                 "global set local x 0", "moved forward x 9000", "translated y 2000", "pitch 30000", "yaw 40000",
                 "roll 50000", "scaled i.x 2000", "row 3 x 9000", "tformed point x 9000", "tformed point z 2000",
                 "tformed vector z 2000", "tformed normal z 1000", "back to local z 500", "vector yaw -90000",
                 "vector pitch -90000", "distance 5000", "delta yaw 90000", "pointed yaw 90000", "aligned yaw 0",
                 "kept global x 5000", "unparented 0", "class Pivot", "class Mesh", "class Camera", "class Light",
                 "copied camera class Pivot", "copy children 2", "copy child name Wheel", "copy child z 10000",
                 "copy child 2 class Mesh", "original children after freeing the copy 2", "end"});
}

TEST(Commands3D, MeshesSurfacesAndBrushes) {
    expectLines("cmd3d_meshes",
                {"cube surfaces 1", "cube vertices 24", "cube triangles 12", "cube width 2000", "vertex 0 x -1000",
                 "vertex 0 nz -1000", "vertex 2 u 1000", "vertex 2 v 1000", "vertex w 1000", "triangle 1 corner 2 3",
                 "sphere 2 surfaces 1", "sphere 8 vertices 151", "solid cylinder surfaces 2", "open cone surfaces 1",
                 "first vertex 0", "second vertex 1", "first triangle 0", "red 300 255000", "green 20000",
                 "blue -5 0", "alpha 0.5 498", "moved y 5000", "normal z -1000", "set 1 u 250", "set 0 u kept 1000",
                 "flipped corner 0 2", "flipped back 0", "triangles cleared 0", "vertices kept 3",
                 "scaled width 4000", "moved vertex x -1000", "rotated depth 4000", "fitted width 2000",
                 "fitted height 2000", "found first 1", "copy merges equal brushes 1", "copy vertices 2",
                 "added surfaces 2", "not found 0", "found painted 1", "painted mesh 1", "surface unchanged 1",
                 "brush texture 1", "brush layer 0 0", "layer cleared 0", "missing brush 0",
                 "shared surface after freeing the original 24", "edit seen by the copy 5000", "end"});
}

TEST(Commands3D, TexturesAndWhatTheWorldFrees) {
    expectLines("cmd3d_textures",
                {"width 32", "height 8", "created image 1", "missing frame buffer 0", "drawn on the texture FFFF0000",
                 "saved 1", "loaded 1", "two handles 1", "images after two loads 2", "loaded width 32",
                 "missing file 0", "strip of 4 1", "strip of 5 0", "loaded brush 1", "brush texture has no handle 1",
                 "textured tris 12", "red texel FFFF0000", "blue texel FF0000FF", "images after freeing both 3",
                 "entity kept 0", "texture kept 32", "images after ClearWorld 0", "drawing moved to the back buffer 1",
                 "images after Graphics3D 0", "back buffer after Graphics3D 1", "end"});
}

// The programs report their end as a runtime error, the one thing that shows
// outside debug mode too.
bool reachedEnd(const ProcessResult& r) { return hasLine(r.err, "end") || hasLine(r.err, "Error!: end"); }
int countErrors(const ProcessResult& r) {
    int n = 0;
    for (size_t at = 0; (at = r.err.find("Error!: ", at)) != std::string::npos; ++at) ++n;
    return n;
}

struct Misuse {
    int scenario;
    bool debug;
    const char* message;  // null: the program must reach its end
};

// Every message a 3D command can stop with, each from the smallest program
// that provokes it; the checks that guard memory also outside debug mode.
TEST(Commands3D, Misuse) {
    const Misuse cases[] = {
        {1, true, "3D Graphics mode not set"},
        {1, false, nullptr},
        {2, false, "3D Graphics mode not set"},
        {3, true, "Entity does not exist"},
        {3, false, "Entity does not exist"},
        {4, true, "Entity does not exist"},
        {5, true, "Entity does not exist"},
        {6, false, "Entity does not exist"},
        {7, true, "Parent entity does not exist"},
        {8, true, "Texture does not exist"},
        {8, false, "Texture does not exist"},
        {9, true, "Brush does not exist"},
        {10, true, "Entity is not a model"},
        {10, false, "Entity is not a model"},
        {11, true, "Entity is not a mesh"},
        {12, true, "Entity is not a camera"},
        {13, true, "Entity is not a light"},
        {14, true, "Vertex index out of range"},
        {15, false, "Vertex index out of range"},
        {16, true, "Texture coordinate set out of range"},
        {17, true, "Illegal number of segments"},
        {18, false, "Illegal number of segments"},
        {19, true, "Illegal number of texture frames"},
        {20, true, "Surface Index out of range"},
        {20, false, "Surface Index out of range"},
        {21, true, "A mesh cannot be added to itself"},
        {22, true, "Entity cannot be parented to itself!"},
        {23, true, "Entity is not a model or camera"},
        {24, true, "Illegal Graphics3D mode"},
        {25, true, "Surface does not exist"},
        {25, false, "Surface does not exist"},
        {26, false, "Triangle index out of range"},
        {27, false, "Surface does not exist"},
        {28, true, "Brush does not exist"},
        {29, true, "Texture does not exist"},
        {30, true, "Entity does not exist"},
        {90, false, nullptr},
    };
    for (const Misuse& c : cases) {
        std::string mod = "cmd3d_misuse" + std::to_string(c.scenario);
        ProcessResult r = run(mod, c.debug);
        std::string where = mod + (c.debug ? " (debug)" : " (release)") + "\n" + r.err;
        if (c.message) {
            // The debugger prints the message alone; the release build's box
            // prints it after its caption.
            EXPECT_TRUE(hasLine(r.err, c.message) || hasLine(r.err, std::string("Error!: ") + c.message)) << where;
            EXPECT_FALSE(reachedEnd(r)) << where;
        } else {
            EXPECT_TRUE(reachedEnd(r)) << where;
            EXPECT_EQ(1, countErrors(r)) << where;
        }
    }
}

TEST(Commands3D, ChecksPassBeforeTheFailingCall) {
    expectLines("cmd3d_misuse17", {"sphere of 2"});
    expectLines("cmd3d_misuse9", {"entity kept 0"});
}

}  // namespace
