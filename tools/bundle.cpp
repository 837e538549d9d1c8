// Appending a module to a runtime executable.
#include "tools/bundle.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace vantor {

namespace {

// Reads the whole file into memory; every error message starts with the path so the bundler's
// caller can tell which input failed.
std::vector<char> readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot open: " + std::strerror(errno));
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching end of file sets eof and fail, which is normal here, so only bad() counts as a read
    // error.
    if (in.bad()) throw std::runtime_error(path + ": read error");
    return bytes;
}

}  // namespace

// The output is the runtime bytes, then the module bytes, then the trailer last, so the trailer
// always ends the file.
void bundleExecutable(const std::string& runtimeExe, const std::string& modulePath, const std::string& outExe) {
    std::vector<char> runtime = readWhole(runtimeExe);
    std::vector<char> module = readWhole(modulePath);
    // The module size must fit the trailer's 32-bit size field.
    if (module.size() > 0xffffffffu) throw std::runtime_error(modulePath + ": module too large");

    char trailer[kBundleTrailerSize];
    uint32_t size = static_cast<uint32_t>(module.size());
    // Stores the size little-endian: 0x00012345 becomes bytes 45 23 01 00.
    for (int i = 0; i < 4; ++i) trailer[i] = static_cast<char>(size >> (8 * i));
    std::memcpy(trailer + 4, kBundleMagic, 8);

    std::ofstream out(outExe, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error(outExe + ": cannot create: " + std::strerror(errno));
    out.write(runtime.data(), static_cast<std::streamsize>(runtime.size()));
    out.write(module.data(), static_cast<std::streamsize>(module.size()));
    out.write(trailer, sizeof trailer);
    // Closing flushes buffered data, so a failed late write shows up in the stream state checked
    // next.
    out.close();
    if (!out) throw std::runtime_error(outExe + ": write error");
    if (::chmod(outExe.c_str(), 0755) != 0)
        throw std::runtime_error(outExe + ": cannot make executable: " + std::strerror(errno));
}

void bundlePeExecutable(const std::string& modulePath, const std::string& outExe) {
    std::vector<char> module = readWhole(modulePath);
    if (module.size() > 0x7fff0000u) throw std::runtime_error(modulePath + ": module too large");
    // writePeModule builds the whole executable image in memory, which is then written in one
    // piece.
    const std::vector<uint8_t> exe = writePeModule(std::vector<uint8_t>(module.begin(), module.end()));
    std::ofstream out(outExe, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error(outExe + ": cannot create: " + std::strerror(errno));
    out.write(reinterpret_cast<const char*>(exe.data()), static_cast<std::streamsize>(exe.size()));
    out.close();
    if (!out) throw std::runtime_error(outExe + ": write error");
}

}  // namespace vantor
