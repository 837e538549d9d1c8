// V3D files (loaders/loaderv3d.*): the chunked model format with
// textures, brushes, nodes, keys and bones, read as LoadMesh and LoadAnimMesh do.
#include "loaders/loaderv3d.h"
#include "model_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vantor::fuzz::ArenaScan scan;
    using namespace vantor;
    fuzz::scene();
    static const Transform conversion;
    // Odd sizes load static, even ones with their animation.
    const uint32_t hint = size % 2 == 1 ? static_cast<uint32_t>(kModelStatic) : 0u;
    Mesh* mesh = LoaderV3D::instance().loadMemory(data, size, conversion, hint);
    fuzz::clearScene(mesh);
    return 0;
}
