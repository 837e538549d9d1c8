// Time to link a module of the game's size: a 91880-byte code block, 1136
// symbol definitions, 2986 relative fixups (2083 naming commands) and 3032
// absolute fixups, against a registry of about 600 entries.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "core/linker.h"
#include "core/registry.h"
#include "startup/runtime.h"

using namespace vantor;

namespace {

void benchCommand(int) {}
// A deque keeps each string in place as more are appended, so the c_str pointers passed to
// registerCommand are not moved by later push_backs.
std::deque<std::string> g_decls;

// Registers every generated declaration with the same empty handler; it runs only through the
// Registry's extra-link hook set in main.
void benchLink() {
    for (const std::string& d : g_decls) registerCommand(d.c_str(), &benchCommand);
}

// Writes the value in host byte order, four bytes, appended to the image.
void put32(std::vector<uint8_t>& out, int32_t v) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
}
void putName(std::vector<uint8_t>& out, const std::string& s) {
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}

}  // namespace

int main() {
    int registered = 0;
    {
        // Counts the symbols the runtime already has, so the generated names top the registry up
        // to exactly 600.
        RuntimeInterface* rt = runtimeGetRuntime();
        while (rt->nextSymbol()) ++registered;
    }
    // With 450 existing symbols, for example, this adds names 450 through 599.
    for (int i = registered; i < 600; ++i) g_decls.push_back("BenchCommand" + std::to_string(i) + "%value");
    Registry::get().addExtraLink(&benchLink);

    const int codeSize = 91880, symbols = 1136, relative = 2986, toCommands = 2083, absolute = 3032;
    std::vector<uint8_t> image;
    put32(image, codeSize);
    image.resize(image.size() + codeSize, 0x90);
    put32(image, symbols);
    for (int i = 0; i < symbols; ++i) {
        putName(image, "_fgame_function_" + std::to_string(i));
        // Symbol i sits at i * 80; the last, 1135, lands at 90800, inside the code block.
        put32(image, i * 80);
    }
    put32(image, relative);
    for (int i = 0; i < relative; ++i) {
        // The first 2083 relative fixups cycle over the generated command indices registered..599;
        // the rest name game functions.
        std::string name = i < toCommands ? "_fbenchcommand" + std::to_string(registered + i % (600 - registered))
                                          : "_fgame_function_" + std::to_string(i % symbols);
        putName(image, name);
        // Offsets run from 4 to 91875, so a four-byte patch never passes the block's end.
        put32(image, 4 + (i * 13) % (codeSize - 8));
    }
    put32(image, absolute);
    for (int i = 0; i < absolute; ++i) {
        putName(image, "_fgame_function_" + std::to_string((i * 7) % symbols));
        put32(image, (i * 29) % (codeSize - 8));
    }

    RuntimeInterface* rt = runtimeGetRuntime();
    // This link is untimed, so the timed runs measure relinking only.
    LinkResult first = linkModule(*rt, image.data(), image.size());  // also makes the stubs
    if (!first.ok) {
        std::printf("link failed: %s\n", first.message.c_str());
        return 1;
    }
    const int runs = 200;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        LinkResult r = linkModule(*rt, image.data(), image.size());
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (!r.ok) return 1;
    }
    // Sorting puts the median at times[100] of the 200 runs.
    std::sort(times.begin(), times.end());
    std::printf("link a game-sized module (%d-byte code, %d symbols, %d fixups, %d registry entries)\n", codeSize,
                symbols, relative + absolute, 600);
    std::printf("  median %.3f ms, min %.3f ms, max %.3f ms over %d runs   goal < 2 ms\n", times[runs / 2], times[0],
                times[runs - 1], runs);
    return 0;
}
