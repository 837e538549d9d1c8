// 3DS files (loaders/loader3ds.*): chunks of ids and lengths, read with the conversion
// LoadMesh gives 3DS files (y and z swapped), as a static mesh and with its
// keyframer tracks.
#include "loaders/loader3ds.h"
#include "model_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vantor::fuzz::ArenaScan scan;
    using namespace vantor;
    fuzz::scene();
    static const Transform conversion(Matrix({1, 0, 0}, {0, 0, 1}, {0, 1, 0}), Vector());
    // Odd sizes load static, even ones with their animation.
    const uint32_t hint = size % 2 == 1 ? static_cast<uint32_t>(kModelStatic) : 0u;
    Mesh* mesh = Loader3DS::instance().loadMemory(data, size, conversion, hint);
    fuzz::clearScene(mesh);
    return 0;
}
