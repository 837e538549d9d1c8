// Brushes: sharing and copy on write, the effective blend that picks the
// render queue, the masked-texture alpha test, the layer refresh from
// textures, comparison, combination and the texture references brushes hold.
#include <gtest/gtest.h>

#include <vector>

#include "engine3d/brush.h"
#include "engine3d/texture.h"
#include "gx/graphics.h"

using namespace vantor;

namespace {

// Fixture for the brush tests: texture() hands out textures that stay with the fixture until the
// test ends.
class BrushTest : public ::testing::Test {
protected:
    // Runs after the test body, so brushes declared in a test have already let go of their
    // references and this release drops the fixture's own.
    void TearDown() override {
        for (Texture* t : textures_) t->release();
    }
    // A one-frame blank texture that the fixture releases.
    Texture* texture(int flags) {
        // The fixture keeps every texture it makes so TearDown can release it; tests that must
        // watch the count themselves call Texture::create directly.
        textures_.push_back(Texture::create(&graphics_, 4, 4, flags, 2));
        return textures_.back();
    }

    // Declared before textures_ and destroyed after TearDown, so the graphics object outlives
    // every texture made against it.
    gxGraphics graphics_{nullptr, nullptr, 64, 64, 0, gxGraphics::Windowed};
    std::vector<Texture*> textures_;
};

// Trace of the record count: a copy shares (live + 1), a setter on the shared record splits it
// (live + 2), a setter on an unshared record changes it in place, and assigning b to a frees a's
// old record (live + 1).
TEST_F(BrushTest, SharingIsAReferenceAndSettersCopyOnWrite) {
    int live = Brush::liveRecords();
    Brush a;
    a.setColor(0.5f, 0.25f, 1);
    Brush b = a;  // GetSurfaceBrush hands out a brush like this
    EXPECT_TRUE(b.sharesRecordWith(a));
    EXPECT_EQ(a.shareCount(), 2);
    EXPECT_EQ(Brush::liveRecords(), live + 1);

    b.setColor(1, 0, 0);
    EXPECT_FALSE(b.sharesRecordWith(a));
    EXPECT_EQ(a.red(), 0.5f);
    EXPECT_EQ(a.green(), 0.25f);
    EXPECT_EQ(b.red(), 1);
    EXPECT_EQ(Brush::liveRecords(), live + 2);

    // A record held by one handle is changed in place.
    b.setAlpha(0.5f);
    EXPECT_EQ(Brush::liveRecords(), live + 2);

    a = b;
    EXPECT_TRUE(a.sharesRecordWith(b));
    EXPECT_EQ(Brush::liveRecords(), live + 1);
    // Self-assignment must neither free the record nor change its share count.
    a = a;
    EXPECT_EQ(a.shareCount(), 2);
}

TEST_F(BrushTest, PoolRecordsAreReusedAfterRelease) {
    int live = Brush::liveRecords();
    {
        // Leaving the block frees all 200 records, and the count returns to where it started.
        std::vector<Brush> many(200);  // more than three blocks
        EXPECT_EQ(Brush::liveRecords(), live + 200);
        for (Brush& b : many) b.setShininess(0.5f);
    }
    EXPECT_EQ(Brush::liveRecords(), live);
    // The shininess set above must not leak into a record taken from the pool again.
    Brush fresh;  // a reused record starts from the defaults
    EXPECT_EQ(fresh.shininess(), 0);
    EXPECT_EQ(fresh.red(), 1);
    EXPECT_EQ(fresh.alpha(), 1);
    EXPECT_EQ(fresh.layerCount(), 0);
}

// Each case sets blend, alpha, effects and layer textures, then expects effectiveBlend() and
// renderState().blend to agree on the result; with requested blend 2 or 3 the result is that blend
// even when alpha and effects would make it 1.
TEST_F(BrushTest, EffectiveBlend) {
    struct Case {
        const char* what;
        int blend;
        float alpha;
        int fx;
        std::vector<int> layerFlags;  // texture flags per layer, -1 for none
        int expected;
    };
    const Case cases[] = {
        {"default", 0, 1, 0, {}, 0},
        {"alpha below 1", 0, 0.5f, 0, {}, 1},
        {"fx forces alpha", 0, 1, 0x20, {}, 1},
        {"one alpha layer", 0, 1, 0, {2}, 1},
        {"masked is not alpha", 0, 1, 0, {6}, 0},
        {"two layers, default ignores texture alpha", 0, 1, 0, {2, 1}, 0},
        {"alpha blend, any layer", 1, 1, 0, {1, 2}, 1},
        {"alpha blend, no alpha texture, opaque", 1, 1, 0, {1}, 0},
        {"alpha blend, translucent", 1, 0.5f, 0, {1}, 1},
        {"multiply wins over alpha", 2, 0.5f, 0x20, {2}, 2},
        {"add", 3, 1, 0, {}, 3},
    };
    for (const Case& c : cases) {
        Brush b;
        b.setBlend(c.blend);
        b.setAlpha(c.alpha);
        b.setEffects(c.fx);
        for (size_t i = 0; i < c.layerFlags.size(); ++i)
            if (c.layerFlags[i] >= 0) b.setTexture(static_cast<int>(i), texture(c.layerFlags[i]), 0);
        EXPECT_EQ(b.effectiveBlend(), c.expected) << c.what;
        EXPECT_EQ(b.renderState().blend, c.expected) << c.what;
    }
}

// Only crossing alpha 1 changes the result: 0.5 and 0.25 both give 1, while 1 and anything above
// it give 0.
TEST_F(BrushTest, AlphaMovesBetweenQueuesOnlyWhenItCrossesOne) {
    Brush b;
    EXPECT_EQ(b.effectiveBlend(), 0);
    b.setAlpha(0.5f);
    EXPECT_EQ(b.effectiveBlend(), 1);
    b.setAlpha(0.25f);
    EXPECT_EQ(b.effectiveBlend(), 1);
    b.setAlpha(1);
    EXPECT_EQ(b.effectiveBlend(), 0);
    b.setAlpha(2);
    EXPECT_EQ(b.effectiveBlend(), 0);
}

// The alpha test bit is added to the requested effects, not stored in them, so swapping layer 0's
// texture takes it off again.
TEST_F(BrushTest, MaskedFirstLayerTurnsOnTheAlphaTest) {
    Brush b;
    b.setEffects(1);
    b.setTexture(0, texture(4), 0);
    EXPECT_EQ(b.renderState().effects, 1 | FxAlphaTest);
    b.setTexture(0, texture(1), 0);
    EXPECT_EQ(b.renderState().effects, 1);
    // Only layer 0 counts.
    b.setTexture(1, texture(4), 0);
    EXPECT_EQ(b.renderState().effects, 1);
}

// The texture's blend, coordinates and scale are changed after setTexture and still show in
// renderState(), so the layers are read from the texture each time. The matrix stays null until a
// scale is set.
TEST_F(BrushTest, RenderStateLayersComeFromTheTextures) {
    Texture* t = texture(1);
    Brush b;
    b.setTexture(2, t, 1);
    EXPECT_EQ(b.layerCount(), 3);
    t->setBlend(TexBlendAdd);
    t->setCoords(1);
    const BrushRenderState& s = b.renderState();
    EXPECT_EQ(s.layers[2].canvas, t->frame(1));
    EXPECT_EQ(s.layers[2].blend, 3);
    EXPECT_EQ(s.layers[2].coords, 1);
    EXPECT_EQ(s.layers[2].matrix, nullptr);
    EXPECT_EQ(s.layers[0].canvas, nullptr);
    t->setScale(2, 2);
    EXPECT_EQ(b.renderState().layers[2].matrix, t->transform());
    // Clearing the only textured layer brings layerCount back to 0, not to 2.
    b.setTexture(2, nullptr, 0);
    EXPECT_EQ(b.layerCount(), 0);
    EXPECT_EQ(b.renderState().layers[2].canvas, nullptr);
}

// compare() gives opposite signs for swapped arguments and 0 for equal render states, so brushes
// differing only in a frame differ, while brushes differing only in requested blend do not.
TEST_F(BrushTest, CompareLooksAtTheRenderStateOnly) {
    Brush a, b;
    EXPECT_EQ(Brush::compare(a, b), 0);
    b.setColor(1, 1, 0.5f);
    int ab = Brush::compare(a, b), ba = Brush::compare(b, a);
    EXPECT_NE(ab, 0);
    EXPECT_TRUE((ab < 0) == (ba > 0));

    Texture* t = texture(1);
    Brush c, d;
    c.setTexture(0, t, 0);
    d.setTexture(0, t, 0);
    EXPECT_EQ(Brush::compare(c, d), 0);
    d.setTexture(0, t, 1);  // another frame, another canvas
    EXPECT_NE(Brush::compare(c, d), 0);
    // The requested blend is not in the render state: default and alpha
    // blend both come out as 0 for an opaque untextured brush.
    Brush e, f;
    f.setBlend(1);
    EXPECT_EQ(Brush::compare(e, f), 0);
}

// Worked numbers: colours and alpha multiply (0.5 × 0.5 = 0.25, 1 × 0.5 = 0.5), shininess adds
// (0.25 + 0.5 = 0.75) and effects 2 and 1 give 3. The entity's layer 2 is laid over the surface's
// layers 0 and 1, giving three layers.
TEST_F(BrushTest, CombineWithTheEntityBrush) {
    Texture* surfaceTex = texture(1);
    Texture* entityTex = texture(2);
    Brush surface, entity;
    surface.setColor(0.5f, 1, 1);
    surface.setShininess(0.25f);
    surface.setBlend(3);
    surface.setEffects(2);
    surface.setTexture(0, surfaceTex, 0);
    surface.setTexture(1, surfaceTex, 0);
    entity.setColor(0.5f, 0.5f, 1);
    entity.setAlpha(0.5f);
    entity.setShininess(0.5f);
    entity.setEffects(1);
    entity.setTexture(2, entityTex, 1);

    Brush r = surface.combined(entity);
    EXPECT_FALSE(r.sharesRecordWith(surface));
    EXPECT_EQ(r.red(), 0.25f);
    EXPECT_EQ(r.green(), 0.5f);
    EXPECT_EQ(r.alpha(), 0.5f);
    EXPECT_EQ(r.shininess(), 0.75f);
    EXPECT_EQ(r.blend(), 3);  // the entity's blend 0 replaces nothing
    EXPECT_EQ(r.effects(), 3);
    EXPECT_EQ(r.layerCount(), 3);
    EXPECT_EQ(r.texture(0), surfaceTex);
    EXPECT_EQ(r.texture(2), entityTex);
    EXPECT_EQ(r.renderState().layers[2].canvas, entityTex->frame(1));

    // A non-zero entity blend replaces the surface's 3, and a texture on the entity's layer 0
    // replaces the surface's.
    entity.setBlend(1);
    entity.setTexture(0, entityTex, 0);
    Brush r2 = surface.combined(entity);
    EXPECT_EQ(r2.blend(), 1);
    EXPECT_EQ(r2.texture(0), entityTex);
    EXPECT_EQ(r2.effectiveBlend(), 1);
    // The surface brush itself is untouched.
    EXPECT_EQ(surface.red(), 0.5f);
    EXPECT_EQ(surface.texture(0), surfaceTex);
}

TEST_F(BrushTest, BrushesKeepTheirTexturesAlive) {
    int active = activeTextures();
    Texture* t = Texture::create(&graphics_, 4, 4, 0, 1);
    EXPECT_EQ(activeTextures(), active + 1);
    {
        Brush b;
        b.setTexture(0, t, 0);
        Brush copy = b;
        copy.setColor(0, 0, 0);  // the copied record holds its own reference
        // Three holders: the creator, b's record and the copy's own record made by setColor.
        EXPECT_EQ(t->shareCount(), 3);
        t->release();  // FreeTexture: the brushes keep theirs
        EXPECT_EQ(activeTextures(), active + 1);
        EXPECT_NE(b.renderState().layers[0].canvas, nullptr);
    }
    // The brushes leaving scope drop the last two references, and the texture is gone.
    EXPECT_EQ(activeTextures(), active);
}

}  // namespace
