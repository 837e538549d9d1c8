// The ".x" reader on small files made here (text, binary with 32- and 64-bit
// floats, compressed), on broken and hostile ones, and on the ".x" files of
// Debian's assimp-testmodels against another reader's figures.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/animation.h"
#include "engine3d/entity_ops.h"
#include "engine3d/mesh.h"
#include "engine3d/texture.h"
#include "loaders/loaderx.h"
#include "loaders/tests/census.h"

namespace vantor {
namespace {

using Bytes = std::vector<uint8_t>;

// Lets a unique_ptr release a loaded tree through freeEntity instead of delete, so every Loaded
// that goes out of scope or is reset hands the whole tree back; the census comparisons further
// down depend on this.
struct EntityDeleter {
    void operator()(Entity* e) const { freeEntity(e); }
};
using Loaded = std::unique_ptr<Mesh, EntityDeleter>;

// Feeds the bytes to the LoaderX singleton's loadMemory with the given conversion and hint (0
// unless a test passes kModelStatic or kModelAnimationOnly) and wraps the result, so a null result
// stays null and a tree is freed with the Loaded.
Loaded load(const Bytes& bytes, uint32_t hint = 0, const Transform& conversion = Transform()) {
    return Loaded(LoaderX::instance().loadMemory(bytes.data(), bytes.size(), conversion, hint));
}

Bytes textFile(const std::string& body) {
    // Prepends the 16-byte text header and a newline; the body goes after it unchanged.
    std::string all = "xof 0303txt 0032\n" + body;
    return Bytes(all.begin(), all.end());
}

Loaded loadText(const std::string& body, uint32_t hint = 0, const Transform& conversion = Transform()) {
    return load(textFile(body), hint, conversion);
}

using testloaders::Census;
using testloaders::census;

using testloaders::frameless;
using testloaders::texturesAsked;

// Each test starts with an empty texturesAsked and frameless installed as the texture loader, so
// the names a test checks come only from its own loads; TearDown clears the loader so it does not
// reach other tests.
class LoaderXTest : public ::testing::Test {
protected:
    void SetUp() override {
        texturesAsked.clear();
        setModelTextureLoader(&frameless);
    }
    void TearDown() override { setModelTextureLoader(nullptr); }
};

// Looks a descendant up by name and narrows it to a Mesh through asDrawable and asMesh; a missing
// name or a non-drawable gives null, which the tests check with ASSERT_TRUE. Frames come back as
// meshes here.
Mesh* meshChild(Entity* root, const std::string& name) {
    Entity* e = findChild(root, name);
    Drawable* d = e ? e->asDrawable() : nullptr;
    return d ? d->asMesh() : nullptr;
}

// Sums triangles over every surface of every mesh in the subtree, including the root's own mesh,
// since top-level meshes land in the root (the face test counts its one root mesh this way).
int triangles(Entity* root) {
    int total = 0;
    root->forEachInSubtree([&](Entity* e) {
        Drawable* d = e->asDrawable();
        if (Mesh* m = d ? d->asMesh() : nullptr)
            for (Surface* s : m->geometry().surfaces()) total += s->countTriangles();
    });
    return total;
}

// True once any world object in the subtree has a non-empty key track; later objects cannot turn
// it back to false.
bool hasKeys(Entity* root) {
    bool any = false;
    root->forEachInSubtree([&](Entity* e) {
        if (WorldObject* o = e->asWorldObject()) any = any || !o->keys().empty();
    });
    return any;
}

Vector position(const Vertex& v) { return {v.x, v.y, v.z}; }
Vector normal(const Vertex& v) { return {v.nx, v.ny, v.nz}; }

// Compares component by component with a tolerance of 1e-5, enough for float round-off in
// transforms and normalised vectors.
void expectNear(const Vector& want, const Vector& have) {
    EXPECT_NEAR(want.x, have.x, 1e-5f);
    EXPECT_NEAR(want.y, have.y, 1e-5f);
    EXPECT_NEAR(want.z, have.z, 1e-5f);
}

// A frame "Box" holding a unit square in the xy plane (two triangles, wound
// counter-clockwise seen from +z) with the given children of its mesh.
std::string squareFrame(const std::string& meshChildren, const std::string& frameChildren = "") {
    // The matrix keeps its translation (2,3,4) in the last row. meshChildren goes inside the mesh
    // before its closing brace, and frameChildren goes after the mesh but inside the frame.
    return "Frame Box {\n"
           " FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 2,3,4,1;; }\n"
           " Mesh Square {\n"
           "  4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;\n"
           "  2; 3;0,1,2;, 3;0,2,3;;\n" +
           meshChildren + " }\n" + frameChildren + "}\n";
}

// ---- geometry ----

TEST_F(LoaderXTest, FramesNestAndMeshesGoIntoTheirFrames) {
    // The dots and dash in "Lid.Top-1" check that such characters stay in a name. The loose mesh
    // lies outside every frame.
    Loaded root = loadText(squareFrame("", "Frame Lid.Top-1 { FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,0,0,5,1;; } }\n") +
                           "Mesh Loose { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }\n");
    ASSERT_TRUE(root);
    // The root is unnamed; Box is its only child, and the loose mesh adds a surface to the root
    // instead of a child.
    EXPECT_EQ("", root->getName());
    // The top-level mesh goes into the root itself.
    EXPECT_EQ(1, root->geometry().countSurfaces());
    EXPECT_EQ(1, countChildren(root.get()));
    Mesh* box = meshChild(root.get(), "Box");
    ASSERT_TRUE(box);
    expectNear({2, 3, 4}, box->getLocalPosition());
    ASSERT_EQ(1, box->geometry().countSurfaces());
    const Surface& s = *box->geometry().surface(0);
    EXPECT_EQ(4, s.countVertices());
    EXPECT_EQ(2, s.countTriangles());
    // With no MeshVertexColors every vertex is opaque white.
    EXPECT_EQ(0xFFFFFFFFu, s.vertex(0).argb);
    Mesh* lid = meshChild(root.get(), "Lid.Top-1");
    ASSERT_TRUE(lid);
    EXPECT_EQ(box, lid->getParent());
    // Lid's own translation (0,0,5) on top of Box's (2,3,4) gives the world position (2,3,9).
    expectNear({2, 3, 9}, lid->getWorldPosition());
}

TEST_F(LoaderXTest, NormalsComeFromTheFileWhenGivenAndAreComputedOtherwise) {
    // The file's normals lean along x; computed ones face +z.
    const std::string normals = "MeshNormals { 4; 2;0;0;, 1;0;0;, 1;0;0;, 1;0;0;; 2; 3;0,1,2;, 3;0,2,3;; }\n";
    // Each case gives the MeshNormals child placed in the square's mesh and the normal expected at
    // vertex 0.
    struct Case {
        const char* what;
        std::string children;
        Vector first;
    } cases[] = {
        {"normals given", normals, {1, 0, 0}},
        {"none given", "", {0, 0, 1}},
        {"one too few: skipped", "MeshNormals { 3; 1;0;0;, 1;0;0;, 1;0;0;; 0;; }\n", {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded root = loadText(squareFrame(c.children));
        ASSERT_TRUE(root);
        const Surface& s = *meshChild(root.get(), "Box")->geometry().surface(0);
        // The file's first normal is (2,0,0) and comes back as (1,0,0), so normals read from the
        // file are normalised. A list with 3 normals for 4 vertices is ignored, and the computed
        // +z is used.
        expectNear(c.first, normal(s.vertex(0)));
    }
}

TEST_F(LoaderXTest, CoordinatesAndColoursReachTheirVertices) {
    // Records are index;r;g;b;a. Index 0 (1,0.5,0,1) gives 0xFFFF7F00, so 0.5 becomes 0x7F.
    Loaded root = loadText(squareFrame("MeshTextureCoords { 4; 0.25;0.75;, 1;0;, 1;1;, 0;1;; }\n"
                                       // Index 9 names no vertex: that record is passed over.
                                       "MeshVertexColors { 4; 0;1;0.5;0;1;, 1;0;0;1;0;, 9;1;1;1;1;, 3;0;0;0;1;; }\n"));
    ASSERT_TRUE(root);
    const Surface& s = *meshChild(root.get(), "Box")->geometry().surface(0);
    // As stored, v not flipped, in both sets.
    EXPECT_EQ(0.25f, s.vertex(0).coords[0][0]);
    EXPECT_EQ(0.75f, s.vertex(0).coords[0][1]);
    // The second coordinate set gets the same values as the first.
    EXPECT_EQ(0.75f, s.vertex(0).coords[1][1]);
    EXPECT_EQ(0xFFFF7F00u, s.vertex(0).argb);
    // Vertex 1's record has alpha 0 yet comes out 0xFF0000FF, so an alpha of 0 keeps the vertex
    // opaque. Vertex 2 is named by no record and stays white.
    EXPECT_EQ(0xFF0000FFu, s.vertex(1).argb);
    EXPECT_EQ(0xFFFFFFFFu, s.vertex(2).argb);
    EXPECT_EQ(0xFF000000u, s.vertex(3).argb);
}

TEST_F(LoaderXTest, AConversionMovesPointsAndAMirrorReversesWinding) {
    // y and z swapped: a mirror. The triangle faces +z in the file, so +y
    // here, whether its normal is computed or taken from the file.
    const Transform swap(Matrix({1, 0, 0}, {0, 0, 1}, {0, 1, 0}), Vector());
    const std::string mesh = "Mesh { 3; 0;0;0;, 1;0;0;, 1;2;0;; 1; 3;0,1,2;;";
    for (const std::string& normals : {std::string(), std::string("MeshNormals { 3; 0;0;1;, 0;0;1;, 0;0;1;; 0;; }")}) {
        SCOPED_TRACE(normals);
        // The loop runs twice, once with no MeshNormals so normals are computed, and once with a
        // file normal of +z.
        Loaded root = loadText(mesh + normals + "}\n", 0, swap);
        ASSERT_TRUE(root);
        const Surface& s = *root->geometry().surface(0);
        ASSERT_EQ(1, s.countTriangles());
        const Triangle& t = s.triangle(0);
        // Corners (1,0,0) and (1,2,0) become (1,0,0) and (1,0,2). Reversed winding puts (1,0,2)
        // second and (1,0,0) third.
        expectNear({1, 0, 2}, position(s.vertex(t.v[1])));
        expectNear({1, 0, 0}, position(s.vertex(t.v[2])));
        expectNear({0, 1, 0}, normal(s.vertex(0)));
    }
    // A frame's transform M becomes C·M·C⁻¹: its translation is a point.
    Loaded root = loadText(squareFrame(""), 0, swap);
    // Box's translation (2,3,4) with y and z swapped gives (2,4,3).
    expectNear({2, 4, 3}, meshChild(root.get(), "Box")->getLocalPosition());
}

// Material indices are 0,0,0,5,0. Only the pentagon, fanned into three triangles, survives. The
// others are dropped: vertex 7 of 5, vertex -1, material 5 of 2, and a face with two corners.
TEST_F(LoaderXTest, FacesNamingNoVertexOrMaterialAreLeftOut) {
    // A pentagon fans into three triangles; the other faces name vertex 7,
    // vertex -1, material 5 of two, or have two corners.
    Loaded root = loadText("Mesh { 5; 0;0;0;, 1;0;0;, 2;1;0;, 1;2;0;, 0;1;0;;\n"
                           " 5; 5;0,1,2,3,4;, 3;0,1,7;, 3;-1,1,2;, 3;0,1,2;, 2;0,1;;\n"
                           " MeshMaterialList { 2; 5; 0,0,0,5,0;; Material { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; }"
                           " Material { 0;1;0;1;; 0; 0;0;0;; 0;0;0;; } } }\n");
    ASSERT_TRUE(root);
    EXPECT_EQ(3, triangles(root.get()));
}

TEST_F(LoaderXTest, TextWithSeparatorsMissingOrDoubledReadsTheSame) {
    // Every spelling describes the same triangle; each case must give one surface whose second and
    // third corners are (1,0,0) and (0,1,0).
    struct Case {
        const char* what;
        std::string mesh;
    } cases[] = {
        {"as written by the book", "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }"},
        {"no separators", "Mesh {3 0 0 0 1 0 0 0 1 0 1 3 0 1 2}"},
        {"extra ones", "Mesh { 3;; 0;0;0;,, 1;0;0;,; 0;1;0;;; 1;, 3;0,1,2,;;, };"},
        {"comments, tabs and CRLF", "# made by hand\r\nMesh\t{ // three corners\r\n 3; 0;0;0;, 1;0;0;, # a\r\n 0;1;0;;\r\n 1; 3;0,1,2;; }"},
        {"numbers as other writers spell them", "Mesh { 3; 0;0;0;, 1.0e0;-0.;+0;, .0;1.;0.000;; 1; 3;0,1,2;; }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded root = loadText(c.mesh);
        ASSERT_TRUE(root);
        ASSERT_EQ(1, root->geometry().countSurfaces());
        const Surface& s = *root->geometry().surface(0);
        ASSERT_EQ(1, s.countTriangles());
        expectNear({1, 0, 0}, position(s.vertex(s.triangle(0).v[1])));
        expectNear({0, 1, 0}, position(s.vertex(s.triangle(0).v[2])));
    }
}

// ---- materials ----

TEST_F(LoaderXTest, MaterialsGiveBrushesInlineOrByReference) {
    // The list has three materials but two indices for four faces: face 0 gets index 1 (Painted),
    // faces 1 to 3 get index 2 (Clear), and Red is named but used by no face.
    Loaded root = loadText(
        "Material Red { 1;0;0;0.5;; 10; 0;0;0;; 0;0;0;; }\n"
        "Material Clear { 0;0;1;0;; 10; 0;0;0;; 0;0;0;; }\n"
        "Mesh { 4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;\n"
        " 4; 3;0,1,2;, 3;0,2,3;, 3;0,1,3;, 3;1,2,3;;\n"
        // Two indices for four faces: the last one repeats.
        " MeshMaterialList { 3; 2; 1, 2;;\n"
        "  { Red }\n"
        "  Material Painted { 0;1;0;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"C:\\\\art\\\\wood.png\"; } }\n"
        "  {Clear}\n"
        " }\n"
        "}\n");
    ASSERT_TRUE(root);
    // The doubled backslashes of the file text are read as single ones in the name handed to the
    // texture loader.
    EXPECT_EQ(std::vector<std::string>{"C:\\art\\wood.png"}, texturesAsked);
    MeshGeometry& g = root->geometry();
    // Only the two materials that faces use make surfaces.
    ASSERT_EQ(2, g.countSurfaces());
    for (Surface* s : g.surfaces()) {
        const Brush& b = s->brush();
        if (b.texture(0)) {
            // Textured: white, its alpha from the file.
            EXPECT_EQ(1, s->countTriangles());
            // Painted's colour is (0,1,0), but a textured brush comes out white.
            EXPECT_EQ(1.0f, b.red());
            EXPECT_EQ(1.0f, b.green());
            EXPECT_EQ(1.0f, b.alpha());
        } else {
            // Alpha 0 in the file keeps the default alpha.
            EXPECT_EQ(3, s->countTriangles());
            EXPECT_EQ(0.0f, b.red());
            EXPECT_EQ(1.0f, b.blue());
            EXPECT_EQ(1.0f, b.alpha());
        }
    }
}

// ---- animation ----

// A mesh shares the frame's name; the animation's reference still means
// the frame.
const std::string kAnimated =
    "Mesh Box { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }\n" + squareFrame("") +
    "AnimationSet Walk {\n"
    " Animation {\n"
    "  AnimationKey { 2; 1; 0; 3; 9;9;9;;; }\n"  // before any frame: nowhere to go
    "  { Box }\n"
    "  AnimationKey { 2; 2; 0; 3; 0;0;0;;, 10; 3; 10;0;0;;; }\n"
    "  AnimationKey { 1; 1; 4; 3; -2;3;-4;;; }\n"
    "  AnimationKey { 0; 1; 20; 4; 0.70710678;0;0;0.70710678;;; }\n"
    "  AnimationKey { 4; 1; 30; 16; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;;; }\n"  // matrix keys are not read
    " }\n"
    "}\n";

// Keys by type: 2 is position at times 0 and 10, 1 is scale at 4, 0 is rotation at 20, and 4 is a
// matrix at 30. The key before the {Box} reference is dropped, and the top-level "Mesh Box" does
// not take the keys.
TEST_F(LoaderXTest, KeysAnimateTheirFrame) {
    Loaded root = loadText(kAnimated);
    ASSERT_TRUE(root);
    Mesh* box = meshChild(root.get(), "Box");
    const KeyTrack& keys = box->keys();
    ASSERT_EQ(2u, keys.positionKeys().size());
    ASSERT_EQ(1u, keys.scaleKeys().size());
    // The scale key (-2,3,-4) is stored as (2,3,4).
    expectNear({2, 3, 4}, keys.scaleKeys().at(4));  // made positive
    ASSERT_EQ(1u, keys.rotationKeys().size());
    AnimDriver* driver = root->driver();
    ASSERT_TRUE(driver);
    // The largest key time, matrix keys included.
    EXPECT_EQ(30, driver->sequenceLength(0));
    // Time 5 lies halfway between the position keys (0,0,0) at 0 and (10,0,0) at 10, giving
    // (5,0,0). Time 25 is past the last position key, so that key's value is held.
    driver->setTime(5, 0);
    expectNear({5, 0, 0}, box->getLocalPosition());
    driver->setTime(25, 0);
    expectNear({10, 0, 0}, box->getLocalPosition());
    // The rotation key as stored, a quarter turn about z, with the scale key.
    const float r = std::sqrt(0.5f);
    const Matrix want = matrixOf(Quat(r, 0, 0, r));
    // The local matrix combines the rotation with the scale (2,3,4): local x maps to the rotated
    // (2,0,0), and local z to the rotated (0,0,4).
    expectNear(want * Vector(2, 0, 0), box->getLocalTransform().m * Vector(1, 0, 0));
    expectNear(want * Vector(0, 0, 4), box->getLocalTransform().m * Vector(0, 0, 1));
}

// The file has four triangles: the top-level "Mesh Box" (1), the square (2) and the textured mesh
// added here (1). It also has one texture name.
TEST_F(LoaderXTest, AStaticLoadReadsNoKeysAndAnAnimationLoadNoMeshes) {
    const std::string file = kAnimated + "Material M { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"t.png\"; } }\n"
                                         "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 0;; {M} } }\n";
    {
        // A static load keeps all geometry and the texture request but makes no driver and no
        // keys.
        Loaded root = loadText(file, kModelStatic);
        ASSERT_TRUE(root);
        EXPECT_EQ(nullptr, root->driver());
        EXPECT_FALSE(hasKeys(root.get()));
        EXPECT_EQ(4, triangles(root.get()));
        EXPECT_EQ(1u, texturesAsked.size());
    }
    texturesAsked.clear();
    {
        // An animation-only load keeps frames and keys but no triangles, and asks for no textures.
        Loaded root = loadText(file, kModelAnimationOnly);
        ASSERT_TRUE(root);
        EXPECT_EQ(0, triangles(root.get()));
        EXPECT_TRUE(texturesAsked.empty());
        ASSERT_TRUE(meshChild(root.get(), "Box"));
        EXPECT_EQ(2u, meshChild(root.get(), "Box")->keys().positionKeys().size());
        ASSERT_TRUE(root->driver());
    }
    // Without keys, the driver's sequence has length 0.
    Loaded still = loadText(squareFrame(""));
    ASSERT_TRUE(still && still->driver());
    EXPECT_EQ(0, still->driver()->sequenceLength(0));
}

// Both the frame name and the animation's reference are 100 bytes long. Both are cut to the same
// 79, so the key still reaches its frame.
TEST_F(LoaderXTest, LongNamesAreCutTo79Bytes) {
    const std::string longName(100, 'n');
    Loaded root = loadText("Frame " + longName + " { }\nAnimationSet { Animation { {" + longName +
                           "} AnimationKey { 2; 1; 1; 3; 1;2;3;;; } } }\n");
    ASSERT_TRUE(root);
    Mesh* frame = meshChild(root.get(), std::string(79, 'n'));
    ASSERT_TRUE(frame);
    EXPECT_EQ(1u, frame->keys().positionKeys().size());
}

// ---- binary and compressed forms ----

// Token records of the binary form.
struct BinaryWriter {
    // The header, followed by every record appended so far.
    Bytes out;
    // Chooses 8-byte floats and the "0064" header, or 4-byte floats and "0032".
    bool doubles = false;

    explicit BinaryWriter(bool doubles64) : doubles(doubles64) {
        std::string header = doubles ? "xof 0303bin 0064" : "xof 0303bin 0032";
        out.assign(header.begin(), header.end());
    }
    // Writes low byte first, so u16(0x0a0b) adds 0x0b then 0x0a.
    BinaryWriter& u16(uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    // A 32-bit value is written as two 16-bit halves, the low half first.
    BinaryWriter& u32(uint32_t v) { return u16(static_cast<uint16_t>(v)).u16(static_cast<uint16_t>(v >> 16)); }
    // Token 1, a 32-bit length, then the bytes with no terminator.
    BinaryWriter& name(const std::string& s) {
        u16(1).u32(static_cast<uint32_t>(s.size()));
        out.insert(out.end(), s.begin(), s.end());
        return *this;
    }
    // Token 2, a 32-bit length and the bytes, followed by the 0x14 token.
    BinaryWriter& string(const std::string& s) {
        u16(2).u32(static_cast<uint32_t>(s.size()));
        out.insert(out.end(), s.begin(), s.end());
        return u16(0x14);
    }
    BinaryWriter& open() { return u16(0x0a); }
    BinaryWriter& close() { return u16(0x0b); }
    // Token 6 and a 32-bit count, then each value as 32 bits; mesh counts are written this way
    // too.
    BinaryWriter& integers(const std::vector<uint32_t>& list) {
        u16(6).u32(static_cast<uint32_t>(list.size()));
        for (uint32_t v : list) u32(v);
        return *this;
    }
    BinaryWriter& floats(const std::vector<double>& list) {
        u16(7).u32(static_cast<uint32_t>(list.size()));
        // Values are copied in host byte order, either as full doubles or narrowed to float, as
        // the header says.
        for (double v : list) {
            uint8_t bytes[8];
            if (doubles) {
                std::memcpy(bytes, &v, 8);
                out.insert(out.end(), bytes, bytes + 8);
            } else {
                float f = static_cast<float>(v);
                std::memcpy(bytes, &f, 4);
                out.insert(out.end(), bytes, bytes + 4);
            }
        }
        return *this;
    }
};

// The square frame of the text tests, with a textured material and a
// template in front, as binary records.
Bytes binarySquare(bool doubles) {
    // The template goes in front so that the reader must step over it before the frame.
    BinaryWriter w(doubles);
    // template Tag { <guid> DWORD value; }
    w.u16(0x1f).name("Tag").open().u16(5);
    for (int i = 0; i < 16; ++i) w.out.push_back(static_cast<uint8_t>(i));
    w.u16(0x29).name("value").u16(0x14).close();
    w.name("Frame").name("Box").open();
    // A translation z of 4.5 is not a whole number, so it shows that float values are read
    // exactly.
    w.name("FrameTransformMatrix").open().floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 3, 4.5, 1}).close();
    // Vertex and face counts are one-element integer lists. The faces follow as 2, then 3;0,1,2
    // and 3;0,2,3.
    w.name("Mesh").open().integers({4}).floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    w.integers({2, 3, 0, 1, 2, 3, 0, 2, 3});
    w.name("MeshMaterialList").open().integers({1, 1, 0});
    // Eleven floats: the colour (4), power (1), specular (3) and emissive (3).
    w.name("Material").open().floats({1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
    w.name("TextureFilename").open().string("wood.png").close();
    // Closes the material, the material list, the mesh and the frame, in that order.
    w.close().close().close().close();
    return w.out;
}

// The body of `file` as compressed blocks of at most `block` bytes each.
Bytes compress(const Bytes& file, size_t block) {
    // Keeps the 16-byte header and overwrites its format bytes 8 to 11 ("bin ") with "bzip". The
    // same header that textFile builds has "txt " there.
    Bytes out(file.begin(), file.begin() + 16);
    std::memcpy(&out[8], "bzip", 4);
    // Next comes the uncompressed size of the whole file, header included, as 32 bits low byte
    // first; bytes 16 to 19 of the output.
    const uint32_t total = static_cast<uint32_t>(file.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(total >> (8 * i)));
    // Blocks start right after the original 16-byte header. Their sizes are 16-bit fields, so
    // block must not exceed 65535.
    for (size_t at = 16; at < file.size(); at += block) {
        const size_t n = std::min(block, file.size() - at);
        z_stream z{};
        // Window bits of -15 make raw deflate with no zlib header or checksum.
        deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        // Each block may refer back into the ones before it.
        const size_t history = std::min<size_t>(at - 16, 32768);
        if (history) deflateSetDictionary(&z, file.data() + at - history, static_cast<uInt>(history));
        Bytes packed(deflateBound(&z, static_cast<uLong>(n)));
        z.next_in = const_cast<Bytef*>(file.data() + at);
        z.avail_in = static_cast<uInt>(n);
        z.next_out = packed.data();
        z.avail_out = static_cast<uInt>(packed.size());
        deflate(&z, Z_FINISH);
        packed.resize(z.total_out);
        deflateEnd(&z);
        // Each block is preceded by its uncompressed size and its packed size plus 2. The 2 covers
        // the "CK" that comes before the deflate data.
        const uint16_t sizes[2] = {static_cast<uint16_t>(n), static_cast<uint16_t>(packed.size() + 2)};
        for (uint16_t s : sizes) {
            out.push_back(static_cast<uint8_t>(s));
            out.push_back(static_cast<uint8_t>(s >> 8));
        }
        out.push_back('C');
        out.push_back('K');
        out.insert(out.end(), packed.begin(), packed.end());
    }
    return out;
}

// Each form encodes binarySquare, so each must give Box at (2,3,4.5) with two triangles, corner 2
// at (1,1,0), and one request for "wood.png".
TEST_F(LoaderXTest, BinaryAndCompressedFilesReadAsTheText) {
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"32-bit floats", binarySquare(false)},
        {"64-bit floats", binarySquare(true)},
        {"compressed in one block", compress(binarySquare(false), 65535)},
        {"compressed in blocks of 40 bytes", compress(binarySquare(true), 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        texturesAsked.clear();
        Loaded root = load(c.bytes);
        ASSERT_TRUE(root);
        Mesh* box = meshChild(root.get(), "Box");
        ASSERT_TRUE(box);
        expectNear({2, 3, 4.5f}, box->getLocalPosition());
        ASSERT_EQ(1, box->geometry().countSurfaces());
        const Surface& s = *box->geometry().surface(0);
        EXPECT_EQ(2, s.countTriangles());
        expectNear({1, 1, 0}, position(s.vertex(2)));
        EXPECT_TRUE(s.brush().texture(0));
        EXPECT_EQ(std::vector<std::string>{"wood.png"}, texturesAsked);
    }
}

// ---- broken and hostile input ----

TEST_F(LoaderXTest, BrokenFilesGiveNullOrASoundTreeAndLeaveNothing) {
    // Census of live objects before any load; after every load and release it must be back to
    // this, so nothing may stay allocated, even from a failed load.
    const Census before = census();
    const Bytes text = textFile(kAnimated);
    const Bytes binary = binarySquare(false);
    const Bytes zipped = compress(binarySquare(false), 64);
    // Every cut: null, or (cut between objects) a tree of what came before.
    for (const Bytes* whole : {&text, &binary, &zipped}) {
        // Cuts every third prefix, from the empty one up. A prefix that loads may not hold more
        // than the whole text's 3 triangles (the root mesh's 1 and the square's 2).
        for (size_t n = 0; n < whole->size(); n += 3) {
            Bytes cut(whole->begin(), whole->begin() + static_cast<std::ptrdiff_t>(n));
            Loaded root = load(cut);
            if (root) {
                EXPECT_LE(triangles(root.get()), 3) << "cut at " << n;
            }
            root.reset();
            ASSERT_EQ(before, census()) << "cut at " << n;
        }
    }

    Bytes badBlock = compress(binarySquare(false), 65535);
    // Bytes 16 to 19 are the total; byte 20 is the low byte of the first block's uncompressed
    // size.
    badBlock[20] ^= 1;  // the first block's declared size, one off
    Bytes badTotal = compress(binarySquare(false), 65535);
    // Changes the total's low byte by 4, so the blocks no longer add up to it.
    badTotal[16] ^= 4;
    std::string deep;
    // 5000 nested frames must be refused while 200 load, so the reader's depth limit lies between
    // them.
    for (int i = 0; i < 5000; ++i) deep += "Frame {";
    deep += std::string(5000, '}');
    std::string fine;
    for (int i = 0; i < 200; ++i) fine += "Frame {";
    fine += std::string(200, '}');
    struct Case {
        const char* what;
        Bytes bytes;
        bool loads;
        int triangles;
    } cases[] = {
        {"no header", Bytes{'x', 'o', 'f'}, false, 0},
        {"an unknown format", Bytes{'x', 'o', 'f', ' ', '0', '3', '0', '3', 'z', 'i', 'p', ' ', '0', '0', '3', '2'}, false, 0},
        {"a block of the wrong size", badBlock, false, 0},
        {"a total the blocks do not make", badTotal, false, 0},
        {"nesting too deep", textFile(deep), false, 0},
        {"nesting deep but not too deep", textFile(fine), true, 0},
        {"an unclosed brace", textFile("Frame A { Frame B { }"), false, 0},
        {"a stray brace", textFile("Frame A { } }"), false, 0},
        {"an unterminated string", textFile("Frame A { \"abc }"), false, 0},
        {"a control byte", textFile(std::string("Frame A { \x01 }")), false, 0},
        {"a vertex count past the data", textFile("Mesh { 1000000; 0;0;0;; 1; 3;0,0,0;; }"), true, 0},
        {"a face count past the data", textFile("Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 99; 3;0,1,2;; }"), true, 0},
        {"a face size past the data", textFile("Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 4000000000;0,1,2;; }"), true, 0},
        {"a huge negative count", textFile("Mesh { -5; 1; 3;0,1,2;; }"), true, 0},
        {"more face indices than faces, and a short list",
         textFile("Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 9; 0;; } }"), true, 1},
        {"a key count past the data", textFile(squareFrame("") + "AnimationSet { Animation { {Box} AnimationKey { 2; 99; 0; 3; 1;1;1;;; } } }"), true, 2},
        {"a material list naming itself",
         textFile("Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList L { 1; 1; 0;; {L} {M} } }"), true, 1},
        {"an animation naming itself", textFile("AnimationSet S { Animation A { {A} {S} {Nobody} AnimationKey { 2; 1; 0; 3; 1;1;1;;; } } }"), true, 0},
        {"a binary list longer than the file", [] { BinaryWriter w(false); w.name("Mesh").open().u16(7).u32(0x40000000); return w.out; }(), false, 0},
        {"an unknown binary token", [] { BinaryWriter w(false); w.u16(0x99); return w.out; }(), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded root = load(c.bytes);
        EXPECT_EQ(c.loads, root != nullptr);
        if (root) {
            EXPECT_EQ(c.triangles, triangles(root.get()));
        }
        root.reset();
        EXPECT_EQ(before, census());
    }
}

// ---- files other tools made ----

// The ".x" files of Debian's assimp-testmodels. The figures come from
// `assimp info FILE` of Debian's assimp-utils 5.2.5 on this machine: its
// "Faces" count (after its triangulation, which for these files gives the
// same triangles as our fan) and names from its node hierarchy; "animated"
// is whether it reports animations. Where that reader makes a "$dummy_root"
// above the file's top frames, ours is the unnamed root.
struct AssimpFile {
    // The model's path relative to one of the two folders under ASSIMP_MODELS.
    const char* file;  // under X/ in one of the package's models folders
    bool loads;
    int triangles;
    std::vector<std::string> frames;
    bool animated;
    // The number of names passed to the texture loader, compared with texturesAsked after the
    // load.
    int textures;  // texture names asked for (ours: an empty name asks none)
};

// One row per file of the package; the test checks the listing against this table in both
// directions.
const AssimpFile kAssimpFiles[] = {
    {"BCN_Epileptic.X", true, 5126, {"Torso", "B_Root_Pelvis_L", "B_Toe_Right", "B_Finger3_Left"}, true, 0},
    {"Testwuson.X", true, 3732, {"Wuson", "Root", "Tail06", "HindLeg_R_04", "Spine_Front03"}, true, 0},
    {"anim_test.x", true, 840, {"pCylinder1", "joint1", "joint2", "ikHandle1"}, true, 0},
    {"fromtruespace_bin32.x", true, 6656, {"FeedTheDinoGPU-0"}, false, 0},
    {"kwxport_test_cubewithvcolors.x", true, 12, {"Box01"}, false, 3},
    {"test.x", true, 12, {"pCube1"}, false, 1},
    {"TestFormatDetection", true, 12, {"pCube1"}, false, 1},
    {"test_cube_binary.x", true, 12, {"Root", "Cube"}, false, 0},
    {"test_cube_compressed.x", true, 12, {"Root", "Cube"}, false, 0},
    {"test_cube_text.x", true, 12, {"Root", "Cube"}, false, 0},
    // Invalid by design: its one block inflates to 2797 bytes where it
    // declares 2800 (that reader refuses it too).
    {"OV_GetNextToken", false, 0, {}, false, 0},
};

TEST_F(LoaderXTest, AssimpTestModelsLoadAsAnotherReaderSeesThem) {
    namespace fs = std::filesystem;
    // Every ".x" file of the package has a row, so a new one is not missed.
    std::vector<std::string> listed, found;
    for (const AssimpFile& f : kAssimpFiles) listed.push_back(f.file);
    // The package splits its models between two folders; every file is looked up under both.
    const char* const folders[] = {ASSIMP_MODELS "/X", ASSIMP_MODELS "-nonbsd/X"};
    for (const char* folder : folders) {
        // With an error_code, a missing folder yields no entries instead of throwing. The empty
        // list is then caught by the ASSERT below.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec)) {
            std::string ext = e.path().extension().string();
            // Two test files have no extension and are matched by name.
            if (ext == ".x" || ext == ".X" || e.path().filename() == "TestFormatDetection" ||
                e.path().filename() == "OV_GetNextToken")
                found.push_back(e.path().filename().string());
        }
    }
    std::sort(listed.begin(), listed.end());
    std::sort(found.begin(), found.end());
    ASSERT_FALSE(found.empty()) << "assimp-testmodels is not installed (scripts/setup.sh installs it)";
    EXPECT_EQ(listed, found);

    const Census before = census();
    for (const AssimpFile& f : kAssimpFiles) {
        SCOPED_TRACE(f.file);
        texturesAsked.clear();
        std::string path = std::string(folders[0]) + "/" + f.file;
        // Falls back to the second folder when the file is not in the first.
        if (!fs::exists(path)) path = std::string(folders[1]) + "/" + f.file;
        Loaded root(LoaderX::instance().load(path, Transform(), 0));
        // A file expected to fail ends its row here; nothing else is checked for it.
        ASSERT_EQ(f.loads, root != nullptr);
        if (!root) continue;
        EXPECT_EQ(f.triangles, triangles(root.get()));
        for (const std::string& name : f.frames) EXPECT_TRUE(meshChild(root.get(), name)) << name;
        EXPECT_EQ(f.animated, hasKeys(root.get()));
        // Names keep the writer's folders (C:\code\...\top.tga, .\test.png);
        // the file itself lies beside the model, where the texture loading
        // looks first.
        EXPECT_EQ(static_cast<size_t>(f.textures), texturesAsked.size());
        for (const std::string& name : texturesAsked) {
            // Keeps what follows the last slash or backslash. When there is none, npos + 1 is 0
            // and the whole name is kept.
            const std::string file = name.substr(name.find_last_of("/\\") + 1);
            EXPECT_TRUE(fs::exists(fs::path(path).parent_path() / file)) << name;
        }
        root.reset();
        // Each model must free all it allocated before the next row.
        EXPECT_EQ(before, census());
    }
    // An empty file must give null.
    EXPECT_FALSE(LoaderX::instance().load(ASSIMP_MODELS "/invalid/empty.x", Transform(), 0));
}

}  // namespace
}  // namespace vantor
