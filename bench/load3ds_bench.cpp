// Loading 3DS files as LoadMesh does (the reader, then flattening the tree
// into one mesh), beside the packaged assimp library's Importer::ReadFile
// with no post-processing on the same files in the same run: fels.3ds from
// assimp-testmodels (768 triangles) and a generated file of 200 000
// triangles in four objects. Prints loads per second of each and the ratio.
#include <unistd.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "bench/model_load_timing.h"
#include "engine3d/entity_ops.h"
#include "engine3d/mesh.h"
#include "loaders/loader3ds.h"
#include "loaders/tests/writer3ds.h"

using namespace vantor;
using namespace vantor::test3ds;

namespace {

// Four objects of 50 000 triangles: each a grid of 125 x 200 quads with a
// material of its own, so the flattened mesh keeps four surfaces.
Bytes bigModel() {
    const int columns = 125, rows = 200;
    std::vector<Chunk> editor;
    for (int o = 0; o < 4; ++o) {
        std::string name = "Part" + std::to_string(o);
        const std::array<uint8_t, 3> color{static_cast<uint8_t>(60 * o), 128, 200};
        editor.push_back(material(name, &color));
        std::vector<std::array<float, 3>> points;
        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c <= columns; ++c)
                points.push_back({static_cast<float>(c), static_cast<float>(r),
                                  std::sin(static_cast<float>(c * r + o)) + static_cast<float>(o)});
        std::vector<Face> list;
        std::vector<uint16_t> all;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                auto at = [&](int rr, int cc) { return static_cast<uint16_t>(rr * (columns + 1) + cc); };
                list.push_back({at(r, c), at(r, c + 1), at(r + 1, c + 1)});
                list.push_back({at(r, c), at(r + 1, c + 1), at(r + 1, c)});
            }
        for (size_t f = 0; f < list.size(); ++f) all.push_back(static_cast<uint16_t>(f));
        editor.push_back(object(name, {vertices(points), faces(list).add(faceMaterial(name, all)),
                                       translation(0, 0, static_cast<float>(o))}));
    }
    return file(editor);
}

long ours(const std::string& path) {
    // The conversion LoadMesh uses by default for 3DS files.
    const Transform swap(Matrix({1, 0, 0}, {0, 0, 1}, {0, 1, 0}), Vector());
    Mesh* root = Loader3DS::instance().load(path, swap, kModelStatic);
    if (!root) return 0;
    Mesh* flat = flattenModel(root);
    long triangles = 0;
    for (const Surface* s : flat->geometry().surfaces()) triangles += s->countTriangles();
    freeEntity(flat);
    return triangles;
}

}  // namespace

int main() {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("vantor-load3ds-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string big = (dir / "big.3ds").string();
    if (!writeFile(big, bigModel())) {
        std::fprintf(stderr, "cannot write %s\n", big.c_str());
        return 1;
    }
    const std::string files[] = {std::string(ASSIMP_MODELS) + "/3DS/fels.3ds", big};
    Assimp::Importer importer;
    for (const std::string& path : files) {
        long ourTriangles = 0, theirTriangles = 0;
        const double seconds = 2;
        double a = bench3d::loadRate([&] { return ours(path); }, seconds, ourTriangles);
        double b = bench3d::loadRate([&] { return bench3d::assimpLoad(importer, path); }, seconds, theirTriangles);
        std::printf("load3ds %-10s %7ld triangles: LoadMesh %9.1f loads/s | assimp ReadFile %9.1f loads/s "
                    "(%ld triangles) | ratio %.2f\n",
                    fs::path(path).filename().c_str(), ourTriangles, a, b, theirTriangles, a / b);
    }
    fs::remove_all(dir);
    return 0;
}
