// Pixel formats: how a canvas stores a 32-bit ARGB colour in 2, 3 or 4 bytes,
// and back. Conversions keep only the top bits of each 8-bit component, and
// channels a format lacks read back as full intensity (the fill).
#pragma once
#include <cstdint>
#include <cstring>

namespace vantor {

class PixelFormat {
public:
    PixelFormat() = default;  // no format: depth 0, no conversions
    PixelFormat(int depth, uint32_t alphaMask, uint32_t redMask, uint32_t greenMask, uint32_t blueMask);

    static PixelFormat rgb565() { return PixelFormat(16, 0, 0xf800, 0x07e0, 0x001f); }
    static PixelFormat rgb555() { return PixelFormat(16, 0, 0x7c00, 0x03e0, 0x001f); }
    static PixelFormat rgb888() { return PixelFormat(24, 0, 0xff0000, 0xff00, 0xff); }
    static PixelFormat xrgb8888() { return PixelFormat(32, 0, 0xff0000, 0xff00, 0xff); }
    static PixelFormat argb8888() { return PixelFormat(32, 0xff000000, 0xff0000, 0xff00, 0xff); }

    int depth() const { return depth_; }
    int bytesPerPixel() const { return bpp_; }
    bool valid() const { return bpp_ != 0; }
    uint32_t alphaMask() const { return masks_[0]; }
    uint32_t redMask() const { return masks_[1]; }
    uint32_t greenMask() const { return masks_[2]; }
    uint32_t blueMask() const { return masks_[3]; }

    // ARGB to the format's pixel value, and back (with the fill ORed in).
    uint32_t toPixel(uint32_t argb) const {
        if (direct_) return noAlpha_ ? argb & 0xffffff : argb;
        uint32_t p = 0;
        for (int c = 0; c < 4; ++c) p |= ((argb >> right_[c]) << left_[c]) & masks_[c];
        return p;
    }
    uint32_t toArgb(uint32_t pixel) const {
        if (direct_) return pixel | fill_;
        uint32_t a = fill_;
        for (int c = 0; c < 4; ++c) a |= ((pixel & masks_[c]) >> left_[c]) << right_[c];
        return a;
    }

    // The raw pixel value at an address, and storing one (2, 3 or 4 bytes,
    // little-endian; one byte for any other depth).
    uint32_t load(const uint8_t* p) const {
        switch (bpp_) {
            case 2: return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
            case 3: return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
            case 4: {
                uint32_t v;
                std::memcpy(&v, p, 4);
                return v;
            }
            default: return p[0];
        }
    }
    void store(uint8_t* p, uint32_t v) const {
        switch (bpp_) {
            case 2: p[0] = static_cast<uint8_t>(v); p[1] = static_cast<uint8_t>(v >> 8); break;
            case 3: p[0] = static_cast<uint8_t>(v); p[1] = static_cast<uint8_t>(v >> 8); p[2] = static_cast<uint8_t>(v >> 16); break;
            case 4: std::memcpy(p, &v, 4); break;
            default: p[0] = static_cast<uint8_t>(v); break;
        }
    }
    uint32_t read(const uint8_t* p) const { return toArgb(load(p)); }
    void write(uint8_t* p, uint32_t argb) const { store(p, toPixel(argb)); }

    bool operator==(const PixelFormat& o) const {
        return depth_ == o.depth_ && std::memcmp(masks_, o.masks_, sizeof masks_) == 0;
    }

private:
    int depth_ = 0, bpp_ = 0;
    uint32_t masks_[4] = {0, 0, 0, 0};  // alpha, red, green, blue
    int right_[4] = {0, 0, 0, 0}, left_[4] = {0, 0, 0, 0};
    uint32_t fill_ = 0;
    bool direct_ = false;     // red, green, blue masks are exactly 0xff0000, 0xff00, 0xff
    bool noAlpha_ = false;  // a direct format without alpha stores alpha as 0
};

}  // namespace vantor
