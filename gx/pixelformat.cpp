// Shift amounts per channel: a channel's bits come from the top of its 8-bit
// ARGB component (right shift = base + 8 - width) and sit at the mask's lowest
// set bit (left shift).
#include "gx/pixelformat.h"

#include <bit>

namespace vantor {

PixelFormat::PixelFormat(int depth, uint32_t alphaMask, uint32_t redMask, uint32_t greenMask, uint32_t blueMask)
    : depth_(depth), bpp_(depth / 8) {
    masks_[0] = alphaMask;
    masks_[1] = redMask;
    masks_[2] = greenMask;
    masks_[3] = blueMask;
    static const int base[4] = {24, 16, 8, 0};
    static const uint32_t fills[4] = {0xff000000u, 0xff0000u, 0xff00u, 0xffu};
    for (int c = 0; c < 4; ++c) {
        if (!masks_[c]) {
            fill_ |= fills[c];
            continue;
        }
        right_[c] = base[c] + 8 - std::popcount(masks_[c]);
        left_[c] = std::countr_zero(masks_[c]);
    }
    direct_ = redMask == 0xff0000 && greenMask == 0xff00 && blueMask == 0xff;
    noAlpha_ = direct_ && !alphaMask;
}

}  // namespace vantor
