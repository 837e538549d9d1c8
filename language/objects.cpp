// Typed objects: records in per-type pools, the ordered list of each type,
// reference counts that keep deleted records alive while referenced, integer
// handles, the text form, and the four primitive type records.
#include <cstring>
#include <string>
#include <unordered_map>

#include "core/errors.h"
#include "core/kzstr.h"
#include "core/registry.h"
#include "cpu/arena.h"
#include "language/basic.h"
#include "language/number_text.h"
#include "language/records.h"

namespace vantor {

namespace {

// refill carves this many records from one arena allocation; each record is the 20-byte header
// plus 4 bytes per field, so a three-field type takes 512 × 32 = 16384 bytes per block.
constexpr int kBlockRecords = 512;
// objectText writes "...." instead of a nested object once eight levels are open, which bounds
// recursion through object fields that form chains or cycles.
constexpr int kMaxTextDepth = 8;

// active counts objects created and not yet deleted; unreleased counts records not yet back on a
// free list, so a deleted record that is still referenced stays in it. byHandle and handleOf are
// inverse maps, kept in step by toHandle and deleteObject.
struct ObjectState {
    int active = 0;
    int unreleased = 0;
    int handleCounter = 0;
    std::unordered_map<int, uint32_t> byHandle;
    std::unordered_map<uint32_t, int> handleOf;
    uint32_t textRoot = 0;
    int textDepth = 0;
};

ObjectState& objectState() {
    static ObjectState s;
    return s;
}

ObjRecord* rec(uint32_t a) { return static_cast<ObjRecord*>(Arena::ptr(a)); }
TypeRecord* typeRec(uint32_t a) { return static_cast<TypeRecord*>(Arena::ptr(a)); }
uint32_t* slots(ObjRecord* r) { return reinterpret_cast<uint32_t*>(r + 1); }
uint32_t usedSentinel(uint32_t type) { return type + 4; }
uint32_t freeSentinel(uint32_t type) { return type + 24; }
// A negative field count is read as no fields.
int32_t fieldCountOf(const TypeRecord* t) { return t->fieldCount > 0 ? t->fieldCount : 0; }
// A field type that is not a record in the arena counts as a plain value.
uint32_t fieldTypeTag(const TypeRecord* t, int k) {
    uint32_t ft = t->fieldTypes[k];
    return arenaRange(ft, 4) ? *static_cast<const uint32_t*>(Arena::ptr(ft)) : 0;
}

// r keeps its own stale next and prev; every caller relinks it straight afterwards.
void unlink(ObjRecord* r) {
    rec(r->prev)->next = r->next;
    rec(r->next)->prev = r->prev;
}
// Linking before a sentinel appends at the list's end, which is how newObject and refill add
// records.
void linkBefore(ObjRecord* r, uint32_t target) {
    ObjRecord* t = rec(target);
    r->next = target;
    r->prev = t->prev;
    rec(t->prev)->next = Arena::addr(r);
    t->prev = Arena::addr(r);
}
void linkAfter(ObjRecord* r, uint32_t target) {
    ObjRecord* t = rec(target);
    r->prev = target;
    r->next = t->next;
    rec(t->next)->prev = Arena::addr(r);
    t->next = Arena::addr(r);
}

// A type record whose sentinels were left all zero is treated as empty, so a
// record that missed its initialiser cannot send the list code through address 0.
void mendSentinel(uint32_t sentinel) {
    ObjRecord* s = rec(sentinel);
    if (s->next == 0 || s->prev == 0) s->next = s->prev = sentinel;
}

// The block is zeroed, so each record has type 0 and fields 0 until newObject claims it.
void refill(uint32_t type) {
    TypeRecord* t = typeRec(type);
    size_t size = sizeof(ObjRecord) + 4u * static_cast<size_t>(fieldCountOf(t));
    auto* block = static_cast<uint8_t*>(Arena::get().allocate(size * kBlockRecords, 16));
    std::memset(block, 0, size * kBlockRecords);
    for (int i = 0; i < kBlockRecords; ++i) linkBefore(reinterpret_cast<ObjRecord*>(block + i * size), freeSentinel(type));
}

// The first record from `from` (inclusive) along next (or prev) that is not
// deleted, or 0 at the sentinel.
uint32_t live(uint32_t from, bool forward) {
    while (from) {
        ObjRecord* r = rec(from);
        // Type 0 marks a sentinel, the end of the list.
        if (!r->type) return 0;
        // A nonzero fields address means the record has not been deleted.
        if (r->fields) return from;
        from = forward ? r->next : r->prev;
    }
    return 0;
}

std::string fieldsText(uint32_t obj);

// textRoot holds the outermost object being printed, so a field leading back to it prints
// "[ROOT]"; other cycles are cut by the depth limit. An object whose only field refers to itself
// prints "[[ROOT]]". Saving and restoring root keeps the outermost one across nested calls.
std::string objectText(uint32_t obj) {
    ObjectState& s = objectState();
    if (!obj || !rec(obj)->fields) return "[NULL]";
    if (obj == s.textRoot) return "[ROOT]";
    if (s.textDepth == kMaxTextDepth) return "....";
    ++s.textDepth;
    uint32_t root = s.textRoot;
    if (!root) s.textRoot = obj;
    std::string text = fieldsText(obj);
    --s.textDepth;
    s.textRoot = root;
    return text;
}

std::string fieldsText(uint32_t obj) {
    ObjRecord* r = rec(obj);
    const TypeRecord* t = typeRec(r->type);
    std::string text = "[";
    for (int k = 0; k < fieldCountOf(t); ++k) {
        if (k) text += ',';
        uint32_t v = slots(r)[k];
        switch (fieldTypeTag(t, k)) {
            case kTagInt: text += intToText(static_cast<int32_t>(v)); break;
            case kTagFloat: {
                float f;
                // The slot's bits are reinterpreted as a float, not converted.
                std::memcpy(&f, &v, 4);
                text += floatToText(f);
                break;
            }
            case kTagString: text += '"' + kzStr::textOf(kzStr::fromHandle(v)) + '"'; break;
            case kTagObject: text += objectText(v); break;
            default: text += "???"; break;
        }
    }
    return text + "]";
}

// A primitive type record is 16 zeroed bytes whose only meaningful word is the tag that
// fieldTypeTag reads.
uint32_t makePrimitive(uint32_t tag) {
    auto* p = static_cast<uint32_t*>(Arena::get().allocate(16, 16));
    std::memset(p, 0, 16);
    p[0] = tag;
    return Arena::addr(p);
}

struct Primitives {
    uint32_t intType = makePrimitive(kTagInt);
    uint32_t floatType = makePrimitive(kTagFloat);
    uint32_t stringType = makePrimitive(kTagString);
    uint32_t cstringType = makePrimitive(kTagCString);
};

// The four records are allocated together on the first call and reused afterwards.
const Primitives& primitives() {
    static const Primitives p;
    return p;
}

[[noreturn]] void nullObject() { raiseError("Object does not exist"); }

}  // namespace

namespace objects {

uint32_t intType() { return primitives().intType; }
uint32_t floatType() { return primitives().floatType; }
uint32_t stringType() { return primitives().stringType; }
uint32_t cstringType() { return primitives().cstringType; }

// The sentinels are mended first because a zero free.next would never equal freeSentinel and the
// empty test would fail. The first free record is taken with a count of 1, vector fields get fresh
// buffers from arrays::vecAlloc and every other slot starts at 0; the record joins the end of the
// used list and both counters rise.
uint32_t newObject(uint32_t type) {
    TypeRecord* t = typeRec(type);
    mendSentinel(usedSentinel(type));
    mendSentinel(freeSentinel(type));
    if (t->free.next == freeSentinel(type)) refill(type);
    ObjRecord* r = rec(t->free.next);
    unlink(r);
    r->type = type;
    r->refCount = 1;
    r->fields = Arena::addr(slots(r));
    for (int k = 0; k < fieldCountOf(t); ++k) {
        uint32_t ft = t->fieldTypes[k];
        slots(r)[k] = fieldTypeTag(t, k) == kTagVector ? arrays::vecAlloc(ft) : 0;
    }
    linkBefore(r, usedSentinel(type));
    ObjectState& s = objectState();
    ++s.active;
    ++s.unreleased;
    return Arena::addr(r);
}

// When the count reaches zero the record moves from its current list to its type's free list; its
// slots are not cleared here.
void release(uint32_t obj) {
    if (!obj) return;
    ObjRecord* r = rec(obj);
    if (--r->refCount != 0) return;
    unlink(r);
    linkBefore(r, freeSentinel(r->type));
    --objectState().unreleased;
}

// An already deleted object (fields 0) is ignored, so deleting twice releases nothing twice. Each
// field's contents are released by tag and the slot zeroed, the handle is dropped so fromHandle
// returns 0, and fields = 0 makes live skip the record. The final release drops the count
// newObject started with; if other references remain, the record stays in the used list, deleted,
// until the last one goes.
void deleteObject(uint32_t obj) {
    if (!obj) return;
    ObjRecord* r = rec(obj);
    if (!r->fields) return;
    const TypeRecord* t = typeRec(r->type);
    for (int k = 0; k < fieldCountOf(t); ++k) {
        uint32_t& v = slots(r)[k];
        switch (fieldTypeTag(t, k)) {
            case kTagString: kzStr::release(kzStr::fromHandle(v)); break;
            case kTagObject: release(v); break;
            case kTagVector: arrays::vecFree(v, t->fieldTypes[k]); break;
            default: break;
        }
        v = 0;
    }
    ObjectState& s = objectState();
    if (auto it = s.handleOf.find(obj); it != s.handleOf.end()) {
        s.byHandle.erase(it->second);
        s.handleOf.erase(it);
    }
    r->fields = 0;
    --s.active;
    release(obj);
}

// The walk holds a reference to the record it stands on, as a counted loop
// variable would: deleting a record can release its successor (when only one
// of its fields still referred to it), and the walk must not follow a record
// that has already gone back to the free list.
void deleteEach(uint32_t type) {
    TypeRecord* t = typeRec(type);
    mendSentinel(usedSentinel(type));
    uint32_t cur = t->used.next;
    // An empty list leaves cur at the sentinel, whose type is 0, so nothing is counted or walked.
    if (rec(cur)->type) ++rec(cur)->refCount;
    while (rec(cur)->type) {
        deleteObject(cur);
        // The successor is read before release, which may move cur onto the free list and rewrite
        // its links.
        uint32_t next = rec(cur)->next;
        if (rec(next)->type) ++rec(next)->refCount;
        release(cur);
        cur = next;
    }
}

// The new object is counted before the old one is released, so storing the object the variable
// already holds goes 1 → 2 → 1 instead of reaching zero.
void store(uint32_t var, uint32_t obj) {
    auto* slot = static_cast<uint32_t*>(Arena::ptr(var));
    if (obj) ++rec(obj)->refCount;
    if (uint32_t old = *slot) release(old);
    *slot = obj;
}

// Comparing fields addresses makes a deleted object equal to null, both 0; the result is 0 for the
// same object and 1 otherwise, with no ordering.
int compare(uint32_t a, uint32_t b) {
    uint32_t fa = a ? rec(a)->fields : 0;
    uint32_t fb = b ? rec(b)->fields : 0;
    return fa == fb ? 0 : 1;
}

// Deleted records still linked are skipped; a null argument or either end of the list gives 0.
uint32_t next(uint32_t obj) { return obj ? live(rec(obj)->next, true) : 0; }
uint32_t prev(uint32_t obj) { return obj ? live(rec(obj)->prev, false) : 0; }

uint32_t first(uint32_t type) {
    mendSentinel(usedSentinel(type));
    return live(typeRec(type)->used.next, true);
}

uint32_t last(uint32_t type) {
    mendSentinel(usedSentinel(type));
    return live(typeRec(type)->used.prev, false);
}

// Moving a record relative to itself is skipped, because after unlinking it would be relinked
// through its own stale pointers.
uint32_t insertBefore(uint32_t obj, uint32_t target) {
    if (obj != target) {
        unlink(rec(obj));
        linkBefore(rec(obj), target);
    }
    return obj;
}

uint32_t insertAfter(uint32_t obj, uint32_t target) {
    if (obj != target) {
        unlink(rec(obj));
        linkAfter(rec(obj), target);
    }
    return obj;
}

namespace {
// As in store, the new record is counted before the old one is released, so the record the loop
// stands on cannot return to the free list while the body runs; 1 continues the loop, 0 ends it.
int stepCounted(uint32_t var, uint32_t found) {
    auto* slot = static_cast<uint32_t*>(Arena::ptr(var));
    if (found) ++rec(found)->refCount;
    if (uint32_t old = *slot) release(old);
    *slot = found;
    return found ? 1 : 0;
}
// Writes the loop variable without touching any count.
int stepUncounted(uint32_t var, uint32_t found) {
    *static_cast<uint32_t*>(Arena::ptr(var)) = found;
    return found ? 1 : 0;
}
}  // namespace

int eachFirst(uint32_t var, uint32_t type) { return stepCounted(var, first(type)); }
// A loop variable holding 0 has nowhere to continue from: the loop ends.
int eachNext(uint32_t var) { return stepCounted(var, next(*static_cast<uint32_t*>(Arena::ptr(var)))); }
int eachFirstUncounted(uint32_t var, uint32_t type) { return stepUncounted(var, first(type)); }
int eachNextUncounted(uint32_t var) { return stepUncounted(var, next(*static_cast<uint32_t*>(Arena::ptr(var)))); }

uint32_t toStr(uint32_t obj) { return kzStr::create(objectText(obj))->handle(); }

// The first request numbers an object from 1 upwards; later requests return the same number. Null
// or deleted objects give 0, and numbers are not reused until objectsReset restarts the counter.
int toHandle(uint32_t obj) {
    if (!obj || !rec(obj)->fields) return 0;
    ObjectState& s = objectState();
    auto [it, fresh] = s.handleOf.emplace(obj, 0);
    if (fresh) {
        it->second = ++s.handleCounter;
        s.byHandle.emplace(it->second, obj);
    }
    return it->second;
}

// The type must match too, so a handle read as the wrong type gives 0, as does a handle of a
// deleted object, since deleteObject erased it.
uint32_t fromHandle(int handle, uint32_t type) {
    ObjectState& s = objectState();
    auto it = s.byHandle.find(handle);
    if (it == s.byHandle.end() || rec(it->second)->type != type) return 0;
    return it->second;
}

}  // namespace objects

// The four primitive records are registered as data, which creates them in the arena if needed;
// each helper is registered with its return and parameter types.
void objectHelpersLink() {
    using namespace objects;
    registerData("_kzIntType", intType());
    registerData("_kzFltType", floatType());
    registerData("_kzStrType", stringType());
    registerData("_kzCStrType", cstringType());
    registerRaw("_kzObjNew", &newObject, {"kzObj*", "kzType*"});
    registerRaw("_kzObjDelete", &deleteObject, {"void", "kzObj*"});
    registerRaw("_kzObjDeleteEach", &deleteEach, {"void", "kzType*"});
    registerRaw("_kzObjRelease", &release, {"void", "kzObj*"});
    registerRaw("_kzObjStore", &store, {"void", "kzObj**", "kzObj*"});
    registerRaw("_kzObjCompare", &compare, {"int", "kzObj*", "kzObj*"});
    registerRaw("_kzObjNext", &next, {"kzObj*", "kzObj*"});
    registerRaw("_kzObjPrev", &prev, {"kzObj*", "kzObj*"});
    registerRaw("_kzObjFirst", &first, {"kzObj*", "kzType*"});
    registerRaw("_kzObjLast", &last, {"kzObj*", "kzType*"});
    registerRaw("_kzObjInsBefore", &insertBefore, {"kzObj*", "kzObj*", "kzObj*"});
    registerRaw("_kzObjInsAfter", &insertAfter, {"kzObj*", "kzObj*", "kzObj*"});
    registerRaw("_kzObjEachFirst", &eachFirst, {"int", "kzObj**", "kzType*"});
    registerRaw("_kzObjEachNext", &eachNext, {"int", "kzObj**"});
    registerRaw("_kzObjEachFirst2", &eachFirstUncounted, {"int", "kzObj**", "kzType*"});
    registerRaw("_kzObjEachNext2", &eachNextUncounted, {"int", "kzObj**"});
    registerRaw("_kzObjToStr", &toStr, {"kzStr*", "kzObj*"});
    registerRaw("_kzObjToHandle", &toHandle, {"int", "kzObj*"});
    registerRaw("_kzObjFromHandle", &fromHandle, {"kzObj*", "int", "kzType*"});
    registerRaw("_kzNullObjEx", &nullObject, {"void"});
}

// Only the bookkeeping is cleared; records in the arena are untouched, and handles restart at 1.
void objectsReset() {
    ObjectState& s = objectState();
    s.byHandle.clear();
    s.handleOf.clear();
    s.handleCounter = 0;
    s.active = s.unreleased = 0;
    s.textRoot = 0;
    s.textDepth = 0;
}

// Only the handle maps are cleared; the counters keep their values.
void objectsShutdown() {
    ObjectState& s = objectState();
    s.byHandle.clear();
    s.handleOf.clear();
}

int activeObjects() { return objectState().active; }
int unreleasedObjects() { return objectState().unreleased; }

}  // namespace vantor
