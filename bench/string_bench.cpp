// String helper throughput: natively (pool take+release, concatenation,
// comparison, number text) and from module code through the emulator (the
// string_bench module times its own loops), plus Rnd calls per second.
#include <chrono>
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "core/kzstr.h"
#include "language/math_commands.h"
#include "language/number_text.h"
#include "language/string_helpers.h"
#include "tests/program.h"

using namespace vantor;
using clk = std::chrono::steady_clock;

namespace {

// Calls body n times with indices 0 to n-1 and returns the mean wall time per call in nanoseconds,
// loop overhead included; e.g. ten million calls in 150 ms give 15.0 ns.
template <class F>
double nsPer(long n, F body) {
    auto t0 = clk::now();
    for (long i = 0; i < n; ++i) body(i);
    return std::chrono::duration<double, std::nano>(clk::now() - t0).count() / static_cast<double>(n);
}

void native() {
    // Each helper is timed over ten million iterations, the number-text ones over a tenth of that.
    const long n = 10'000'000;
    std::printf("native (ns per operation)\n");
    std::printf("  take+release, empty:            %7.1f   goal < 20\n",
                nsPer(n, [](long) { kzStr::release(kzStr::create()); }));
    std::printf("  take+release, 11 bytes:         %7.1f   goal < 20\n",
                nsPer(n, [](long) { kzStr::release(kzStr::create("hello world")); }));
    std::printf("  take+release, 40 bytes (heap):  %7.1f\n",
                nsPer(n, [](long) { kzStr::release(kzStr::create("0123456789012345678901234567890123456789")); }));
    // acc holds the growing string's handle; every 1000th iteration it is released and restarted
    // empty, so it never holds more than 1000 appends of "ab", 2000 bytes, and each concatenation
    // costs about the same.
    uint32_t acc = kzStr::create()->handle();
    std::printf("  concat (take 2 bytes + append): %7.1f\n", nsPer(n, [&](long i) {
                    if (i % 1000 == 0) {
                        kzStrRelease(acc);
                        acc = kzStr::create()->handle();
                    }
                    // kzStrConcat returns the handle of the result, which replaces acc for the
                    // next iteration.
                    acc = kzStrConcat(acc, kzStr::create("ab")->handle());
                }));
    kzStrRelease(acc);
    std::printf("  compare (2 takes + compare):    %7.1f\n", nsPer(n, [](long) {
                    // Storing into a volatile keeps the compiler from dropping a call whose result
                    // is otherwise unused; the two texts differ only in their last byte, so the
                    // comparison reads them in full.
                    volatile int r = kzStrCompare(kzStr::create("abcdef")->handle(), kzStr::create("abcdeg")->handle());
                    (void)r;
                }));
    std::printf("  floatToText:                    %7.1f\n", nsPer(n / 10, [](long i) {
                    // Multiplying the index by 0.37 gives each call a different value to format.
                    volatile size_t s = floatToText(static_cast<float>(i) * 0.37f).size();
                    (void)s;
                }));
    std::printf("  textToFloat:                    %7.1f\n", nsPer(n / 10, [](long) {
                    volatile float f = textToFloat("  -123.456e2");
                    (void)f;
                }));
    double rnd = nsPer(n, [](long) {
        volatile float f = math::Rnd(0, 1);
        (void)f;
    });
    // 1e3 / rnd turns nanoseconds per call into millions of calls per second; e.g. 5 ns gives
    // 200.0 M calls/s.
    std::printf("  Rnd:                            %7.1f   (%.1f M calls/s)\n", rnd, 1e3 / rnd);
}

void fromModule() {
    std::string mod = test::modulePath("string_bench");
    struct stat st;
    // When the module file is absent the module section is skipped with a note, and main still
    // returns 0.
    if (stat(mod.c_str(), &st) != 0) {
        std::printf("module: %s not built (build the vantor_strings_modules target)\n", mod.c_str());
        return;
    }
    test::ProcessResult r = test::runModuleFile(mod, {.env = test::kHeadless, .timeoutMs = 120000});
    std::printf("from module code through the emulator (per loop iteration)\n");
    size_t p = 0;
    // Each "bench NAME ITERATIONS" line is paired with the first "ms " after its end; the name is
    // split at the last space, so it may hold spaces. E.g. "bench concat 1000000" then "ms 50"
    // prints 50 ns and 20.00 M iterations/s.
    while ((p = r.err.find("bench ", p)) != std::string::npos) {
        size_t eol = r.err.find('\n', p);
        std::string line = r.err.substr(p + 6, eol - p - 6);  // NAME ITERATIONS
        size_t ms = r.err.find("ms ", eol);
        if (ms == std::string::npos) break;
        double millis = std::stod(r.err.substr(ms + 3));
        size_t cut = line.rfind(' ');
        double iterations = std::stod(line.substr(cut + 1));
        std::string name = line.substr(0, cut);
        // A 0 ms reading prints 0 iterations per second instead of dividing by zero.
        double perSecond = millis > 0 ? iterations / (millis / 1e3) : 0;
        std::printf("  %-22s %8.0f ns   %6.2f M iterations/s\n", name.c_str(), millis * 1e6 / iterations,
                    perSecond / 1e6);
        // Searching again from the line's end finds the next "bench " line and not this one.
        p = eol;
    }
    // The module's output must contain "Active strings :0"; otherwise the note and the whole
    // output are printed.
    if (r.err.find("Active strings :0") == std::string::npos) std::printf("  (strings left live!)\n%s", r.err.c_str());
}

}  // namespace

int main() {
    native();
    fromModule();
    return 0;
}
