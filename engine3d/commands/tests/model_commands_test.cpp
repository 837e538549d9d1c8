// The model commands through module programs: the 3DS files of Debian's
// assimp-testmodels against another reader's figures, its ".x" cube in each
// form, then LoadMesh, LoadAnimMesh and LoadAnimSeq on files written here,
// and their misuse.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "loaders/tests/writer3ds.h"
#include "loaders/tests/writerv3d.h"
#include "tests/output.h"
#include "tests/program.h"

using namespace vantor::test;
using namespace vantor::test3ds;

namespace {

namespace fs = std::filesystem;

// The rest of each line that starts with `prefix`, in order.
std::vector<std::string> linesAfter(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    return out;
}

// Each 3DS file of assimp-testmodels loaded with LoadAnimMesh: its triangle
// total and the names of its tree, in pre-order with their depth below the
// root (which has no name here).
//
// The figures were taken once on this machine with Debian's assimp-utils
// 5.2.5 as `assimp info -r FILE`, the raw import, so no post-processing
// joins, splits or drops anything: "Faces" is the triangle total and the
// node hierarchy gives the names and depths. Where our tree differs, the row
// gives ours and says why:
//  - that reader makes nodes for cameras (Camera01); ours reads triangle
//    meshes only, so a camera's node has no object and is dropped, and a
//    mesh whose node hangs below the camera's stays a child of the root;
//  - for a file without a keyframer (fels.3ds) that reader invents node
//    names (3DSMesh_0); ours keeps the object's own name, here "Default".
// No file has faces that one reader keeps and the other drops.
struct AssimpModel {
    const char* file;  // under the package's models folder
    int triangles;
    std::vector<std::string> theirs;  // assimp's node names with depth
    std::vector<std::string> ours;    // empty: the same as theirs
};

const AssimpModel kAssimpModels[] = {
    {"3DS/CameraRollAnim.3ds", 12, {"1 Box01", "1 Camera01"}, {"1 Box01"}},
    {"3DS/CameraRollAnimWithChildObject.3ds", 24, {"1 Box01", "1 Camera01", "2 Box02"}, {"1 Box01", "1 Box02"}},
    {"3DS/RotatingCube.3DS", 12, {"1 Box01"}, {}},
    {"3DS/TargetCameraAnim.3ds", 12, {"1 Box01", "1 Camera01"}, {"1 Box01"}},
    {"3DS/cube_with_diffuse_texture.3DS", 12, {"1 Quader01"}, {}},
    {"3DS/cube_with_specular_texture.3DS", 12, {"1 Quader01"}, {}},
    {"3DS/cubes_with_alpha.3DS", 60,
     {"1 Quader01", "1 Quader02", "1 Quader03", "1 Quader04", "1 Quader05"}, {}},
    {"3DS/fels.3ds", 768, {"1 3DSMesh_0"}, {"1 Default"}},
    {"3DS/test1.3ds", 108,
     {"1 Box01", "1 Box02", "1 Box04", "1 Box05", "1 Box06", "1 Box07", "1 Box08", "1 Box09", "1 Box10"}, {}},
};

TEST(ModelCommands, AssimpTestModelsLoadAsAnotherReaderSeesThem) {
    // Every 3DS file of the package has a row, so a new one is not missed.
    std::vector<std::string> listed, found;
    for (const AssimpModel& m : kAssimpModels) listed.push_back(m.file);
    for (const auto& e : fs::recursive_directory_iterator(ASSIMP_MODELS)) {
        std::string ext = e.path().extension().string();
        if ((ext == ".3ds" || ext == ".3DS") && e.path().parent_path().filename() != "invalid")
            found.push_back(fs::relative(e.path(), ASSIMP_MODELS).string());
    }
    std::sort(listed.begin(), listed.end());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(listed, found);

    for (const AssimpModel& m : kAssimpModels) {
        SCOPED_TRACE(m.file);
        ProcessResult r = runModule("cmd3d_model_tree", {.args = {std::string(ASSIMP_MODELS) + "/" + m.file}});
        ASSERT_TRUE(hasLines(r.err, {"loaded 1", "triangles " + std::to_string(m.triangles)}));
        EXPECT_EQ(m.ours.empty() ? m.theirs : m.ours, linesAfter(r.err, "node "));
    }
    ProcessResult r = runModule("cmd3d_model_tree", {.args = {std::string(ASSIMP_MODELS) + "/invalid/empty.3ds"}});
    EXPECT_TRUE(hasLine(r.err, "loaded 0")) << r.err;
}

// The three forms of one cube among assimp-testmodels' ".x" files, loaded by
// a program: a "Root" frame holding a "Cube" frame with its 12 triangles (as
// `assimp info` of Debian's assimp-utils shows them).
TEST(ModelCommands, XFilesOfEveryFormLoad) {
    for (const char* file : {"X/test_cube_text.x", "X/test_cube_binary.x", "X/test_cube_compressed.x"}) {
        SCOPED_TRACE(file);
        ProcessResult r = runModule("cmd3d_model_tree", {.args = {std::string(ASSIMP_MODELS) + "/" + file}});
        ASSERT_TRUE(hasLines(r.err, {"loaded 1", "triangles 12"})) << r.err;
        EXPECT_EQ((std::vector<std::string>{"1 Root", "2 Cube"}), linesAfter(r.err, "node "));
    }
    ProcessResult r = runModule("cmd3d_model_tree", {.args = {std::string(ASSIMP_MODELS) + "/invalid/empty.x"}});
    EXPECT_TRUE(hasLine(r.err, "loaded 0")) << r.err;
}

// The files the main program loads, written into its working folder.
struct Folder {
    fs::path dir = fs::temp_directory_path() / ("vantor-models-" + std::to_string(getpid()));
    Folder() { fs::create_directories(dir / "sub"); }
    ~Folder() { fs::remove_all(dir); }
    void write(const std::string& name, const Bytes& bytes) { ASSERT_TRUE(writeFile((dir / name).string(), bytes)); }
};

void writeModels(Folder& f) {
    // A base with an arm on it (pivot (1, 0, 2)) and a dummy axle on the arm.
    f.write("kf.3ds",
            file({object("Base", {vertices(squarePoints()), faces(squareFaces()), translation(0, 0, 5)}),
                  object("Arm", {vertices(squarePoints(5)), faces(squareFaces()), translation(2, 0, 5)})},
                 {keyframerHeader(10), node({nodeHeader("Base", 0xFFFF), nodeId(0)}),
                  node({nodeHeader("Arm", 0), nodeId(1), pivot(1, 0, 2), positionTrack({{0, 7, 0, 0}})}),
                  node({nodeHeader("$$$DUMMY", 1), instanceName("Axle"), nodeId(2)})}));
    Bytes cut = file({object("Base", {vertices(squarePoints()), faces(squareFaces())})});
    cut.resize(cut.size() - 1);
    f.write("cut.3ds", cut);
    f.write("sub/Tex.3DS", file({material("Wood", nullptr, "WOOD.BMP"),
                                 object("Plank", {vertices(squarePoints()),
                                                  faces(squareFaces()).add(faceMaterial("Wood", {0, 1}))})}));
    // A walker and a run for it: the run's tracks reach the walker's objects
    // by exact name ("leg" is not "Leg"); the walker's Body has none.
    f.write("walk.3ds", file({object("Body", {vertices(squarePoints()), faces(squareFaces())}),
                              object("Leg", {vertices(squarePoints()), faces(squareFaces())})},
                             {keyframerHeader(20), node({nodeHeader("Body", 0xFFFF), nodeId(0),
                                                         positionTrack({{0, 1, 0, 0}})}),
                              node({nodeHeader("Leg", 0), nodeId(1), positionTrack({{0, 0, 0, 1}})})}));
    f.write("run.3ds", file({object("leg", {vertices(squarePoints()), faces(squareFaces())}),
                             object("Leg", {vertices(squarePoints()), faces(squareFaces())}),
                             object("Tail", {vertices(squarePoints()), faces(squareFaces())})},
                            {keyframerHeader(30),
                             node({nodeHeader("leg", 0xFFFF), positionTrack({{0, 9, 9, 9}})}),
                             node({nodeHeader("Leg", 0xFFFF), positionTrack({{0, 0, 0, 4}, {30, 0, 0, 6}})}),
                             node({nodeHeader("Tail", 0xFFFF), positionTrack({{0, 5, 5, 5}})})}));
}

TEST(ModelCommands, LoadingFlatAnimatedAndAsFurtherSequences) {
    Folder folder;
    writeModels(folder);
    ProcessResult r = runModule("cmd3d_models", {.cwd = folder.dir.string()});
    EXPECT_TRUE(hasLines(
        r.err,
        {// LoadMesh: the arm's square first, moved by its pivot, then the base's.
         "flat parent 1", "flat children 0", "flat surfaces 1", "flat vertices 8", "flat arm x -1000",
         "flat arm y 3000", "flat base z 1000",
         // LoadAnimMesh: posed at frame 0 (the arm's key) and left stopped.
         "arm found 1", "arm under base 1", "axle under arm 1", "names are exact 0", "axle class Mesh",
         "arm posed x 7000", "stopped 0", "length 10",
         "no extension 0", "other extension 0", "x not read yet 0", "missing 0", "cut short 0",
         "cut short animated 0",
         "texture saved 1", "model texture 1", "path cleared 0",
         // LoadAnimSeq.
         "body x 1000", "run sequence 1", "run length 30", "leg y 4000", "body x kept 1000",
         "leg y halfway 5000", "second run 2", "failed load -1", "without animation -1", "flat has none -1",
         // Without the swap: the arm's first corner (0, 0, 5) less the pivot.
         "unswapped arm y 0", "unswapped arm z 3000", "end"}));
}

TEST(ModelCommands, AV3DFileLoadsAsItsTree) {
    namespace v3d = vantor::testv3d;
    Folder folder;
    // A body with an arm (one triangle) and a hand below it; an earlier
    // top-level node that is not returned; and the same file cut short.
    const v3d::Chunk arm =
        v3d::node("Arm", {v3d::mesh(-1, {v3d::vertices(0, 0, 0, {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}}),
                                         v3d::triangles(-1, {{0, 1, 2}})}),
                          v3d::node("Hand", {})});
    const v3d::Bytes good =
        v3d::file({v3d::node("Earlier", {}), v3d::node("Body", {v3d::mesh(-1, v3d::square()), arm})}).bytes();
    ASSERT_TRUE(v3d::writeFile((folder.dir / "Body.V3D").string(), good));
    v3d::Bytes cut(good.begin(), good.end() - 1);
    ASSERT_TRUE(v3d::writeFile((folder.dir / "cut.v3d").string(), cut));

    ProcessResult r = runModule("cmd3d_model_tree", {.args = {(folder.dir / "Body.V3D").string()}});
    ASSERT_TRUE(hasLines(r.err, {"loaded 1", "triangles 3"})) << r.err;
    EXPECT_EQ((std::vector<std::string>{"1 Arm", "2 Hand"}), linesAfter(r.err, "node "));
    r = runModule("cmd3d_model_tree", {.args = {(folder.dir / "cut.v3d").string()}});
    EXPECT_TRUE(hasLine(r.err, "loaded 0")) << r.err;
}

TEST(ModelCommands, Misuse) {
    struct Case {
        const char* name;
        bool debug;
        const char* message;
    } cases[] = {
        {"load_mesh_freed_parent", true, "Parent entity does not exist"},
        {"load_anim_mesh_freed_parent", true, "Parent entity does not exist"},
        {"load_anim_seq_freed_entity", true, "Entity does not exist"},
        {"load_anim_seq_freed_entity", false, "Entity does not exist"},
    };
    for (const Case& c : cases) {
        ProcessResult r = runModule("cmd3d_models", {.debug = c.debug, .args = {c.name}});
        SCOPED_TRACE(std::string(c.name) + (c.debug ? " (debug)" : " (release)") + "\n" + r.err);
        EXPECT_TRUE(hasLine(r.err, c.message) || hasLine(r.err, std::string("Error!: ") + c.message));
        EXPECT_FALSE(hasLine(r.err, "end") || hasLine(r.err, "Error!: end"));
    }
}

}  // namespace
