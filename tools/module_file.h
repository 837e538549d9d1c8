// A program module held in memory (code block, symbol definitions and the two
// fixup lists), its byte encoding, and the small file helpers the tools share.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vantor {

// One name/offset pair: a symbol definition or a fixup. Offsets count from the
// first byte of the code block.
struct ModuleEntry {
    std::string name;
    int32_t offset = 0;

    bool operator==(const ModuleEntry&) const = default;
};

struct ModuleFile {
    std::vector<uint8_t> code;                   // byte 0 is the entry point
    std::vector<ModuleEntry> symbols;            // names this module defines
    std::vector<ModuleEntry> relativeFixups;     // field += target - fieldAddress
    std::vector<ModuleEntry> absoluteFixups;     // field += target
};

// Writes the module as: codeSize, code, then the symbol, relative fixup and
// absolute fixup sections, each a count followed by (name NUL, int32 offset).
std::vector<uint8_t> encodeModule(const ModuleFile& module);

// Reads an encoded module back. Checks only the structure (counts, lengths,
// terminated names, nothing left over), not whether offsets or names make sense.
// Throws std::runtime_error on a malformed image.
ModuleFile decodeModule(const std::vector<uint8_t>& bytes);

// Whole-file helpers; both throw std::runtime_error naming the path.
std::vector<uint8_t> readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace vantor
