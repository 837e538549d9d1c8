// Programs shipped as Windows executables carry their module as a raw-data
// resource (type 10, identifier 1111). This reads it out of the file's bytes,
// checking every header, offset and size against the file, and writes the
// same form: a minimal executable that carries a module.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vantor {

inline constexpr uint32_t kModuleResourceType = 10;  // raw data
inline constexpr uint32_t kModuleResourceId = 1111;

enum class PeModule {
    NotPe,    // no "MZ" header leading to a "PE\0\0" signature: some other file
    Found,    // `out` holds the resource's bytes
    Missing,  // an executable without the resource, or with a broken resource directory
};

// Looks for resource (10, 1111), first language, in the executable `file`
// (32- or 64-bit optional header).
PeModule readPeModule(const std::vector<uint8_t>& file, std::vector<uint8_t>& out);

// A 32-bit executable whose only section holds the resource directory and
// `module` as resource (10, 1111), language 0x409.
std::vector<uint8_t> writePeModule(const std::vector<uint8_t>& module);

}  // namespace vantor
