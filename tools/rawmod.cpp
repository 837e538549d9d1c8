// vantor-rawmod: writes a module image from a text description (see
// raw_module.h), for tests that need malformed modules.
#include <cstdio>
#include <exception>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "tools/module_file.h"
#include "tools/raw_module.h"

namespace {

// "-" reads standard input; any other path goes through readFileBytes. The text is taken byte for
// byte, NULs included.
std::string readText(const std::string& path) {
    if (path == "-") return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    std::vector<uint8_t> bytes = vantor::readFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vantor-rawmod IN.txt|- OUT.mod\n");
        return 2;
    }
    std::string inPath = argv[1];
    try {
        std::string text = readText(inPath);
        std::vector<uint8_t> image;
        // Only description errors get the input path prefixed. Errors from reading and writing
        // files already name their path. No output file is written when building fails.
        try {
            image = vantor::buildRawModule(text);
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(inPath + ": " + e.what());
        }
        vantor::writeFileBytes(argv[2], image);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vantor-rawmod: %s\n", e.what());
        return 1;
    }
    return 0;
}
