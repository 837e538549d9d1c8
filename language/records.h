// The records compiled code lays out and the runtime reads in place: type and
// object records, array headers, vector type records and data-list entries,
// plus the helpers that work on them, callable natively with program addresses.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vantor {

// Type tags: the first word of every type record.
enum TypeTag : uint32_t {
    kTagInt = 1,
    kTagFloat = 2,
    kTagString = 3,
    kTagCString = 4,
    kTagObject = 5,
    kTagVector = 6,
};

// Object record: a 20-byte header followed by one 32-bit slot per field. A
// sentinel uses only the header and has type 0.
struct ObjRecord {
    uint32_t fields;    // address of field 0 (this + 20) while the object exists; 0 once deleted
    uint32_t next;
    uint32_t prev;
    uint32_t type;      // type record address; 0 in a sentinel
    int32_t refCount;
};
static_assert(sizeof(ObjRecord) == 20);

struct TypeRecord {
    uint32_t tag;         // kTagObject
    ObjRecord used;       // +4: the type's objects in program order
    ObjRecord free;       // +24: recycled records
    int32_t fieldCount;   // +44
    uint32_t fieldTypes[1];  // +48: one type record address per field
};
static_assert(offsetof(TypeRecord, used) == 4 && offsetof(TypeRecord, free) == 24);
static_assert(offsetof(TypeRecord, fieldCount) == 44 && offsetof(TypeRecord, fieldTypes) == 48);

struct ArrayHeader {
    uint32_t data;          // element buffer, 0 while the array has no storage
    uint32_t elementTag;    // the tag itself, not a type record
    int32_t dimensionCount;
    int32_t extents[1];     // bounds before _kzDimArray, cumulative counts after
};
static_assert(offsetof(ArrayHeader, extents) == 12);

struct VecType {
    uint32_t tag;  // kTagVector
    int32_t elementCount;
    uint32_t elementType;  // type record address
};
static_assert(sizeof(VecType) == 12);

struct DataEntry {
    uint32_t tag;  // 0 end, 1 int, 2 float, 4 text address
    uint32_t value;
};

// Typed objects (language/objects.cpp).
namespace objects {
uint32_t newObject(uint32_t type);
void deleteObject(uint32_t obj);
void deleteEach(uint32_t type);
void release(uint32_t obj);
void store(uint32_t var, uint32_t obj);
int compare(uint32_t a, uint32_t b);
uint32_t next(uint32_t obj);
uint32_t prev(uint32_t obj);
uint32_t first(uint32_t type);
uint32_t last(uint32_t type);
uint32_t insertBefore(uint32_t obj, uint32_t target);
uint32_t insertAfter(uint32_t obj, uint32_t target);
int eachFirst(uint32_t var, uint32_t type);
int eachNext(uint32_t var);
int eachFirstUncounted(uint32_t var, uint32_t type);
int eachNextUncounted(uint32_t var);
uint32_t toStr(uint32_t obj);  // new kzStr
int toHandle(uint32_t obj);
uint32_t fromHandle(int handle, uint32_t type);
// The four primitive type records (allocated in the arena on first use).
uint32_t intType();
uint32_t floatType();
uint32_t stringType();
uint32_t cstringType();
}  // namespace objects

// Arrays, vectors and data statements (language/arrays.cpp).
namespace arrays {
void dim(uint32_t header);
void undim(uint32_t header);
uint32_t vecAlloc(uint32_t vecType);
void vecFree(uint32_t buffer, uint32_t vecType);
// Releases the strings or object references held in `count` slots by tag.
void releaseSlots(uint32_t* slots, int32_t count, uint32_t tag);
void restore(uint32_t entry);
int readInt();
float readFloat();
uint32_t readStr();  // new kzStr
}  // namespace arrays

// Whether [address, address + size) lies in the program's arena (stack or
// allocated heap), so native code may read or write it.
bool arenaRange(uint32_t address, uint32_t size);
// The NUL-terminated text at `address` (without its NUL), or nothing when it
// does not end inside the arena.
std::optional<std::string_view> arenaText(uint32_t address);

}  // namespace vantor
