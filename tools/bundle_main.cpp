// vantor-bundle: makes a single-file program from the runtime executable and a
// module, or a Windows executable that carries the module (see bundle.h).
#include <cstdio>
#include <cstring>
#include <exception>

#include "tools/bundle.h"

int main(int argc, char** argv) {
    const bool pe = argc > 1 && std::strcmp(argv[1], "--pe") == 0;
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: vantor-bundle RUNTIME_EXE MODULE.mod OUT_EXE\n"
                     "       vantor-bundle --pe MODULE.mod OUT.exe\n");
        return 2;
    }
    try {
        if (pe)
            vantor::bundlePeExecutable(argv[2], argv[3]);
        else
            vantor::bundleExecutable(argv[1], argv[2], argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vantor-bundle: %s\n", e.what());
        return 1;
    }
    return 0;
}
