// RenderWorld frames per second at 800x600 for 100, 1000 and 5000 cubes and
// for one 100000-triangle mesh, each scene drawn by a program through the 3D
// commands and by a packaged engine's OpenGL driver, in the same run on the
// same X server (Xvfb, llvmpipe). Prints both figures and their ratio. Two
// scenes of ours alone show what animation costs: 200 five-cube hierarchies
// played by their drivers beside the same hierarchies standing still. A
// 1024x1024 terrain flown over (one circle, the same frames on both sides)
// prints both sides' triangle counts as well, and so does a level of
// Debian's OpenArena data seen from each of its spawn points in turn, every
// view once (each side reading the level with its own loader). The two sides
// run in turns, twice each (VANTOR_BENCH_ROUNDS), and each side's best run is
// printed.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "bench/render3d/camera_path.h"
#include "tests/program.h"
#include "tests/xserver.h"

using namespace vantor::test;

namespace {

// The 1024x1024 terrain scene's height map: smooth value noise in four
// octaves, as a 24-bit grey BMP that both sides load.
bool writeHeightMap(const std::string& path) {
    const int n = 1024;
    auto lattice = [](int x, int y, int seed) {
        uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                     static_cast<uint32_t>(seed) * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
    };
    auto noise = [&](float x, float y, int seed) {
        const int ix = static_cast<int>(x), iy = static_cast<int>(y);
        float fx = x - ix, fy = y - iy;
        fx = fx * fx * (3 - 2 * fx), fy = fy * fy * (3 - 2 * fy);
        const float a = lattice(ix, iy, seed) + (lattice(ix + 1, iy, seed) - lattice(ix, iy, seed)) * fx;
        const float b = lattice(ix, iy + 1, seed) + (lattice(ix + 1, iy + 1, seed) - lattice(ix, iy + 1, seed)) * fx;
        return a + (b - a) * fy;
    };
    std::string bmp(54 + n * n * 3, '\0');
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<char>(v >> (8 * i));
    };
    bmp[0] = 'B', bmp[1] = 'M';
    put32(2, static_cast<uint32_t>(bmp.size()));
    put32(10, 54), put32(14, 40), put32(18, n), put32(22, n);
    bmp[26] = 1, bmp[28] = 24;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float h = 0, amplitude = 0.55f, cell = 128;
            for (int octave = 0; octave < 4; ++octave, amplitude *= 0.45f, cell /= 2)
                h += amplitude * noise(x / cell, y / cell, octave);
            const char grey = static_cast<char>(std::min(255, static_cast<int>(h * 255)));
            const size_t at = 54 + (static_cast<size_t>(y) * n + x) * 3;
            bmp[at] = bmp[at + 1] = bmp[at + 2] = grey;
        }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bmp.data(), 1, bmp.size(), f) == bmp.size();
    return std::fclose(f) == 0 && ok;
}

// The level scene: a map of Debian's OpenArena data, unpacked with the
// textures its shaders name into a folder of its own; the camera path visits
// the level's spawn points in turn and looks round at each.
const char* const kArchives = "/usr/share/games/openarena/baseoa/";
const char* const kMap = "maps/oa_dm1.bsp";

struct Level {
    std::string dir;       // the unpacked map and textures
    std::string pathFile;  // the camera path
};

int32_t le32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
    return static_cast<int32_t>(v);
}

// The text of lump `index` of the level file `b`, or "" when it lies outside.
std::string lump(const std::string& b, int index) {
    if (b.size() < 144) return "";
    const int64_t at = le32(b, 8 + index * 8), length = le32(b, 12 + index * 8);
    if (at < 0 || length < 0 || at + length > static_cast<int64_t>(b.size())) return "";
    return b.substr(static_cast<size_t>(at), static_cast<size_t>(length));
}

bool prepareLevel(Level& level) {
    namespace fs = std::filesystem;
    level.dir = (fs::temp_directory_path() / ("vantor-bench-level-" + std::to_string(getpid()))).string();
    fs::create_directories(level.dir);
    const std::string maps = std::string(kArchives) + "pak1-maps.pk3";
    runProcess({"/usr/bin/unzip", "-o", "-qq", maps, kMap, "-d", level.dir}, {}, 60000);
    std::ifstream in(level.dir + "/" + kMap, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 144 || b.compare(0, 4, "IBSP") != 0) return false;
    // The textures: every shader name with any extension, from each archive
    // that has it (later archives replace earlier files).
    const std::string shaders = lump(b, 1);
    std::vector<std::string> patterns;
    for (size_t at = 0; at + 72 <= shaders.size(); at += 72)
        patterns.push_back(std::string(shaders.c_str() + at, strnlen(shaders.c_str() + at, 64)) + ".*");
    for (const char* archive : {"pak0.pk3", "pak4-textures.pk3", "pak6-patch085.pk3"}) {
        std::vector<std::string> argv = {"/usr/bin/unzip", "-o", "-qq", std::string(kArchives) + archive};
        argv.insert(argv.end(), patterns.begin(), patterns.end());
        argv.insert(argv.end(), {"-d", level.dir});
        runProcess(argv, {}, 60000);
    }
    // The spawn points: the origins of the info_player_deathmatch entities.
    const std::string entities = lump(b, 0);
    std::vector<std::array<float, 3>> spawns;
    for (size_t open = entities.find('{'); open != std::string::npos; open = entities.find('{', open + 1)) {
        const size_t close = entities.find('}', open);
        const std::string e = entities.substr(open, close - open);
        const size_t origin = e.find("\"origin\"");
        if (e.find("info_player_deathmatch") == std::string::npos || origin == std::string::npos) continue;
        std::array<float, 3> p{};
        if (std::sscanf(e.c_str() + origin + 8, " \"%f %f %f\"", &p[0], &p[1], &p[2]) == 3) spawns.push_back(p);
    }
    if (spawns.size() < 2) return false;
    // The file's (x, y, z) is the program's (-y, z, x). At each spawn point
    // in turn, at eye height, the camera turns once round, 4 degrees a frame.
    bench3d::CameraPath path;
    for (const auto& a : spawns)
        for (int step = 0; step < 90; ++step) path.points.push_back({-a[1], a[2] + 40, a[0], step * 4.0f, 0});
    level.pathFile = level.dir + "/path.bin";
    return path.write(level.pathFile.c_str());
}

// The number after `label` on a line of the output, or -1.
double figure(const std::string& out, const std::string& label) {
    size_t at = out.find(label);
    return at == std::string::npos ? -1 : std::atof(out.c_str() + at + label.size());
}

}  // namespace

// With arguments, only the scenes whose names contain one of them run.
int main(int argc, char** argv) {
    vantor::test::XServer x;
    if (!x.ok) {
        std::printf("Xvfb could not be started\n");
        return 1;
    }
    std::vector<std::string> env = {"DISPLAY=" + x.display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                    "ALSOFT_DRIVERS=null"};
    const std::string heightMap = "/tmp/vantor-bench-heights-" + std::to_string(getpid()) + ".bmp";
    if (!writeHeightMap(heightMap)) std::printf("the height map could not be written\n");
    env.push_back("VANTOR_BENCH_HEIGHTMAP=" + heightMap);
    // The level is unpacked when its scene is first wanted.
    Level level;
    bool levelTried = false, haveLevel = false;
    const std::string archive = kArchives;
    struct Scene {
        const char* name;
        const char* module;
        std::vector<std::string> reference;
        bool inLevelFolder = false;  // run in the unpacked level's folder
    };
    const Scene scenes[] = {
        {"100 cubes", "render3d_cubes100", {"cubes", "100"}},
        {"1000 cubes", "render3d_cubes1000", {"cubes", "1000"}},
        {"5000 cubes", "render3d_cubes5000", {"cubes", "5000"}},
        {"100000-triangle mesh", "render3d_mesh", {"mesh"}},
        {"10000 sprites", "render3d_sprites10000", {"sprites", "10000"}},
        {"200 still hierarchies", "render3d_still200", {}},
        {"200 animated ones", "render3d_animated200", {}},
        {"200 sydney.md2", "render3d_md2_200", {"md2", "/usr/share/assimp/models/MD2/sydney.md2", "200"}},
        {"1024x1024 terrain", "render3d_terrain", {"terrain"}},
        {"oa_dm1.bsp level", "render3d_bsp",
         {"bsp", kMap, archive + "pak0.pk3", archive + "pak1-maps.pk3", archive + "pak4-textures.pk3"},
         true},
    };
    const char* roundsVar = std::getenv("VANTOR_BENCH_ROUNDS");
    const int rounds = std::clamp(roundsVar ? std::atoi(roundsVar) : 2, 1, 20);
    std::printf("%-22s %10s %10s %8s   (best of %d alternate runs each)\n", "scene", "commands", "reference", "ratio",
                rounds);
    for (const Scene& s : scenes) {
        bool wanted = argc < 2;
        for (int i = 1; i < argc; ++i) wanted = wanted || std::strstr(s.name, argv[i]);
        if (!wanted) continue;
        if (s.inLevelFolder && !levelTried) {
            levelTried = true;
            haveLevel = prepareLevel(level);
            if (!haveLevel) std::printf("the level could not be unpacked from %s\n", kArchives);
            env.push_back("VANTOR_BENCH_BSP=" + std::string(kMap));
            env.push_back("VANTOR_BENCH_BSP_PATH=" + level.pathFile);
        }
        if (s.inLevelFolder && !haveLevel) continue;
        const std::string cwd = s.inLevelFolder ? level.dir : std::string();
        // The sides take turns, and each keeps its best round: a disturbance
        // on the machine only ever slows a run down.
        double fps = -1, tris = -1, ref = -1, refTris = -1;
        std::string failure;
        for (int round = 0; round < rounds && failure.empty(); ++round) {
            ProcessResult ours = runModule(s.module, {.env = env, .cwd = cwd, .timeoutMs = 120000});
            const double f = figure(ours.err, "fps x10 ") / 10;
            if (f < 0) failure = ours.err;
            if (f > fps) fps = f, tris = figure(ours.err, "tris ");
            if (std::string(REFERENCE_BIN).empty() || s.reference.empty()) continue;
            std::vector<std::string> argv = {REFERENCE_BIN};
            argv.insert(argv.end(), s.reference.begin(), s.reference.end());
            ProcessResult r = runProcess(argv, env, 120000, cwd);
            const double rf = figure(r.out, "fps ");
            if (rf > ref) ref = rf, refTris = figure(r.out, "tris ");
        }
        if (!failure.empty()) std::printf("%s: the program failed:\n%s\n", s.name, failure.c_str());
        if (ref > 0)
            std::printf("%-22s %10.1f %10.1f %8.2f\n", s.name, fps, ref, fps / ref);
        else
            std::printf("%-22s %10.1f %10s %8s\n", s.name, fps, "-", "-");
        if (refTris >= 0) std::printf("%-22s %10.0f %10.0f\n", "  triangles", tris, refTris);
    }
    std::remove(heightMap.c_str());
    if (!level.dir.empty()) std::filesystem::remove_all(level.dir);
    return 0;
}
