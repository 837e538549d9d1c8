// gxFont: text drawn without the font engine at draw time. Loading rasterises
// every character once, hard-edged and white on black, into an atlas canvas;
// drawing a string only blits from the atlas.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vantor {

class gxCanvas;
class gxGraphics;

class gxFont {
public:
    enum Style { Bold = 1, Italic = 2, Underline = 4 };

    // A face name (resolved to the best matching installed font) or, when the
    // name contains a dot, a font file. Null when nothing can be rasterised.
    // The font lives in the program arena (its address is the program's
    // handle); free it with Arena::destroy.
    static gxFont* load(gxGraphics* graphics, const std::string& name, int height, int style);
    // Frees the face lookup's configuration and caches (fontconfig's), at
    // the runtime's end; a later lookup starts it again.
    static void releaseFaceLookup();
    gxFont() = default;
    ~gxFont();
    gxFont(const gxFont&) = delete;
    gxFont& operator=(const gxFont&) = delete;

    int width() const { return width_; }    // the widest character
    int height() const { return height_; }  // the cell height
    int charWidth(int code) const;
    int stringWidth(const std::string& text) const;
    bool isPrintable(int code) const { return code >= first_ && code <= last_; }
    // Draws the string at (x, y) of the target in the colour (a pixel value of
    // the target's format is not needed: the colour is ARGB).
    void render(gxCanvas* target, uint32_t argb, int x, int y, const std::string& text);

private:
    int slot(int code) const { return isPrintable(code) ? code - first_ : defaultChar_ - first_; }

    gxGraphics* graphics_ = nullptr;
    gxCanvas* atlas_ = nullptr;
    gxCanvas* scratch_ = nullptr;
    int width_ = 0, height_ = 0;
    int first_ = 32, last_ = 255, defaultChar_ = '?';
    std::vector<uint32_t> positions_;  // atlas x << 16 | atlas y
    std::vector<int> advances_;
};

}  // namespace vantor
