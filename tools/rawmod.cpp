// vantor-rawmod: writes a module image from a text description (see
// raw_module.h), for tests that need malformed modules.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tools/module_file.h"
#include "tools/raw_module.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vantor-rawmod IN.txt|- OUT.mod\n");
        return 2;
    }
    std::string inPath = argv[1];
    try {
        std::string text;
        if (inPath == "-") {
            text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        } else {
            std::vector<uint8_t> bytes = vantor::readFileBytes(inPath);
            text.assign(bytes.begin(), bytes.end());
        }
        vantor::writeFileBytes(argv[2], vantor::buildRawModule(text));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vantor-rawmod: %s: %s\n", inPath.c_str(), e.what());
        return 1;
    }
    return 0;
}
