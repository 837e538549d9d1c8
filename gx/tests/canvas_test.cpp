// Canvas drawing on the CPU store: exact pixels in every format, clipping,
// origin and viewport, colour-keyed blits, and collisions checked against a
// pixel-by-pixel reference.
#include <gtest/gtest.h>

#include <random>

#include "gx/canvas.h"

using namespace vantor;

namespace {

// Both colours are opaque. kBlack is also the canvas's default mask colour, which reads outside
// the viewport and the blit key return.
const uint32_t kWhite = 0xffffffff, kBlack = 0xff000000;

// Rows of the canvas as text: '#' where the pixel's RGB is not black.
std::vector<std::string> picture(gxCanvas& c) {
    // Only RGB is tested, so a pixel with alpha and black RGB still shows as '.'.
    std::vector<std::string> rows;
    for (int y = 0; y < c.height(); ++y) {
        std::string row;
        for (int x = 0; x < c.width(); ++x) row += (c.getPixelFast(x, y) & 0xffffff) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// In rgb565, white comes back as 0xfff8fcf8: red and blue keep their top 5 bits (0xf8), green its
// top 6 (0xfc), and the missing alpha is filled with 0xff. Formats without alpha drop 0x12 and
// read back 0xff.
TEST(PixelFormat, ConversionsKeepTheTopBitsAndFillMissingChannels) {
    struct Case {
        PixelFormat format;
        uint32_t in, pixel, back;
    };
    const Case cases[] = {
        {PixelFormat::rgb565(), 0xffffffff, 0xffff, 0xfff8fcf8},
        {PixelFormat::rgb565(), 0x00ff0000, 0xf800, 0xfff80000},
        {PixelFormat::rgb555(), 0x0000ff00, 0x03e0, 0xff00f800},
        {PixelFormat::rgb888(), 0x12345678, 0x345678, 0xff345678},
        {PixelFormat::xrgb8888(), 0x12345678, 0x345678, 0xff345678},
        {PixelFormat::argb8888(), 0x12345678, 0x12345678, 0x12345678},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.format.toPixel(c.in), c.pixel) << std::hex << c.in;
        EXPECT_EQ(c.format.toArgb(c.pixel), c.back) << std::hex << c.in;
        // The buffer is prefilled with 0xaa so that a store wider than bytesPerPixel changes the
        // byte just past the pixel.
        uint8_t bytes[4] = {0xaa, 0xaa, 0xaa, 0xaa};
        c.format.write(bytes, c.in);
        EXPECT_EQ(c.format.read(bytes), c.back);
        if (c.format.bytesPerPixel() < 4) {
            EXPECT_EQ(bytes[c.format.bytesPerPixel()], 0xaa) << "wrote past the pixel";
        }
    }
}

// Each channel is driven alone through all 256 values. For rgb565 green, for example, 0x7f keeps
// its top 6 bits and reads back as 0x7c; a missing alpha reads 255 and a missing colour 0.
TEST(PixelFormat, EveryComponentValueKeepsExactlyItsTopBits) {
    struct Case {
        PixelFormat format;
        int bits[4];  // red, green, blue, alpha (0: no channel)
    };
    const Case cases[] = {
        {PixelFormat::rgb565(), {5, 6, 5, 0}},   {PixelFormat::rgb555(), {5, 5, 5, 0}},
        {PixelFormat::rgb888(), {8, 8, 8, 0}},   {PixelFormat::xrgb8888(), {8, 8, 8, 0}},
        {PixelFormat::argb8888(), {8, 8, 8, 8}},
    };
    // The shifts are listed in the same red, green, blue, alpha order as the bits array.
    const int shifts[4] = {16, 8, 0, 24};
    for (const Case& c : cases) {
        for (int ch = 0; ch < 4; ++ch) {
            for (uint32_t v = 0; v < 256; ++v) {
                uint32_t argb = v << shifts[ch];
                uint32_t back = c.format.toArgb(c.format.toPixel(argb));
                uint32_t got = (back >> shifts[ch]) & 255;
                uint32_t want = c.bits[ch] ? v & (0xffu << (8 - c.bits[ch])) & 255 : (ch == 3 ? 255u : 0u);
                if (ch != 3 && !c.bits[ch]) want = 0;
                ASSERT_EQ(got, want) << "depth " << c.format.depth() << " channel " << ch << " value " << v;
            }
        }
    }
}

// White stored in rgb565 reads back with red 248, the top 5 bits of 255.
TEST(Canvas, ColoursReadBackAsTheFormatHoldsThem) {
    gxCanvas c(4, 4, PixelFormat::rgb565());
    c.setColor(0xffffff);
    EXPECT_EQ((c.getColor() >> 16) & 0xff, 248u);
    EXPECT_EQ(c.getColor() >> 24, 0xffu);  // drawing colours are opaque
    // Outside the viewport a read gives the mask colour, opaque black by default.
    EXPECT_EQ(c.getPixel(-1, 0), kBlack);
    // The viewport now starts at (1,1), so (0,0) lies outside it and gives the mask colour.
    c.setViewport(1, 1, 2, 2);
    EXPECT_EQ(c.getPixel(0, 0), kBlack);
}

// Cls fills exactly columns 2 to 5 and rows 1 to 3, the viewport; the origin offset of 100 has no
// effect on it.
TEST(Canvas, ClsClearsTheViewportWhateverTheOrigin) {
    gxCanvas c(8, 6, PixelFormat::xrgb8888());
    c.setClsColor(kWhite);
    c.setViewport(2, 1, 4, 3);
    c.setOrigin(100, 100);
    c.cls();
    EXPECT_EQ(picture(c), (std::vector<std::string>{"........", "..####..", "..####..", "..####..", "........",
                                                     "........"}));
}

// Both end points are drawn: x from -10 to 10 is clipped to columns 0 to 10 of the 12, which gives
// 11 '#'.
TEST(Canvas, LinesAreClippedToTheViewport) {
    gxCanvas c(12, 8, PixelFormat::rgb888());
    c.line(-10, 5, 10, 5);
    std::string row5 = picture(c)[5];
    EXPECT_EQ(row5, "###########.");
    gxCanvas d(5, 5, PixelFormat::xrgb8888());
    d.line(-2, -2, 10, 10);  // the diagonal, clipped at both ends
    EXPECT_EQ(picture(d), (std::vector<std::string>{"#....", ".#...", "..#..", "...#.", "....#"}));
    d.line(20, 0, 30, 4);  // wholly outside
    d.line(2, 2, 2, 2);    // one point
    // Row 2 is unchanged, so the line lying wholly outside drew nothing and the single point
    // landed on the diagonal pixel.
    EXPECT_EQ(picture(d)[2], "..#..");
}

TEST(Canvas, RectOutlinesAndFills) {
    gxCanvas c(6, 5, PixelFormat::rgb565());
    // Outlines cover the width and height given: 3 by 3 at (3,1) spans columns 3 to 5 and rows 1
    // to 3, with only (4,2) left hollow.
    c.rect(1, 0, 1, 4, false);  // width 1: a vertical line
    c.rect(3, 1, 3, 3, false);
    EXPECT_EQ(picture(c), (std::vector<std::string>{".#....", ".#.###", ".#.#.#", ".#.###", "......"}));
    gxCanvas d(4, 3, PixelFormat::rgb565());
    // A 3 by 3 fill at (-1,-1) is clipped to the 2 by 2 corner that lies on the canvas.
    d.rect(-1, -1, 3, 3, true);
    EXPECT_EQ(picture(d), (std::vector<std::string>{"##..", "##..", "...."}));
}

TEST(Canvas, OvalOutlineIsClosedAndInsideTheFilledOval) {
    // Narrow and flat sizes are included, and each oval gets a one-pixel border so that clipping
    // never hides its edge.
    for (auto [w, h] : {std::pair{9, 7}, std::pair{16, 16}, std::pair{5, 12}, std::pair{20, 3}}) {
        gxCanvas solid(w + 2, h + 2, PixelFormat::xrgb8888()), outline(w + 2, h + 2, PixelFormat::xrgb8888());
        solid.oval(1, 1, w, h, true);
        outline.oval(1, 1, w, h, false);
        auto s = picture(solid), o = picture(outline);
        for (int y = 0; y < h + 2; ++y)
            for (int x = 0; x < w + 2; ++x)
                if (o[y][x] == '#') {
                    EXPECT_EQ(s[y][x], '#') << w << "x" << h << " at " << x << "," << y;
                }
        // Every filled row has its two ends on the outline.
        for (int y = 0; y < h + 2; ++y) {
            size_t a = s[y].find('#'), b = s[y].rfind('#');
            if (a == std::string::npos) continue;
            EXPECT_EQ(o[y][a], '#') << w << "x" << h << " row " << y;
            EXPECT_EQ(o[y][b], '#') << w << "x" << h << " row " << y;
        }
    }
}

TEST(Canvas, MaskedBlitSkipsTheKeyColourAndClipsNegativePositions) {
    gxCanvas src(4, 2, PixelFormat::rgb565()), dst(4, 3, PixelFormat::rgb565());
    src.setPixelFast(0, 0, kWhite);
    src.setPixelFast(3, 0, kWhite);
    src.setPixelFast(1, 1, 0xff00ff00);
    dst.setClsColor(0xff0000ff);
    dst.cls();
    // Placed at x = -1, source column c lands in destination column c - 1: source (3,0) goes to
    // (2,1), and green (1,1) goes to (0,2), reading back as 0xff00fc00 in rgb565.
    dst.blit(-1, 1, &src, 0, 0, 4, 2, false);
    // Column 0 of the source fell off the left edge; black is the key.
    EXPECT_EQ(dst.getPixel(2, 1), dst.format().toArgb(dst.format().toPixel(kWhite)));
    EXPECT_EQ(dst.getPixel(0, 2), 0xff00fc00u);
    EXPECT_EQ(dst.getPixel(0, 1), 0xff0000f8u);  // key pixel: destination kept
    dst.blit(0, 0, &src, 0, 0, 4, 1, true);     // solid copies the key colour too
    EXPECT_EQ(dst.getPixel(1, 0), kBlack);
}

TEST(Canvas, MaskRowsAndFastPixelsStayInsideTheStore) {
    // A row 33 pixels wide takes 3 mask words.
    EXPECT_EQ(gxCanvas(33, 1, PixelFormat::xrgb8888()).maskRowWords(), 3);
    gxCanvas c(2, 2, PixelFormat::rgb888());
    c.lock();
    // Fast writes outside the store are dropped, and fast reads outside it give 0.
    c.setPixelFast(5, 5, kWhite);
    c.setPixelFast(-1, 0, kWhite);
    EXPECT_EQ(c.getPixelFast(9, 9), 0u);
    c.unlock();
    c.unlock();  // an extra unlock is harmless
    EXPECT_EQ(picture(c), (std::vector<std::string>{"..", ".."}));
}

// The reference: any pixel position where both canvases have a non-key pixel.
bool naiveCollide(gxCanvas& a, int ax, int ay, gxCanvas& b, int bx, int by) {
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (!(a.getPixelFast(x, y) & 0xffffff)) continue;
            int u = ax + x - bx, v = ay + y - by;
            if (u >= 0 && v >= 0 && u < b.width() && v < b.height() && (b.getPixelFast(u, v) & 0xffffff)) return true;
        }
    return false;
}

TEST(Canvas, CollisionsMatchAPixelByPixelTestAcrossWordBoundaries) {
    // The fixed seed makes every run the same. Widths up to 70 and offsets from -50 to 49 make
    // rows cross mask-word boundaries at many alignments.
    std::mt19937 rng(12345);
    int mismatches = 0, hits = 0;
    for (int round = 0; round < 400; ++round) {
        int aw = 1 + rng() % 70, ah = 1 + rng() % 6, bw = 1 + rng() % 70, bh = 1 + rng() % 6;
        gxCanvas a(aw, ah, PixelFormat::rgb565()), b(bw, bh, PixelFormat::xrgb8888());
        for (int y = 0; y < ah; ++y)
            for (int x = 0; x < aw; ++x)
                if (rng() % 9 == 0) a.setPixelFast(x, y, kWhite);
        for (int y = 0; y < bh; ++y)
            for (int x = 0; x < bw; ++x)
                if (rng() % 9 == 0) b.setPixelFast(x, y, 0xff102030);
        int ax = static_cast<int>(rng() % 100) - 50, ay = static_cast<int>(rng() % 8) - 4;
        int bx = static_cast<int>(rng() % 100) - 50, by = static_cast<int>(rng() % 8) - 4;
        bool want = naiveCollide(a, ax, ay, b, bx, by);
        hits += want;
        // Both argument orders are checked, so the test is symmetric and every round can add two
        // mismatches.
        if (a.collide(ax, ay, &b, bx, by, false) != want) ++mismatches;
        if (b.collide(bx, by, &a, ax, ay, false) != want) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
    // More than 20 hits shows that the random layouts produce enough real overlaps to test.
    EXPECT_GT(hits, 20);
}

TEST(Canvas, CollisionEdgeCases) {
    gxCanvas a(2, 2, PixelFormat::xrgb8888()), b(2, 2, PixelFormat::xrgb8888());
    a.setPixelFast(1, 1, kWhite);
    b.setPixelFast(0, 0, kWhite);
    b.setPixelFast(1, 1, kWhite);
    // With b at (2,2), its lit (0,0) sits at (2,2), diagonally next to a's lit (1,1).
    EXPECT_FALSE(a.collide(0, 0, &b, 2, 2, false));  // only diagonal neighbours
    EXPECT_FALSE(a.collide(0, 0, &b, 2, 0, true));   // touching edges do not overlap
    EXPECT_TRUE(a.collide(0, 0, &b, 1, 1, false));
    // Rectangles overlapping by one column of transparent pixels.
    gxCanvas c(3, 1, PixelFormat::xrgb8888()), d(3, 1, PixelFormat::xrgb8888());
    c.setPixelFast(0, 0, kWhite);
    d.setPixelFast(2, 0, kWhite);
    // With d at x = 2, the only shared column is world x 2, where both canvases are transparent;
    // the rectangle test still counts it.
    EXPECT_FALSE(c.collide(0, 0, &d, 2, 0, false));
    EXPECT_TRUE(c.collide(0, 0, &d, 2, 0, true));
    // The mask, once built, follows later drawing.
    c.setPixel(2, 0, kWhite);
    d.setPixel(0, 0, kWhite);
    // c's new pixel at x 2 and d's at its x 0 both land at world x 2.
    EXPECT_TRUE(c.collide(0, 0, &d, 2, 0, false));
    // The 1 by 1 rectangle at x 2 meets c's new pixel; at x 1 it meets only a transparent pixel.
    EXPECT_TRUE(c.rectCollide(0, 0, 2, 0, 1, 1, false));
    EXPECT_FALSE(c.rectCollide(0, 0, 1, 0, 1, 1, false));
    // Handles move the canvas before the test.
    c.setHandle(2, 0);
    EXPECT_TRUE(c.rectCollide(2, 0, 0, 0, 1, 1, false));
}

}  // namespace
