// Rasterising with FreeType in monochrome (no smoothing), faces found through
// fontconfig, which substitutes a similar face instead of failing. The cell
// height is the font height: the em size is chosen so that the face's ascent
// plus descent spans it. Bytes 128-255 of a text are Windows-1252 characters.
#include "gx/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>

#include "core/path.h"
#include "cpu/arena.h"
#include "gx/canvas.h"
#include "gx/graphics.h"

namespace vantor {

namespace {

// Windows-1252 bytes 128-159 as Unicode; 0 marks the unused codes.
const uint16_t kCp1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                              0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                              0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Bytes 0-127 and 160-255 are taken as the same Unicode code points, and 128-159 go through the
// table. An unused code such as 0x81 gives 0.
uint32_t unicodeOf(int byte) {
    if (byte >= 128 && byte < 160) return kCp1252[byte - 128];
    return static_cast<uint32_t>(byte);
}

struct FontFile {
    std::string path;
    int index = 0;
    bool bold = false, italic = false;  // what the face itself provides
};

// A name containing a dot is used as a file path, and bold and italic are left false so load
// synthesises any style asked for. Any other name goes to fontconfig with the requested weight and
// slant, limited to scalable faces. The weight and slant of the face that matches record what it
// already provides.
bool resolveFace(const std::string& name, int style, FontFile& out) {
    if (name.find('.') != std::string::npos) {
        out.path = translatePath(name);
        return true;
    }
    if (!FcInit()) return false;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, (style & gxFont::Bold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, (style & gxFont::Italic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!match) return false;
    FcChar8* file = nullptr;
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    if (ok) {
        out.path = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &out.index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        out.bold = weight >= FC_WEIGHT_BOLD;
        out.italic = slant != FC_SLANT_ROMAN;
    }
    FcPatternDestroy(match);
    return ok;
}

struct Glyph {
    int advance = 0, offset = 0;
    int left = 0, top = 0, w = 0, h = 0, pitch = 0;
    std::vector<uint8_t> bits;  // 1 bit per pixel, rows of `pitch` bytes
};

}  // namespace

void gxFont::releaseFaceLookup() {
    // Every pattern is destroyed where it was made (here and in the text
    // prompt) and FreeType keeps no face open past a load, so nothing refers
    // to fontconfig's data any more. FcFini does nothing when fontconfig was
    // never started.
    FcFini();
}

gxFont* gxFont::load(gxGraphics* graphics, const std::string& name, int height, int style) {
    // Heights outside 1..2048 are rejected before any lookup.
    if (height <= 0 || height > 2048) return nullptr;
    FontFile face;
    if (!resolveFace(name, style, face)) return nullptr;
    FT_Library lib;
    if (FT_Init_FreeType(&lib)) return nullptr;
    FT_Face ft;
    if (FT_New_Face(lib, face.path.c_str(), face.index, &ft)) {
        FT_Done_FreeType(lib);
        return nullptr;
    }
    // Ascent and descent as the face declares them for whole-cell layout.
    int asc = ft->ascender, desc = -ft->descender;
    // When the OS/2 table has a nonzero usWinAscent, its Windows ascent and descent replace the
    // face's own values.
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2)); os2 && os2->usWinAscent) {
        asc = os2->usWinAscent, desc = static_cast<int16_t>(os2->usWinDescent);
    }
    // A zero span or a zero units_per_EM would divide by zero in the sizing below.
    if (asc + desc <= 0 || !ft->units_per_EM) {
        FT_Done_Face(ft);
        FT_Done_FreeType(lib);
        return nullptr;
    }
    // For example, height 16 with units_per_EM 2048, ascent 1854 and descent 434 gives em =
    // 16*2048/2288 ≈ 14.32 px, so the char size is 917 in 26.6 units. At 72 dpi points equal
    // pixels, and baseline = lround(1854*14.32/2048) = 13.
    float em = static_cast<float>(height) * static_cast<float>(ft->units_per_EM) / static_cast<float>(asc + desc);
    FT_Set_Char_Size(ft, 0, static_cast<FT_F26Dot6>(std::lround(em * 64.0f)), 72, 72);
    int baseline = static_cast<int>(std::lround(static_cast<float>(asc) * em / static_cast<float>(ft->units_per_EM)));
    FT_Select_Charmap(ft, FT_ENCODING_UNICODE);

    gxFont* font = Arena::get().create<gxFont>();
    font->graphics_ = graphics;
    font->height_ = height;
    int count = font->last_ - font->first_ + 1;
    std::vector<Glyph> glyphs(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Glyph& g = glyphs[static_cast<size_t>(i)];
        uint32_t cp = unicodeOf(font->first_ + i);
        // Code point 0, from the unused Windows-1252 slots, asks for glyph index 0, the face's
        // missing-glyph shape.
        FT_UInt index = cp ? FT_Get_Char_Index(ft, cp) : 0;
        // A glyph that fails to load or render keeps an empty Glyph, so its cell is zero pixels
        // wide.
        if (FT_Load_Glyph(ft, index, FT_LOAD_TARGET_MONO)) continue;
        // Emboldening or slanting happens only when the matched face lacks that style, so a real
        // bold face is not thickened again.
        if ((style & Bold) && !face.bold) FT_GlyphSlot_Embolden(ft->glyph);
        if ((style & Italic) && !face.italic) FT_GlyphSlot_Oblique(ft->glyph);
        if (FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_MONO)) continue;
        FT_Bitmap& bm = ft->glyph->bitmap;
        // advance.x is in 26.6 fixed point, and adding 32 before the shift rounds it: 600 gives
        // 632 >> 6 = 9.
        g.advance = static_cast<int>((ft->glyph->advance.x + 32) >> 6);
        g.left = ft->glyph->bitmap_left;
        g.top = ft->glyph->bitmap_top;
        g.w = static_cast<int>(bm.width), g.h = static_cast<int>(bm.rows), g.pitch = std::abs(bm.pitch);
        g.bits.assign(bm.buffer, bm.buffer + static_cast<size_t>(g.pitch) * g.h);
        // Overhangs on either side widen the cell so nothing is clipped.
        if (g.left < 0) g.offset = -g.left, g.advance += g.offset;
        if (g.left + g.offset + g.w > g.advance) g.advance = g.left + g.offset + g.w;
    }
    // Without face metrics, the underline is the row below the baseline and height/14 rows thick
    // (at least 1). Otherwise the face's position (negative below the baseline, in font units) is
    // scaled to pixels and subtracted.
    int underlineY = baseline + 1, underlineH = std::max(1, height / 14);
    if (ft->underline_thickness) {
        underlineY = baseline - static_cast<int>(std::lround(ft->underline_position * em / ft->units_per_EM));
        underlineH = std::max(1, static_cast<int>(std::lround(ft->underline_thickness * em / ft->units_per_EM)));
    }
    FT_Done_Face(ft);
    FT_Done_FreeType(lib);

    // Cells left to right in rows no wider than the front buffer.
    int limit = std::max(graphics->width(), 1);
    int x = 0, y = 0, widest = 0;
    font->positions_.resize(static_cast<size_t>(count));
    font->advances_.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        int adv = glyphs[static_cast<size_t>(i)].advance;
        // A row wraps only when x is nonzero, so a cell wider than the limit still gets a row of
        // its own at x 0.
        if (x && x + adv > limit) x = 0, y += height;
        // Each position packs the cell's x into the high 16 bits and its y into the low 16.
        font->positions_[static_cast<size_t>(i)] = static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y);
        font->advances_[static_cast<size_t>(i)] = adv;
        font->width_ = std::max(font->width_, adv);
        x += adv;
        widest = std::max(widest, x);
    }
    // The atlas is as wide as the widest row and tall enough for the last row's cells.
    font->atlas_ = graphics->createCanvas(std::max(widest, 1), y + height, 0);
    if (!font->atlas_) {
        Arena::get().destroy(font);
        return nullptr;
    }
    gxCanvas* atlas = font->atlas_;
    const PixelFormat& f = atlas->format();
    int bpp = f.bytesPerPixel();
    uint32_t white = f.toPixel(0xffffffff);
    // Every pixel is clipped to its own cell, so bitmap parts past the cell's edges, or above or
    // below it after baseline placement, are dropped instead of landing in a neighbouring cell.
    auto put = [&](int px, int py, int cellX, int cellY, int adv) {
        if (px < cellX || px >= cellX + adv || py < cellY || py >= cellY + height) return;
        f.store(atlas->pixels() + static_cast<size_t>(py) * atlas->pitch() + px * bpp, white);
    };
    for (int i = 0; i < count; ++i) {
        const Glyph& g = glyphs[static_cast<size_t>(i)];
        int cx = static_cast<int>(font->positions_[static_cast<size_t>(i)] >> 16);
        int cy = static_cast<int>(font->positions_[static_cast<size_t>(i)] & 0xffff);
        int ox = cx + g.offset + g.left, oy = cy + baseline - g.top;
        for (int r = 0; r < g.h; ++r)
            for (int c = 0; c < g.w; ++c)
                if (g.bits[static_cast<size_t>(r) * g.pitch + c / 8] & (0x80 >> (c % 8))) put(ox + c, oy + r, cx, cy, g.advance);
        if (style & Underline)
            for (int r = 0; r < underlineH; ++r)
                for (int c = 0; c < g.advance; ++c) put(cx + c, cy + underlineY + r, cx, cy, g.advance);
    }
    // The pixels were written directly, so the whole atlas is marked as changed.
    atlas->touched(0, 0, atlas->width(), atlas->height());
    // With white as the atlas mask, blits from it skip glyph pixels. render fills the scratch with
    // the text colour, and the atlas then overwrites only the background around each glyph.
    atlas->setMask(0xffffff);
    // The scratch starts as wide as the front buffer, and render replaces it when a string is
    // wider.
    font->scratch_ = graphics->createCanvas(std::max(graphics->width(), 1), height, 0);
    return font;
}

gxFont::~gxFont() {
    if (graphics_) {
        graphics_->freeCanvas(scratch_);
        graphics_->freeCanvas(atlas_);
    }
}

// slot turns a character code into a cell index, and a font with no cells measures 0.
int gxFont::charWidth(int code) const { return advances_.empty() ? 0 : advances_[static_cast<size_t>(slot(code))]; }

int gxFont::stringWidth(const std::string& text) const {
    int w = 0;
    // Bytes are read as unsigned char, so codes 128-255 stay positive.
    for (unsigned char c : text) w += charWidth(c);
    return w;
}

// Glyphs in the text colour on black in the scratch canvas, then the scratch
// blitted with black as the mask; pure black text is drawn as 0x000010 so it
// survives that mask.
void gxFont::render(gxCanvas* target, uint32_t argb, int x, int y, const std::string& text) {
    int w = stringWidth(text);
    if (w <= 0) return;
    // If the larger canvas cannot be made, nothing is drawn and scratch_ stays null, so the next
    // call tries again.
    if (!scratch_ || scratch_->width() < w) {
        graphics_->freeCanvas(scratch_);
        scratch_ = graphics_->createCanvas(w, height_, 0);
        if (!scratch_) return;
    }
    // Any nonzero RGB keeps its own alpha, while 0xff000000, or any colour with RGB 0, becomes
    // 0xff000010.
    uint32_t colour = (argb & 0xffffff) ? argb : 0xff000010u;
    // The scratch canvas is reused, so its viewport and origin are reset first; an earlier setting
    // could otherwise clip or shift the cells.
    scratch_->setViewport(0, 0, scratch_->width(), scratch_->height());
    scratch_->setOrigin(0, 0);
    scratch_->setColor(colour);
    scratch_->rect(0, 0, w, height_, true);
    int cx = 0;
    for (unsigned char c : text) {
        int s = slot(c);
        int ax = static_cast<int>(positions_[static_cast<size_t>(s)] >> 16);
        int ay = static_cast<int>(positions_[static_cast<size_t>(s)] & 0xffff);
        // Each character's whole cell is copied, and cx moves by the same advance, so the copies
        // fill exactly the width w that stringWidth gave.
        scratch_->blit(cx, 0, atlas_, ax, ay, advances_[static_cast<size_t>(s)], height_, false);
        cx += advances_[static_cast<size_t>(s)];
    }
    // With mask 0, the black background left by the atlas is skipped when the scratch is blitted
    // onto the target.
    scratch_->setMask(0);
    target->blit(x, y, scratch_, 0, 0, w, height_, false);
}

}  // namespace vantor
