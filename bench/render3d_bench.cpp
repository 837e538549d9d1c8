// RenderWorld frames per second at 800x600 for 100, 1000 and 5000 cubes and
// for one 100000-triangle mesh, each scene drawn by a program through the 3D
// commands and by a packaged engine's OpenGL driver, in the same run on the
// same X server (Xvfb, llvmpipe). Prints both figures and their ratio. Two
// scenes of ours alone show what animation costs: 200 five-cube hierarchies
// played by their drivers beside the same hierarchies standing still.
#include <cstdio>
#include <string>

#include "tests/program.h"
#include "tests/xserver.h"

using namespace vantor::test;

namespace {

// The number after `label` on a line of the output, or -1.
double figure(const std::string& out, const std::string& label) {
    size_t at = out.find(label);
    return at == std::string::npos ? -1 : std::atof(out.c_str() + at + label.size());
}

}  // namespace

int main() {
    vantor::test::XServer x;
    if (!x.ok) {
        std::printf("Xvfb could not be started\n");
        return 1;
    }
    std::vector<std::string> env = {"DISPLAY=" + x.display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                    "ALSOFT_DRIVERS=null"};
    struct Scene {
        const char* name;
        const char* module;
        std::vector<std::string> reference;
    };
    const Scene scenes[] = {
        {"100 cubes", "render3d_cubes100", {"cubes", "100"}},
        {"1000 cubes", "render3d_cubes1000", {"cubes", "1000"}},
        {"5000 cubes", "render3d_cubes5000", {"cubes", "5000"}},
        {"100000-triangle mesh", "render3d_mesh", {"mesh"}},
        {"10000 sprites", "render3d_sprites10000", {"sprites", "10000"}},
        {"200 still hierarchies", "render3d_still200", {}},
        {"200 animated ones", "render3d_animated200", {}},
    };
    std::printf("%-22s %10s %10s %8s\n", "scene", "commands", "reference", "ratio");
    for (const Scene& s : scenes) {
        ProcessResult ours = runModule(s.module, {.env = env, .timeoutMs = 120000});
        double fps = figure(ours.err, "fps x10 ") / 10;
        double ref = -1;
        if (std::string(REFERENCE_BIN).size() && !s.reference.empty()) {
            std::vector<std::string> argv = {REFERENCE_BIN};
            argv.insert(argv.end(), s.reference.begin(), s.reference.end());
            ProcessResult r = runProcess(argv, env, 120000);
            ref = figure(r.out, "fps ");
        }
        if (fps < 0) std::printf("%s: the program failed:\n%s\n", s.name, ours.err.c_str());
        if (ref > 0)
            std::printf("%-22s %10.1f %10.1f %8.2f\n", s.name, fps, ref, fps / ref);
        else
            std::printf("%-22s %10.1f %10s %8s\n", s.name, fps, "-", "-");
    }
    return 0;
}
