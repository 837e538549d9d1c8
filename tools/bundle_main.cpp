// vantor-bundle: makes a single-file program from the runtime executable and a
// module (see bundle.h for the layout).
#include <cstdio>
#include <exception>

#include "tools/bundle.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: vantor-bundle RUNTIME_EXE MODULE.mod OUT_EXE\n");
        return 2;
    }
    try {
        vantor::bundleExecutable(argv[1], argv[2], argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vantor-bundle: %s\n", e.what());
        return 1;
    }
    return 0;
}
