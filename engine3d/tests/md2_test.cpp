// MD2 models on the recording device: reading files written here and two
// files made by other tools, broken files, playing frames (loops, ping-pong,
// one-shots, cross-fades), copies sharing the data, and drawing.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine3d/md2.h"
#include "engine3d/tests/md2_writer.h"
#include "engine3d/tests/render_test_util.h"
#include "engine3d/tests/scene_test_util.h"

using namespace vantor;
using namespace vantor::testmd2;

namespace {

class MD2Test : public RecordingFixture {
protected:
    MD2Data* read(const Bytes& b) { return MD2Data::read(b.data(), b.size(), dev); }
    MD2* model(const Model& m) {
        MD2Data* d = read(file(m));
        EXPECT_NE(d, nullptr);
        return d ? MD2::create(d) : nullptr;
    }
    // The x of vertex 0 as the entity poses it: for a ramp, the frame shown.
    static float shown(const MD2* m) {
        std::vector<gxVertex> v(static_cast<size_t>(m->data().vertexCount()));
        m->pose(v.data());
        return v[0].x;
    }
    static gxStoredMesh* stored(gxMesh* mesh) { return static_cast<gxStoredMesh*>(mesh); }
};

TEST_F(MD2Test, ReadsVerticesAsDistinctCornerPairsInTheModelsAxes) {
    Model m;
    m.skinWidth = 64;
    m.skinHeight = 32;
    m.coords = {{0, 0}, {32, 0}, {0, 16}, {64, 32}};
    // Position 1 is met with coordinates 1 and 3: it becomes two vertices.
    m.triangles = {{0, 1, 2, 0, 1, 2}, {2, 1, 3, 2, 3, 0}};
    Frame f0;
    f0.scale[0] = 1, f0.scale[1] = 2, f0.scale[2] = 4;
    f0.translation[0] = 10, f0.translation[1] = 20, f0.translation[2] = 30;
    f0.positions = {{1, 2, 3, 0}, {0, 0, 0, 5}, {255, 255, 255, 32}, {7, 7, 7, 0}};
    Frame f1 = f0;
    f1.positions[0] = {100, 0, 0, 0};
    m.frames = {f0, f1};
    MD2Data* d = read(file(m));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->frameCount(), 2);
    EXPECT_EQ(d->triangleCount(), 2);
    ASSERT_EQ(d->vertexCount(), 5);
    const int positionOf[] = {0, 1, 2, 1, 3};
    const float uv[][2] = {{0, 0}, {0.5f, 0}, {0, 0.5f}, {1, 1}, {0, 0}};
    for (int v = 0; v < 5; ++v) {
        EXPECT_EQ(d->positionOf(v), positionOf[v]) << v;
        EXPECT_FLOAT_EQ(d->u(v), uv[v][0]) << v;
        EXPECT_FLOAT_EQ(d->v(v), uv[v][1]) << v;
    }
    // Model x, y, z are the file's y, z, x, scale and translation included.
    EXPECT_TRUE(near(d->position(0, 0), {2 * 2 + 20, 3 * 4 + 30, 1 + 10}));
    EXPECT_TRUE(near(d->position(1, 0), {20, 30, 110}));
    // The normal table is turned the same way: entry 0 is (-0.525731, 0,
    // 0.850651) in the file's axes, 5 is the file's +z, 32 its +y.
    EXPECT_TRUE(near(d->normal(0, 0), {0, 0.850651f, -0.525731f}));
    EXPECT_TRUE(near(d->normal(0, 1), {0, 1, 0}));
    EXPECT_TRUE(near(d->normal(0, 2), {1, 0, 0}));
    // The box spans every vertex of every frame.
    EXPECT_TRUE(near(d->box().min, {20, 30, 10}));
    EXPECT_TRUE(near(d->box().max, {255 * 2 + 20, 255 * 4 + 30, 255 + 10}));
    // The device mesh holds each triangle as corners 0, 2, 1.
    const auto& indices = stored(d->mesh())->indexArray();
    EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.begin() + 6), (std::vector<uint16_t>{0, 2, 1, 2, 4, 3}));
    d->release();
    EXPECT_EQ(rec->liveMeshes(), 0);
}

TEST_F(MD2Test, BrokenFilesGiveNullAndLeaveNothingBehind) {
    const Bytes good = file(ramp(3));
    auto with = [&](Field f, int32_t v) {
        Bytes b = good;
        setField(b, f, v);
        return b;
    };
    auto cut = [&](size_t n) { return Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)); };
    auto triangleByte = [&](int at, uint8_t v) {
        Bytes b = good;
        b[static_cast<size_t>(field(good, TriangleOffset) + at)] = v;
        return b;
    };
    const size_t frames = static_cast<size_t>(field(good, FrameOffset));
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"cut inside the header", cut(67)},
        {"another magic", with(Magic, 0x32504449 + 1)},
        {"version 7", with(Version, 7)},
        {"no frame", with(FrameCount, 0)},
        {"skin width 0", with(SkinWidth, 0)},
        {"skin height 0", with(SkinHeight, 0)},
        {"cut inside the last frame", cut(good.size() - 1)},
        {"cut before the frames", cut(frames)},
        {"frames past the end", with(FrameCount, 4)},
        {"positions past the end", with(PositionCount, 4)},
        {"triangles past the end", with(TriangleCount, 100000)},
        {"coordinates past the end", with(CoordCount, 1 << 28)},
        {"negative frame count", with(FrameCount, -1)},
        {"negative triangle count", with(TriangleCount, -1)},
        {"negative position count", with(PositionCount, -1)},
        {"frame offset past the end", with(FrameOffset, static_cast<int32_t>(good.size()))},
        {"frame offset negative", with(FrameOffset, -40)},
        {"triangle offset far outside", with(TriangleOffset, 0x7FFFFFF0)},
        {"coordinate offset negative", with(CoordOffset, -4)},
        {"position index beyond the count", triangleByte(4, 3)},
        {"coordinate index beyond the count", triangleByte(6, 3)},
        {"no positions for the triangles", with(PositionCount, 0)},
    };
    for (const Case& c : cases) {
        MD2Data* d = read(c.bytes);
        EXPECT_EQ(d, nullptr) << c.what;
        if (d) d->release();
    }
    EXPECT_EQ(rec->liveMeshes(), 0);
    EXPECT_EQ(MD2Data::load("/nonexistent/model.md2", dev), nullptr);
    // The unchanged file reads, so each case above fails for its own fault.
    MD2Data* d = read(good);
    ASSERT_NE(d, nullptr);
    d->release();
}

// Two files of Debian's assimp-testmodels, made by other tools. The triangle
// counts and the first frame's bounds are what `assimp info FILE` of Debian's
// assimp-utils (5.2.5) reports ("Faces", "Minimum point", "Maximum point").
// That reader loads only the first frame and gives it in axes of its own:
// its x, y, z are the file's x, z and -y.
struct AssimpFigures {
    const char* file;
    int triangles;
    Vector min, max;
};
const AssimpFigures kAssimpMD2[] = {
    {"sydney.md2", 679, {-7.734574f, -24.014330f, -10.102956f}, {5.501323f, 30.943087f, 11.988738f}},
    {"faerie.md2", 654, {-16.813763f, -24.530266f, -12.083273f}, {3.271729f, 27.438080f, 14.130598f}},
};
const char* const kMD2Folder = "/usr/share/assimp/models/MD2/";

TEST_F(MD2Test, FilesOfOtherToolsReadAsAnotherReaderSeesThem) {
    camera();
    for (const AssimpFigures& a : kAssimpMD2) {
        SCOPED_TRACE(a.file);
        MD2Data* d = MD2Data::load(std::string(kMD2Folder) + a.file, dev);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->triangleCount(), a.triangles);
        EXPECT_EQ(d->frameCount(), 198);
        Box first{{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
        for (int v = 0; v < d->vertexCount(); ++v) first.include(d->position(0, v));
        // Ours: x, y, z = the file's y, z, x.
        EXPECT_TRUE(near(first.min, {-a.max.z, a.min.y, a.min.x}, 1e-4f));
        EXPECT_TRUE(near(first.max, {-a.min.z, a.max.y, a.max.x}, 1e-4f));

        // Alone in view, every triangle is drawn.
        MD2* m = MD2::create(d);
        m->setLocalPosition({0, 0, 100});
        world->render(1);
        EXPECT_EQ(world->trisRendered(), a.triangles);
        delete m;
    }
    EXPECT_EQ(rec->liveMeshes(), 0);
}

// The triangles' drawn winding, the axis order and the turned normal table
// agree: a triangle's front, worked out from its corners as drawn (as
// UpdateNormals does), faces the way the file's vertex normals point. A few
// triangles of a real model disagree (folds, thin parts); a wrong winding
// would turn nearly all of them round, a wrong normal order would scatter them.
TEST_F(MD2Test, TrianglesAreDrawnFacingTheWayTheFilesNormalsPoint) {
    for (const AssimpFigures& a : kAssimpMD2) {
        SCOPED_TRACE(a.file);
        MD2Data* d = MD2Data::load(std::string(kMD2Folder) + a.file, dev);
        ASSERT_NE(d, nullptr);
        const auto& indices = stored(d->mesh())->indexArray();
        for (int frame : {0, 100}) {
            int agree = 0;
            for (int t = 0; t < d->triangleCount(); ++t) {
                const int v0 = indices[t * 3], v1 = indices[t * 3 + 1], v2 = indices[t * 3 + 2];
                const Vector p0 = d->position(frame, v0);
                const Vector front = (d->position(frame, v1) - p0).cross(d->position(frame, v2) - p0);
                const Vector normals = d->normal(frame, v0) + d->normal(frame, v1) + d->normal(frame, v2);
                if (front.dot(normals) > 0) ++agree;
            }
            EXPECT_GT(agree, d->triangleCount() * 98 / 100) << frame;
        }
        d->release();
    }
}

TEST_F(MD2Test, PlayingMovesVerticesBetweenTheFramesDecodedFromTheFile) {
    const std::string path = std::string(kMD2Folder) + "sydney.md2";
    std::ifstream in(path, std::ios::binary);
    const Bytes b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(b.size(), 68u);
    // Vertex 0 is the first corner of the first triangle; decoded here from
    // the file's own records, in the file's axes.
    const size_t triangles = static_cast<size_t>(field(b, TriangleOffset));
    const int position = b[triangles] | b[triangles + 1] << 8;
    auto filePoint = [&](int frame) {
        const size_t at = static_cast<size_t>(field(b, FrameOffset) + frame * field(b, FrameSize));
        float s[3], t[3];
        std::memcpy(s, &b[at], 12);
        std::memcpy(t, &b[at + 12], 12);
        const uint8_t* p = &b[at + 40 + 4 * static_cast<size_t>(position)];
        return Vector{p[0] * s[0] + t[0], p[1] * s[1] + t[1], p[2] * s[2] + t[2]};
    };

    camera();
    MD2* m = MD2::create(MD2Data::load(path, dev));
    m->setLocalPosition({0, 0, 100});
    m->startAnimation(0, 9999, MD2::Loop, 0.25f, 0);
    for (int step = 0; step < 5; ++step) m->animate(1);  // time 1.25: frames 1 and 2
    ASSERT_FLOAT_EQ(m->time(), 1.25f);
    world->render(1);
    const Vector a = filePoint(1), c = filePoint(2);
    const gxVertex& v = stored(m->data().mesh())->vertexArray()[0];
    EXPECT_TRUE(near({v.x, v.y, v.z}, Vector{a.y, a.z, a.x} + (Vector{c.y, c.z, c.x} - Vector{a.y, a.z, a.x}) * 0.25f,
                     1e-4f));
    EXPECT_NE(a.x, c.x);  // the vertex does move between these frames
}

// Each case starts one animation of a 20-frame ramp and runs update steps of
// the given elapsed values.
TEST_F(MD2Test, PlayingRangesInEachMode) {
    struct Case {
        const char* what;
        int first, last, mode;
        float speed;
        std::vector<float> steps;
        float time, shown;  // MD2AnimTime and the frame blend on screen
        bool animating;
    };
    const Case cases[] = {
        {"loop from the first frame", 3, 8, MD2::Loop, 1, {1, 1}, 5, 5, true},
        {"first and last swapped play the same", 8, 3, MD2::Loop, 1, {1, 1}, 5, 5, true},
        {"a loop blends its last whole frame towards the first", 0, 19, MD2::Loop, 1, {18.5f}, 18.5f, 9, true},
        {"a loop wraps before showing the last frame", 0, 19, MD2::Loop, 1, {18.5f, 0.5f}, 0, 0, true},
        {"a backward loop starts at the first frame", 4, 10, MD2::Loop, -1, {1}, 9, 9, true},
        {"ping-pong up to 5.8", 2, 6, MD2::PingPong, 0.5f, {7.6f}, 5.8f, 5.8f, true},
        {"ping-pong reflects 6.3 to 5.7", 2, 6, MD2::PingPong, 0.5f, {7.6f, 1}, 5.7f, 5.7f, true},
        {"ping-pong then runs backwards", 2, 6, MD2::PingPong, 0.5f, {7.6f, 1, 1}, 5.2f, 5.2f, true},
        {"ping-pong turns again at the first", 2, 6, MD2::PingPong, 0.5f, {7.6f, 1, 8}, 2.3f, 2.3f, true},
        {"a one-shot ends on its last frame", 0, 10, MD2::OneShot, 1, {4, 8}, 10, 10, false},
        {"a backward one-shot ends on its first", 4, 10, MD2::OneShot, -1, {7}, 4, 4, false},
        {"last 9999 is the model's final frame", 0, 9999, MD2::OneShot, 1, {25}, 19, 19, false},
        {"speed 0 shows the first frame at once", 7, 12, MD2::Loop, 0, {}, 7, 7, false},
        {"a range of one frame does not play", 5, 5, MD2::Loop, 1, {1}, 5, 5, false},
        {"frames below 0 are clamped", -5, 2, MD2::OneShot, 1, {1}, 1, 1, true},
        {"a step longer than the range wraps once", 0, 4, MD2::Loop, 1, {11}, 7, 7, true},
        // The time may then lie past the model's frames; the final one is shown.
        {"a step past the model's frames", 0, 19, MD2::Loop, 1, {100}, 81, 19, true},
        {"stopped", 0, 19, MD2::Stopped, 1, {3}, 0, 0, false},
    };
    for (const Case& c : cases) {
        MD2* m = model(ramp(20));
        ASSERT_NE(m, nullptr);
        m->startAnimation(c.first, c.last, c.mode, c.speed, 0);
        for (float e : c.steps) m->animate(e);
        EXPECT_NEAR(m->time(), c.time, 1e-5f) << c.what;
        EXPECT_NEAR(shown(m), c.shown, 1e-4f) << c.what;
        EXPECT_EQ(m->animating(), c.animating) << c.what;
        delete m;
    }
}

TEST_F(MD2Test, CrossFadesCountUpdateStepsAndStartFromThePoseOnScreen) {
    MD2* m = model(ramp(20));
    ASSERT_NE(m, nullptr);
    m->startAnimation(0, 19, MD2::Loop, 1, 0);
    for (int i = 0; i < 5; ++i) m->animate(1);
    ASSERT_FLOAT_EQ(shown(m), 5);

    // Ten steps whatever the elapsed value; the time holds at the new start
    // meanwhile and moves in the step that ends the fade.
    m->startAnimation(10, 15, MD2::Loop, 1, 10);
    for (int step = 1; step <= 9; ++step) {
        m->animate(3);
        EXPECT_FLOAT_EQ(m->time(), 10) << step;
        EXPECT_NEAR(shown(m), 5 + 0.1f * step * 5, 1e-4f) << step;
        EXPECT_TRUE(m->animating());
    }
    m->animate(3);
    EXPECT_FLOAT_EQ(m->time(), 13);
    EXPECT_EQ(m->mode(), MD2::Loop);
    EXPECT_FLOAT_EQ(shown(m), 13);

    // A second fade begun midway starts where the first had got to on screen
    // (7.5, not the old animation's 13 nor the new frame 10).
    m->startAnimation(0, 19, MD2::Loop, 1, 0);
    for (int i = 0; i < 5; ++i) m->animate(1);
    m->startAnimation(10, 15, MD2::Loop, 1, 10);
    for (int i = 0; i < 5; ++i) m->animate(1);
    ASSERT_NEAR(shown(m), 7.5f, 1e-4f);
    m->startAnimation(0, 3, MD2::Loop, 1, 2);
    EXPECT_NEAR(shown(m), 7.5f, 1e-4f);
    m->animate(1);
    EXPECT_NEAR(shown(m), 3.75f, 1e-4f);

    // Speed 0 with a fade: animating while it runs, then the first frame.
    m->startAnimation(7, 12, MD2::Loop, 0, 2);
    EXPECT_TRUE(m->animating());
    m->animate(1);
    EXPECT_TRUE(m->animating());
    m->animate(1);
    EXPECT_FALSE(m->animating());
    EXPECT_FLOAT_EQ(shown(m), 7);
    delete m;
}

TEST_F(MD2Test, CopiesShareTheDataAndStartStopped) {
    camera();
    MD2* original = model(ramp(20));
    ASSERT_NE(original, nullptr);
    original->setLocalPosition({0, 0, 300});
    original->startAnimation(0, 19, MD2::Loop, 1, 4);
    for (int i = 0; i < 6; ++i) original->animate(1);
    MD2* copy = original->clone();
    EXPECT_EQ(&copy->data(), &original->data());
    EXPECT_EQ(copy->data().references(), 2);
    EXPECT_FALSE(copy->animating());
    EXPECT_FLOAT_EQ(copy->time(), 0);
    EXPECT_FLOAT_EQ(shown(copy), 0);

    // The data goes with the last entity that uses it.
    delete original;
    EXPECT_EQ(copy->data().references(), 1);
    world->render(1);
    EXPECT_EQ(world->trisRendered(), 1);
    EXPECT_EQ(rec->liveMeshes(), 1);
    delete copy;
    EXPECT_EQ(rec->liveMeshes(), 0);
}

TEST_F(MD2Test, BlendedCopiesEachDrawTheirOwnPose) {
    camera();
    MD2* a = model(ramp(20));
    ASSERT_NE(a, nullptr);
    MD2* b = a->clone();
    MD2* opaque = a->clone();
    a->setLocalPosition({0, 0, 300});
    b->setLocalPosition({0, 0, 400});
    opaque->setLocalPosition({0, 0, 500});
    a->setAlpha(0.5f);
    b->setAlpha(0.5f);
    a->startAnimation(3, 3, MD2::Loop, 0, 0);
    b->startAnimation(7, 7, MD2::Loop, 0, 0);
    opaque->startAnimation(11, 11, MD2::Loop, 0, 0);
    world->render(1);
    ASSERT_EQ(rec->draws().size(), 3u);
    // The opaque copy draws straight from the shared mesh; the blended ones,
    // drawn at the end of the pass, each from a mesh holding its own pose.
    EXPECT_EQ(rec->draws()[0].mesh, opaque->data().mesh());
    std::vector<float> poses;
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_NE(rec->draws()[i].mesh, opaque->data().mesh());
        poses.push_back(stored(rec->draws()[i].mesh)->vertexArray()[0].x);
    }
    EXPECT_EQ(poses, (std::vector<float>{7, 3}));  // farthest first
    delete a;
    delete b;
    delete opaque;
    EXPECT_EQ(rec->liveMeshes(), 0);
}

TEST_F(MD2Test, DrawsOnlyWhatTheViewMaySeeAndWritesItsVertices) {
    camera();
    MD2* m = model(ramp(20));
    ASSERT_NE(m, nullptr);
    m->setLocalPosition({0, 0, 300});
    world->render(1);
    ASSERT_EQ(rec->draws().size(), 1u);
    const auto& d = rec->draws()[0];
    EXPECT_EQ(d.vertexCount, 3);
    EXPECT_EQ(d.triangleCount, 1);
    const gxVertex& v = stored(m->data().mesh())->vertexArray()[1];
    EXPECT_EQ(v.argb, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(v.u0, 1);
    EXPECT_FLOAT_EQ(v.v0, 0);
    EXPECT_FLOAT_EQ(v.u1, 0);
    EXPECT_FLOAT_EQ(v.v1, 0);

    // Behind the camera: nothing queued and the vertices are left alone. The
    // box is tested in the model's space, so a turn that swings the geometry
    // (x 0 to 200 in the model) behind the camera hides it as well.
    m->setLocalPosition({0, 0, -300});
    world->render(1);
    EXPECT_EQ(world->trisRendered(), 0);
    EXPECT_FALSE(stored(m->data().mesh())->takeDirty());
    m->setLocalPosition({0, 0, 0.5f});
    m->setLocalRotation(yawQuat(degToRad(90)));
    world->render(1);
    EXPECT_EQ(world->trisRendered(), 1);
    m->setLocalRotation(yawQuat(degToRad(-90)));
    world->render(1);
    EXPECT_EQ(world->trisRendered(), 0);
    delete m;
}

}  // namespace
