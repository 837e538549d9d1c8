// The 3DS reader on files made by the test writer (conversion, hierarchy,
// dummies, keys, materials, bad input) and on the 3DS files of Debian's
// assimp-testmodels cut short in every way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine3d/animation.h"
#include "engine3d/entity_ops.h"
#include "engine3d/mesh.h"
#include "engine3d/texture.h"
#include "loaders/loader3ds.h"
#include "loaders/tests/writer3ds.h"
#include "loaders/tests/census.h"

namespace vantor {
namespace {

using namespace test3ds;

// The conversion the model commands use by default: 3DS files are z-up.
const Transform kSwap(Matrix({1, 0, 0}, {0, 0, 1}, {0, 1, 0}), Vector());

// Loaded frees the root through freeEntity when it goes out of scope, so each load is released
// before the next census.
struct EntityDeleter {
    void operator()(Entity* e) const { freeEntity(e); }
};
using Loaded = std::unique_ptr<Mesh, EntityDeleter>;

// Defaults to the z-up conversion and no hints; a refused file gives an empty Loaded, which the
// tests read as false.
Loaded load(const Bytes& bytes, uint32_t hint = 0, const Transform& conversion = kSwap) {
    return Loaded(Loader3DS::instance().loadMemory(bytes.data(), bytes.size(), conversion, hint));
}

using testloaders::Census;
using testloaders::census;

using testloaders::frameless;
using testloaders::texturesAsked;

// Every test routes material textures to frameless, which needs no graphics and records the names
// asked for; TearDown resets to engine loading so later tests see the default.
class Loader3DSTest : public ::testing::Test {
protected:
    void SetUp() override {
        texturesAsked.clear();
        setModelTextureLoader(&frameless);
    }
    void TearDown() override { setModelTextureLoader(nullptr); }
};

// Reports, without stopping, a mesh that has other than one surface and then returns surface 0, so
// callers depend on at least one being there.
const Surface& onlySurface(Mesh* m) {
    EXPECT_EQ(1, m->geometry().countSurfaces());
    return *m->geometry().surface(0);
}

Vector position(const Vertex& v) { return {v.x, v.y, v.z}; }

// Compares component by component within 1e-5.
void expectNear(const Vector& want, const Vector& have) {
    EXPECT_NEAR(want.x, have.x, 1e-5f);
    EXPECT_NEAR(want.y, have.y, 1e-5f);
    EXPECT_NEAR(want.z, have.z, 1e-5f);
}

void expectNear(const Quat& want, const Quat& have) {
    EXPECT_NEAR(want.w, have.w, 1e-5f);
    EXPECT_NEAR(want.x, have.x, 1e-5f);
    EXPECT_NEAR(want.y, have.y, 1e-5f);
    EXPECT_NEAR(want.z, have.z, 1e-5f);
}

// Null when no child has the name or the one found is not a mesh, so one ASSERT_TRUE covers both.
Mesh* meshChild(Entity* root, const std::string& name) {
    Entity* e = findChild(root, name);
    Drawable* d = e ? e->asDrawable() : nullptr;
    return d ? d->asMesh() : nullptr;
}

// ---- geometry and conversion ----

TEST_F(Loader3DSTest, ObjectsWithoutKeyframerArePlacedByTheirMeshMatrices) {
    // Left carries a mesh matrix translation and Right has none, so they show both placements.
    Bytes f = file({object("Left", {vertices({{1, 2, 3}, {2, 2, 3}, {1, 3, 3}}), faces({{0, 1, 2}}),
                                    texCoords({{0.25f, 0.75f}, {1, 1}, {0, 0}}), translation(1, 2, 3)}),
                    object("Right", {vertices(squarePoints()), faces(squareFaces())})});
    Loaded root = load(f);
    ASSERT_TRUE(root);
    // The root is an unnamed top-level mesh, and it has no driver because the file has no
    // keyframer.
    EXPECT_EQ("", root->getName());
    EXPECT_EQ(nullptr, root->getParent());
    EXPECT_EQ(nullptr, root->driver());
    ASSERT_EQ(2, countChildren(root.get()));
    Mesh* left = meshChild(root.get(), "Left");
    ASSERT_TRUE(left);
    // Children are numbered from 1 and keep the file's order of objects.
    EXPECT_EQ(left, getChild(root.get(), 1));
    EXPECT_EQ(meshChild(root.get(), "Right"), getChild(root.get(), 2));
    // The matrix's translation (1, 2, 3) lands at (1, 3, 2); the vertices are
    // kept relative to it, so the first one sits at the object's origin.
    expectNear({1, 3, 2}, left->getWorldPosition());
    const Surface& s = onlySurface(left);
    ASSERT_EQ(3, s.countVertices());
    expectNear({0, 0, 0}, position(s.vertex(0)));
    // Without vertex colours each vertex is opaque white, and bone slot 0 holding 255 marks a
    // vertex without bones.
    EXPECT_EQ(0xFFFFFFFFu, s.vertex(0).argb);
    EXPECT_EQ(255, s.vertex(0).bones[0]);
    // Both coordinate sets get (u, 1 - v).
    EXPECT_EQ(0.25f, s.vertex(0).coords[0][0]);
    EXPECT_EQ(0.25f, s.vertex(0).coords[1][0]);
    EXPECT_EQ(0.25f, s.vertex(0).coords[1][1]);
}

TEST_F(Loader3DSTest, TheDefaultConversionSwapsYAndZAndKeepsFacesFacingTheSameWay) {
    // A triangle wound counter-clockwise seen from +z, the file's up.
    Bytes f = file({object("T", {vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 2, 3}}), faces({{0, 1, 2}})})});
    struct Case {
        const char* what;
        Transform conversion;
        Vector point;   // where file vertex (1, 2, 3) goes
        Vector normal;  // the triangle's normal
    } cases[] = {
        {"y and z swapped", kSwap, {1, 3, 2}, {0, 1, 0}},
        {"identity: as in the file", Transform(), {1, 2, 3}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded root = load(f, 0, c.conversion);
        ASSERT_TRUE(root);
        Mesh* t = meshChild(root.get(), "T");
        ASSERT_TRUE(t);
        const Surface& s = onlySurface(t);
        // Vertex 3 is in no triangle, so no surface holds it; place it through
        // a second load with it in a face instead.
        ASSERT_EQ(3, s.countVertices());
        const Triangle& tri = s.triangle(0);
        Vector a = position(s.vertex(tri.v[0])), b = position(s.vertex(tri.v[1])), d = position(s.vertex(tri.v[2]));
        // With kSwap the positions are (0,0,0), (1,0,0), (0,0,1), and their cross product in file
        // order is (0,-1,0). Only the reversed winding of the mirror turns it to the expected
        // (0,1,0).
        expectNear(c.normal, (b - a).cross(d - a).normalized());
        // The stored vertex normal has to agree with the winding-derived one.
        expectNear(c.normal, {s.vertex(0).nx, s.vertex(0).ny, s.vertex(0).nz});
        // A degenerate face keeps the lone vertex in a surface, so its converted position can be
        // read.
        Bytes g = file({object("P", {vertices({{1, 2, 3}}), faces({{0, 0, 0}})})});
        Loaded other = load(g, 0, c.conversion);
        expectNear(c.point, position(onlySurface(meshChild(other.get(), "P")).vertex(0)));
    }
}

// ---- materials ----

TEST_F(Loader3DSTest, MaterialsGiveBrushesAndATextureTurnsTheColourWhite) {
    const std::array<uint8_t, 3> orange{255, 128, 0};
    Bytes f = file({material("Plain", &orange), material("Painted", &orange, "Wood.PNG"),
                    object("Box", {vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}),
                                   faces({{0, 1, 2}, {1, 3, 2}, {0, 2, 1}})
                                       .add(faceMaterial("Plain", {0}))
                                       .add(faceMaterial("Painted", {1}))})});
    Loaded root = load(f);
    ASSERT_TRUE(root);
    // Only the textured material asks for a texture, and its name arrives with the file's letter
    // case.
    EXPECT_EQ(std::vector<std::string>{"Wood.PNG"}, texturesAsked);
    MeshGeometry& g = meshChild(root.get(), "Box")->geometry();
    ASSERT_EQ(3, g.countSurfaces());  // plain, painted and the unassigned face's default
    int plain = 0, painted = 0, unassigned = 0;
    for (Surface* s : g.surfaces()) {
        const Brush& b = s->brush();
        EXPECT_EQ(1, s->countTriangles());
        // Surfaces are told apart by content: a texture means Painted, green under 1 means Plain,
        // and anything else must be the default brush.
        if (b.texture(0)) {
            ++painted;
            EXPECT_EQ(1.0f, b.red());
            EXPECT_EQ(1.0f, b.green());
            EXPECT_EQ(1.0f, b.blue());
        } else if (b.green() < 1) {
            ++plain;
            EXPECT_EQ(1.0f, b.red());
            // The colour byte 128 is scaled by 1/255.
            EXPECT_FLOAT_EQ(128 * 0.003921569f, b.green());
            EXPECT_EQ(0.0f, b.blue());
        } else {
            ++unassigned;
            EXPECT_TRUE(b.sameAs(Brush()));
        }
    }
    EXPECT_EQ(1, plain);
    EXPECT_EQ(1, painted);
    EXPECT_EQ(1, unassigned);
}

TEST_F(Loader3DSTest, AnimationOnlyReadsNoGeometryOrMaterials) {
    // The material names a texture, so the empty texturesAsked below shows that materials were
    // skipped.
    Bytes f = file({material("M", nullptr, "t.png"),
                    object("Box", {vertices(squarePoints()), faces(squareFaces()).add(faceMaterial("M", {0, 1}))})},
                   {keyframerHeader(20), node({nodeHeader("Box", 0xFFFF), positionTrack({{0, 1, 2, 3}})})});
    Loaded root = load(f, kModelAnimationOnly);
    ASSERT_TRUE(root);
    EXPECT_TRUE(texturesAsked.empty());
    Mesh* box = meshChild(root.get(), "Box");
    ASSERT_TRUE(box);
    // Box is still made and gets its key, but it has no surfaces; the driver's length comes from
    // the keyframer header.
    EXPECT_EQ(0, box->geometry().countSurfaces());
    EXPECT_EQ(1u, box->keys().positionKeys().size());
    ASSERT_TRUE(root->driver());
    EXPECT_EQ(20, root->driver()->sequenceLength(0));
}

// ---- the keyframer ----

TEST_F(Loader3DSTest, NodesBuildTheHierarchyAndASecondNodeOfAnObjectIsDropped) {
    // The objects sit at file z 4, 5 and 6, which is engine y 4, 5 and 6.
    Bytes f = file({object("Box", {vertices(squarePoints()), faces(squareFaces()), translation(0, 0, 4)}),
                    object("Lid", {vertices(squarePoints()), faces(squareFaces()), translation(0, 0, 5)}),
                    object("Knob", {vertices(squarePoints()), faces(squareFaces()), translation(0, 0, 6)})},
                   {keyframerHeader(10),
                    node({nodeHeader("Box", 0xFFFF), nodeId(0)}),
                    node({nodeHeader("Lid", 0), nodeId(1)}),
                    // Box again: dropped, and so is Knob, whose parent it was.
                    node({nodeHeader("Box", 1), nodeId(2)}),
                    node({nodeHeader("Knob", 2), nodeId(3)})});
    Loaded root = load(f);
    ASSERT_TRUE(root);
    Mesh *box = meshChild(root.get(), "Box"), *lid = meshChild(root.get(), "Lid"),
         *knob = meshChild(root.get(), "Knob");
    ASSERT_TRUE(box && lid && knob);
    EXPECT_EQ(root.get(), box->getParent());
    EXPECT_EQ(box, lid->getParent());
    // Knob's parent was the dropped Box node (id 2), so Knob falls back to the root.
    EXPECT_EQ(root.get(), knob->getParent());
    // Reparenting keeps each object where its mesh matrix put it.
    expectNear({0, 5, 0}, lid->getWorldPosition());
    expectNear({0, 1, 0}, lid->getLocalPosition());
    // The driver covers the tree in pre-order, the root first.
    ASSERT_TRUE(root->driver());
    const std::vector<WorldObject*> order{root.get(), box, lid, knob};
    EXPECT_EQ(order, root->driver()->objects());
}

TEST_F(Loader3DSTest, ADummyIsAnEmptyMeshNamedByItsInstance) {
    Bytes f = file({object("Wheel", {vertices(squarePoints()), faces(squareFaces()), translation(3, 0, 0)})},
                   {keyframerHeader(10),
                    node({nodeHeader("$$$DUMMY", 0xFFFF), instanceName("Axle"), nodeId(7),
                          positionTrack({{0, 0, 0, 1}})}),
                    node({nodeHeader("Wheel", 7), nodeId(8)})});
    Loaded root = load(f);
    ASSERT_TRUE(root);
    // A dummy takes its name from the instance-name chunk, and its position key (0, 0, 1) comes
    // out as (0, 1, 0).
    Mesh* axle = meshChild(root.get(), "Axle");
    ASSERT_TRUE(axle);
    EXPECT_EQ(root.get(), axle->getParent());
    EXPECT_EQ(0, axle->geometry().countSurfaces());
    // The dummy has no mesh matrix, so its local transform stays the identity.
    EXPECT_EQ(Transform(), axle->getLocalTransform());
    ASSERT_EQ(1u, axle->keys().positionKeys().size());
    expectNear({0, 1, 0}, axle->keys().positionKeys().at(0));
    EXPECT_EQ(axle, meshChild(root.get(), "Wheel")->getParent());
    // No entity carries the dummy marker as a name.
    EXPECT_EQ(nullptr, findChild(root.get(), "$$$DUMMY"));
}

TEST_F(Loader3DSTest, KeysPastTheAnimationLengthAreDroppedAndSplineValuesSkipped) {
    Bytes f = file({object("Box", {vertices(squarePoints()), faces(squareFaces())})},
                   {keyframerHeader(0x10000 + 10),  // only the low 16 bits count: 10
                    node({nodeHeader("Box", 0xFFFF),
                          // Every spline parameter present: five floats per key to skip.
                          positionTrack({{0, 1, 2, 3}, {10, 4, 5, 6}, {11, 7, 8, 9}}, 0x1F),
                          scaleTrack({{10, 1, 2, 3}, {12, 1, 1, 1}})})});
    Loaded root = load(f);
    ASSERT_TRUE(root);
    Mesh* box = meshChild(root.get(), "Box");
    const auto& positions = box->keys().positionKeys();
    // The frames kept are 0 and 10; frame 10 equals the length and stays, while 11 is past it and
    // goes. Likewise the scale key at 12 is dropped.
    ASSERT_EQ(2u, positions.size());
    expectNear({1, 3, 2}, positions.at(0));
    expectNear({4, 6, 5}, positions.at(10));
    ASSERT_EQ(1u, box->keys().scaleKeys().size());
    // Scale goes through the matrix too, so (1, 2, 3) becomes (1, 3, 2).
    expectNear({1, 3, 2}, box->keys().scaleKeys().at(10));
    EXPECT_EQ(10, root->driver()->sequenceLength(0));
}

TEST_F(Loader3DSTest, RotationKeysTurnOnFromTheKeyBefore) {
    const float quarter = kPi / 2;
    Bytes f = file({object("Box", {vertices(squarePoints()), faces(squareFaces())})},
                   {keyframerHeader(10), node({nodeHeader("Box", 0xFFFF),
                                               rotationTrack({{0, quarter, 0, 0, 1},
                                                              {5, quarter, 0, 0, 1},
                                                              {7, 1, 0, 0, 0}})})});  // no axis: no turn
    // sqrt(0.5) is both the cosine and the sine of 45°, the half-angle of a quarter turn.
    const float r = std::sqrt(0.5f);
    struct Case {
        const char* what;
        Transform conversion;
        Quat first, second;
    } cases[] = {
        // The file's z axis is the engine's y, and the mirror reverses the turn.
        {"default conversion", kSwap, {r, 0, -r, 0}, {0, 0, -1, 0}},
        {"identity", Transform(), {r, 0, 0, r}, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded root = load(f, 0, c.conversion);
        ASSERT_TRUE(root);
        const auto& keys = meshChild(root.get(), "Box")->keys().rotationKeys();
        ASSERT_EQ(3u, keys.size());
        // With the identity, a quarter turn about z gives (r, 0, 0, r). With kSwap the axis
        // becomes y and the mirror flips the sense, so the y part is -r.
        expectNear(c.first, keys.at(0));
        // Each key turns from the one before, so frame 5 holds two quarter turns: a half turn with
        // w = cos 90° = 0.
        expectNear(c.second, keys.at(5));
        // A key without an axis adds no turn, so frame 7 repeats frame 5.
        expectNear(c.second, keys.at(7));
    }
}

TEST_F(Loader3DSTest, AStaticLoadAppliesPivotsAndHierarchyButReadsNoTracks) {
    Bytes f = file({object("Base", {vertices(squarePoints()), faces(squareFaces()), translation(0, 0, 5)}),
                    object("Arm", {vertices(squarePoints(5)), faces(squareFaces()), translation(2, 0, 5)})},
                   {keyframerHeader(10),
                    node({nodeHeader("Base", 0xFFFF), nodeId(0), positionTrack({{0, 9, 9, 9}})}),
                    node({nodeHeader("Arm", 0), nodeId(1), pivot(1, 0, 2), positionTrack({{0, 9, 9, 9}})})});
    Loaded root = load(f, kModelStatic);
    ASSERT_TRUE(root);
    // A static load makes no driver and reads no keys, yet the parenting and the pivot still
    // apply.
    EXPECT_EQ(nullptr, root->driver());
    Mesh* arm = meshChild(root.get(), "Arm");
    ASSERT_TRUE(arm);
    EXPECT_TRUE(arm->keys().empty());
    EXPECT_EQ(meshChild(root.get(), "Base"), arm->getParent());

    // Flattened, children first: the arm's square moved by its pivot
    // (1, 0, 2), which is (1, 2, 0) here, then the base's as in the file.
    Mesh* flat = flattenModel(root.release());
    Loaded owned(flat);
    EXPECT_EQ(0, countChildren(flat));
    const Surface& s = onlySurface(flat);
    // Two squares of four vertices and two triangles each merge into one surface because they
    // share the default brush.
    ASSERT_EQ(8, s.countVertices());
    ASSERT_EQ(4, s.countTriangles());
    // The reversed winding takes each square's vertices as 0, 2, 1, 3.
    expectNear({-1, 3, 0}, position(s.vertex(0)));  // arm (0, 0, 5)
    expectNear({0, 3, 1}, position(s.vertex(1)));   // arm (1, 1, 5)
    expectNear({1, 0, 1}, position(s.vertex(5)));   // base (1, 1, 0)
}

// ---- re-entry ----

Bytes nestedFile;
// Written by the callback so the test body can check the nested result once the outer load
// returns.
bool nestedWasNull = false;
// Acts as a texture loader that starts a second load while the first is still running. Any mesh it
// gets back is freed at once, and it returns null so the material ends up without a texture.
Texture* loadWhileLoading(const std::string&) {
    Mesh* inner = Loader3DS::instance().loadMemory(nestedFile.data(), nestedFile.size(), kSwap, 0);
    nestedWasNull = inner == nullptr;
    if (inner) freeEntity(inner);
    return nullptr;
}

TEST_F(Loader3DSTest, ALoadStartedWhileOneRunsGetsNull) {
    nestedFile = file({object("Inner", {vertices(squarePoints()), faces(squareFaces())})});
    setModelTextureLoader(&loadWhileLoading);
    // The file holds only a textured material, whose texture request is what fires the nested
    // load.
    Loaded outer = load(file({material("M", nullptr, "x.png")}));
    EXPECT_TRUE(outer);
    EXPECT_TRUE(nestedWasNull);
    // Once it ends, after a good file or a refused one, loads work again.
    EXPECT_FALSE(load(Bytes{0x4D, 0x4D, 0xFF, 0, 0, 0}));
    // The nested file loads by itself, so its earlier null came from the running load and not from
    // its bytes.
    EXPECT_TRUE(load(nestedFile));
}

// ---- bad input ----

TEST_F(Loader3DSTest, ABrokenFileIsRefusedWholeAndLeavesNothing) {
    // Each file starts well (a textured material and a good object, made
    // before the fault is met) and then breaks in one way, in the editor
    // block or in the keyframer's node.
    auto with = [](Chunk broken, Chunk brokenNodePart = Chunk(0x1234)) {
        // Every file shares the same good start: a material whose texture is made and an object
        // using it. The default extra node part is the unknown chunk that the final check shows
        // loads.
        return file({material("M", nullptr, "t.png"),
                     object("Good", {vertices(squarePoints()), faces(squareFaces()).add(faceMaterial("M", {0, 1}))}),
                     std::move(broken)},
                    {keyframerHeader(5), node({nodeHeader("Good", 0xFFFF), nodeId(0), std::move(brokenNodePart)})});
    };
    const Chunk harmless(0x1234);
    Chunk unterminated(0x4000);
    unterminated.raw({'a', 'b', 'c'});
    // Five vertices are announced and one is given.
    Chunk longVertexCount(0x4110);
    longVertexCount.u16(5).vec(0, 0, 0);
    // Two faces of 8 bytes each are announced, and only one face's four 16-bit values follow.
    Chunk longFaceCount(0x4120);
    longFaceCount.u16(2).u16(0).u16(0).u16(0).u16(0);
    // Three coordinate pairs are announced and one is given.
    Chunk longUvCount(0x4140);
    longUvCount.u16(3).f32(0).f32(0);
    Chunk longKeyCount(0xB020);  // two keys announced, one there
    longKeyCount.u16(0).u32(0).u32(0).u32(2).u32(0).u16(0).vec(1, 1, 1);
    // Dropping the last byte leaves the main chunk claiming one byte more than the file holds.
    Bytes cutShort = with(harmless);
    cutShort.pop_back();

    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"a chunk shorter than its header", with(Chunk(0x1234).lengthOverride(5))},
        {"a chunk of length 0", with(Chunk(0x1234).lengthOverride(0))},
        {"a chunk past its parent's end", with(Chunk(0x1234).u32(0).lengthOverride(200))},
        {"a name without its zero", with(unterminated)},
        {"more vertices than the chunk holds", with(object("Bad", {longVertexCount}))},
        {"more faces than the chunk holds", with(object("Bad", {vertices(squarePoints()), longFaceCount}))},
        {"more coordinates than the chunk holds", with(object("Bad", {vertices(squarePoints()), longUvCount}))},
        {"a face naming a vertex past the list",
         with(object("Bad", {vertices(squarePoints()), faces({{0, 1, 4}})}))},
        {"a face list given before too few vertices",
         with(object("Bad", {faces({{0, 1, 2}}), vertices({{0, 0, 0}, {1, 0, 0}})}))},
        {"a material naming a face past the list",
         with(object("Bad", {vertices(squarePoints()), faces(squareFaces()).add(faceMaterial("M", {2}))}))},
        {"a mesh matrix cut short", with(object("Bad", {Chunk(0x4160).vec(1, 0, 0)}))},
        {"more keys than the track holds", with(harmless, longKeyCount)},
        {"a pivot cut short", with(harmless, Chunk(0xB013).f32(1))},
        {"the main chunk longer than the file", cutShort},
        {"the file cut inside the first header", Bytes{0x4D, 0x4D, 20, 0}},
    };
    // Each refusal must leave the counts as they were, even though a texture, a brush and an
    // entity were made before the fault.
    const Census before = census();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(load(c.bytes));
        EXPECT_EQ(before, census());
    }
    // The good part alone loads, so each refusal above came from its fault.
    EXPECT_TRUE(load(with(harmless)));
    EXPECT_EQ(before, census());
}

// ---- files other tools made, cut short ----

// The 3DS files of Debian's assimp-testmodels (any letter case, any folder),
// read where the package puts them.
std::vector<std::string> assimpFiles(bool invalid) {
    namespace fs = std::filesystem;
    // The error code turns a missing ASSIMP_MODELS folder into an empty list, which the callers'
    // ASSERT_FALSE then reports.
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(ASSIMP_MODELS, ec)) {
        std::string ext = e.path().extension().string();
        for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // Files inside a folder named "invalid" are kept apart from the rest.
        bool isInvalid = e.path().parent_path().filename() == "invalid";
        if (e.is_regular_file() && ext == ".3ds" && isInvalid == invalid) out.push_back(e.path().string());
    }
    // Sorted so that files are visited in a fixed order.
    std::sort(out.begin(), out.end());
    return out;
}

Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where the chunks of a file lie. Only chunks with sub-chunks the reader
// walks are opened; each needs to know how much own data comes first.
struct Span {
    // start and end are byte offsets of the whole chunk, its 6-byte header included.
    uint16_t id;
    size_t start, end;
    std::vector<Span> children;
};

// An object chunk (0x4000) opens with a zero-terminated name, and a face list (0x4120) with a
// 16-bit count and 8 bytes per face; its sub-chunks come after that. A count of 2 gives 2 + 16 =
// 18 bytes.
size_t ownData(uint16_t id, const Bytes& b, size_t at) {
    switch (id) {
    case 0x4000: return std::strlen(reinterpret_cast<const char*>(&b[at])) + 1;
    case 0x4120: return 2 + 8 * static_cast<size_t>(b[at] | b[at + 1] << 8);
    default: return 0;
    }
}

// Chunks with these ids are searched for children; every other chunk is a leaf.
bool opens(uint16_t id) {
    switch (id) {
    case 0x4D4D: case 0x3D3D: case 0x4000: case 0x4100: case 0x4120: case 0xAFFF: case 0xA020: case 0xA200:
    case 0xB000: case 0xB002:
        return true;
    default:
        return false;
    }
}

// Reads the 16-bit little-endian id and the 32-bit length, then steps by that length. A length
// running past `to` is recorded as it stands.
std::vector<Span> spans(const Bytes& b, size_t from, size_t to) {
    std::vector<Span> out;
    while (from + 6 <= to) {
        uint16_t id = static_cast<uint16_t>(b[from] | b[from + 1] << 8);
        uint32_t length;
        std::memcpy(&length, &b[from + 2], 4);
        // A length under 6 would not move past the header, so the walk ends there.
        if (length < 6) break;
        Span s{id, from, from + length, {}};
        // Children begin after the header and the chunk's own leading data.
        if (opens(id)) s.children = spans(b, from + 6 + ownData(id, b, from + 6), s.end);
        out.push_back(std::move(s));
        from += length;
    }
    return out;
}

// The first `n` bytes, every chunk that the cut passes through shortened to
// end there: the fault is met where the cut falls, not at the first header.
void shorten(Bytes& b, const std::vector<Span>& list, size_t n) {
    for (const Span& s : list) {
        // Only chunks whose whole header lies before the cut and which run past it are rewritten.
        // A chunk at 100 of length 50 cut at 120 gets length 20.
        if (!(s.start + 6 <= n && n < s.end)) continue;
        uint32_t length = static_cast<uint32_t>(n - s.start);
        std::memcpy(&b[s.start + 2], &length, 4);
        // Nested chunks that straddle the cut are shortened the same way.
        shorten(b, s.children, n);
    }
}

// Gathers the start of every chunk at any depth, and the chunks holding counted lists: vertices
// (0x4110), coordinates (0x4140) and ids 0xB020 to 0xB022.
void collect(const std::vector<Span>& list, std::vector<size_t>& starts, std::vector<const Span*>& lists) {
    for (const Span& s : list) {
        starts.push_back(s.start);
        if (s.id == 0x4110 || s.id == 0x4140 || s.id == 0xB020 || s.id == 0xB021 || s.id == 0xB022)
            lists.push_back(&s);
        collect(s.children, starts, lists);
    }
}

TEST_F(Loader3DSTest, FilesCutAnywhereAreRefusedAndLeaveNothing) {
    const std::vector<std::string> files = assimpFiles(false);
    ASSERT_FALSE(files.empty()) << "assimp-testmodels is not installed (scripts/setup.sh installs it)";
    const Census before = census();
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        const Bytes whole = readBytes(path);
        // Offsets before a cut do not change, so one map of the whole file serves every cut.
        const std::vector<Span> tree = spans(whole, 0, whole.size());
        std::vector<size_t> starts;
        std::vector<const Span*> lists;
        collect(tree, starts, lists);
        ASSERT_TRUE(load(whole));
        EXPECT_EQ(before, census());
        int refused = 0;
        // Tries every prefix length from 0 up to one short of the whole file.
        for (size_t n = 0; n < whole.size(); ++n) {
            // Cut as it is: the main chunk claims more than there is.
            Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
            ASSERT_FALSE(load(cut)) << "cut at " << n;
            // Cut with the lengths mended: a cut between chunks leaves a
            // shorter good file; one inside a list is refused where it falls.
            shorten(cut, tree, n);
            Loaded result = load(cut);
            // A cut at a chunk boundary drops whole chunks and leaves a well-formed shorter file;
            // n >= 6 leaves out the cut at 0, which keeps no header.
            bool atStart = std::find(starts.begin(), starts.end(), n) != starts.end() && n >= 6;
            // A cut strictly inside a list, past its header, leaves a count larger than the data
            // that remains.
            bool inList = std::any_of(lists.begin(), lists.end(),
                                      [&](const Span* s) { return s->start + 6 < n && n < s->end; });
            if (atStart) {
                EXPECT_TRUE(result) << "cut at chunk start " << n;
            }
            if (inList) {
                EXPECT_FALSE(result) << "cut inside a list at " << n;
            }
            // Cuts in neither class may load or be refused; they are only counted.
            refused += !result;
            // The result is freed before the census, so only what the load left behind is counted.
            result.reset();
            ASSERT_EQ(before, census()) << "cut at " << n;
        }
        // Each file must be refused at least once across all its cuts.
        EXPECT_GT(refused, 0);
    }
}

// Goes through the path-based load on the files in folders named "invalid".
TEST_F(Loader3DSTest, AnEmptyFileIsRefused) {
    const std::vector<std::string> files = assimpFiles(true);
    ASSERT_FALSE(files.empty());
    for (const std::string& path : files) EXPECT_FALSE(Loader3DS::instance().load(path, kSwap, 0)) << path;
}

}  // namespace
}  // namespace vantor
