// The 3DS reader: triangle meshes with their materials (diffuse colour and
// first texture map) from the editor block, and the node hierarchy, pivots and
// position, rotation and scale tracks from the keyframer block.
#pragma once
#include <cstddef>
#include <cstdint>

#include "loaders/model_loader.h"

namespace vantor {

class Loader3DS : public ModelLoader {
public:
    static Loader3DS& instance();

    Mesh* load(const std::string& file, const Transform& conversion, uint32_t hint) override;
    // The same from the bytes of a file already in memory.
    Mesh* loadMemory(const uint8_t* data, size_t size, const Transform& conversion, uint32_t hint);

private:
    Loader3DS() = default;
};

}  // namespace vantor
