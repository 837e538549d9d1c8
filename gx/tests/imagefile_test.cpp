// Image files: decoding real files written by the image library (BMP, PNG with
// alpha, a file without an extension), the alpha rules of the canvas flags, and
// the byte layout of saved BMP files.
#include <FreeImage.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "gx/canvas.h"
#include "gx/imagefile.h"

using namespace vantor;

namespace {

std::string tempFile(const std::string& name) { return ::testing::TempDir() + std::to_string(getpid()) + name; }

// Writes a 2x1 image: a grey (90, 120, 150) pixel and a black one, with the
// given depth (24; 32 with alpha 77 and 0; 8 through a palette, with those
// alphas in a transparency table when `table`).
std::string writeImage(const std::string& name, FREE_IMAGE_FORMAT format, int bpp, bool table = false) {
    FreeImage_Initialise(FALSE);
    FIBITMAP* bmp = FreeImage_Allocate(2, 1, bpp);
    BYTE* row = FreeImage_GetScanLine(bmp, 0);
    if (bpp == 8) {
        RGBQUAD* palette = FreeImage_GetPalette(bmp);
        palette[5].rgbRed = 90, palette[5].rgbGreen = 120, palette[5].rgbBlue = 150;
        palette[9].rgbRed = palette[9].rgbGreen = palette[9].rgbBlue = 0;
        row[0] = 5, row[1] = 9;
        if (table) {
            BYTE alphas[10] = {255, 255, 255, 255, 255, 77, 255, 255, 255, 0};
            FreeImage_SetTransparencyTable(bmp, alphas, 10);
        }
    } else {
        int step = bpp / 8;
        row[FI_RGBA_RED] = 90, row[FI_RGBA_GREEN] = 120, row[FI_RGBA_BLUE] = 150;
        row[step + FI_RGBA_RED] = row[step + FI_RGBA_GREEN] = row[step + FI_RGBA_BLUE] = 0;
        if (bpp == 32) row[FI_RGBA_ALPHA] = 77, row[step + FI_RGBA_ALPHA] = 0;
    }
    std::string path = tempFile(name);
    EXPECT_TRUE(FreeImage_Save(format, bmp, path.c_str(), 0));
    FreeImage_Unload(bmp);
    return path;
}

TEST(ImageFiles, AlphaFollowsTheCanvasFlags) {
    std::string bmp = writeImage("a.bmp", FIF_BMP, 24);
    std::string png = writeImage("a.png", FIF_PNG, 32);
    std::string indexed = writeImage("i.png", FIF_PNG, 8);
    std::string indexedAlpha = writeImage("t.png", FIF_PNG, 8, true);
    std::string indexedBmp = writeImage("i.bmp", FIF_BMP, 8);
    struct Case {
        std::string file;
        int flags;
        uint32_t first, second;
    };
    const Case cases[] = {
        {bmp, 0, 0xff5a7896, 0xff000000},  // opaque
        {bmp, 2, 0x78ffffff, 0x00ffffff},  // alpha is the brightness, colour white
        {bmp, 3, 0x785a7896, 0x00000000},  // (90 + 120 + 150) / 3 = 0x78, colours kept
        {bmp, 6, 0xff5a7896, 0x00000000},  // masked: black is transparent
        {png, 2, 0x4d5a7896, 0x00000000},  // the file's own alpha
        {png, 0, 0xff5a7896, 0xff000000},
        // Through a palette: as the same colours stored whole.
        {indexed, 0, 0xff5a7896, 0xff000000},
        {indexed, 3, 0x785a7896, 0x00000000},
        {indexedBmp, 2, 0x78ffffff, 0x00ffffff},
        {indexedAlpha, 2, 0x4d5a7896, 0x00000000},  // the transparency table's alpha
        {indexedAlpha, 0, 0xff5a7896, 0xff000000},
    };
    for (const Case& c : cases) {
        DecodedImage img;
        ASSERT_TRUE(loadImageFile(c.file, c.flags, img)) << c.file;
        ASSERT_EQ(img.width, 2);
        EXPECT_EQ(img.argb[0], c.first) << c.file << " flags " << c.flags;
        EXPECT_EQ(img.argb[1], c.second) << c.file << " flags " << c.flags;
    }
    std::remove(bmp.c_str());
    std::remove(png.c_str());
}

TEST(ImageFiles, ContentsDecideTheTypeAndBrokenFilesGiveNothing) {
    std::string png = writeImage("b.png", FIF_PNG, 32);
    std::string bare = tempFile("noextension");
    std::rename(png.c_str(), bare.c_str());
    DecodedImage img;
    EXPECT_TRUE(loadImageFile(bare, 0, img));
    std::remove(bare.c_str());

    std::string broken = tempFile("broken.png");
    std::ofstream(broken) << "\x89PNG\r\n\x1a\n not really";
    std::string empty = tempFile("empty.bmp");
    std::ofstream(empty).close();
    for (const std::string& f : {broken, empty, tempFile("missing.png")}) EXPECT_FALSE(loadImageFile(f, 0, img)) << f;
    std::remove(broken.c_str());
    std::remove(empty.c_str());
}

// Every format the loader reads, cut short at several points and with its
// data scrambled: a cut-off picture gives nothing (not a half-filled one);
// scrambled data gives nothing or a picture of a sane size; nothing crashes.
TEST(ImageFiles, TruncatedAndScrambledFilesOfEachFormat) {
    struct Format {
        const char* name;
        FREE_IMAGE_FORMAT fif;
        int bpp;
    };
    const Format formats[] = {{"bmp", FIF_BMP, 24}, {"png", FIF_PNG, 32}, {"jpg", FIF_JPEG, 24}, {"tga", FIF_TARGA, 32}};
    FreeImage_Initialise(FALSE);
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        FIBITMAP* bmp = FreeImage_Allocate(40, 30, f.bpp);
        uint32_t seed = 7;
        for (int y = 0; y < 30; ++y) {
            BYTE* row = FreeImage_GetScanLine(bmp, y);
            for (int i = 0; i < 40 * f.bpp / 8; ++i) row[i] = static_cast<BYTE>((seed = seed * 1103515245 + 12345) >> 16);
        }
        std::string whole = tempFile(std::string("whole.") + f.name);
        ASSERT_TRUE(FreeImage_Save(f.fif, bmp, whole.c_str(), 0));
        FreeImage_Unload(bmp);
        std::ifstream in(whole, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        ASSERT_GT(bytes.size(), 100u);

        DecodedImage good;
        EXPECT_TRUE(loadImageFile(whole, 0, good));
        EXPECT_EQ(good.width, 40);

        std::vector<std::string> damaged;
        for (size_t cut : {size_t(2), size_t(12), size_t(40), bytes.size() / 2, bytes.size() - 1})
            damaged.push_back(bytes.substr(0, cut));
        // The targa writer ends the file with a trailer after the pixels, so
        // its last byte is not part of the picture.
        size_t mustFail = f.fif == FIF_TARGA ? 4 : 5;
        std::string scrambled = bytes;
        for (size_t i = 20; i < scrambled.size(); i += 7) scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5a);
        damaged.push_back(scrambled);
        std::string bigHeader = bytes;  // a huge claimed size in the header's first fields
        for (size_t i = 4; i < 24 && i < bigHeader.size(); ++i) bigHeader[i] = '\xff';
        damaged.push_back(bigHeader);

        std::string path = tempFile(std::string("damaged.") + f.name);
        for (size_t k = 0; k < damaged.size(); ++k) {
            std::ofstream(path, std::ios::binary) << damaged[k];
            DecodedImage img;
            bool loaded = loadImageFile(path, 0, img);
            if (k < mustFail) {
                EXPECT_FALSE(loaded) << "cut at " << damaged[k].size() << " of " << bytes.size();
            }
            if (loaded) {
                EXPECT_EQ(img.argb.size(), static_cast<size_t>(img.width) * img.height) << "case " << k;
                EXPECT_GT(img.width, 0) << "case " << k;
            }
        }
        std::remove(path.c_str());
        std::remove(whole.c_str());
    }
}

TEST(ImageFiles, SavedBmpIsTwentyFourBitsBottomUpWithPaddedRows) {
    gxCanvas c(3, 2, PixelFormat::rgb565());
    c.setPixelFast(0, 0, 0xffff0000);
    c.setPixelFast(2, 1, 0xff0000ff);
    std::string path = tempFile("s.bmp");
    ASSERT_TRUE(saveCanvas(c, path));
    std::ifstream in(path, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(b.size(), 54u + 2 * 12);
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
               static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
    };
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(u32(2), 78u);
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), 3u);
    EXPECT_EQ(u32(22), 2u);
    EXPECT_EQ(b[26], 1);
    EXPECT_EQ(b[28], 24);
    // The bottom row first: blue (as 5-6-5 holds it) at x 2, then the padding.
    EXPECT_EQ(b.substr(54, 12), std::string("\0\0\0\0\0\0\xf8\0\0\0\0\0", 12));
    EXPECT_EQ(b.substr(66, 3), std::string("\0\0\xf8", 3));
    // And it reads back.
    DecodedImage img;
    ASSERT_TRUE(loadImageFile(path, 0, img));
    EXPECT_EQ(img.argb[0], 0xfff80000u);
    std::remove(path.c_str());
}

}  // namespace

namespace {

// A DDS file: "DDS ", the 124-byte description, then the blocks of each level.
std::string ddsFile(const char* fourcc, int w, int h, int mips, size_t dataBytes) {
    std::string f = "DDS ";
    std::string d(124, '\0');
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) d[at + i] = static_cast<char>(v >> (8 * i));
    };
    put(0, 124);
    put(4, 0x1007 | (mips > 1 ? 0x20000 : 0));
    put(8, static_cast<uint32_t>(h));
    put(12, static_cast<uint32_t>(w));
    put(24, static_cast<uint32_t>(mips));
    put(72, 32);
    put(76, 4);  // four-cc present
    std::memcpy(&d[80], fourcc, 4);
    return f + d + std::string(dataBytes, '\x5a');
}

TEST(ImageFiles, DdsKeepsTheBlocksOfEveryLevel) {
    std::string path = tempFile("t.dds");
    // 8x8 DXT1 with 4 levels: 4 blocks, then 1, 1, 1, of 8 bytes each.
    std::ofstream(path, std::ios::binary) << ddsFile("DXT1", 8, 8, 4, (4 + 1 + 1 + 1) * 8);
    DdsImage dds;
    ASSERT_TRUE(loadDdsFile(path, dds));
    EXPECT_EQ(dds.width, 8);
    ASSERT_EQ(dds.levels.size(), 4u);
    EXPECT_EQ(dds.levels[0].size(), 32u);
    EXPECT_EQ(dds.levels[3].size(), 8u);
    const std::pair<std::string, std::string> bad[] = {
        {"other.dds", ddsFile("DXT2", 8, 8, 1, 32)},   // not DXT1, DXT3 or DXT5
        {"short.dds", ddsFile("DXT5", 8, 8, 2, 70)},   // 64 + 16 bytes needed
        {"magic.dds", "XDS " + ddsFile("DXT1", 4, 4, 1, 8).substr(4)},
        {"tiny.dds", "DDS "},
    };
    for (auto& [name, bytes] : bad) {
        std::string p = tempFile(name);
        std::ofstream(p, std::ios::binary) << bytes;
        DdsImage none;
        EXPECT_FALSE(loadDdsFile(p, none)) << name;
        std::remove(p.c_str());
    }
    EXPECT_TRUE(isDdsName("a.dds"));
    EXPECT_FALSE(isDdsName("a.dds.png"));
    std::remove(path.c_str());
}

TEST(ImageFiles, DdsDecodesOnlyWhenTheFileHoldsItsFirstPicture) {
    // A header claiming 8 x 7995400 pixels (the most a picture may have)
    // with a few blocks after it is refused at once, not decoded from
    // nothing into 256 MB; so is a format the decoder has no reader for.
    const struct {
        const char* name;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"whole.dds", ddsFile("DXT1", 8, 8, 1, 4 * 8), true},
        {"dxt5.dds", ddsFile("DXT5", 8, 8, 1, 4 * 16), true},
        {"oneshort.dds", ddsFile("DXT5", 8, 8, 1, 4 * 16 - 1), false},
        {"claims.dds", ddsFile("DXT1", 8, 7995400, 1, 200), false},
        {"fourcc.dds", ddsFile("DX\0\0", 8, 8, 1, 4 * 16), false},  // not a block format the decoder reads
    };
    for (const auto& c : cases) {
        std::string path = tempFile(c.name);
        std::ofstream(path, std::ios::binary) << c.bytes;
        DecodedImage img;
        EXPECT_EQ(loadImageFile(path, 0, img), c.loads) << c.name;
        if (c.loads) {
            EXPECT_EQ(img.width, 8) << c.name;
        }
        std::remove(path.c_str());
    }
}

TEST(ImageFiles, ACompressedCanvasIgnoresDrawing) {
    gxCanvas c(8, 8, PixelFormat());
    c.cls();
    c.line(0, 0, 7, 7);
    c.setPixel(1, 1, 0xffffffff);
    c.text(0, 0, "x");
    gxCanvas other(8, 8, PixelFormat::xrgb8888());
    other.blit(0, 0, &c, 0, 0, 8, 8, true);
    EXPECT_EQ(c.depth(), 0);
    EXPECT_EQ(c.getPixel(1, 1), 0u);
    EXPECT_FALSE(c.collide(0, 0, &other, 0, 0, false));
}

}  // namespace
