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
// The same in two steps: the file's bytes, then the picture they hold (`name`
// gives the type by its ending when the contents do not).
bool readImageFile(const std::string& name, std::vector<uint8_t>& bytes);
bool decodeImage(const std::vector<uint8_t>& bytes, const std::string& name, int flags, DecodedImage& out);

// Nearest-neighbour copy of the whole image into (0, 0, dest width, dest height)
// of the canvas, converting to its pixel format.
void copyStretched(gxCanvas& dest, const DecodedImage& image);

// A DDS file's DXT1, DXT3 or DXT5 data, every mip level, unchanged. False for
// any other format, a bad header or a short file.
struct DdsImage {
    int width = 0, height = 0;
    uint32_t fourcc = 0;
    std::vector<std::vector<uint8_t>> levels;
};
bool loadDdsFile(const std::string& file, DdsImage& out);
// Whether a file name is loaded as DDS: the first ".dds" in it is at its end.
bool isDdsName(const std::string& file);

// Writes the canvas as a 24-bit BMP file; false when the file cannot be written.
bool saveCanvas(gxCanvas& canvas, const std::string& file);

}  // namespace vantor
