// Single-file programs: a runtime executable with a module appended, followed by
// a 12-byte trailer (uint32 little-endian module size, then "VNTRMOD1"). The
// process entry finds its module here; the bundler writes the same trailer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vantor {

inline constexpr char kBundleMagic[] = "VNTRMOD1";  // the 8 bytes, without the NUL
inline constexpr size_t kBundleTrailerSize = 12;

// Finds the module appended to `exePath`. Returns false, leaving `out` empty, when
// the file cannot be read, has no trailer, or the trailer's size is zero or larger
// than what precedes it.
bool readAppendedModule(const std::string& exePath, std::vector<uint8_t>& out);

}  // namespace vantor
