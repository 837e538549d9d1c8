// Windows executables (startup/pe_resource.*): the module carried as resource
// (10, 1111), looked for through the DOS and PE headers, the section table
// and the three levels of the resource directory. As the process entry does,
// a module found is linked next.
#include <cstdlib>

#include "core/linker.h"
#include "cpu/arena.h"
#include "startup/pe_resource.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vantor::fuzz::ArenaScan scan;
    const std::vector<uint8_t> file(data, data + size);
    std::vector<uint8_t> module;
    const vantor::PeModule found = vantor::readPeModule(file, module);
    if (found != vantor::PeModule::Found) return 0;
    // The resource's bytes came out of the file.
    if (module.size() > size) std::abort();
    static const vantor::RuntimeSymbols none;
    vantor::LinkResult r = vantor::linkModule(none, module.data(), module.size());
    if (r.ok) vantor::Arena::get().free(vantor::Arena::ptr(r.entry));
    return 0;
}
