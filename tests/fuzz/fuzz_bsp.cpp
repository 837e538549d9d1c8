// BSP levels (engine3d/bsp*): read with the display's textures and lightmaps
// on the recording device, then asked what a level is asked while it plays:
// the cluster of a point, the visibility rows and swept spheres against the
// collision tree. Shader textures are looked for in the target's empty
// private folder.
#include <unistd.h>

#include <cstdlib>

#include "engine3d/bsp.h"
#include "engine3d/swept.h"
#include "fuzz_support.h"
#include "model_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vantor::fuzz::ArenaScan scan;
    using namespace vantor;
    static const bool inTemp = chdir(fuzz::tempDir().c_str()) == 0;
    if (!inTemp) std::abort();
    fuzz::Scene& s = fuzz::scene();
    BSPModel* model = BSPModel::read(data, size, 0.5f, s.graphics, s.device);
    if (!model) return 0;
    BSP* bsp = BSP::create(model);
    const Vector points[] = {{0, 0, 0}, {64, 32, -128}, {-1000, 50, 1000}};
    for (const Vector& p : points) {
        const int from = model->clusterAt(p);
        for (const Vector& q : points) model->clusterVisible(from, model->clusterAt(q));
        Collision hit;
        bsp->collide(Line(p, Vector(100, -200, 50)), 8.0f, hit, Transform());
        Collision pick;
        bsp->collide(Line(p, Vector(-300, 10, 0)), 0.0f, pick, Transform());
    }
    fuzz::clearScene(bsp);
    return 0;
}
