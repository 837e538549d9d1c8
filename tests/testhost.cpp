// A runtime executable with probe commands added, for tests of the call
// boundary: typed arguments in order, a float result, and faults and errors
// raised inside native commands.
#include <csignal>
#include <stdexcept>

#include "startup/errors.h"
#include "startup/process.h"
#include "startup/registry.h"

using namespace vantor;

namespace {

float TestTwice(float x) { return x * 2.0f; }
int TestSum(int a, int b, int c) { return a * 100 + b * 10 + c; }

// Several native frames deep, so unwinding crosses real C++ frames.
[[gnu::noinline]] void deepError(int depth) {
    std::string keep = "frame " + std::to_string(depth);
    if (depth > 0) {
        deepError(depth - 1);
        return;
    }
    raiseError("Deep error");
}

void TestNativeFault(int kind) {
    volatile int zero = 0;
    switch (kind) {
        case 1: *reinterpret_cast<volatile int*>(static_cast<uintptr_t>(zero)) = 1; break;
        case 2: zero = 10 / zero; break;
        case 3: deepError(8); break;
        case 4: std::raise(SIGILL); break;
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
