// linkModule: loads a program module image into the arena and resolves its
// symbols against its own definitions and the runtime's registry.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace vantor {

class RuntimeInterface;

struct LinkResult {
    bool ok = false;
    uint32_t entry = 0;     // code base: the program's entry point
    std::string message;    // failure message for the start-up box
    int exitCode = 0;       // process exit code on failure
};

LinkResult linkModule(RuntimeInterface& runtime, const uint8_t* image, size_t size);

}  // namespace vantor
