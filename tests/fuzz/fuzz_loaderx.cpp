// DirectX ".x" files (loaders/loaderx.*, xfile_*): text, binary and
// compressed forms, read as LoadMesh and LoadAnimMesh do.
#include "loaders/loaderx.h"
#include "model_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return vantor::fuzz::loadModel<vantor::LoaderX>(data, size);
}
