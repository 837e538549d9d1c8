// The module linker (core/linker.*), as the runtime starts a program and as it
// loads a user library: the image is copied into the arena and its fixups
// applied; a damaged image gives the failure result and frees its block.
#include <cstdlib>

#include "core/linker.h"
#include "cpu/arena.h"
#include "fuzz_support.h"

namespace {

// A few runtime symbols, so fixups naming them resolve as commands' do.
const vantor::RuntimeSymbols& runtimeSymbols() {
    static const vantor::RuntimeSymbols symbols = [] {
        vantor::RuntimeSymbols s;
        s.add("_fmillisecs", 0x10001000u);
        s.add("_fprint", 0x10001020u);
        s.add("__kzStrConcat", 0x10001040u);
        s.add("a", 0x10001060u);
        return s;
    }();
    return symbols;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vantor::fuzz::ArenaScan scan;
    vantor::Arena& arena = vantor::Arena::get();
    const size_t before = arena.bytesInUse();
    vantor::LinkResult r = vantor::linkModule(runtimeSymbols(), data, size);
    if (r.ok) arena.free(vantor::Arena::ptr(r.entry));
    std::optional<vantor::LibraryModule> library = vantor::loadLibraryModule(data, size, runtimeSymbols());
    if (library.has_value() != r.ok) std::abort();  // one loading core, one verdict
    if (library) {
        for (const auto& [name, address] : library->exports)
            if (address < library->base) std::abort();
        vantor::unloadLibraryModule(*library);
    }
    // Whatever the image, nothing stays behind in the arena.
    if (arena.bytesInUse() != before) std::abort();
    return 0;
}
