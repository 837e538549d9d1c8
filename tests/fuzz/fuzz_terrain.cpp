// LoadTerrain's path (engine3d/commands/terrain_commands.cpp): the heightmap
// is a picture loaded as a canvas by the display (gx/graphics.cpp loadCanvas,
// the image loader or the DDS reader by name), checked to be square and a
// power of two, and its pixels read into a terrain. The checks and the pixel
// walk are repeated here as the command makes them; the command itself needs
// a running program to raise its errors into.
#include <algorithm>
#include <cstring>

#include "engine3d/entity_ops.h"
#include "engine3d/terrain.h"
#include "fuzz_support.h"
#include "gx/canvas.h"
#include "gx/graphics.h"

namespace {

vantor::gxGraphics& display() {
    static vantor::gxGraphics* g = new vantor::gxGraphics(nullptr, nullptr, 64, 64, 0, vantor::gxGraphics::Windowed);
    return *g;
}

// Terrains this large cost more than a run should; their pictures are still loaded.
constexpr int kLargestBuilt = 256;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vantor::fuzz::ArenaScan scan;
    const bool dds = size >= 4 && std::memcmp(data, "DDS ", 4) == 0;
    const std::string path = vantor::fuzz::writeTemp(dds ? "heightmap.dds" : "heightmap.png", data, size);
    vantor::gxGraphics& g = display();
    vantor::gxCanvas* picture = g.loadCanvas(path, 0);
    if (!picture) return 0;
    const int n = picture->width();
    if (picture->height() == n && vantor::Terrain::validSize(n) && n <= kLargestBuilt) {
        auto* terrain = new vantor::Terrain(n);
        terrain->setHeightsFromPicture(*picture);
        vantor::freeEntity(terrain);
    }
    g.freeCanvas(picture);
    return 0;
}
