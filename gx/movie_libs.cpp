#include "gx/movie_libs.h"

#include <dlfcn.h>

#include <mutex>
#include <type_traits>
#include <string>

namespace vantor {

namespace {

// The shared object a library's headers were made for: its name and major version.
std::string soname(const char* name, int major) { return std::string("lib") + name + ".so." + std::to_string(major); }

bool open(MovieLibs& libs) {
    // Those needed first come first; each stays open for the process's life.
    void* handles[] = {
        dlopen(soname("avutil", LIBAVUTIL_VERSION_MAJOR).c_str(), RTLD_NOW | RTLD_LOCAL),
        dlopen(soname("swscale", LIBSWSCALE_VERSION_MAJOR).c_str(), RTLD_NOW | RTLD_LOCAL),
        dlopen(soname("avcodec", LIBAVCODEC_VERSION_MAJOR).c_str(), RTLD_NOW | RTLD_LOCAL),
        dlopen(soname("avformat", LIBAVFORMAT_VERSION_MAJOR).c_str(), RTLD_NOW | RTLD_LOCAL),
    };
    for (void* h : handles)
        if (!h) return false;
    auto find = [&handles](auto& pointer, const char* name) {
        for (void* h : handles)
            if (void* f = dlsym(h, name)) {
                pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(f);
                return true;
            }
        return false;
    };
    bool all = true;
#define VANTOR_MOVIE_FIND(name) all = find(libs.name, #name) && all;
    VANTOR_MOVIE_FUNCTIONS(VANTOR_MOVIE_FIND)
#undef VANTOR_MOVIE_FIND
    return all;
}

}  // namespace

const MovieLibs* movieLibs() {
    static MovieLibs libs;
    static bool ok = false;
    static std::once_flag once;
    std::call_once(once, [] { ok = open(libs); });
    return ok ? &libs : nullptr;
}

}  // namespace vantor
