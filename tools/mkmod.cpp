// vantor-mkmod: converts one i386 relocatable object (the `ld -r` merge of a
// module's sources) into a program module file.
#include <cstdio>
#include <exception>

#include "tools/elf_module.h"
#include "tools/module_file.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vantor-mkmod IN.o OUT.mod\n");
        return 2;
    }
    const char* in = argv[1];
    try {
        vantor::ModuleFile module = vantor::convertElfObject(vantor::readFileBytes(in));
        vantor::writeFileBytes(argv[2], vantor::encodeModule(module));
    } catch (const vantor::ModuleConversionError& e) {
        std::fprintf(stderr, "vantor-mkmod: %s: %s\n", in, e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vantor-mkmod: %s\n", e.what());
        return 1;
    }
    return 0;
}
