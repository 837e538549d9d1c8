// The bundle trailer (startup/bundle_reader.*): a runtime executable with a
// module appended and its 12-byte trailer. The module found is what the
// process entry links next, so it goes on to the linker as there.
#include <cstdlib>

#include "core/linker.h"
#include "cpu/arena.h"
#include "fuzz_support.h"
#include "startup/bundle_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vantor::fuzz::ArenaScan scan;
    const std::string path = vantor::fuzz::writeTemp("bundled", data, size);
    std::vector<uint8_t> module;
    if (!vantor::readAppendedModule(path, module)) {
        if (!module.empty()) std::abort();
        return 0;
    }
    // The module lies before the trailer.
    if (module.empty() || module.size() + vantor::kBundleTrailerSize > size) std::abort();
    static const vantor::RuntimeSymbols none;
    vantor::LinkResult r = vantor::linkModule(none, module.data(), module.size());
    if (r.ok) vantor::Arena::get().free(vantor::Arena::ptr(r.entry));
    return 0;
}
