// Load times of the model formats brought from other tools, each beside the
// packaged assimp library's Importer::ReadFile (no post-processing) on the
// same file in the same run: the largest .x file of assimp-testmodels through
// our .x reader, and a level of Debian's OpenArena data through our level
// loader (with a GL device, as LoadBSP has one; the level's textures are not
// there, so neither side spends time on pictures). assimp reads levels only
// out of a zip archive, so it gets one holding just that level, stored
// uncompressed. Prints loads per second of each and the ratio, or why assimp
// gave no figure.
#include <unistd.h>
#include <zlib.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/path.h"
#include "bench/model_load_timing.h"
#include "engine3d/bsp.h"
#include "engine3d/entity_ops.h"
#include "engine3d/mesh.h"
#include "gx/graphics.h"
#include "gx/gxruntime.h"
#include "loaders/loaderx.h"
#include "tests/process.h"
#include "tests/xserver.h"

using namespace vantor;
namespace fs = std::filesystem;

namespace {

long meshTriangles(Entity* e) {
    long n = 0;
    if (Drawable* d = e->asDrawable())
        if (Mesh* m = d->asMesh())
            for (const Surface* s : m->geometry().surfaces()) n += s->countTriangles();
    for (Entity* c = e->firstChild(); c; c = c->nextSibling()) n += meshTriangles(c);
    return n;
}

long oursX(const std::string& path) {
    Mesh* root = LoaderX::instance().load(path, Transform(), 0);
    if (!root) return 0;
    const long n = meshTriangles(root);
    freeEntity(root);
    return n;
}

long oursLevel(const std::string& path, gxGraphics* graphics, gxDevice3D* device) {
    BSPModel* model = BSPModel::load(path, 0, graphics, device);
    if (!model) return 0;
    BSP* level = BSP::create(model);
    const long n = model->triangleCount();
    freeEntity(level);
    return n;
}

// A zip archive holding `bytes` as `name`, stored without compression.
std::vector<uint8_t> storedZip(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> z;
    auto u16 = [&](uint32_t v) { z.push_back(uint8_t(v)), z.push_back(uint8_t(v >> 8)); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    const uint32_t crc = static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
    const uint32_t size = static_cast<uint32_t>(bytes.size()), nameSize = static_cast<uint32_t>(name.size());
    auto common = [&] {
        u16(10), u16(0), u16(0), u16(0), u16(0x21);  // version, flags, stored, time, date
        u32(crc), u32(size), u32(size), u16(nameSize), u16(0);
    };
    u32(0x04034b50);
    common();
    z.insert(z.end(), name.begin(), name.end());
    z.insert(z.end(), bytes.begin(), bytes.end());
    const uint32_t directory = static_cast<uint32_t>(z.size());
    u32(0x02014b50), u16(20);
    common();
    u16(0), u16(0), u16(0), u32(0), u32(0);  // comment, disk, attributes, local header at 0
    z.insert(z.end(), name.begin(), name.end());
    const uint32_t directorySize = static_cast<uint32_t>(z.size()) - directory;
    u32(0x06054b50), u16(0), u16(0), u16(1), u16(1), u32(directorySize), u32(directory), u16(0);
    return z;
}

long residentKb() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& b) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}

void report(const char* kind, const std::string& file, long ours, double a, long theirs, double b) {
    std::printf("%-5s %-24s %7ld triangles: ours %8.1f loads/s | assimp ReadFile %8.1f loads/s (%ld triangles) | "
                "ratio %.2f\n",
                kind, fs::path(file).filename().c_str(), ours, a, b, theirs, a / b);
}

}  // namespace

int main() {
    Assimp::Importer importer;
    const double seconds = 3;

    // The largest .x file of the test models.
    std::string largest;
    uintmax_t largestSize = 0;
    for (const char* root : {"/usr/share/assimp/models/X", "/usr/share/assimp/models-nonbsd/X"}) {
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(root, error)) {
            std::string ext = entry.path().extension().string();
            for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (ext == ".x" && entry.file_size() > largestSize && oursX(entry.path().string()) > 0)
                largest = entry.path().string(), largestSize = entry.file_size();
        }
    }
    if (largest.empty()) {
        std::printf("no .x test models (assimp-testmodels)\n");
    } else {
        long ourTriangles = 0, theirTriangles = 0;
        const double a = bench3d::loadRate([&] { return oursX(largest); }, seconds, ourTriangles);
        const double b = bench3d::loadRate([&] { return bench3d::assimpLoad(importer, largest); }, seconds, theirTriangles);
        report("x", largest, ourTriangles, a, theirTriangles, b);
    }

    // A level, with a GL device on a private X server.
    test::XServer x;
    if (!x.ok) {
        std::printf("Xvfb could not be started\n");
        return 1;
    }
    setenv("DISPLAY", x.display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    const fs::path dir = fs::temp_directory_path() / ("vantor-loadmodels-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string map = "maps/oa_dm1.bsp";
    test::runProcess({"/usr/bin/unzip", "-o", "-qq", "/usr/share/games/openarena/baseoa/pak1-maps.pk3", map, "-d",
                      dir.string()},
                     {}, 60000);
    const std::string level = (dir / map).string(), archive = (dir / "oa_dm1.pk3").string();
    std::vector<uint8_t> bytes;
    if (!readWholeFile(level, bytes) || !writeBytes(archive, storedZip(map, bytes))) {
        std::printf("the level could not be unpacked (openarena-data)\n");
        fs::remove_all(dir);
        return 1;
    }
    gxRuntime* runtime = gxRuntime::openRuntime(nullptr, "", nullptr);
    gxGraphics* graphics = runtime ? runtime->openGraphics(800, 600, 32, 0, gxGraphics::Windowed) : nullptr;
    gxDevice3D* device = graphics ? graphics->createDevice3D() : nullptr;
    if (!device) {
        std::printf("no GL device\n");
    } else {
        long ourTriangles = 0, theirTriangles = 0;
        const double a = bench3d::loadRate([&] { return oursLevel(level, graphics, device); }, seconds, ourTriangles);
        // The packaged library's level importer makes faces whose indices
        // point past their meshes on these levels, and without its check runs
        // on allocating until the system stops it; so it is asked once, with
        // the check, and timed only if that passes.
        const aiScene* checked = importer.ReadFile(archive, aiProcess_ValidateDataStructure);
        if (checked) {
            importer.FreeScene();
            const double b = bench3d::loadRate([&] { return bench3d::assimpLoad(importer, archive); }, seconds, theirTriangles);
            report("level", level, ourTriangles, a, theirTriangles, b);
        } else {
            std::printf("level %-24s %7ld triangles: ours %8.1f loads/s | assimp ReadFile refuses it: %s\n",
                        fs::path(level).filename().c_str(), ourTriangles, a, importer.GetErrorString());
        }
        std::printf("resident after the loads: %ld kB\n", residentKb());
    }
    if (runtime) gxRuntime::closeRuntime(runtime);
    fs::remove_all(dir);
    return 0;
}
