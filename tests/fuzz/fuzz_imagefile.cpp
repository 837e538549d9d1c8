// Picture files through our loader (gx/imagefile.*): whatever the decoder
// library makes of the bytes, and the DDS reader of our own for files that
// start like one. The canvas flags and the file name's extension (which
// decides the format of contents the decoder does not recognise, as TGA's)
// come from the input's size, so a found input replays with the same ones.
#include <cstdlib>
#include <cstring>

#include "fuzz_support.h"
#include "gx/imagefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vantor::fuzz::ArenaScan scan;
    const bool dds = size >= 4 && std::memcmp(data, "DDS ", 4) == 0;
    static const char* const names[] = {"picture.png", "picture.bmp", "picture.tga", "picture.jpg"};
    const std::string path = vantor::fuzz::writeTemp(dds ? "picture.dds" : names[size % 4], data, size);
    vantor::DecodedImage image;
    if (vantor::loadImageFile(path, static_cast<int>(size % 8), image)) {
        if (image.width <= 0 || image.height <= 0 ||
            image.argb.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
            std::abort();
    }
    if (dds) {
        vantor::DdsImage blocks;
        if (vantor::loadDdsFile(path, blocks)) {
            size_t total = 0;
            for (const auto& level : blocks.levels) total += level.size();
            // Every level's blocks came out of the file.
            if (blocks.levels.empty() || total > size) std::abort();
        }
    }
    return 0;
}
