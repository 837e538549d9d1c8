// The program's address space: one identity-mapped region in the low 2 GB of the
// host, shared by native code and the emulated CPU. A program address is a host
// address, so runtime code reads and writes compiled code's records in place.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <new>
#include <utility>
#include <vector>

namespace vantor {

class Arena {
public:
    static constexpr uint32_t kPreferredBase = 0x10000000u;
    static constexpr uint32_t kSize = 0x40000000u;        // 1 GiB reserved, committed on touch
    static constexpr uint32_t kStackSize = 4u << 20;      // the program's stack, at the bottom
    static constexpr uint32_t kGuardSize = 64u << 10;     // unmapped below the stack

    // The one arena of the process, created on first use.
    static Arena& get();

    // Allocates `size` bytes aligned to `align` (a power of two). Ends the run with
    // "Out of memory" when the arena is exhausted.
    void* allocate(size_t size, size_t align = 16);
    void free(void* p);
    // True when the address lies in the arena's allocatable range.
    bool owns(uint32_t address) const { return address >= heapBase_ && address < top_; }
    // Capacity of a block returned by allocate.
    size_t blockSize(const void* p) const;

    template <class T, class... A>
    T* create(A&&... args) {
        return new (allocate(sizeof(T), alignof(T) < 16 ? 16 : alignof(T))) T(std::forward<A>(args)...);
    }
    template <class T>
    void destroy(T* p) {
        if (!p) return;
        p->~T();
        free(p);
    }

    uint32_t base() const { return base_; }
    uint32_t end() const { return base_ + kSize; }
    uint32_t stackBottom() const { return base_; }
    uint32_t stackTop() const { return base_ + kStackSize; }
    // Host pointer for a program address.
    static void* ptr(uint32_t address) { return reinterpret_cast<void*>(static_cast<uintptr_t>(address)); }
    static uint32_t addr(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

    // Bytes handed out and not freed (for tests and benchmarks).
    size_t bytesInUse() const { return inUse_; }

    // Called when an allocation cannot be satisfied; must not return.
    using ExhaustedHandler = void (*)();
    static void setExhaustedHandler(ExhaustedHandler h);

private:
    Arena();
    Arena(const Arena&) = delete;

    struct Header;
    static int classOf(size_t size);
    static size_t classSize(int cls);
    void* carve(size_t bytes);
    void* allocateLarge(size_t size, size_t align);
    void freeLarge(Header* h);
    [[noreturn]] void exhausted();

    uint32_t base_ = 0;
    uint32_t heapBase_ = 0;
    uint32_t top_ = 0;  // bump pointer
    size_t inUse_ = 0;
    // Freed small blocks per size class, reused first-in first-out and only after
    // enough others were freed, so a stale handle does not land on a new object.
    std::vector<std::deque<uint32_t>> freeLists_;
    std::vector<size_t> heldBytes_;
    std::map<uint32_t, uint32_t> freeRanges_;  // large free ranges: start -> size
};

}  // namespace vantor
