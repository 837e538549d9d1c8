// Conversion of one 32-bit x86 relocatable ELF object (the `ld -r` merge of a
// module's compiled sources) into a program module.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "tools/module_file.h"

namespace vantor {

// Raised for any input the converter cannot turn into a module; the message is
// meant for the person building the module.
struct ModuleConversionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The largest code block the converter will produce.
inline constexpr uint32_t kMaxCodeBlockSize = 256u << 20;

// Lays every loaded section of `elf` into one code block (the section holding
// __MAIN first; when __MAIN does not start it, the block starts with a jump to
// __MAIN, so byte 0 always enters the program), exports the defined global symbols,
// and turns each relocation into a relative or absolute fixup. Relocations
// against local or section symbols go through synthetic symbols named _1, _2, ...
// Adds empty __DATA and __LIBS records when the object does not define them.
// Throws ModuleConversionError on anything it cannot convert.
ModuleFile convertElfObject(const std::vector<uint8_t>& elf);

}  // namespace vantor
