// The bank module. Every check that keeps an access inside a bank runs in every
// mode, in this order: the bank exists, then the range; a negative offset or
// count is out of range too. FreeBank of a dead handle does nothing.
#include "io/bank.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/handles.h"
#include "core/registry.h"
#include "gx/gxruntime.h"
#include "io/modules.h"
#include "io/stream.h"

namespace vantor {

namespace {
// Rounds up to the next multiple of 16 by adding 15 and clearing the low four bits: 17 gives 32,
// 16 stays 16, 0 stays 0.
int roundUp16(int n) { return (n + 15) & ~15; }
}  // namespace

// A negative size becomes an empty bank. The capacity invariant, a multiple of 16 and at least
// size, holds from the start: a size of 20 gives capacity 32.
kzBank::kzBank(int n) : size(n < 0 ? 0 : n), capacity(roundUp16(n < 0 ? 0 : n)) {
    // calloc zeroes the block, so a new bank reads as all zero. An empty bank still gets 16 bytes,
    // so data is never null, even though capacity then records 0.
    data = static_cast<char*>(std::calloc(static_cast<size_t>(capacity ? capacity : 16), 1));
    if (!data) raiseError("Out of memory");
}

kzBank::~kzBank() { std::free(data); }

// Growth past the capacity takes one and a half times the old capacity (or the
// new size, if larger), so repeated growing reallocates rarely; bytes a program
// never wrote always read as zero.
void kzBank::resize(int newSize) {
    // Shrinking only lowers size. The capacity and the bytes beyond the new size stay as they were
    // until a later grow.
    if (newSize < 0) newSize = 0;
    if (newSize <= size) {
        size = newSize;
        return;
    }
    if (newSize <= capacity) {
        // Bytes between the old and new size may hold data from before a shrink, so they are
        // zeroed here to keep the rule that unwritten bytes read as zero.
        std::memset(data + size, 0, static_cast<size_t>(newSize - size));
        size = newSize;
        return;
    }
    // Worked example: capacity 32 growing to 40 gives 48; growing to 100 gives 48, which is too
    // small, so 100 is used and rounded up to 112.
    int64_t grown = static_cast<int64_t>(capacity) * 3 / 2;
    if (grown < newSize) grown = newSize;
    // Rounding keeps the capacity a multiple of 16.
    grown = (grown + 15) & ~int64_t{15};
    // The cap keeps the later cast of grown to int in range.
    if (grown > 0x7ffffff0) grown = 0x7ffffff0;
    char* bigger = static_cast<char*>(std::malloc(static_cast<size_t>(grown)));
    if (!bigger) raiseError("Out of memory");
    // Only the live bytes are copied. The new tail is zeroed on the next line instead of copying
    // stale bytes from past the old size.
    std::memcpy(bigger, data, static_cast<size_t>(size));
    std::memset(bigger + size, 0, static_cast<size_t>(newSize - size));
    std::free(data);
    data = bigger;
    capacity = static_cast<int>(grown);
    size = newSize;
}

namespace {

// The set maps integer handles to live bank records, and it holds the text used when a handle
// names no bank.
struct BankModule {
    HandleSet<kzBank> banks{"kzBank does not exist"};
};

// The function-local static is built on first use, so the set exists before any command runs.
BankModule& bankModule() {
    static BankModule module;
    return module;
}

// Unlike find, which FreeBank uses and which yields null for a dead handle, this lookup is the
// checked path used before every access.
kzBank* bankFromHandle(int h) { return bankModule().banks.fromHandle(static_cast<uint32_t>(h)); }

// offset .. offset+count-1 must lie inside the bank (computed in 64 bits so huge
// values cannot wrap into range).
void checkRange(const kzBank* b, int offset, int count) {
    // Example for a bank of size 10: offset 6 with count 4 ends at 10 and passes, while offset 8
    // with count 4 reaches 12 and raises.
    if (offset < 0 || count < 0 || static_cast<int64_t>(offset) + count > b->size) raiseError("Offset out of range");
}

// The record comes from the arena, and the set turns its pointer into the handle returned to the
// program.
int CreateBank(int size) { return static_cast<int>(bankModule().banks.toHandle(Arena::get().create<kzBank>(size))); }

void FreeBank(int h) {
    // A handle that names no live bank gives null here, so freeing it twice does nothing.
    if (kzBank* b = bankModule().banks.find(static_cast<uint32_t>(h))) {
        // The bank leaves the set before it is destroyed, so the set never holds a freed pointer.
        bankModule().banks.remove(b);
        Arena::get().destroy(b);
    }
}

int BankSize(int h) { return bankFromHandle(h)->size; }

void ResizeBank(int h, int size) { bankFromHandle(h)->resize(size); }

void CopyBank(int src, int srcOffset, int dest, int destOffset, int count) {
    kzBank* s = bankFromHandle(src);
    // Both banks are checked before any byte moves, so a failed check leaves the destination
    // untouched.
    checkRange(s, srcOffset, count);
    kzBank* d = bankFromHandle(dest);
    checkRange(d, destOffset, count);
    // memmove rather than memcpy, because source and destination may be the same bank with
    // overlapping ranges.
    std::memmove(d->data + destOffset, s->data + srcOffset, static_cast<size_t>(count));
}

template <class T>
T peek(int h, int offset) {
    kzBank* b = bankFromHandle(h);
    // The whole width of T must fit: a PeekInt at offset size-3 raises.
    checkRange(b, offset, sizeof(T));
    T v;
    // Copying through memcpy allows any offset, aligned or not. Values use the machine's own byte
    // order.
    std::memcpy(&v, b->data + offset, sizeof(T));
    return v;
}

template <class T>
void poke(int h, int offset, T v) {
    kzBank* b = bankFromHandle(h);
    checkRange(b, offset, sizeof(T));
    std::memcpy(b->data + offset, &v, sizeof(T));
}

// The unsigned types widen with zeros, so PeekByte gives 0..255 and PeekShort gives 0..65535.
int PeekByte(int h, int offset) { return peek<uint8_t>(h, offset); }
int PeekShort(int h, int offset) { return peek<uint16_t>(h, offset); }
int PeekInt(int h, int offset) { return peek<int32_t>(h, offset); }
float PeekFloat(int h, int offset) { return peek<float>(h, offset); }
// The value is cut to the low bits of the stored width: PokeByte of 300 stores 44.
void PokeByte(int h, int offset, int v) { poke<uint8_t>(h, offset, static_cast<uint8_t>(v)); }
void PokeShort(int h, int offset, int v) { poke<uint16_t>(h, offset, static_cast<uint16_t>(v)); }
void PokeInt(int h, int offset, int v) { poke<int32_t>(h, offset, v); }
void PokeFloat(int h, int offset, float v) { poke<float>(h, offset, v); }

int ReadBytes(int h, int stream, int offset, int count) {
    kzBank* b = bankFromHandle(h);
    // The whole count must fit in the bank, even if the stream supplies fewer bytes. The result is
    // the number the stream actually moved.
    checkRange(b, offset, count);
    return streamFromHandle(stream)->read(b->data + offset, count);
}

int WriteBytes(int h, int stream, int offset, int count) {
    kzBank* b = bankFromHandle(h);
    checkRange(b, offset, count);
    return streamFromHandle(stream)->write(b->data + offset, count);
}

int CallDLL(const std::string& library, const std::string& function, int in, int out) {
    // Handle 0 means no bank. Any other handle is checked first, so a bad one raises even without
    // a runtime.
    kzBank* inBank = in ? bankFromHandle(in) : nullptr;
    kzBank* outBank = out ? bankFromHandle(out) : nullptr;
    gxRuntime* rt = gxRuntime::current();
    // With no runtime, no library is called and the result is 0.
    if (!rt) return 0;
    return rt->callDll(library, function, inBank ? inBank->data : nullptr, inBank ? inBank->size : 0,
                       outBank ? outBank->data : nullptr, outBank ? outBank->size : 0);
}

}  // namespace

void bank_link() {
    // The marks follow each function's types: a leading % for an int result, # for float and $ for
    // string. The same marks precede each parameter, and =value gives a default.
    registerCommand("%CreateBank%size=0", &CreateBank);
    registerCommand("FreeBank%bank", &FreeBank);
    registerCommand("%BankSize%bank", &BankSize);
    registerCommand("ResizeBank%bank%size", &ResizeBank);
    registerCommand("CopyBank%src_bank%src_offset%dest_bank%dest_offset%count", &CopyBank);
    registerCommand("%PeekByte%bank%offset", &PeekByte);
    registerCommand("%PeekShort%bank%offset", &PeekShort);
    registerCommand("%PeekInt%bank%offset", &PeekInt);
    registerCommand("#PeekFloat%bank%offset", &PeekFloat);
    registerCommand("PokeByte%bank%offset%value", &PokeByte);
    registerCommand("PokeShort%bank%offset%value", &PokeShort);
    registerCommand("PokeInt%bank%offset%value", &PokeInt);
    registerCommand("PokeFloat%bank%offset#value", &PokeFloat);
    registerCommand("%ReadBytes%bank%file%offset%count", &ReadBytes);
    registerCommand("%WriteBytes%bank%file%offset%count", &WriteBytes);
    registerCommand("%CallDLL$dll_name$func_name%in_bank=0%out_bank=0", &CallDLL);
}

bool bank_create() { return true; }

void bank_destroy() {
    BankModule& m = bankModule();
    // The live banks are copied out first, because removing from the set while walking it would
    // change what is being walked.
    std::vector<kzBank*> live(m.banks.live().begin(), m.banks.live().end());
    for (kzBank* b : live) {
        m.banks.remove(b);
        Arena::get().destroy(b);
    }
}

}  // namespace vantor
