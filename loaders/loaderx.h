// The ".x" reader: frames with their transforms and meshes (vertices, faces,
// materials with colour and texture, texture coordinates, vertex colours and
// normals) and the position, rotation and scale keys of animation sets, from
// text, binary and compressed files.
#pragma once
#include <cstddef>
#include <cstdint>

#include "loaders/model_loader.h"

namespace vantor {

class LoaderX : public ModelLoader {
public:
    static LoaderX& instance();

    Mesh* load(const std::string& file, const Transform& conversion, uint32_t hint) override;
    // The same from the bytes of a file already in memory.
    Mesh* loadMemory(const uint8_t* data, size_t size, const Transform& conversion, uint32_t hint);

private:
    LoaderX() = default;
};

}  // namespace vantor
