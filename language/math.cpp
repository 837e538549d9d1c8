// The math module: float functions in degrees and the language's random-number
// generator, whose state every run starts at 4660 so an unseeded program repeats.
// Every intermediate is a float: programs see single-precision results.
#include <bit>
#include <cmath>
#include <cstdint>

#include "core/registry.h"
#include "language/math_commands.h"
#include "language/modules.h"

namespace vantor {

namespace {

// The single-precision constants, by bit pattern, so no compiler rounding can move them.
const float kDegToRad = std::bit_cast<float>(0x3C8EFA35u);
const float kRadToDeg = std::bit_cast<float>(0x42652EE1u);

constexpr int32_t kFirstSeed = 4660;

struct MathModule {
    int32_t randomState = kFirstSeed;
};

MathModule& mathModule() {
    static MathModule module;
    return module;
}

// The library functions run in double and round once to float: the nearest
// float to the true result, as the processor's transcendental instructions give.
template <class F>
float lib(F fn, float x) {
    return static_cast<float>(fn(static_cast<double>(x)));
}

// One step of the minimal standard generator (multiplier 48271, modulus 2^31-1)
// by Schrage's method, which never overflows 32 bits; then a fraction strictly
// between 0 and 1 from the state's low 16 bits, centred in its 1/65536 slot.
float nextFraction() {
    int32_t s = mathModule().randomState;
    s = 48271 * (s % 44488) - 3399 * (s / 44488);
    if (s < 0) s += 2147483647;
    mathModule().randomState = s;
    return static_cast<float>(s & 0xffff) / 65536.0f + 1.0f / 131072.0f;
}

}  // namespace

namespace math {

float Sin(float degrees) { return lib([](double v) { return std::sin(v); }, degrees * kDegToRad); }
float Cos(float degrees) { return lib([](double v) { return std::cos(v); }, degrees * kDegToRad); }
float Tan(float degrees) { return lib([](double v) { return std::tan(v); }, degrees * kDegToRad); }
float ASin(float x) { return lib([](double v) { return std::asin(v); }, x) * kRadToDeg; }
float ACos(float x) { return lib([](double v) { return std::acos(v); }, x) * kRadToDeg; }
float ATan(float x) { return static_cast<float>(std::atan2(static_cast<double>(x), 1.0)) * kRadToDeg; }
float ATan2(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))) * kRadToDeg;
}
float Sqr(float x) { return std::sqrt(x); }
float Floor(float x) { return std::floor(x); }
float Ceil(float x) { return std::ceil(x); }
float Exp(float x) { return lib([](double v) { return std::exp(v); }, x); }
float Log(float x) { return lib([](double v) { return std::log(v); }, x); }
float Log10(float x) { return lib([](double v) { return std::log10(v); }, x); }

float Rnd(float from, float to) {
    float x = nextFraction();
    float span = to - from;
    float scaled = x * span;
    return from + scaled;
}

int Rand(int from, int to) {
    int lo = from < to ? from : to;
    int hi = from < to ? to : from;
    uint32_t range = static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo) + 1u;
    float x = nextFraction();
    // The processor multiplies the exact integer by x and rounds the product once
    // to single precision; x has 17 significant bits and the range 32, so the
    // double product is exact and one rounding to float gives the same value.
    float product = static_cast<float>(static_cast<double>(x) * static_cast<double>(static_cast<int32_t>(range)));
    // |product| < 2^31, so the truncation fits; the sum wraps like the registers.
    return static_cast<int>(static_cast<uint32_t>(lo) + static_cast<uint32_t>(static_cast<int32_t>(product)));
}

void SeedRnd(int seed) {
    int32_t s = seed & 0x7fffffff;
    mathModule().randomState = s ? s : 1;
}

int RndSeed() { return mathModule().randomState; }

}  // namespace math

void math_link() {
    using namespace math;
    registerCommand("#Sin#degrees", &Sin);
    registerCommand("#Cos#degrees", &Cos);
    registerCommand("#Tan#degrees", &Tan);
    registerCommand("#ASin#float", &ASin);
    registerCommand("#ACos#float", &ACos);
    registerCommand("#ATan#float", &ATan);
    registerCommand("#ATan2#floata#floatb", &ATan2);
    registerCommand("#Sqr#float", &Sqr);
    registerCommand("#Floor#float", &Floor);
    registerCommand("#Ceil#float", &Ceil);
    registerCommand("#Exp#float", &Exp);
    registerCommand("#Log#float", &Log);
    registerCommand("#Log10#float", &Log10);
    registerCommand("#Rnd#from#to=0", &Rnd);
    registerCommand("%Rand%from%to=1", &Rand);
    registerCommand("SeedRnd%seed", &SeedRnd);
    registerCommand("%RndSeed", &RndSeed);
}

bool math_create() {
    mathModule() = MathModule{};
    return true;
}

void math_destroy() {}

}  // namespace vantor
