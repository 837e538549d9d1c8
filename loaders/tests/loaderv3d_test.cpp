// The V3D reader on files made by the test writer: vertices, brushes and
// textures, the node hierarchy, keys, bones, and files that are damaged or
// lie about themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine3d/animation.h"
#include "engine3d/entity_ops.h"
#include "engine3d/mesh.h"
#include "engine3d/pivot.h"
#include "engine3d/tests/render_test_util.h"
#include "engine3d/texture.h"
#include "loaders/loaderv3d.h"
#include "loaders/tests/writerv3d.h"
#include "loaders/tests/census.h"

namespace vantor {
namespace {

using namespace testv3d;

struct EntityDeleter {
    void operator()(Entity* e) const { freeEntity(e); }
};
using Loaded = std::unique_ptr<Mesh, EntityDeleter>;

// The conversion the 3DS files get: the reader must not apply it.
const Transform kSwap(Matrix({1, 0, 0}, {0, 0, 1}, {0, 1, 0}), Vector());

Loaded load(const Bytes& bytes, const Transform& conversion = Transform(), uint32_t hint = 0) {
    return Loaded(LoaderV3D::instance().loadMemory(bytes.data(), bytes.size(), conversion, hint));
}
Loaded load(const Chunk& c) { return load(c.bytes()); }

using testloaders::Census;
using testloaders::census;

// Textures as image records with no frames, so no graphics are needed and
// every one made shows in the census; the names and flags asked for are kept.
std::vector<std::pair<std::string, int>> texturesAsked;
Texture* frameless(const std::string& name, int flags) {
    texturesAsked.emplace_back(name, flags);
    return Texture::fromImage(TextureImage::create(nullptr, 1, 1, 0, 0));
}

class LoaderV3DTest : public ::testing::Test {
protected:
    void SetUp() override {
        texturesAsked.clear();
        setModelTextureLoader(&frameless);
    }
    void TearDown() override { setModelTextureLoader(nullptr); }
};

Vector position(const Vertex& v) { return {v.x, v.y, v.z}; }

void expectNear(const Vector& want, const Vector& have, float tolerance = 1e-5f) {
    EXPECT_NEAR(want.x, have.x, tolerance);
    EXPECT_NEAR(want.y, have.y, tolerance);
    EXPECT_NEAR(want.z, have.z, tolerance);
}

void expectNear(const Quat& want, const Quat& have) {
    EXPECT_NEAR(want.w, have.w, 1e-5f);
    EXPECT_NEAR(want.x, have.x, 1e-5f);
    EXPECT_NEAR(want.y, have.y, 1e-5f);
    EXPECT_NEAR(want.z, have.z, 1e-5f);
}

Mesh* asMesh(Entity* e) {
    WorldObject* o = e ? e->asWorldObject() : nullptr;
    Drawable* d = o ? o->asDrawable() : nullptr;
    return d ? d->asMesh() : nullptr;
}

// ---- vertices ----

TEST_F(LoaderV3DTest, VerticesKeepWhatTheirRecordsGive) {
    // One triangle of three vertices, so the surface holds them in file order.
    const Vec3 at[3] = {{0, 0, 0}, {2, 0, 0}, {0, 3, 1}};
    const Vec3 tilted{0.6f, 0, 0.8f};
    struct Case {
        const char* what;
        int32_t flags, sets, size;
        std::vector<float> coords;  // of each vertex
        bool normalsKept;
        uint32_t argb;
        float set0[2], set1[2];
    } cases[] = {
        {"position only", 0, 0, 0, {}, false, 0xFFFFFFFF, {0, 0}, {0, 0}},
        {"normals", 1, 0, 0, {}, true, 0xFFFFFFFF, {0, 0}, {0, 0}},
        // Red 1.5 clamps to 255, green -0.2 to 0, blue 0.5 truncates to 127.
        {"colours", 2, 0, 0, {}, false, 0x33FF007F, {0, 0}, {0, 0}},
        {"one set of two", 0, 1, 2, {0.25f, 0.75f}, false, 0xFFFFFFFF, {0.25f, 0.75f}, {0, 0}},
        {"two sets", 3, 2, 2, {0.25f, 0.75f, 0.5f, 0.125f}, true, 0x33FF007F, {0.25f, 0.75f}, {0.5f, 0.125f}},
        {"three sets of four: the first two of the first two kept", 0, 3, 4,
         {0.25f, 0.75f, 9, 9, 0.5f, 0.125f, 9, 9, 9, 9, 9, 9}, false, 0xFFFFFFFF, {0.25f, 0.75f}, {0.5f, 0.125f}},
        {"sets of one float: u alone", 0, 2, 1, {0.25f, 0.5f}, false, 0xFFFFFFFF, {0.25f, 0}, {0.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<VertexRecord> records;
        for (const Vec3& p : at) records.push_back({p, tilted, {1.5f, -0.2f, 0.5f, 0.2f}, c.coords});
        const Bytes f = file({node("Tri", {mesh(-1, {vertices(c.flags, c.sets, c.size, records),
                                                      triangles(-1, {{0, 1, 2}})})})})
                            .bytes();
        // The conversion given is ignored: both loads are the same.
        for (const Transform& conversion : {Transform(), kSwap}) {
            Loaded root = load(f, conversion);
            ASSERT_TRUE(root);
            EXPECT_EQ("Tri", root->getName());
            ASSERT_EQ(1, root->geometry().countSurfaces());
            const Surface& s = *root->geometry().surface(0);
            ASSERT_EQ(3, s.countVertices());
            for (int n = 0; n < 3; ++n) {
                const Vertex& v = s.vertex(n);
                expectNear({at[n][0], at[n][1], at[n][2]}, position(v));
                if (c.normalsKept) {
                    expectNear({0.6f, 0, 0.8f}, {v.nx, v.ny, v.nz});
                } else {
                    // Computed from the triangle, which lies across x and y
                    // and leans into z: not the file's tilted normal.
                    Vector normal(v.nx, v.ny, v.nz);
                    EXPECT_NEAR(1, normal.length(), 1e-4f);
                    EXPECT_NEAR(0, normal.dot(Vector(2, 0, 0)), 1e-4f);
                    EXPECT_NEAR(0, normal.dot(Vector(0, 3, 1)), 1e-4f);
                }
                EXPECT_EQ(c.argb, v.argb);
                EXPECT_EQ(c.set0[0], v.coords[0][0]);
                EXPECT_EQ(c.set0[1], v.coords[0][1]);
                EXPECT_EQ(c.set1[0], v.coords[1][0]);
                EXPECT_EQ(c.set1[1], v.coords[1][1]);
                EXPECT_EQ(255, v.bones[0]);
            }
        }
    }
}

// ---- brushes and textures ----

TEST_F(LoaderV3DTest, BrushesTakeTheirSettingsAndTexturesFromTheLists) {
    const Chunk f =
        file({textures({{"Wood.png", 0x10000 | 9, 3, 0.5f, 0.25f, 2, 4, 0.3f},  // every setting used
                        {"plain.png"}}),                                      // all defaults
              // Ten indices: the ninth and tenth are read past. Index 7 names
              // no texture and leaves its slot empty.
              brushes(10, {{0.5f, 0.25f, 1, 0.5f, 0.7f, 3, 4, {1, -1, 0, 7, 0, 0, 0, 0, 1, 1}},
                           {1, 0, 0, 1, 0, 1, 0, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}}}),
              node("Box", {mesh(1, {vertices(0, 0, 0, {{{0, 0, 0}}, {{1, 0, 0}}, {{1, 1, 0}}, {{0, 1, 0}}}),
                                    triangles(0, {{0, 1, 2}}), triangles(-1, {{0, 2, 3}}),
                                    triangles(5, {{0, 1, 3}})})})});  // no brush 5: dropped
    Loaded root = load(f);
    ASSERT_TRUE(root);
    const std::vector<std::pair<std::string, int>> asked{{"Wood.png", 9}, {"plain.png", 1}};
    EXPECT_EQ(asked, texturesAsked);

    // The mesh is painted with brush 1; its surfaces have brush 0 and the default.
    EXPECT_EQ(0.0f, root->brush().green());
    MeshGeometry& g = root->geometry();
    ASSERT_EQ(2, g.countSurfaces());
    const Surface* textured = nullptr;
    for (const Surface* s : g.surfaces()) {
        EXPECT_EQ(1, s->countTriangles());
        if (s->brush().texture(0)) textured = s;
        else EXPECT_TRUE(s->brush().sameAs(Brush()));
    }
    ASSERT_TRUE(textured);
    const Brush& b = textured->brush();
    EXPECT_EQ(0.5f, b.red());
    EXPECT_EQ(0.25f, b.green());
    EXPECT_EQ(1.0f, b.blue());
    EXPECT_EQ(0.5f, b.alpha());
    EXPECT_FLOAT_EQ(0.7f, b.shininess());
    EXPECT_EQ(3, b.blend());
    EXPECT_EQ(4, b.effects());
    Texture* wood = b.texture(2);
    Texture* plain = b.texture(0);
    ASSERT_TRUE(wood && plain && wood != plain);
    EXPECT_EQ(nullptr, b.texture(1));
    EXPECT_EQ(nullptr, b.texture(3));
    for (int slot = 4; slot < 8; ++slot) EXPECT_EQ(wood, b.texture(slot)) << slot;

    // Texture settings: blend always; coordinate set 1 from bit 16; the
    // transform only when it is not the default one.
    EXPECT_EQ(3, wood->blend());
    EXPECT_EQ(1, wood->coords());
    const Transform* m = wood->transform();
    ASSERT_TRUE(m);
    // The angle is stored as the file gives it (not taken as degrees, not negated).
    EXPECT_NEAR(std::cos(0.3f) * 0.5f, m->m.i.x, 1e-6f);  // scale u 2 divides u
    EXPECT_NEAR(-std::sin(0.3f) * 0.25f, m->m.i.y, 1e-6f);
    EXPECT_NEAR(std::cos(0.3f) * 0.25f, m->m.j.y, 1e-6f);
    expectNear({-0.5f, -0.25f, 0}, m->m.k);
    EXPECT_EQ(2, plain->blend());
    EXPECT_EQ(0, plain->coords());
    EXPECT_EQ(nullptr, plain->transform());
}

// ---- the hierarchy ----

TEST_F(LoaderV3DTest, NodesBuildTheHierarchyAndOnlyTheLastTopLevelNodeIsKept) {
    const float r = std::sqrt(0.5f);
    const Census before = census();
    const Bytes f =
        file({node("Earlier", {mesh(-1, square()), node("EarlierChild", {})}),
              node("Body", {mesh(-1, square()),
                            node("Arm", {node("Hand", {}, {{0, 0, 1}, {1, 1, 1}, {1, 0, 0, 0}})},
                                 {{1, 2, 3}, {2, 2, 2}, {r, 0, r, 0}}),
                            Chunk("XTRA").i32(5).add(node("Hidden", {})),  // unknown tag: skipped whole
                            node("Tail", {})})})
            .bytes();
    Loaded root = load(f);
    ASSERT_TRUE(root);
    EXPECT_EQ("Body", root->getName());
    EXPECT_EQ(nullptr, root->getParent());
    EXPECT_EQ(1, root->geometry().countSurfaces());
    ASSERT_EQ(2, countChildren(root.get()));
    Mesh* arm = asMesh(getChild(root.get(), 1));
    Mesh* tail = asMesh(getChild(root.get(), 2));
    ASSERT_TRUE(arm && tail);
    EXPECT_EQ("Arm", arm->getName());
    EXPECT_EQ("Tail", tail->getName());
    EXPECT_EQ(nullptr, findChild(root.get(), "Hidden"));
    expectNear({1, 2, 3}, arm->getLocalPosition());
    expectNear({2, 2, 2}, arm->getLocalScale());
    expectNear({r, 0, r, 0}, arm->getLocalRotation());
    // Plain nodes are empty meshes.
    EXPECT_EQ(0, arm->geometry().countSurfaces());
    Mesh* hand = asMesh(findChild(root.get(), "Hand"));
    ASSERT_TRUE(hand);
    EXPECT_EQ(arm, hand->getParent());
    // The hand is 1 along the arm's z, which the arm's quarter turn about y
    // and its scale make 2 along x.
    const Vector handAt = hand->getWorldPosition();
    EXPECT_NEAR(2, std::fabs(handAt.x - 1), 1e-5f);
    EXPECT_NEAR(2, handAt.y, 1e-5f);
    EXPECT_NEAR(3, handAt.z, 1e-5f);
    EXPECT_EQ(nullptr, root->driver());
    // The earlier top-level tree is gone; only the returned one is left.
    EXPECT_EQ(before.entities + 4, census().entities);
}

// ---- keys ----

TEST_F(LoaderV3DTest, KeysMoveANodeWhenItsAnimationPlays) {
    const float r = std::sqrt(0.5f);
    const Chunk moving =
        keys(1 | 2 | 4, {{0, {0, 0, 0}, {1, 1, 1}, {1, 0, 0, 0}}, {10, {10, 0, 0}, {3, 3, 3}, {r, r, 0, 0}}});
    struct Case {
        const char* what;
        Chunk file;
        bool driver;
    } cases[] = {
        {"with an animation of 10 frames", file({node("Door", {moving, anim(10)})}), true},
        {"with frame count 0", file({node("Door", {moving, anim(0)})}), false},
        {"without an animation", file({node("Door", {keys(1, {{0, {1, 2, 3}}}), moving})}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded root = load(c.file);
        ASSERT_TRUE(root);
        // A node of keys alone is an empty mesh carrying them.
        EXPECT_EQ(0, root->geometry().countSurfaces());
        const KeyTrack& k = root->keys();
        ASSERT_EQ(2u, k.positionKeys().size());
        expectNear({10, 0, 0}, k.positionKeys().at(10));
        expectNear({3, 3, 3}, k.scaleKeys().at(10));
        expectNear({r, r, 0, 0}, k.rotationKeys().at(10));
        ASSERT_EQ(c.driver, root->driver() != nullptr);
        if (!c.driver) continue;
        AnimDriver* d = root->driver();
        EXPECT_EQ(10, d->sequenceLength(0));
        d->animate(1, 1, 0, 0);
        d->update(5);
        expectNear({5, 0, 0}, root->getLocalPosition());
        expectNear({2, 2, 2}, root->getLocalScale());
        const float a = kPi / 8;  // half of the quarter turn, halved again in the quaternion
        expectNear({std::cos(a), std::sin(a), 0, 0}, root->getLocalRotation());
    }
}

// ---- bones ----

// A skinned strip along x: vertex 0 at the origin on no bone, 1 at (2, 0, 0)
// on the turning bone alone, 2 at (2, 1, 0) half on each bone. The turning
// bone sits at (1, 0, 0) and turns a quarter about z between frames 0 and 10
// of 20; the other stays.
class V3DSkinning : public RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        setModelTextureLoader(&frameless);
    }
    void TearDown() override {
        setModelTextureLoader(nullptr);
        RecordingFixture::TearDown();
    }
};

TEST_F(V3DSkinning, VerticesFollowTheBonesThatWeightThem) {
    const float r = std::sqrt(0.5f);
    const Bytes f =
        file({node("Strip",
                   {mesh(-1, {vertices(0, 0, 0, {{{0, 0, 0}}, {{2, 0, 0}}, {{2, 1, 0}}}), triangles(-1, {{0, 1, 2}})}),
                    // Weights need not add up to 1: 3 and 3 become a half each.
                    node("Turn", {bone({{1, 2}, {2, 3}}), keys(4, {{0}, {10, {}, {1, 1, 1}, {r, 0, 0, -r}}})},
                         {{1, 0, 0}}),
                    node("Still", {bone({{2, 3}})}), anim(20)})})
            .bytes();
    Loaded root = load(f);
    ASSERT_TRUE(root);
    Entity* turn = findChild(root.get(), "Turn");
    Entity* still = findChild(root.get(), "Still");
    ASSERT_TRUE(turn && still);
    EXPECT_FALSE(asMesh(turn));  // bones are pivots
    AnimDriver* d = root->driver();
    ASSERT_TRUE(d);
    EXPECT_EQ(20, d->sequenceLength(0));
    // Bone number b is driver object b; object 0 is the mesh.
    const std::vector<WorldObject*> order{root.get(), turn->asWorldObject(), still->asWorldObject()};
    EXPECT_EQ(order, d->objects());
    EXPECT_TRUE(root->worldSpaceGeometry);
    // The bind poses: each object's inverse world transform when loaded.
    const auto& binds = root->geometry().bones;
    ASSERT_EQ(3u, binds.size());
    EXPECT_EQ(Transform(), binds[0]);
    expectNear({-1, 0, 0}, binds[1].t);

    const Surface& s = *root->geometry().surface(0);
    const Vertex& half = s.vertex(2);
    EXPECT_EQ(1, half.bones[0]);
    EXPECT_EQ(2, half.bones[1]);
    EXPECT_FLOAT_EQ(0.5f, half.weights[0]);
    EXPECT_FLOAT_EQ(0.5f, half.weights[1]);
    EXPECT_FLOAT_EQ(1, s.vertex(1).weights[0]);

    camera()->setLocalPosition({1, 0.5f, -5});
    struct Pose {
        float time;
        Vector where[3];
    } poses[] = {
        {0, {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}}},
        // (2, 0, 0) turns about (1, 0, 0) to (1, 1, 0); (2, 1, 0) to (0, 1, 0)
        // for the turning bone, so half way it is at (1, 1, 0).
        {10, {{0, 0, 0}, {1, 1, 0}, {1, 1, 0}}},
    };
    for (const Pose& p : poses) {
        SCOPED_TRACE(p.time);
        d->setTime(p.time, 0);
        world->render();
        ASSERT_TRUE(s.deviceMesh);
        gxVertex* dv = s.deviceMesh->vertices();
        for (int n = 0; n < 3; ++n) expectNear(p.where[n], {dv[n].x, dv[n].y, dv[n].z}, 1e-4f);
    }
}

TEST_F(LoaderV3DTest, ATopLevelBoneIsReturnedBelowAnEmptyMesh) {
    const Census before = census();
    Loaded root = load(file({node("Skeleton", {bone({}), node("Child", {})}, {{1, 0, 0}})}));
    ASSERT_TRUE(root);
    EXPECT_EQ("", root->getName());
    EXPECT_EQ(0, root->geometry().countSurfaces());
    ASSERT_EQ(1, countChildren(root.get()));
    Entity* skeleton = getChild(root.get(), 1);
    EXPECT_EQ("Skeleton", skeleton->getName());
    EXPECT_FALSE(asMesh(skeleton));
    expectNear({1, 0, 0}, skeleton->getLocalPosition());
    EXPECT_TRUE(findChild(root.get(), "Child"));
    root.reset();
    EXPECT_EQ(before, census());
}

// ---- bad input ----

TEST_F(LoaderV3DTest, DamagedOrLyingFilesAreRefusedAndLeaveNothing) {
    // Each file starts well (a texture, a brush using it and a finished node
    // made before the fault is met) and then breaks in one way.
    auto with = [](std::vector<Chunk> broken) {
        std::vector<Chunk> chunks{textures({{"t.png"}}), brushes(1, {{1, 1, 1, 1, 0, 1, 0, {0}}}),
                                  node("Good", {mesh(0, square(0)), node("Kid", {})})};
        for (Chunk& c : broken) chunks.push_back(std::move(c));
        return file(chunks).bytes();
    };
    auto inMesh = [&](std::vector<Chunk> parts) { return with({node("Bad", {mesh(-1, std::move(parts))})}); };
    const Chunk onePoint = vertices(0, 0, 0, {{{0, 0, 0}}});
    const Chunk harmless("XTRA");
    Bytes cutShort = with({harmless});
    cutShort.pop_back();
    // Nodes nest 256 deep at most.
    Chunk deepest = node("Leaf", {});
    for (int n = 1; n < 256; ++n) deepest = node("Deeper", {deepest});
    const Chunk tooDeep = node("Deeper", {deepest});
    Chunk unterminated("NODE");
    unterminated.raw({'a', 'b'});
    // A child chunk claiming more than its parent holds; the parent itself fits.
    Chunk pastParent = node("Bad", {Chunk("KEYS").i32(0).lengthOverride(100)});
    Chunk cutHeader = node("Bad", {});
    cutHeader.raw({'K', 'E', 'Y'});

    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"an empty file", Bytes{}},
        {"a file cut inside the first header", Bytes{'K', 'Z', '3', 'D', 4, 0}},
        {"a wrong outer tag", [] { Bytes b = file({node("N", {})}).bytes(); b[0] = 'X'; return b; }()},
        {"version 2", file({node("N", {})}, 2).bytes()},
        {"version -1", file({node("N", {})}, -1).bytes()},
        {"no node at all", file({textures({{"t.png"}})}).bytes()},
        {"the outer chunk longer than the file", cutShort},
        // The bytes behind the node are there, but not inside it.
        {"a chunk past its parent", with({pastParent, Chunk("XTRA").raw(Bytes(200, 0))})},
        {"a chunk header cut by its parent's end", with({cutHeader})},
        {"a node name without its zero", with({unterminated})},
        {"a node cut inside its place", with({Chunk("NODE").str("N").f32(1)})},
        {"a texture record cut short", with({Chunk("TEXS").str("t.png").i32(1)})},
        {"a negative texture count", with({brushes(-1, {})})},
        {"more texture indices than the record holds", with({Chunk("BRUS").i32(1000).str("b").raw(Bytes(28, 0))})},
        {"a negative coordinate-set count", inMesh({vertices(0, -1, 2, {{{0, 0, 0}}})})},
        {"a negative coordinate-set size", inMesh({vertices(0, 1, -2, {{{0, 0, 0}}})})},
        {"coordinate sets longer than the chunk", inMesh({vertices(0, 0x7FFFFFFF, 0x7FFFFFFF, {{{0, 0, 0}}})})},
        {"a vertex cut short", inMesh({Chunk("VRTS").i32(1).i32(0).i32(0).vec({0, 0, 0}).f32(1)})},
        {"a triangle naming a vertex past the list", inMesh({onePoint, triangles(-1, {{0, 0, 1}})})},
        {"a triangle naming a negative vertex", inMesh({onePoint, triangles(-1, {{0, -1, 0}})})},
        {"a triangle before its vertices", inMesh({triangles(-1, {{0, 0, 0}}), onePoint})},
        {"a triangle cut short", inMesh({onePoint, Chunk("TRIS").i32(-1).i32(0).i32(0)})},
        {"a bone weighting a vertex past the list",
         with({node("Bad", {mesh(-1, square()), node("B", {bone({{4, 1}})})})})},
        {"a bone weighting with no mesh above it", with({node("Bad", {node("B", {bone({{0, 1}})})})})},
        {"a bone beside a mesh in one node", with({node("Bad", {mesh(-1, square()), bone({})})})},
        {"a second mesh in one node", with({node("Bad", {mesh(-1, square()), mesh(-1, square())})})},
        {"a mesh after a child node", with({node("Bad", {node("Kid", {}), mesh(-1, square())})})},
        {"a key cut short", with({node("Bad", {Chunk("KEYS").i32(1).i32(0).f32(1)})})},
        {"nodes nested too deep", with({tooDeep})},
    };
    const Census before = census();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(load(c.bytes));
        EXPECT_EQ(before, census());
    }
    // The good part alone loads, so each refusal above came from its fault.
    Loaded good = load(with({harmless}));
    EXPECT_TRUE(good);
    EXPECT_EQ("Good", good ? good->getName() : "");
    good = load(with({deepest}));
    EXPECT_TRUE(good);
    EXPECT_EQ("Deeper", good ? good->getName() : "");
    good.reset();
    EXPECT_EQ(before, census());
}

TEST_F(LoaderV3DTest, AFileCutAnywhereLoadsSoundlyOrNotAtAll) {
    // Every chunk kind, with bones and keys. At each cut the chunks that the
    // cut passes through are shortened to end there, so the fault is met where
    // the cut falls rather than at the first header.
    const float r = std::sqrt(0.5f);
    const Chunk whole = file(
        {textures({{"a.png", 0x10001, 2, 0.5f, 0, 1, 1, 0}}), brushes(2, {{1, 0.5f, 0.5f, 1, 0, 1, 0, {0, -1}}}),
         node("Root",
              {mesh(0, {vertices(3, 1, 2,
                                 {{{0, 0, 0}, {0, 0, -1}, {1, 1, 1, 1}, {0, 0}},
                                  {{1, 0, 0}, {0, 0, -1}, {1, 1, 1, 1}, {1, 0}},
                                  {{1, 1, 0}, {0, 0, -1}, {1, 1, 1, 1}, {1, 1}}}),
                        triangles(0, {{0, 1, 2}})}),
               node("Bone", {bone({{0, 1}, {1, 0.5f}}),
                             keys(5, {{0, {0, 0, 0}, {}, {1, 0, 0, 0}}, {8, {1, 0, 0}, {}, {r, 0, r, 0}}})}),
               Chunk("XTRA").i32(1), anim(8)})});
    const Bytes bytes = whole.bytes();
    const std::vector<size_t> headers = whole.headers();
    const Census before = census();
    ASSERT_TRUE(load(bytes));
    EXPECT_EQ(before, census());
    int loaded = 0, refused = 0;
    for (size_t n = 0; n < bytes.size(); ++n) {
        SCOPED_TRACE(n);
        Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        // As it is, the outer chunk claims more than there is.
        ASSERT_FALSE(load(cut));
        for (size_t h : headers) {
            uint32_t length;
            std::memcpy(&length, &bytes[h + 4], 4);
            if (h + 8 <= n && n < h + 8 + length) {
                const uint32_t shorter = static_cast<uint32_t>(n - h - 8);
                std::memcpy(&cut[h + 4], &shorter, 4);
            }
        }
        Loaded result = load(cut);
        // A cut just before a chunk drops that chunk and leaves a good file,
        // as long as the node has started.
        const bool atChunk = std::find(headers.begin(), headers.end(), n) != headers.end();
        if (atChunk && n > headers[3]) {
            EXPECT_TRUE(result);
        }
        result ? ++loaded : ++refused;
        result.reset();
        ASSERT_EQ(before, census());
    }
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace vantor
