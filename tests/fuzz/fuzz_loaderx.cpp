// DirectX ".x" files (loaders/loaderx.*, xfile_*): text, binary and
// compressed forms, read as LoadMesh and LoadAnimMesh do.
#include "loaders/loaderx.h"
#include "model_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vantor::fuzz::ArenaScan scan;
    using namespace vantor;
    fuzz::scene();
    static const Transform conversion;
    // Odd sizes load static, even ones with their animation.
    const uint32_t hint = size % 2 == 1 ? static_cast<uint32_t>(kModelStatic) : 0u;
    Mesh* mesh = LoaderX::instance().loadMemory(data, size, conversion, hint);
    fuzz::clearScene(mesh);
    return 0;
}
