// kzStr: the runtime string value that compiled code holds by pointer. Values
// come from a pool of 512-cell blocks in the arena, linked on a live list (so
// leaks are found and released at the end of a run) or a free list.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantor {

struct kzStr {
    std::string text;
    kzStr* next;
    kzStr* prev;
    // Whether the cell is on the live list. A value released twice, or read after
    // its release, then meets an empty text instead of freed memory.
    bool live;

    // Takes a value from the pool, holding `text`; the caller owns it.
    static kzStr* create(std::string_view text = {});
    static kzStr* create(std::string&& text);
    static kzStr* create(const char* text) { return create(std::string_view(text)); }
    // Returns the value to the pool; null and already released values are ignored.
    static void release(kzStr* s);
    // The text of a string held by compiled code; null reads as empty.
    static const std::string& textOf(const kzStr* s);

    uint32_t handle() const;  // the 32-bit address compiled code sees
    static kzStr* fromHandle(uint32_t h) { return reinterpret_cast<kzStr*>(static_cast<uintptr_t>(h)); }
};

// The longest text a string operation builds (1 GiB): longer results end the
// program with "Out of memory" rather than exhaust the host.
size_t maxStringLength();
void checkStringLength(uint64_t length);
// For tests: a lower limit makes the failure cheap to reach (0 restores it).
void setMaxStringLengthForTest(size_t length);

// The pool's lifetime follows the basic module: reset at creation, and at
// destruction every value still live is released.
namespace strpool {
void reset();
void releaseAll();
int liveCount();  // values whose text exists ("Active strings")
}  // namespace strpool

}  // namespace vantor
