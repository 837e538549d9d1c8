// The arithmetic helpers compiled code calls for a few operators: absolute
// value, sign, remainder and power on integers and floats.
#include <climits>
#include <cmath>

#include "core/errors.h"
#include "core/registry.h"
#include "language/basic.h"
#include "language/math_commands.h"

namespace vantor {

// The most negative integer has no positive counterpart and comes back unchanged,
// as the two's-complement negation gives it.
int kzAbs(int x) { return x < 0 ? static_cast<int>(0u - static_cast<unsigned>(x)) : x; }

int kzSgn(int x) { return (x > 0) - (x < 0); }

int kzMod(int a, int b) {
    // Compiled code would take the processor's divide fault here; the message is
    // the same. INT_MIN % -1 faults on the processor too, though its remainder is 0.
    if (b == 0) raiseError("Integer divide by zero");
    if (b == -1) return 0;
    return a % b;
}

float kzFAbs(float x) { return x < 0 ? -x : x; }

float kzFSgn(float x) { return x > 0 ? 1.0f : x < 0 ? -1.0f : 0.0f; }

float kzFMod(float a, float b) { return std::fmod(a, b); }

// Evaluated in double and rounded once, as the library's power function on the
// x87 registers would give it.
float kzFPow(float a, float b) { return static_cast<float>(std::pow(static_cast<double>(a), static_cast<double>(b))); }

void arithmeticHelpersLink() {
    registerRaw("_kzAbs", &kzAbs, {"int", "int"});
    registerRaw("_kzSgn", &kzSgn, {"int", "int"});
    registerRaw("_kzMod", &kzMod, {"int", "int", "int"});
    registerRaw("_kzFAbs", &kzFAbs, {"float", "float"});
    registerRaw("_kzFSgn", &kzFSgn, {"float", "float"});
    registerRaw("_kzFMod", &kzFMod, {"float", "float", "float"});
    registerRaw("_kzFPow", &kzFPow, {"float", "float", "float"});
}

}  // namespace vantor
