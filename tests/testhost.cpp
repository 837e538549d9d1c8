// A runtime executable with probe commands added, for tests of the call
// boundary: typed arguments in order, a float result, and faults and errors
// raised inside native commands.
#include <cstdint>
#include <new>
#include <stdexcept>

#include "core/errors.h"
#include "core/registry.h"
#include "startup/process.h"

using namespace vantor;

namespace {

float TestTwice(float x) { return x * 2.0f; }
int TestSum(int a, int b, int c) { return a * 100 + b * 10 + c; }

// Several native frames deep, so unwinding crosses real C++ frames.
void deepError(int depth);
void (*volatile g_deeper)(int) = &deepError;
[[gnu::noinline]] void deepError(int depth) {
    std::string keep = "frame " + std::to_string(depth);
    if (depth == 0) raiseError("Deep error");
    g_deeper(depth - 1);
}

// Real hardware faults, made in assembly so no compiler check steps in first.
void TestNativeFault(int kind) {
    switch (kind) {
        case 1: __asm__ volatile("movl $1, (%0)" : : "r"(static_cast<uintptr_t>(0)) : "memory"); break;
        case 2: __asm__ volatile("xorl %%edx, %%edx\n\tmovl $10, %%eax\n\tdivl %0" : : "r"(0) : "eax", "edx"); break;
        case 3: deepError(8); break;
        case 4: __asm__ volatile("ud2"); break;
        case 5: throw std::bad_alloc();
        case 6: throw std::runtime_error("a library threw");
        default: break;
    }
}

void probeLink() {
    registerCommand("#TestTwice#x", &TestTwice);
    registerCommand("%TestSum%a%b%c", &TestSum);
    registerCommand("TestNativeFault%kind", &TestNativeFault);
}

}  // namespace

int main(int argc, char** argv) {
    Registry::get().addExtraLink(&probeLink);
    return vantorMain(argc, argv);
}
