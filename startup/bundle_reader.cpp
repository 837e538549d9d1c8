// Finding the module appended to the running executable.
#include "startup/bundle_reader.h"

#include <cstring>
#include <fstream>

namespace vantor {

bool readAppendedModule(const std::string& exePath, std::vector<uint8_t>& out) {
    out.clear();
    std::ifstream in(exePath, std::ios::binary | std::ios::ate);
    if (!in) return false;
    std::streamoff fileSize = in.tellg();
    // A file shorter than the trailer cannot hold a module.
    if (fileSize < static_cast<std::streamoff>(kBundleTrailerSize)) return false;

    unsigned char trailer[kBundleTrailerSize];
    in.seekg(fileSize - static_cast<std::streamoff>(kBundleTrailerSize));
    if (!in.read(reinterpret_cast<char*>(trailer), sizeof trailer)) return false;
    // Bytes 4 to 11 of the trailer must equal the eight magic characters; the NUL is not compared.
    if (std::memcmp(trailer + 4, kBundleMagic, 8) != 0) return false;

    uint32_t size = 0;
    // For example, a trailer starting 10 27 00 00 gives 0x2710, which is 10000 bytes.
    for (int i = 0; i < 4; ++i) size |= uint32_t(trailer[i]) << (8 * i);
    std::streamoff available = fileSize - static_cast<std::streamoff>(kBundleTrailerSize);
    if (size == 0 || size > available) return false;

    std::vector<uint8_t> module(size);
    // The module ends where the trailer begins, so it starts `size` bytes before that point.
    in.seekg(available - size);
    if (!in.read(reinterpret_cast<char*>(module.data()), size)) return false;
    // `out` is filled only after a complete read, so every failure leaves it empty.
    out = std::move(module);
    return true;
}

}  // namespace vantor
