// The module image decoder of the tools (tools/module_file.*): any bytes give
// a module or std::runtime_error, and a module read back encodes to the same
// bytes.
#include <cstdlib>
#include <stdexcept>

#include "tools/module_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vantor::fuzz::ArenaScan scan;
    std::vector<uint8_t> bytes(data, data + size);
    vantor::ModuleFile module;
    try {
        module = vantor::decodeModule(bytes);
    } catch (const std::runtime_error&) {
        return 0;
    }
    // Nothing is left over after a decoded image, so it is its own encoding.
    if (vantor::encodeModule(module) != bytes) std::abort();
    return 0;
}
