// User libraries (language/userlibs.*): a program's import list names a file
// holding the input; _kzLoadLibs loads it, fills the program's slots with its
// exports or the stand-by routines, and the module's destroy unloads it.
#include <cstdlib>
#include <cstring>
#include <string>

#include "cpu/arena.h"
#include "fuzz_support.h"
#include "language/modules.h"
#include "language/userlibs.h"

namespace {

// The functions the list asks for: a name the seed libraries export, the
// program entry's own name, and one no library has.
const char* const kFunctions[] = {"a", "__MAIN", "missing"};
constexpr int kFunctionCount = 3;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vantor::fuzz::ArenaScan scan;
    using vantor::Arena;
    const std::string path = vantor::fuzz::writeTemp("lib.mod", data, size);
    // The import list: file name, (function name, slot address)..., "", then
    // "" to end the list; the slots follow it.
    std::string list = path + '\0';
    for (int i = 0; i < kFunctionCount; ++i) list += std::string(kFunctions[i]) + '\0' + std::string(4, '\0');
    list += std::string(2, '\0');
    auto* block = static_cast<uint8_t*>(Arena::get().allocate(list.size() + 4 * kFunctionCount, 16));
    std::memcpy(block, list.data(), list.size());
    uint32_t* slots = reinterpret_cast<uint32_t*>(block + ((list.size() + 3) & ~size_t(3)));
    size_t at = path.size() + 1;
    for (int i = 0; i < kFunctionCount; ++i) {
        at += std::strlen(kFunctions[i]) + 1;
        const uint32_t slot = Arena::addr(&slots[i]);
        std::memcpy(block + at, &slot, 4);
        at += 4;
    }
    vantor::loadUserLibs(Arena::addr(block));
    const uint32_t standBy[] = {vantor::userLibNotFoundRoutine(), vantor::userLibFunctionNotFoundRoutine()};
    for (int i = 0; i < kFunctionCount; ++i) {
        // Every slot holds an export inside the arena or a stand-by routine.
        if (slots[i] != standBy[0] && slots[i] != standBy[1] && !Arena::get().owns(slots[i])) std::abort();
    }
    vantor::userlibs_destroy();
    Arena::get().free(block);
    return 0;
}
