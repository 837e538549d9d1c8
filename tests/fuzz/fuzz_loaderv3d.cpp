// V3D files (loaders/loaderv3d.*): the chunked model format with
// textures, brushes, nodes, keys and bones, read as LoadMesh and LoadAnimMesh do.
#include "loaders/loaderv3d.h"
#include "model_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return vantor::fuzz::loadModel<vantor::LoaderV3D>(data, size);
}
