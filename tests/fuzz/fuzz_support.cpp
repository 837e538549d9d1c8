#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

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

const std::string& dir() {
    static const std::string d = [] {
        std::string made = makeTempDir();
        std::atexit(removeTempDir);
        return made;
    }();
    return d;
}

void removeTempDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir(), ec);
}

}  // namespace

const std::string& tempDir() { return dir(); }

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
