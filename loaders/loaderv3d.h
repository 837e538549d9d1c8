// The V3D reader: textures, brushes and a hierarchy of nodes (meshes, bones and
// plain nodes) with their keys and skinning weights, taken as the file gives
// them: the conversion and the hint are not used.
#pragma once
#include <cstddef>
#include <cstdint>

#include "loaders/model_loader.h"

namespace vantor {

class LoaderV3D : public ModelLoader {
public:
    static LoaderV3D& instance();

    Mesh* load(const std::string& file, const Transform& conversion, uint32_t hint) override;
    // The same from the bytes of a file already in memory.
    Mesh* loadMemory(const uint8_t* data, size_t size, const Transform& conversion, uint32_t hint);

private:
    LoaderV3D() = default;
};

}  // namespace vantor
