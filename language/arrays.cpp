// Dimensioned arrays (headers in the module, element buffers in the arena),
// vectors (fixed-size element buffers), and the data-statement read position
// with its typed reads.
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_set>

#include "core/errors.h"
#include "core/kzstr.h"
#include "core/registry.h"
#include "cpu/arena.h"
#include "language/basic.h"
#include "language/number_text.h"
#include "language/records.h"

namespace vantor {

bool arenaRange(uint32_t address, uint32_t size) {
    const Arena& a = Arena::get();
    uint64_t end = static_cast<uint64_t>(address) + size;
    if (size == 0 || address < a.stackBottom() || end > 0xffffffffull) return false;
    uint32_t last = static_cast<uint32_t>(end - 1);
    return last < a.stackTop() || a.owns(last);
}

std::optional<std::string_view> arenaText(uint32_t address) {
    if (!arenaRange(address, 1)) return std::nullopt;
    const char* p = static_cast<const char*>(Arena::ptr(address));
    // A page at a time while whole pages lie in the arena, byte by byte across
    // its last, partly handed-out page.
    size_t n = 0;
    while (true) {
        uint32_t at = address + static_cast<uint32_t>(n);
        uint32_t chunk = (at | 4095u) - at + 1;
        if (!arenaRange(at, chunk)) {
            if (!arenaRange(at, 1)) return std::nullopt;
            chunk = 1;
        }
        if (const void* nul = std::memchr(p + n, 0, chunk))
            return std::string_view(p, static_cast<size_t>(static_cast<const char*>(nul) - p));
        n += chunk;
    }
}

namespace {

struct ArrayState {
    // Element and vector buffers handed out and not yet freed. A header or field
    // whose buffer address was overwritten by the program is refused before the
    // arena is asked to free a block it never gave out.
    std::unordered_set<uint32_t> liveBuffers;
    // The data statements' read position: 0 until the program's first Restore.
    uint32_t readPosition = 0;
};

ArrayState& arrayState() {
    static ArrayState state;
    return state;
}

uint32_t allocateSlots(uint64_t count) {
    size_t bytes = static_cast<size_t>(count) * 4;
    void* p = Arena::get().allocate(bytes ? bytes : 4, 16);
    std::memset(p, 0, bytes ? bytes : 4);
    uint32_t a = Arena::addr(p);
    arrayState().liveBuffers.insert(a);
    return a;
}

void freeSlots(uint32_t buffer) {
    arrayState().liveBuffers.erase(buffer);
    Arena::get().free(Arena::ptr(buffer));
}

bool knownBuffer(uint32_t buffer) { return arrayState().liveBuffers.count(buffer) != 0; }

// Slots to release in a buffer: never more than it holds, whatever count the
// header or vector record now claims.
int32_t slotCount(uint32_t buffer, int32_t claimed) {
    size_t held = Arena::get().blockSize(Arena::ptr(buffer)) / 4;
    if (claimed <= 0) return 0;
    return static_cast<size_t>(claimed) < held ? claimed : static_cast<int32_t>(held);
}

[[noreturn]] void accessViolation() { raiseError("Memory access violation"); }

ArrayHeader* header(uint32_t h) {
    if (!arenaRange(h, 12)) accessViolation();
    auto* a = static_cast<ArrayHeader*>(Arena::ptr(h));
    int32_t n = a->dimensionCount > 0 ? a->dimensionCount : 0;
    if (!arenaRange(h, 12 + 4u * static_cast<uint32_t>(n))) accessViolation();
    return a;
}

void arrayBounds() { raiseError("Array index out of bounds"); }
void vecBounds() { raiseError("Vantor array index out of bounds"); }

// ---- data statements ----

constexpr uint32_t kDataEnd = 0, kDataInt = 1, kDataFloat = 2, kDataText = 4;


// The entry at the read position, checked; fails with the read's messages.
const DataEntry& entry() {
    uint32_t at = arrayState().readPosition;
    if (!at) raiseError("Out of data");
    if (!arenaRange(at, 4)) accessViolation();
    const auto* e = static_cast<const DataEntry*>(Arena::ptr(at));
    if (e->tag == kDataEnd) raiseError("Out of data");
    if (e->tag != kDataInt && e->tag != kDataFloat && e->tag != kDataText) raiseError("Bad data type");
    if (!arenaRange(at, 8)) accessViolation();
    return *e;
}

float entryFloat(const DataEntry& e) {
    float f;
    std::memcpy(&f, &e.value, 4);
    return f;
}

std::string entryText(const DataEntry& e) {
    std::optional<std::string_view> text = arenaText(e.value);
    if (!text) accessViolation();
    return std::string(*text);
}

// Truncation toward zero; a value with no integer form (NaN, out of range)
// gives the processor's integer-indefinite value, as a hardware conversion does.
int truncate(float f) {
    if (!(f > -2147483904.0f && f < 2147483648.0f)) return INT32_MIN;
    return static_cast<int>(f);
}

void advance() { arrayState().readPosition += 8; }

}  // namespace

namespace arrays {

void releaseSlots(uint32_t* slots, int32_t count, uint32_t tag) {
    if (tag != kTagString && tag != kTagObject) return;
    for (int32_t i = 0; i < count; ++i) {
        if (tag == kTagString) {
            kzStr::release(kzStr::fromHandle(slots[i]));
        } else {
            objects::release(slots[i]);
        }
        slots[i] = 0;
    }
}

void dim(uint32_t h) {
    ArrayHeader* a = header(h);
    int32_t n = a->dimensionCount;
    // Cumulative counts wrap like the 32-bit arithmetic compiled code does with them.
    for (int32_t k = 0; k < n; ++k) a->extents[k] = static_cast<int32_t>(static_cast<uint32_t>(a->extents[k]) + 1u);
    for (int32_t k = 1; k < n; ++k)
        a->extents[k] = static_cast<int32_t>(static_cast<uint32_t>(a->extents[k]) * static_cast<uint32_t>(a->extents[k - 1]));
    int32_t total = n > 0 ? a->extents[n - 1] : 0;
    a->data = allocateSlots(total > 0 ? static_cast<uint64_t>(total) : 0);
}

void undim(uint32_t h) {
    ArrayHeader* a = header(h);
    if (!a->data) return;
    if (!knownBuffer(a->data)) accessViolation();
    int32_t n = a->dimensionCount;
    int32_t total = slotCount(a->data, n > 0 ? a->extents[n - 1] : 0);
    releaseSlots(static_cast<uint32_t*>(Arena::ptr(a->data)), total, a->elementTag);
    freeSlots(a->data);
    a->data = 0;
}

uint32_t vecAlloc(uint32_t vt) {
    if (!arenaRange(vt, sizeof(VecType))) accessViolation();
    int32_t count = static_cast<const VecType*>(Arena::ptr(vt))->elementCount;
    return allocateSlots(count > 0 ? static_cast<uint64_t>(count) : 0);
}

void vecFree(uint32_t buffer, uint32_t vt) {
    if (!buffer) return;
    if (!knownBuffer(buffer) || !arenaRange(vt, sizeof(VecType))) accessViolation();
    const auto* v = static_cast<const VecType*>(Arena::ptr(vt));
    uint32_t tag = v->elementType && arenaRange(v->elementType, 4)
                       ? *static_cast<const uint32_t*>(Arena::ptr(v->elementType))
                       : 0;
    releaseSlots(static_cast<uint32_t*>(Arena::ptr(buffer)), slotCount(buffer, v->elementCount), tag);
    freeSlots(buffer);
}

void restore(uint32_t e) { arrayState().readPosition = e; }

int readInt() {
    const DataEntry& e = entry();
    int v;
    switch (e.tag) {
        case kDataInt: v = static_cast<int32_t>(e.value); break;
        case kDataFloat: v = truncate(entryFloat(e)); break;
        default: v = textToInt(entryText(e)); break;
    }
    advance();
    return v;
}

float readFloat() {
    const DataEntry& e = entry();
    float v;
    switch (e.tag) {
        case kDataInt: v = static_cast<float>(static_cast<int32_t>(e.value)); break;
        case kDataFloat: v = entryFloat(e); break;
        default: v = textToFloat(entryText(e)); break;
    }
    advance();
    return v;
}

uint32_t readStr() {
    const DataEntry& e = entry();
    std::string v;
    switch (e.tag) {
        case kDataInt: v = intToText(static_cast<int32_t>(e.value)); break;
        case kDataFloat: v = floatToText(entryFloat(e)); break;
        default: v = entryText(e); break;
    }
    advance();
    return kzStr::create(std::move(v))->handle();
}

}  // namespace arrays

void arraysReset() { arrayState().readPosition = 0; }

void arrayHelpersLink() {
    using namespace arrays;
    registerRaw("_kzDimArray", &dim, {"void", "kzArray*"});
    registerRaw("_kzUndimArray", &undim, {"void", "kzArray*"});
    registerRaw("_kzArrayBoundsEx", &arrayBounds, {"void"});
    registerRaw("_kzVecAlloc", &vecAlloc, {"void*", "const kzVecType*"});
    registerRaw("_kzVecFree", &vecFree, {"void", "void*", "const kzVecType*"});
    registerRaw("_kzVecBoundsEx", &vecBounds, {"void"});
    registerRaw("_kzRestore", &restore, {"void", "const kzDataEntry*"});
    registerRaw("_kzReadInt", &readInt, {"int"});
    registerRaw("_kzReadFloat", &readFloat, {"float"});
    registerRaw("_kzReadStr", &readStr, {"kzStr*"});
}

}  // namespace vantor
