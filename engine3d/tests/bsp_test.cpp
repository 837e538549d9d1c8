// BSP level models: patch tessellation, the structure a small written level
// gives (shared faces, surfaces, shaders that are not drawn or not solid,
// lighting brushes), the tree walk with and without the visibility rows,
// lightmap gamma, broken and lying files, and real levels from the game data
// loaded, drawn from a spawn point (pictures stored with and without
// lightmaps) and walked on by a dropped sphere.
#include "engine3d/bsp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/path.h"
#include "engine3d/collision.h"
#include "engine3d/mesh_tree.h"
#include "engine3d/pivot.h"
#include "engine3d/tests/bsp_writer.h"
#include "engine3d/tests/render_test_util.h"
#include "engine3d/tests/scene_test_util.h"
#include "engine3d/texture.h"
#include "engine3d/texture_filters.h"
#include "gx/canvas.h"
#include "gx/imagefile.h"
#include "tests/files.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using testbsp::Bytes;

BSPModel* readLevel(const Bytes& b, gxGraphics* graphics, gxDevice3D* device, float gamma = 0) {
    return BSPModel::read(b.data(), b.size(), gamma, graphics, device);
}

// ---- patches ----

TEST(BSPPatch, GridSizesAndTheRefinedMiddle) {
    struct Case {
        int width, height, level, vertices, triangles;
    } cases[] = {
        {3, 3, 0, 9, 8},    {3, 3, 1, 25, 32},  {5, 3, 0, 15, 16},
        {5, 3, 1, 45, 64},  {3, 5, 2, 153, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " level " + std::to_string(c.level));
        // A flat grid of control points with the middle of the first piece raised.
        std::vector<BSPVertex> control(static_cast<size_t>(c.width * c.height));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                BSPVertex& v = control[static_cast<size_t>(y * c.width + x)];
                v.position = {static_cast<float>(x), x == 1 && y == 1 ? 8.0f : 0.0f, static_cast<float>(y)};
                v.color[0] = x == 1 && y == 1 ? 255 : 0;
            }
        std::vector<BSPVertex> grid;
        std::vector<int> triangles;
        const int w = tessellatePatch(control.data(), c.width, c.height, c.level, grid, triangles);
        EXPECT_EQ(static_cast<int>(grid.size()), c.vertices);
        EXPECT_EQ(static_cast<int>(triangles.size()) / 3, c.triangles);
        EXPECT_EQ(w, (c.width - 1) * (1 << c.level) + 1);
        for (int i : triangles) ASSERT_TRUE(i >= 0 && i < static_cast<int>(grid.size()));
        // Control points sit at every 2^level-th grid point; the corners of
        // each piece are on the surface and keep their place.
        const int step = 1 << c.level;
        EXPECT_TRUE(near(grid[static_cast<size_t>(w * (c.height - 1) * step)].position,
                         control[static_cast<size_t>(c.width * (c.height - 1))].position));
        if (c.level >= 1) {
            // The middle of the first piece is on the surface: a quarter of the
            // raised control point's height (1/2 along each axis, twice).
            const BSPVertex& middle = grid[static_cast<size_t>(step * w + step)];
            EXPECT_FLOAT_EQ(middle.position.y, 2.0f);
            EXPECT_TRUE(near(middle.position, {1, 2, 1}));
            // Colours average rounding up: 128 along the middle row, then
            // (0 + 128 + 1) / 2 = 64 and (64 + 64 + 1) / 2 = 64 down the column.
            if (c.level == 1) {
                EXPECT_EQ(middle.color[0], 64);
            }
        }
    }
}

// ---- the written room ----

class BSPRoom : public RecordingFixture {
protected:
    BSP* load(const testbsp::Level& level) {
        BSPModel* m = readLevel(testbsp::file(level), nullptr, dev);
        EXPECT_NE(m, nullptr);
        return m ? BSP::create(m) : nullptr;
    }
    // A camera high over the room looking down on all of it, the eye in the
    // leaf on side `front` of the plane x = 0 (engine z = 0).
    Camera* overhead(bool front) {
        Camera* c = camera();
        c->setRange(1, 5000);
        c->setLocalPosition({0, 400, front ? 1.0f : -1.0f});
        c->setLocalRotation(rotationQuat(degToRad(90), 0, 0));
        return c;
    }
    int trianglesDrawn() const {
        int n = 0;
        for (const auto& d : rec->draws()) n += d.triangleCount;
        return n;
    }
};

TEST_F(BSPRoom, FacesGoToSurfacesByShaderAndLightmapAndSharedFacesHaveOnePart) {
    BSP* bsp = load(testbsp::room());
    ASSERT_NE(bsp, nullptr);
    const BSPModel& m = bsp->model();
    // Floor, wall and patch are drawn; the sky is solid but not drawn and the
    // water neither.
    ASSERT_EQ(m.parts().size(), 3u);
    ASSERT_EQ(m.surfaces().size(), 2u);  // floor and patch share shader 0 without a lightmap
    EXPECT_EQ(m.surfaces()[0].shader, 0);
    EXPECT_EQ(m.surfaces()[0].lightmap, -1);
    EXPECT_EQ(m.surfaces()[1].shader, 1);
    EXPECT_EQ(m.surfaces()[1].lightmap, 0);
    EXPECT_EQ(m.triangleCount(), 2 + 32 + 2);
    // Each face has its own four vertices; the patch is drawn at level 1.
    EXPECT_EQ(m.surfaces()[0].vertices.size(), 4u + 25u);
    // Both leaves hold the floor's one part.
    ASSERT_EQ(m.leaves().size(), 2u);
    EXPECT_EQ(m.leaves()[0].parts.front(), m.leaves()[1].parts.front());

    // Device vertices: converted axes, the colour with alpha forced, the
    // lightmap coordinates in set 0 and the surface's in set 1.
    // A face's vertices are copied in the order its triangles first use
    // them: 0, 2, 1, 3.
    const gxVertex& v = m.surfaces()[0].vertices[1];  // file (128, 128, 0), colour 120
    EXPECT_FLOAT_EQ(v.x, -128);
    EXPECT_FLOAT_EQ(v.y, 0);
    EXPECT_FLOAT_EQ(v.z, 128);
    EXPECT_EQ(v.argb, 0xFF78FFFFu);
    EXPECT_FLOAT_EQ(v.u0, 1);
    EXPECT_FLOAT_EQ(v.u1, 1);
    EXPECT_FLOAT_EQ(v.ny, 1);
}

TEST_F(BSPRoom, EachFaceIsDrawnOncePerRenderAndTheVisibilityRowsHideOtherClusters) {
    BSP* bsp = load(testbsp::room());
    ASSERT_NE(bsp, nullptr);
    BSPModel& m = bsp->model();
    struct Case {
        const char* what;
        bool front, cull;
        int parts, triangles;
    } cases[] = {
        {"front cluster sees floor and patch", true, true, 2, 34},
        {"back cluster sees floor and wall", false, true, 2, 4},
        {"without the rows every face once", true, false, 3, 36},
        {"from the back too", false, false, 3, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Camera* cam = overhead(c.front);
        EXPECT_EQ(m.clusterAt(cam->getWorldPosition()), c.front ? 1 : 0);
        m.cullByVisibility = c.cull;
        world->render();
        EXPECT_EQ(m.lastPartsDrawn(), c.parts);
        EXPECT_EQ(m.lastTrianglesDrawn(), c.triangles);
        EXPECT_EQ(trianglesDrawn(), c.triangles);
        EXPECT_EQ(world->trisRendered(), c.triangles);
        delete cam;
    }
    // Looking away from the room, the frustum leaves nothing.
    Camera* cam = overhead(true);
    cam->setLocalRotation(rotationQuat(degToRad(-90), 0, 0));
    world->render();
    EXPECT_EQ(m.lastPartsDrawn(), 0);
}

TEST_F(BSPRoom, SurfacesAreDrawnInTheOrderTheWalkMetThemNearestFirst) {
    // The back leaf lists the wall before the floor; the walk visits the
    // eye's leaf first, so from the back the wall's surface is met (and
    // drawn) first and from the front the floor's: nearer faces are drawn
    // before what they hide.
    testbsp::Level level = testbsp::room();
    level.leafFaces = {0, 2, 3, 1, 0, 4};
    BSP* bsp = load(level);
    ASSERT_NE(bsp, nullptr);
    const BSPModel& m = bsp->model();
    ASSERT_EQ(m.surfaces().size(), 2u);
    gxMesh* floor = m.surfaces()[0].mesh;
    gxMesh* wall = m.surfaces()[1].mesh;
    for (bool front : {true, false}) {
        SCOPED_TRACE(front ? "from the front" : "from the back");
        bsp->model().cullByVisibility = false;
        Camera* cam = overhead(front);
        world->render();
        std::vector<gxMesh*> order;
        for (const auto& d : rec->draws())
            if (order.empty() || order.back() != d.mesh) order.push_back(d.mesh);
        const std::vector<gxMesh*> want = front ? std::vector<gxMesh*>{floor, wall} : std::vector<gxMesh*>{wall, floor};
        EXPECT_EQ(order, want);
        delete cam;
    }
}

TEST_F(BSPRoom, TheEntityPlacesTheTreeWalk) {
    // Moved by 1000 along x, the eye over the old spot is outside every leaf
    // box the frustum reaches, and the eye over the new one sees the room.
    BSP* bsp = load(testbsp::room());
    ASSERT_NE(bsp, nullptr);
    bsp->setLocalPosition({1000, 0, 0});
    Camera* cam = overhead(true);
    cam->setLocalRotation(rotationQuat(degToRad(90), 0, 0));
    cam->setRange(1, 300);
    world->render();
    EXPECT_EQ(bsp->model().lastPartsDrawn(), 0);
    cam->setLocalPosition({1000, 200, 1});
    world->render();
    EXPECT_EQ(bsp->model().lastPartsDrawn(), 2);
}

TEST_F(BSPRoom, LightingChoosesLightmapsOrVertexColoursOnTheSharedModel) {
    BSP* bsp = load(testbsp::room());
    ASSERT_NE(bsp, nullptr);
    auto* copy = static_cast<BSP*>(bsp->clone());
    EXPECT_EQ(bsp->model().references(), 2);
    const BSPModel& m = copy->model();
    // Without graphics no texture is loaded; the surfaces still get their effects.
    EXPECT_EQ(m.surfaces()[0].brush.effects(), 0xC000);
    EXPECT_EQ(m.surfaces()[1].brush.effects(), 0x4000);
    bsp->model().setLighting(false);
    EXPECT_EQ(m.surfaces()[1].brush.effects(), 0xC000);
    bsp->model().setLighting(true);
    EXPECT_EQ(m.surfaces()[1].brush.effects(), 0x4000);
    bsp->model().setAmbient(0.25f, 0.5f, 1);
    EXPECT_EQ(m.ambient()[1], 0.5f);
    delete bsp;
    EXPECT_EQ(copy->model().references(), 1);
}

// Collisions: the sky blocks from below though it is not drawn; the water is
// neither drawn nor solid, so a line down through it reaches the floor; the
// patch is solid at its level-0 grid.
TEST_F(BSPRoom, SolidShadersCollideAndOthersDoNot) {
    BSP* bsp = load(testbsp::room());
    ASSERT_NE(bsp, nullptr);
    const Transform place;
    struct Case {
        const char* what;
        Vector from, to;
        float hitY;  // NaN: no hit
    } cases[] = {
        {"up into the sky", {0, 100, 64}, {0, 300, 64}, 200},
        {"down through the water to the floor", {0, 100, -64}, {0, -100, -64}, 0},
        {"down onto the flat edge of the patch", {0, 100, 16}, {0, -100, 16}, 8},
        {"from below the floor it looks away", {0, -50, -64}, {0, 50, -64}, std::nanf("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Collision record;
        const Line line(c.from, c.to - c.from);
        const bool hit = bsp->collide(line, 0, record, place);
        if (std::isnan(c.hitY)) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_NEAR(line.at(record.time).y, c.hitY, 1e-3f);
    }
}

// ---- broken and lying files ----

// Every kind of broken file gives null or a model that draws and collides;
// the sanitizer build checks that nothing is read outside the bytes.
TEST_F(BSPRoom, BrokenAndLyingFilesGiveNothingOrASoundModel) {
    using namespace testbsp;
    enum Expect { Null, Loads };
    struct Case {
        const char* what;
        Expect expect;
        std::function<void(Level&)> edit;
        std::function<void(Bytes&)> patch;
        // For a model: the faces it draws, and those seen from the front
        // cluster (floor and patch in the room as written).
        int parts = 0, drawnFromTheFront = 0;
    };
    auto field = [](int lump, int record, size_t size, size_t at, int32_t value) {
        return [=](Bytes& b) { set32(b, recordAt(b, lump, record, size) + at, value); };
    };
    std::vector<Case> cases = {
        {"bad magic", Null, nullptr, [](Bytes& b) { b[0] = 'X'; }},
        {"version 45", Null, nullptr, [](Bytes& b) { set32(b, 4, 45); }},
        {"header cut", Null, nullptr, [](Bytes& b) { b.resize(100); }},
        {"no nodes", Null, [](Level& l) { l.nodes.clear(); }, nullptr},
        {"node plane past the planes", Null, [](Level& l) { l.nodes[0].plane = 1; }, nullptr},
        {"node plane negative", Null, [](Level& l) { l.nodes[0].plane = -1; }, nullptr},
        {"node child past the nodes", Null, [](Level& l) { l.nodes[0].children[0] = 7; }, nullptr},
        {"node child past the leaves", Null, [](Level& l) { l.nodes[0].children[1] = -3; }, nullptr},
        {"node child the smallest int", Null, [](Level& l) { l.nodes[0].children[1] = INT32_MIN; }, nullptr},
        {"node child pointing back up", Null,
         [](Level& l) {
             l.nodes.push_back(l.nodes[0]);
             l.nodes[0].children[0] = 1;
             l.nodes[1].children[0] = 0;
         },
         nullptr},
        {"node naming itself", Null, [](Level& l) { l.nodes[0].children[0] = 0; }, nullptr},
        {"leaf faces past the list", Null, [](Level& l) { l.leaves[1].faceCount = 4; }, nullptr},
        {"leaf faces starting below 0", Null, [](Level& l) { l.leaves[0].firstFace = -1; }, nullptr},
        {"leaf face count huge", Null, [](Level& l) { l.leaves[0].faceCount = INT32_MAX; }, nullptr},
        {"leaf face naming no face", Null, [](Level& l) { l.leafFaces[1] = 5; }, nullptr},
        {"leaf face negative", Null, [](Level& l) { l.leafFaces[1] = -1; }, nullptr},
        {"face vertices past the lump", Loads, [](Level& l) { l.faces[1].firstVertex = 40; }, nullptr, 2, 2},
        {"face vertex count huge", Loads, [](Level& l) { l.faces[1].vertexCount = INT32_MAX; }, nullptr, 2, 2},
        {"face mesh vertices past the lump", Loads, [](Level& l) { l.faces[1].firstMesh = 1; }, nullptr, 2, 2},
        {"face mesh count not whole triangles", Loads, [](Level& l) { l.faces[1].meshCount = 5; }, nullptr, 2, 2},
        {"mesh vertex offset past the vertices", Loads, [](Level& l) { l.meshVertices[2] = 1000; }, nullptr, 1, 1},
        {"mesh vertex offset below 0", Loads, [](Level& l) { l.meshVertices[2] = -1000; }, nullptr, 1, 1},
        {"face shader past the shaders", Loads, [](Level& l) { l.faces[1].shader = 9; }, nullptr, 2, 2},
        {"face lightmap past the lightmaps", Loads, [](Level& l) { l.faces[1].lightmap = 3; }, nullptr, 3, 2},
        {"face of an unknown type", Loads, [](Level& l) { l.faces[1].type = 9; }, nullptr, 2, 2},
        {"patch of even width", Loads, [](Level& l) { l.faces[2].size[0] = 4; }, nullptr, 2, 1},
        {"patch of height 1", Loads, [](Level& l) { l.faces[2].size[1] = 1; }, nullptr, 2, 1},
        {"patch of negative size", Loads, [](Level& l) { l.faces[2].size[0] = -3; }, nullptr, 2, 1},
        {"patch of huge size", Loads, [](Level& l) { l.faces[2].size[0] = l.faces[2].size[1] = 65537; }, nullptr, 2, 1},
        {"patch with too few control points", Loads, [](Level& l) { l.faces[2].vertexCount = 8; }, nullptr, 2, 1},
        {"visibility rows past the data", Loads, [](Level& l) { l.clusters = 1000; }, nullptr, 3, 2},
        {"leaf cluster past the rows", Loads, [](Level& l) { l.leaves[1].cluster = 5000; }, nullptr, 3, 3},
        {"visibility row size negative", Loads, [](Level& l) { l.rowSize = -4; }, nullptr, 3, 3},
        {"visibility row size huge", Loads, [](Level& l) { l.rowSize = INT32_MAX; }, nullptr, 3, 2},
        {"visibility lump too short", Loads, nullptr, [](Bytes& b) { set32(b, lengthField(Visibility), 4); }, 3, 3},
        {"lightmap lump not whole", Null, nullptr, [](Bytes& b) { set32(b, lengthField(Lightmaps), 49151); }},
        {"face lump not whole records", Null, nullptr,
         [](Bytes& b) { set32(b, lengthField(Faces), get32(b, lengthField(Faces)) - 1); }},
        {"node record field cut", Null, nullptr,
         [](Bytes& b) { set32(b, lengthField(Nodes), 20); }},
        {"plane index byte-wise huge", Null, nullptr, field(Nodes, 0, 36, 0, 0x7FFFFFFF)},
    };
    // Every lump the reader uses pointing outside the file, or lying about its length.
    for (int lump : {Shaders, Planes, Nodes, Leaves, LeafFaces, Vertices, MeshVertices, Faces, Lightmaps, Visibility}) {
        cases.push_back({"offset past the end", Null, nullptr, [lump](Bytes& b) {
                             set32(b, offsetField(lump), static_cast<int32_t>(b.size()) + 4);
                         }});
        cases.push_back({"offset negative", Null, nullptr, [lump](Bytes& b) { set32(b, offsetField(lump), -64); }});
        cases.push_back({"length past the end", Null, nullptr, [lump](Bytes& b) {
                             set32(b, lengthField(lump), get32(b, lengthField(lump)) + static_cast<int32_t>(b.size()));
                         }});
        cases.push_back({"length huge", Null, nullptr, [lump](Bytes& b) { set32(b, lengthField(lump), INT32_MAX); }});
        cases.push_back({"length negative", Null, nullptr, [lump](Bytes& b) { set32(b, lengthField(lump), -48); }});
    }
    Camera* cam = overhead(true);
    (void)cam;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level level = room();
        if (c.edit) c.edit(level);
        Bytes b = file(level);
        if (c.patch) c.patch(b);
        BSPModel* m = readLevel(b, nullptr, dev);
        EXPECT_EQ(m != nullptr, c.expect == Loads);
        if (!m) continue;
        BSP* bsp = BSP::create(m);
        EXPECT_EQ(static_cast<int>(m->parts().size()), c.parts);
        world->render();
        EXPECT_EQ(m->lastPartsDrawn(), c.drawnFromTheFront);
        Collision record;
        bsp->collide(Line({0, 300, 0}, {0, -600, 0}), 1, record, Transform());
        delete bsp;
    }
    // Cut at every length: nothing read past the cut.
    const Bytes whole = file(room());
    for (size_t size = 0; size < whole.size(); size += size < 200 ? 1 : 97) {
        Bytes cut(whole.begin(), whole.begin() + static_cast<long>(size));
        BSPModel* m = readLevel(cut, nullptr, dev);
        // The visibility lump comes last: every shorter file cuts a lump.
        EXPECT_EQ(m, nullptr) << size;
        if (m) m->release();
    }
}

// ---- real levels and the GL device ----

constexpr const char* kGameData = "/usr/share/games/openarena/baseoa";

// A level taken out of the game's archives into a folder of its own, with
// the textures its shaders name beside it (the level's folder is where its
// textures are looked for first, by their own names).
struct Level {
    std::string file;
    Bytes bytes;
    Vector spawn;        // engine axes, at eye height
    float spawnYaw = 0;  // degrees
    bool found = false;
};

std::string shellQuote(const std::string& s) { return "'" + s + "'"; }

const std::string& dataFolder() {
    static test::TempDir dir("vantor-bsp");
    return dir.path;
}

// The first spawn point of the entity text: origin and angle.
bool findSpawn(const Bytes& b, Vector& origin, float& angle) {
    const size_t at = static_cast<size_t>(testbsp::get32(b, testbsp::offsetField(testbsp::Entities)));
    const size_t length = static_cast<size_t>(testbsp::get32(b, testbsp::lengthField(testbsp::Entities)));
    const std::string text(reinterpret_cast<const char*>(b.data()) + at, length);
    size_t start = 0;
    while ((start = text.find('{', start)) != std::string::npos) {
        const size_t end = text.find('}', start);
        const std::string block = text.substr(start, end - start);
        start = end;
        if (block.find("\"info_player_deathmatch\"") == std::string::npos &&
            block.find("\"info_player_start\"") == std::string::npos)
            continue;
        auto value = [&](const std::string& key) {
            const size_t k = block.find("\"" + key + "\"");
            if (k == std::string::npos) return std::string();
            const size_t open = block.find('"', k + key.size() + 2);
            const size_t close = block.find('"', open + 1);
            return block.substr(open + 1, close - open - 1);
        };
        float x, y, z;
        if (std::sscanf(value("origin").c_str(), "%f %f %f", &x, &y, &z) != 3) continue;
        angle = 0;
        std::sscanf(value("angle").c_str(), "%f", &angle);
        origin = {-y, z, x};
        return true;
    }
    return false;
}

const Level& level(const std::string& pak, const std::string& name) {
    static std::map<std::string, Level> levels;
    auto it = levels.find(name);
    if (it != levels.end()) return it->second;
    Level& l = levels[name];
    const std::string maps = dataFolder() + "/maps";
    fs::create_directories(maps);
    const std::string unzip = "unzip -o -q -j ";
    std::system((unzip + shellQuote(std::string(kGameData) + "/" + pak) + " " + shellQuote("maps/" + name) + " -d " +
                 shellQuote(maps) + " >/dev/null 2>&1")
                    .c_str());
    l.file = maps + "/" + name;
    if (!readWholeFile(l.file, l.bytes) || l.bytes.size() < 144) return l;
    // The shader names, as patterns for the texture archives.
    std::string patterns;
    const size_t at = static_cast<size_t>(testbsp::get32(l.bytes, testbsp::offsetField(testbsp::Shaders)));
    const size_t count = static_cast<size_t>(testbsp::get32(l.bytes, testbsp::lengthField(testbsp::Shaders))) / 72;
    for (size_t i = 0; i < count; ++i) {
        const char* name = reinterpret_cast<const char*>(l.bytes.data() + at + i * 72);
        const std::string shader(name, strnlen(name, 64));
        if (shader.rfind("textures/", 0) == 0) patterns += " " + shellQuote(shader + ".*");
    }
    for (const char* archive : {"pak0.pk3", "pak4-textures.pk3"})
        std::system((unzip + "-C " + shellQuote(std::string(kGameData) + "/" + archive) + patterns + " -d " +
                     shellQuote(maps) + " >/dev/null 2>&1")
                        .c_str());
    l.found = findSpawn(l.bytes, l.spawn, l.spawnYaw);
    l.spawn.y += 26;  // the eye above the player's origin
    return l;
}

class BSPLevel : public RenderFixture {
protected:
    BSP* load(const Level& l, float gamma = 0) {
        std::string folder = l.file.substr(0, l.file.rfind('/') + 1);
        setTexturePath(folder);
        BSPModel* m = BSPModel::load(l.file, gamma, g, dev);
        setTexturePath("");
        return m ? BSP::create(m) : nullptr;
    }
    Camera* eye(const Level& l) {
        Camera* c = camera(0xFF00FF);
        c->setRange(1, 10000);
        c->setLocalPosition(l.spawn);
        c->setLocalRotation(rotationQuat(0, degToRad(l.spawnYaw), 0));
        return c;
    }
    // The share of the picture not left in the clear colour.
    float covered() {
        int n = 0;
        for (int y = 0; y < kRenderSize; ++y)
            for (int x = 0; x < kRenderSize; ++x) n += pixel(x, y) != 0xFF00FF;
        return static_cast<float>(n) / (kRenderSize * kRenderSize);
    }
    bool savePicture(const std::string& stored) {
        const fs::path made =
            fs::temp_directory_path() / ("vantor-" + stored + "-" + std::to_string(getpid()) + ".bmp");
        if (!saveCanvas(*g->backCanvas(), made.string())) return false;
        auto result = test::matchesStoredPicture(made, fs::path(VANTOR_ENGINE3D_GOLDEN_DIR) / (stored + ".bmp"));
        EXPECT_TRUE(result) << stored;
        if (result) fs::remove(made);
        return result;
    }
};

// The highest point of the collision triangles straight below `p` (in the
// model's space), found by testing every triangle.
float floorBelow(const BSPModel& m, const Vector& p) {
    const MeshTree& t = m.tree();
    float best = -1e30f;
    for (const auto& tri : t.triangles()) {
        const Vector& a = t.vertices()[tri.v[0]];
        const Vector& b = t.vertices()[tri.v[1]];
        const Vector& c = t.vertices()[tri.v[2]];
        // Barycentric test in the xz plane, then the height at p.
        const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
        if (std::fabs(d) < 1e-6f) continue;
        const float l1 = ((b.z - c.z) * (p.x - c.x) + (c.x - b.x) * (p.z - c.z)) / d;
        const float l2 = ((c.z - a.z) * (p.x - c.x) + (a.x - c.x) * (p.z - c.z)) / d;
        const float l3 = 1 - l1 - l2;
        if (l1 < 0 || l2 < 0 || l3 < 0) continue;
        const float y = l1 * a.y + l2 * b.y + l3 * c.y;
        if (y <= p.y && y > best) best = y;
    }
    return best;
}

struct RealLevel {
    const char* pak;
    const char* name;
};
const RealLevel kLevels[] = {
    {"pak1-maps.pk3", "aggressor.bsp"},
    {"pak1-maps.pk3", "am_galmevish.bsp"},
    {"pak6-patch085.pk3", "am_underworks.bsp"},
};

TEST_F(BSPLevel, RealLevelsLoadDrawFromASpawnPointAndHoldADroppedSphere) {
    int allWithRows = 0, allFrustumOnly = 0;
    for (const RealLevel& r : kLevels) {
        SCOPED_TRACE(r.name);
        const Level& l = level(r.pak, r.name);
        ASSERT_FALSE(l.bytes.empty()) << "the game data is not installed";
        ASSERT_TRUE(l.found) << "no spawn point";
        const auto started = std::chrono::steady_clock::now();
        BSP* bsp = load(l);
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
        ASSERT_NE(bsp, nullptr);
        BSPModel& m = bsp->model();
        std::cout << r.name << ": " << m.parts().size() << " faces drawn, " << m.triangleCount() << " triangles, "
                  << m.surfaces().size() << " surfaces, " << m.tree().triangles().size()
                  << " collision triangles, loaded in " << ms << " ms\n";
        EXPECT_GT(m.lightmapCount(), 0);

        // From the spawn point the level fills most of the picture.
        eye(l);
        EXPECT_GE(m.clusterAt(l.spawn), 0);
        world->render();
        EXPECT_GT(covered(), 0.6f);
        const int withRows = world->trisRendered();
        EXPECT_GT(withRows, 0);
        EXPECT_EQ(withRows, m.lastTrianglesDrawn());
        // The rows never let more through than the frustum alone (in an
        // open level they may hide nothing in view: see the sum below).
        m.cullByVisibility = false;
        world->render();
        const int frustumOnly = world->trisRendered();
        m.cullByVisibility = true;
        EXPECT_LE(withRows, frustumOnly);
        EXPECT_LT(frustumOnly, m.triangleCount());
        allWithRows += withRows;
        allFrustumOnly += frustumOnly;
        std::cout << "  from the spawn point: " << withRows << " triangles with the visibility rows, " << frustumOnly
                  << " with the frustum alone\n";

        // A sphere dropped from above the spawn point stops on the floor.
        const float ground = floorBelow(m, l.spawn);
        ASSERT_GT(ground, -1e29f);
        bsp->setCollisionType(2);
        bsp->reset();
        world->collider().addRule(1, 2, Collider::kPolygon, Collider::kSlide);
        auto* ball = new Pivot();
        ball->setCollisionType(1);
        ball->setRadii({16, 16, 16});
        ball->setLocalPosition(l.spawn);
        ball->reset();
        for (int frame = 0; frame < 60; ++frame) {
            ball->setLocalPosition(ball->getLocalPosition() - Vector(0, 4, 0));
            world->update(1);
        }
        EXPECT_NEAR(ball->getWorldPosition().y, ground + 16, 0.5f);
        ASSERT_FALSE(ball->collisions().empty());
        EXPECT_EQ(ball->collisions()[0].other, bsp);
        Entity::destroyAll();
    }
    EXPECT_LT(allWithRows, allFrustumOnly);
}

TEST_F(BSPLevel, PicturesWithAndWithoutLightmaps) {
    const Level& l = level("pak1-maps.pk3", "aggressor.bsp");
    ASSERT_TRUE(l.found);
    // The level's lightmaps are dark as stored; the gamma brings them up.
    BSP* bsp = load(l, 0.5f);
    ASSERT_NE(bsp, nullptr);
    eye(l);
    world->render();
    savePicture("bsp_lit");
    std::vector<uint32_t> lit;
    for (int i = 0; i < kRenderSize * kRenderSize; ++i) lit.push_back(pixel(i % kRenderSize, i / kRenderSize));
    bsp->model().setLighting(false);
    world->render();
    savePicture("bsp_unlit");
    int differ = 0;
    for (int i = 0; i < kRenderSize * kRenderSize; ++i)
        differ += pixel(i % kRenderSize, i / kRenderSize) != lit[static_cast<size_t>(i)];
    EXPECT_GT(differ, kRenderSize * kRenderSize / 4);
}

// The lightmap texels go through the gamma table: exponent 1 − gamma_adj.
TEST_F(BSPLevel, GammaBrightensLightmapTexels) {
    const Bytes b = testbsp::file(testbsp::room());
    for (float gamma : {0.0f, 0.5f}) {
        SCOPED_TRACE(gamma);
        BSPModel* m = readLevel(b, g, dev, gamma);
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->lightmapCount(), 1);
        gxCanvas* c = m->lightmap(0)->frame(0);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->width(), 128);
        // Texel (x, y) of the room's lightmap is grey (x + 64).
        for (int x : {0, 36, 127}) {
            const int byte = x + 64;
            const int want = static_cast<int>(std::pow(byte / 255.0, 1.0 - gamma) * 255.0);
            EXPECT_TRUE(nearColor(c->getPixel(x, 5) & 0xFFFFFF, static_cast<uint32_t>(want * 0x010101), 1)) << x;
        }
        m->release();
    }
}

}  // namespace
}  // namespace vantor
