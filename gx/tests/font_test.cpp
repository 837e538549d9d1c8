// Fonts rasterised into an atlas and drawn through it: metrics, the default
// character, black text, clipping to the viewport, and faces that fontconfig
// substitutes.
#include <gtest/gtest.h>

#include "gx/canvas.h"
#include "gx/font.h"
#include "gx/graphics.h"

using namespace vantor;

namespace {

class FontTest : public ::testing::Test {
protected:
    gxGraphics graphics{nullptr, nullptr, 200, 60, 0, gxGraphics::Windowed};
    gxCanvas* front() { return graphics.frontCanvas(); }
    // The drawn area's bounds; false when nothing is drawn.
    bool bounds(int& l, int& t, int& r, int& b) {
        l = t = 1 << 30, r = b = -1;
        for (int y = 0; y < front()->height(); ++y)
            for (int x = 0; x < front()->width(); ++x)
                if (front()->getPixelFast(x, y) & 0xffffff) l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
        return r >= 0;
    }
};

TEST_F(FontTest, DefaultFontAndMetrics) {
    gxFont* f = graphics.defaultFont();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->height(), 12);
    EXPECT_EQ(f->stringWidth(""), 0);
    EXPECT_EQ(f->stringWidth("abc"), f->charWidth('a') + f->charWidth('b') + f->charWidth('c'));
    int widest = 0;
    for (int c = 32; c < 256; ++c) widest = std::max(widest, f->charWidth(c));
    EXPECT_EQ(f->width(), widest);
    // Codes outside the font's range are measured as the default character.
    EXPECT_EQ(f->charWidth(7), f->charWidth('?'));
    EXPECT_FALSE(f->isPrintable(7));
    EXPECT_TRUE(f->isPrintable(0xe9));
}

TEST_F(FontTest, HeightIsTheCellHeightAndUnknownFacesStillLoad) {
    for (const char* face : {"arial", "times new roman", "no such face at all"}) {
        gxFont* f = graphics.loadFont(face, 24, gxFont::Bold);
        ASSERT_NE(f, nullptr) << face;
        EXPECT_EQ(f->height(), 24);
        graphics.freeFont(f);
    }
    EXPECT_EQ(graphics.loadFont("/no/such/file.ttf", 12, 0), nullptr);
}

TEST_F(FontTest, TextStaysInItsCellAndBlackTextIsVisible) {
    gxFont* f = graphics.loadFont("arial", 20, 0);
    front()->setFont(f);
    front()->setColor(0);
    front()->text(10, 5, "Hg");
    int l, t, r, b;
    ASSERT_TRUE(bounds(l, t, r, b));
    EXPECT_GE(l, 10);
    EXPECT_GE(t, 5);
    EXPECT_LT(r, 10 + f->stringWidth("Hg"));
    EXPECT_LT(b, 5 + 20);
    // Pure black is drawn as 0x000010 so the glyphs survive the black mask.
    bool dark = false;
    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x) dark |= (front()->getPixelFast(x, y) & 0xffffff) == 0x000010;
    EXPECT_TRUE(dark);
}

TEST_F(FontTest, TextIsClippedToTheViewport) {
    gxFont* f = graphics.defaultFont();
    front()->setFont(f);
    front()->setViewport(20, 0, 30, 60);
    front()->text(0, 10, "WWWWWWWWWWWWWWWWWWWW");
    int l, t, r, b;
    ASSERT_TRUE(bounds(l, t, r, b));
    EXPECT_GE(l, 20);
    EXPECT_LT(r, 50);
}

}  // namespace
