// Typed-object throughput: New, an Each walk, and Delete inside Each over
// 100000 objects, called natively and from a module (object_bench.mod, built
// with the language tests), where each helper call crosses the stdcall stubs.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

#include "cpu/arena.h"
#include "language/basic.h"
#include "language/modules.h"
#include "language/records.h"
#include "tests/program.h"

using namespace vantor;
using clk = std::chrono::steady_clock;

namespace {

// Each of the 10 rounds creates, walks and deletes all 100000 objects.
constexpr int kObjects = 100000;
constexpr int kRounds = 10;

// Spreads a total over 1000000 operations: for example, 50 ms in total is 50000000 ns, which gives
// 50 ns per object.
double nsPerObject(clk::duration d) {
    return std::chrono::duration<double, std::nano>(d).count() / (double(kObjects) * kRounds);
}

void native() {
    basic_create();
    // Builds a 56-byte type record by hand with two fields, an int and a float; its used and free
    // links start out pointing at type + 4 and type + 24, which are arena addresses inside the
    // record itself.
    auto* t = static_cast<TypeRecord*>(Arena::get().allocate(56, 16));
    std::memset(t, 0, 56);
    uint32_t type = Arena::addr(t);
    t->tag = kTagObject;
    t->used.next = t->used.prev = type + 4;
    t->free.next = t->free.prev = type + 24;
    t->fieldCount = 2;
    t->fieldTypes[0] = objects::intType();
    t->fieldTypes[1] = objects::floatType();
    // A 4-byte arena slot that eachFirst and eachNext fill with the current object's address; the
    // loops read it through *var.
    auto* var = static_cast<uint32_t*>(Arena::get().allocate(4, 16));
    *var = 0;
    uint32_t v = Arena::addr(var);

    clk::duration tNew{}, tEach{}, tDelete{};
    uint64_t sum = 0;
    for (int r = 0; r < kRounds; ++r) {
        auto t0 = clk::now();
        for (int i = 0; i < kObjects; ++i) {
            uint32_t o = objects::newObject(type);
            // Writes i into word 5 of the object, which the Each walk then sums; if every object
            // is visited once in each round, the checksum is 10 × 4999950000 = 49999500000.
            static_cast<uint32_t*>(Arena::ptr(o))[5] = static_cast<uint32_t>(i);
        }
        auto t1 = clk::now();
        for (int more = objects::eachFirst(v, type); more; more = objects::eachNext(v))
            sum += static_cast<uint32_t*>(Arena::ptr(*var))[5];
        auto t2 = clk::now();
        // Deletes each object while walking the same type, which empties it so the next round
        // starts from no objects.
        for (int more = objects::eachFirst(v, type); more; more = objects::eachNext(v)) objects::deleteObject(*var);
        auto t3 = clk::now();
        tNew += t1 - t0;
        tEach += t2 - t1;
        tDelete += t3 - t2;
    }
    std::printf("native New             %7.1f ns/object\n", nsPerObject(tNew));
    std::printf("native Each            %7.1f ns/object\n", nsPerObject(tEach));
    std::printf("native Each+Delete     %7.1f ns/object\n", nsPerObject(tDelete));
    // The active and unreleased counts show whether any object was left over after the deletes.
    std::printf("native active %d, unreleased %d, checksum %llu\n", activeObjects(), unreleasedObjects(),
                static_cast<unsigned long long>(sum));
    basic_destroy();
}

void fromModule() {
    std::string mod = test::modulePath("object_bench");
    // A missing module file only prints a note; the native figures still stand.
    if (!std::filesystem::exists(mod)) {
        std::printf("%s not built (it is built with the language tests)\n", mod.c_str());
        return;
    }
    test::ProcessResult r = test::runModuleFile(mod, {.env = test::kHeadless, .timeoutMs = 120000});
    std::istringstream lines(r.err);
    // Echoes the module's standard error line by line, where its own figures appear.
    for (std::string line; std::getline(lines, line);) std::printf("%s\n", line.c_str());
}

}  // namespace

int main() {
    std::printf("%d objects, %d rounds\n", kObjects, kRounds);
    native();
    fromModule();
    return 0;
}
