// Arena layout: [guard, unmapped][program stack][heap ->]. Small blocks come from
// size classes with delayed FIFO reuse; large blocks from first-fit free ranges
// that coalesce on release.
#include "cpu/arena.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vantor {

namespace {
// Marks a live block header; free clears it, so a second free of the same block finds no magic and
// aborts.
constexpr uint32_t kMagic = 0x6b7a4d31u;
constexpr uint32_t kLargeClass = 0xffffffffu;
// Requests up to 64 KiB with alignment up to 16 use size classes; anything larger, or more
// strictly aligned, takes the large path.
constexpr size_t kMaxSmall = 64u << 10;
// A freed small block is reused only once its class holds more than kHoldCount blocks or more than
// kHoldBytes bytes.
constexpr size_t kHoldBytes = 256u << 10;  // per class, kept back before reuse
constexpr size_t kHoldCount = 64;
constexpr uint32_t kLargeGrain = 4096;
Arena::ExhaustedHandler g_exhausted = nullptr;
}  // namespace

struct Arena::Header {
    uint32_t magic;
    uint32_t cls;         // size class, or kLargeClass
    uint32_t blockStart;  // large blocks: start of the range
    uint32_t blockSize;   // payload capacity (small) or range size (large)
};


void Arena::setExhaustedHandler(ExhaustedHandler h) { g_exhausted = h; }

Arena& Arena::get() {
    static Arena arena;
    return arena;
}

// Candidate bases step by 128 MiB from kPreferredBase while the whole 1 GiB still ends at or below
// 0x7fff0000. MAP_FIXED_NOREPLACE fails instead of replacing an existing mapping, and a mapping
// placed elsewhere is released before the next try.
Arena::Arena() {
    // Try the preferred base first, then other places below 2 GB (and below the
    // sanitizer's shadow memory at 0x7fff8000).
    for (uint32_t b = kPreferredBase; b + kSize <= 0x7fff0000u; b += 0x08000000u) {
        void* want = ptr(b);
        void* got = mmap(want, kSize, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
        if (got == want) {
            base_ = b;
            break;
        }
        if (got != MAP_FAILED) munmap(got, kSize);
    }
    if (!base_) {
        std::fprintf(stderr, "Unable to reserve the program arena\n");
        std::abort();
    }
    // The first kStackSize bytes of the region are the program stack, so the heap and the bump
    // pointer start just above it.
    heapBase_ = top_ = base_ + kStackSize;
    // classOf(64 KiB) is 47: classes 0 to 15 reach 256, then four classes per doubling up to
    // 65536, so 48 lists.
    int classes = classOf(kMaxSmall) + 1;
    freeLists_.resize(classes);
    heldBytes_.resize(classes);
}

// Classes: 16-byte steps to 256, then four steps per doubling.
int Arena::classOf(size_t size) {
    // Worked examples: 300 bytes gives 256+64=320, so class 16. 1000 bytes passes 320, 384, 448
    // and 512 (classes 16 to 19), then 640, 768 and 896, and fits at 1024, class 23.
    if (size <= 256) return size == 0 ? 0 : static_cast<int>((size - 1) / 16);
    int cls = 16;
    size_t s = 256;
    while (true) {
        size_t step = s / 4;
        for (int i = 0; i < 4; ++i) {
            s += step;
            if (size <= s) return cls;
            ++cls;
        }
    }
}

// Inverse of classOf: class 15 gives 256, class 16 gives 320, class 23 gives 1024.
size_t Arena::classSize(int cls) {
    if (cls < 16) return static_cast<size_t>(cls + 1) * 16;
    size_t s = 256;
    int c = 16;
    while (true) {
        size_t step = s / 4;
        for (int i = 0; i < 4; ++i) {
            s += step;
            if (c == cls) return s;
            ++c;
        }
    }
}

void Arena::exhausted() {
    if (g_exhausted) g_exhausted();
    std::fprintf(stderr, "Out of memory\n");
    std::abort();
}

// The sum is taken in 64 bits, so a request past 4 GiB cannot wrap. Class capacities, the 16-byte
// header and page-sized large ranges keep top_ a multiple of 16, which makes small payloads
// 16-aligned.
void* Arena::carve(size_t bytes) {
    uint64_t next = static_cast<uint64_t>(top_) + bytes;
    if (next > end()) return nullptr;
    void* p = ptr(top_);
    top_ = static_cast<uint32_t>(next);
    return p;
}

void* Arena::allocate(size_t size, size_t align) {
    if (align <= 16 && size <= kMaxSmall) {
        int cls = classOf(size);
        size_t cap = classSize(cls);
        auto& fl = freeLists_[cls];
        Header* h = nullptr;
        // When the arena cannot carve, the oldest freed block of the class is taken even below the
        // hold threshold; the run ends only when that list is empty too.
        if (!fl.empty() && (fl.size() > kHoldCount || heldBytes_[cls] > kHoldBytes)) {
            h = static_cast<Header*>(ptr(fl.front()));
            fl.pop_front();
            heldBytes_[cls] -= cap;
        } else {
            h = static_cast<Header*>(carve(cap + sizeof(Header)));
            if (!h) {
                if (fl.empty()) exhausted();
                h = static_cast<Header*>(ptr(fl.front()));
                fl.pop_front();
                heldBytes_[cls] -= cap;
            }
        }
        h->magic = kMagic;
        h->cls = static_cast<uint32_t>(cls);
        h->blockStart = addr(h);
        h->blockSize = static_cast<uint32_t>(cap);
        // Counts the class capacity, not the requested size.
        inUse_ += cap;
        return h + 1;
    }
    return allocateLarge(size, align);
}

void* Arena::allocateLarge(size_t size, size_t align) {
    if (align < 16) align = 16;
    if (size > kSize) exhausted();
    // Room for the header plus worst-case alignment padding, rounded up to whole pages: size 10000
    // at align 16 gives 10031, rounded to 12288.
    size_t need = (size + sizeof(Header) + align - 1 + kLargeGrain - 1) & ~static_cast<size_t>(kLargeGrain - 1);
    uint32_t start = 0;
    // First fit in address order; the unused tail stays free at start+need.
    for (auto it = freeRanges_.begin(); it != freeRanges_.end(); ++it) {
        if (it->second >= need) {
            start = it->first;
            uint32_t rest = it->second - static_cast<uint32_t>(need);
            freeRanges_.erase(it);
            if (rest) freeRanges_[start + static_cast<uint32_t>(need)] = rest;
            break;
        }
    }
    // Zero means nothing fitted, since no arena address is zero.
    if (!start) {
        // Large ranges start on page boundaries so they can be given back to the system.
        uint32_t pad = (kLargeGrain - (top_ % kLargeGrain)) % kLargeGrain;
        if (pad && !carve(pad)) exhausted();
        void* p = carve(need);
        if (!p) exhausted();
        start = addr(p);
    }
    // The payload is the first align-aligned address with room for the header before it, so the
    // header may sit past the range start.
    uintptr_t payload = (static_cast<uintptr_t>(start) + sizeof(Header) + align - 1) & ~(align - 1);
    Header* h = reinterpret_cast<Header*>(payload) - 1;
    h->magic = kMagic;
    h->cls = kLargeClass;
    h->blockStart = start;
    h->blockSize = static_cast<uint32_t>(need);
    inUse_ += need;
    return reinterpret_cast<void*>(payload);
}

size_t Arena::blockSize(const void* p) const {
    const Header* h = static_cast<const Header*>(p) - 1;
    // For large blocks, capacity is the range size minus the payload's offset: a 12288-byte range
    // with the payload 16 bytes in gives 12272.
    if (h->cls == kLargeClass) return h->blockSize - (addr(p) - h->blockStart);
    return h->blockSize;
}

void Arena::free(void* p) {
    if (!p) return;
    Header* h = static_cast<Header*>(p) - 1;
    if (!owns(addr(p)) || h->magic != kMagic) {
        std::fprintf(stderr, "arena: free of a block it does not own\n");
        std::abort();
    }
    // Cleared before the block is listed, so a later free of this pointer fails the magic check.
    h->magic = 0;
    if (h->cls == kLargeClass) {
        freeLarge(h);
        return;
    }
    inUse_ -= h->blockSize;
    // Pushed at the back and taken from the front, so the oldest freed block is reused first.
    freeLists_[h->cls].push_back(addr(h));
    heldBytes_[h->cls] += h->blockSize;
}

void Arena::freeLarge(Header* h) {
    uint32_t start = h->blockStart, size = h->blockSize;
    inUse_ -= size;
    // Gives the pages back; the private anonymous mapping reads as zero afterwards.
    madvise(ptr(start), size, MADV_DONTNEED);  // contents become zero pages again
    // Merges with a range starting exactly at this range's end, then with one ending exactly at
    // its start. Freeing [8192,12288) between free [4096,8192) and [12288,16384) leaves one range,
    // 4096 -> 12288.
    auto next = freeRanges_.lower_bound(start);
    if (next != freeRanges_.end() && next->first == start + size) {
        size += next->second;
        next = freeRanges_.erase(next);
    }
    if (next != freeRanges_.begin()) {
        auto prev = std::prev(next);
        if (prev->first + prev->second == start) {
            prev->second += size;
            return;
        }
    }
    freeRanges_[start] = size;
}

}  // namespace vantor
