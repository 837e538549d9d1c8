#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "cpu/arena.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTOR_FUZZ_LSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VANTOR_FUZZ_LSAN 1
#endif
#ifdef VANTOR_FUZZ_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace vantor::fuzz {

namespace {

std::string makeTempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vantor-fuzz.XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("vantor fuzz: mkdtemp");
        std::abort();
    }
    return pattern;
}

void removeTempDir();

// Kept for the whole process: the exit handler that removes the folder runs
// after static objects are destroyed.
const std::string& dir() {
    static const std::string* d = [] {
        auto* made = new std::string(makeTempDir());
        std::atexit(removeTempDir);
        return made;
    }();
    return *d;
}

void removeTempDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir(), ec);
}

// The arena range the leak checker scans now: [base, scannedTop).
[[maybe_unused]] uint32_t scannedTop = 0;

}  // namespace

const std::string& tempDir() { return dir(); }

ArenaScan::~ArenaScan() {
#ifdef VANTOR_FUZZ_LSAN
    const Arena& arena = Arena::get();
    // Above the program's stack the arena hands out addresses from the bottom
    // up and owns everything below its top: the top is found by halving.
    uint32_t low = arena.base() + Arena::kStackSize, high = arena.end();
    while (high - low > 4096) {
        const uint32_t mid = low + (high - low) / 2;
        (arena.owns(mid) ? low : high) = mid;
    }
    if (high == scannedTop) return;
    if (scannedTop) __lsan_unregister_root_region(Arena::ptr(arena.base()), scannedTop - arena.base());
    scannedTop = high;
    __lsan_register_root_region(Arena::ptr(arena.base()), scannedTop - arena.base());
#endif
}

std::string writeTemp(const std::string& name, const uint8_t* data, size_t size) {
    std::string path = tempDir() + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
    return path;
}

}  // namespace vantor::fuzz
