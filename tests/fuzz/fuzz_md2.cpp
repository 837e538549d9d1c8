// MD2 models (engine3d/md2.*): read onto the recording device, every frame
// posed once, and released.
#include <cstdlib>
#include <vector>

#include "engine3d/md2.h"
#include "model_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vantor::fuzz::ArenaScan scan;
    using namespace vantor;
    fuzz::Scene& s = fuzz::scene();
    MD2Data* d = MD2Data::read(data, size, s.device);
    if (!d) return 0;
    MD2* model = MD2::create(d);
    std::vector<gxVertex> pose(static_cast<size_t>(d->vertexCount()));
    model->startAnimation(0, d->frameCount() - 1, MD2::PingPong, 0.7f, 0);
    for (int step = 0; step < 6; ++step) {
        model->animate(1.0f);
        model->pose(pose.data());
    }
    fuzz::clearScene(model);
    return 0;
}
