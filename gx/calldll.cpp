// CallDLL: native shared libraries opened with dlopen and called with the
// command's four values. A library stays loaded, with the functions found in
// it, until the runtime closes.
#include <dlfcn.h>
#include <sys/stat.h>

#include "core/path.h"
#include "gx/gxruntime.h"

namespace vantor {

// A library named with a folder, or present in the current folder, is opened
// from there; a bare name that is not here goes to the system's search.
int gxRuntime::callDll(const std::string& library, const std::string& function, void* in, int inSize, void* out,
                       int outSize) {
    auto lib = libraries_.find(library);
    if (lib == libraries_.end()) {
        std::string path = translatePath(library);
        struct stat st;
        if (path.find('/') == std::string::npos && stat(path.c_str(), &st) == 0) path = "./" + path;
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) return 0;
        lib = libraries_.emplace(library, Library{handle, {}}).first;
    }
    auto fn = lib->second.functions.find(function);
    if (fn == lib->second.functions.end()) {
        void* address = dlsym(lib->second.handle, function.c_str());
        if (!address) return 0;
        fn = lib->second.functions.emplace(function, address).first;
    }
    using Entry = int (*)(void*, int, void*, int);
    return reinterpret_cast<Entry>(fn->second)(in, inSize, out, outSize);
}

void gxRuntime::closeLibraries() {
    for (auto& [name, lib] : libraries_) dlclose(lib.handle);
    libraries_.clear();
}

}  // namespace vantor
