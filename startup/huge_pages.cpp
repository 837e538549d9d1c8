// A program that loads a game touches hundreds of megabytes in its first
// seconds: pictures decoded into canvases, sounds into samples, the software
// rasteriser's shaders and buffers. In 4 KB pages every first touch is a page
// fault, and on a virtual machine those faults cost more than the decoding
// itself. glibc keeps its heap in 2 MB transparent huge pages when its tunable
// glibc.malloc.hugetlb is 1, but reads tunables only as a process starts, so
// the runtime starts itself once more with the tunable added. The heap still
// shrinks as before (malloc_trim); only whole pages are faulted in bigger steps.
//
// VANTOR_HUGE_PAGES=0 turns this off. A GLIBC_TUNABLES that already names the
// tunable is left to the user.
#include "startup/huge_pages.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define VANTOR_OWN_MALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTOR_OWN_MALLOC 1
#endif
#endif

namespace vantor {

namespace {

constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kHugeHeap = "glibc.malloc.hugetlb=1";
// Set for the process started again: "" when GLIBC_TUNABLES was not set,
// else "=" and its value.
constexpr const char* kGiven = "VANTOR_GIVEN_TUNABLES";

// "always" or "madvise": the kernel gives huge pages to memory that asks.
bool kernelHasHugePages() {
    std::ifstream f("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(f, modes);
    return modes.find("[always]") != std::string::npos || modes.find("[madvise]") != std::string::npos;
}

void restore(const char* given) {
    if (*given == '=')
        setenv(kTunables, given + 1, 1);
    else
        unsetenv(kTunables);
    unsetenv(kGiven);
}

}  // namespace

void useHugePages(char** argv) {
    if (const char* given = std::getenv(kGiven)) {
        restore(given);
        return;
    }
#ifdef VANTOR_OWN_MALLOC
    (void)argv;
    return;
#else
    const char* off = std::getenv("VANTOR_HUGE_PAGES");
    if (off && std::strcmp(off, "0") == 0) return;
    const char* tunables = std::getenv(kTunables);
    if (tunables && std::strstr(tunables, "glibc.malloc.hugetlb")) return;
    if (!kernelHasHugePages()) return;
    std::string before = tunables ? std::string("=") + tunables : std::string();
    std::string with = tunables && *tunables ? std::string(tunables) + ":" + kHugeHeap : std::string(kHugeHeap);
    setenv(kGiven, before.c_str(), 1);
    setenv(kTunables, with.c_str(), 1);
    // By its real path: the process's name (ps, top, the window's class) comes
    // from the file that was run, and /proc/self/exe would name it "exe".
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = 0;
        execv(self, argv);
    }
    restore(before.c_str());  // not started again: go on as we are
#endif
}

}  // namespace vantor
