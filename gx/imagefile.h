// Image files: decoding any common format to canvas pixels (through FreeImage),
// and writing a canvas as an uncompressed 24-bit BMP file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vantor {

class gxCanvas;

// Decoded pixels: 32-bit ARGB, rows from the top.
struct DecodedImage {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
};

// Canvas flags that shape alpha: 1 colour, 2 alpha, 4 masked. False when the
// file cannot be read or decoded.
bool loadImageFile(const std::string& file, int flags, DecodedImage& out);

// Nearest-neighbour copy of the whole image into (0, 0, dest width, dest height)
// of the canvas, converting to its pixel format.
void copyStretched(gxCanvas& dest, const DecodedImage& image);

// Writes the canvas as a 24-bit BMP file; false when the file cannot be written.
bool saveCanvas(gxCanvas& canvas, const std::string& file);

}  // namespace vantor
