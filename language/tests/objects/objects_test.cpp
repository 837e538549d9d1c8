// Typed-object helpers called natively: list walks around deleted records,
// reference counts and the two counters, deletion inside loops, reordering,
// handles and the text form.
#include "records_fixture.h"

namespace vantor::test {
namespace {

using namespace objects;

// Each test gets a node type with an int value and a link field of the node type itself.
class Objects : public RecordsTest {
protected:
    uint32_t node = makeType({intType(), 0});  // value, link (set below)
    void SetUp() override {
        RecordsTest::SetUp();
        // Points the link field's type at the node type, so links hold counted references to
        // nodes.
        at<TypeRecord>(node)->fieldTypes[1] = node;
    }
    uint32_t newNode(int value) {
        uint32_t o = newObject(node);
        field(o, 0) = static_cast<uint32_t>(value);
        return o;
    }
    // Uses first/next, which skip deleted records, so the vector lists only live nodes in order.
    std::vector<int> values() {
        std::vector<int> v;
        for (uint32_t o = first(node); o; o = next(o)) v.push_back(static_cast<int>(field(o, 0)));
        return v;
    }
    std::vector<int> valuesBackward() {
        std::vector<int> v;
        for (uint32_t o = last(node); o; o = prev(o)) v.push_back(static_cast<int>(field(o, 0)));
        return v;
    }
};

// A record has a 20-byte header before its fields, and its single reference is the list's. The
// used-list sentinel sits at point + 4, so with one object both sentinel links point to it and its
// links point back to the sentinel.
TEST_F(Objects, NewRecordLayoutAndListLinks) {
    uint32_t point = makeType({intType(), floatType(), stringType()});
    uint32_t o = newObject(point);
    ObjRecord* r = at<ObjRecord>(o);
    EXPECT_EQ(r->fields, o + 20);
    EXPECT_EQ(r->type, point);
    EXPECT_EQ(r->refCount, 1);
    EXPECT_EQ(field(o, 0) | field(o, 1) | field(o, 2), 0u);
    TypeRecord* t = at<TypeRecord>(point);
    EXPECT_EQ(t->used.next, o);
    EXPECT_EQ(t->used.prev, o);
    EXPECT_EQ(r->next, point + 4);
    EXPECT_EQ(r->prev, point + 4);
    EXPECT_EQ(activeObjects(), 1);
    EXPECT_EQ(unreleasedObjects(), 1);
}

TEST_F(Objects, WalksSkipDeletedRecords) {
    uint32_t a = newNode(1), b = newNode(2), c = newNode(3);
    deleteObject(b);
    EXPECT_EQ(next(a), c);
    EXPECT_EQ(prev(c), a);
    EXPECT_EQ(next(c), 0u);
    EXPECT_EQ(prev(a), 0u);
    deleteObject(a);
    deleteObject(c);
    EXPECT_EQ(first(node), 0u);
    EXPECT_EQ(last(node), 0u);
}

// Deleting b clears its fields and drops the active count, but the variable's reference keeps it
// unreleased. It stays linked after a and is only skipped by next. Overwriting the variable drops
// the last reference, which unlinks the record, so a->next returns to the sentinel.
TEST_F(Objects, AVariableKeepsADeletedRecordUntilOverwritten) {
    uint32_t var = variable();
    uint32_t a = newNode(1), b = newNode(2);
    store(var, b);
    deleteObject(b);
    EXPECT_EQ(activeObjects(), 1);
    EXPECT_EQ(unreleasedObjects(), 2);
    EXPECT_EQ(at<ObjRecord>(b)->fields, 0u);
    EXPECT_EQ(compare(b, 0), 0);  // deleted compares equal to null
    EXPECT_EQ(compare(a, b), 1);
    EXPECT_EQ(next(a), 0u);       // still in the list, but skipped
    EXPECT_EQ(at<ObjRecord>(a)->next, b);
    store(var, 0);
    EXPECT_EQ(unreleasedObjects(), 1);
    EXPECT_EQ(at<ObjRecord>(a)->next, node + 4);
    // The freed record went to the end of the type's free list.
    EXPECT_EQ(at<TypeRecord>(node)->free.prev, b);
}

// Storing the object the variable already holds leaves the count at 2, the list's plus the
// variable's. The second delete and release(0) change nothing.
TEST_F(Objects, StoringTheHeldObjectAgainKeepsItAlive) {
    uint32_t var = variable();
    uint32_t a = newNode(1);
    store(var, a);
    store(var, a);
    EXPECT_EQ(at<ObjRecord>(a)->refCount, 2);
    deleteObject(a);
    deleteObject(a);  // already deleted: nothing
    EXPECT_EQ(unreleasedObjects(), 1);
    release(0);
    store(var, 0);
    EXPECT_EQ(unreleasedObjects(), 0);
}

// Deleting the object the loop stands on does not stop the walk, and all six values are seen. The
// deleted records are released once the loop has moved past them, and the variable ends at 0.
TEST_F(Objects, EachLoopDeletingTheCurrentObjectGoesOn) {
    for (int v = 1; v <= 6; ++v) newNode(v);
    uint32_t var = variable();
    std::vector<int> seen;
    for (int more = eachFirst(var, node); more; more = eachNext(var)) {
        uint32_t o = *at(var);
        seen.push_back(static_cast<int>(field(o, 0)));
        if (field(o, 0) % 2 == 0) deleteObject(o);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(*at(var), 0u);
    EXPECT_EQ(values(), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(activeObjects(), 3);
    EXPECT_EQ(unreleasedObjects(), 3);
}

// The uncounted loop never adds to a reference count, so the first node keeps only the list's
// reference.
TEST_F(Objects, UncountedEachLeavesReferenceCountsAlone) {
    newNode(1);
    newNode(2);
    uint32_t var = variable();
    std::vector<int> seen;
    for (int more = eachFirstUncounted(var, node); more; more = eachNextUncounted(var))
        seen.push_back(static_cast<int>(field(*at(var), 0)));
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(at<ObjRecord>(first(node))->refCount, 1);
    // A loop variable holding 0 has nothing to continue from.
    EXPECT_EQ(eachNext(var), 0);
    EXPECT_EQ(eachNextUncounted(var), 0);
}

// deleteEach must pick its next record after each deletion, because freeing a also frees b, its
// successor in the list. c is only marked deleted while the variable holds it.
TEST_F(Objects, DeleteEachFollowsTheListWhenADeletionFreesTheNextRecord) {
    uint32_t a = newNode(1), b = newNode(2), c = newNode(3);
    // B is deleted but still referenced by A's link: deleting A frees B, which
    // is A's successor in the list.
    store(Arena::addr(&field(a, 1)), b);
    deleteObject(b);
    uint32_t var = variable();
    store(var, c);
    deleteEach(node);
    EXPECT_EQ(activeObjects(), 0);
    EXPECT_EQ(unreleasedObjects(), 1);  // C, held by the variable
    EXPECT_EQ(at<ObjRecord>(c)->fields, 0u);
    store(var, 0);
    EXPECT_EQ(unreleasedObjects(), 0);
    EXPECT_EQ(at<TypeRecord>(node)->used.next, node + 4);
}

// Moving a record onto itself changes nothing and returns it. Each call returns its first
// argument, and the backward walk confirms the prev links follow the new order.
TEST_F(Objects, ReorderingTheList) {
    uint32_t a = newNode(1), b = newNode(2), c = newNode(3);
    EXPECT_EQ(insertBefore(b, b), b);
    EXPECT_EQ(insertAfter(b, b), b);
    EXPECT_EQ(values(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(insertBefore(c, a), c);
    EXPECT_EQ(values(), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(insertAfter(c, b), c);
    EXPECT_EQ(values(), (std::vector<int>{1, 2, 3}));
    insertAfter(a, c);
    EXPECT_EQ(values(), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(valuesBackward(), (std::vector<int>{1, 3, 2}));
}

// fromHandle returns 0 for handle 0, an unassigned handle, a wrong type, or a deleted object.
// Handle 1 is not reused for c, which gets 3. basic_destroy/basic_create starts the count over, so
// the old handle 3 no longer resolves.
TEST_F(Objects, HandlesStartAtOneAndAreNeverReused) {
    uint32_t other = makeType({intType()});
    uint32_t a = newNode(1), b = newNode(2);
    EXPECT_EQ(toHandle(0), 0);
    EXPECT_EQ(toHandle(a), 1);
    EXPECT_EQ(toHandle(a), 1);
    EXPECT_EQ(toHandle(b), 2);
    EXPECT_EQ(fromHandle(1, node), a);
    EXPECT_EQ(fromHandle(1, other), 0u);
    EXPECT_EQ(fromHandle(3, node), 0u);
    EXPECT_EQ(fromHandle(0, node), 0u);
    deleteObject(a);
    EXPECT_EQ(fromHandle(1, node), 0u);
    EXPECT_EQ(toHandle(a), 0);
    uint32_t c = newNode(3);
    EXPECT_EQ(toHandle(c), 3);
    // A new run counts from 1 again.
    basic_destroy();
    basic_create();
    EXPECT_EQ(fromHandle(3, node), 0u);
    EXPECT_EQ(toHandle(c), 1);
}

// newObject allocates the vector field itself. Deleting h releases its string, both vector strings
// and its reference to target, which frees target.
TEST_F(Objects, DeletingReleasesStringsObjectsAndVectors) {
    uint32_t words = makeVecType(3, stringType());
    uint32_t holder = makeType({stringType(), node, words, intType()});
    uint32_t target = newNode(7);
    uint32_t h = newObject(holder);
    ASSERT_NE(field(h, 2), 0u);
    field(h, 0) = newString("field");
    store(Arena::addr(&field(h, 1)), target);
    at(field(h, 2))[0] = newString("one");
    at(field(h, 2))[2] = newString("three");
    deleteObject(target);
    EXPECT_EQ(strpool::liveCount(), 3);
    EXPECT_EQ(unreleasedObjects(), 2);
    deleteObject(h);
    EXPECT_EQ(strpool::liveCount(), 0);
    EXPECT_EQ(activeObjects(), 0);
    EXPECT_EQ(unreleasedObjects(), 0);
}

TEST_F(Objects, TextForm) {
    uint32_t words = makeVecType(2, stringType());
    uint32_t mixed = makeType({intType(), floatType(), stringType(), stringType(), words, cstringType(), node});
    uint32_t m = newObject(mixed);
    field(m, 0) = static_cast<uint32_t>(-4);
    float f = 2.5f;
    std::memcpy(&field(m, 1), &f, 4);
    field(m, 2) = newString("hi");
    EXPECT_EQ(text(toStr(m)), "[-4,2.5,\"hi\",\"\",???,???,[NULL]]");
    EXPECT_EQ(text(toStr(0)), "[NULL]");

    uint32_t self = newNode(5);
    store(Arena::addr(&field(self, 1)), self);
    // A reference back to the object that toStr started from prints as [ROOT].
    EXPECT_EQ(text(toStr(self)), "[5,[ROOT]]");

    uint32_t x = newNode(1), y = newNode(2);
    store(Arena::addr(&field(x, 1)), y);
    store(Arena::addr(&field(y, 1)), x);
    EXPECT_EQ(text(toStr(x)), "[1,[2,[ROOT]]]");

    // A chain of twelve: eight levels are shown, the ninth is cut short.
    uint32_t head = 0;
    // Built from 12 down, so head holds 1 and each node links to the next higher value.
    for (int v = 12; v >= 1; --v) {
        uint32_t o = newNode(v);
        if (head) store(Arena::addr(&field(o, 1)), head);
        head = o;
    }
    EXPECT_EQ(text(toStr(head)), "[1,[2,[3,[4,[5,[6,[7,[8,....]]]]]]]]");
    // The depth and root are restored: the same object again gives the same text.
    EXPECT_EQ(text(toStr(head)), "[1,[2,[3,[4,[5,[6,[7,[8,....]]]]]]]]");
    deleteObject(self);
    EXPECT_EQ(text(toStr(self)), "[NULL]");
}

// A node record is 20 header bytes plus two 4-byte fields, 28 bytes, and a block holds 512 of
// them. The 513th record starts the second block.
TEST_F(Objects, RecordsComeFromBlocksOf512AndAreRecycled) {
    std::vector<uint32_t> made;
    for (int i = 0; i < 513; ++i) made.push_back(newNode(i));
    EXPECT_EQ(activeObjects(), 513);
    // The first block's records follow each other at the record size.
    EXPECT_EQ(made[1] - made[0], 28u);
    EXPECT_EQ(made[511] - made[0], 511u * 28u);
    for (uint32_t o : made) deleteObject(o);
    EXPECT_EQ(unreleasedObjects(), 0);
    EXPECT_EQ(first(node), 0u);
    // New takes the rest of the second block before the returned records.
    EXPECT_EQ(newNode(1), made[512] + 28);
    EXPECT_EQ(at<TypeRecord>(node)->free.prev, made[512]);
}

// With false, the sentinels are left all zero rather than pointing at themselves. newObject still
// links the record, and deleteEach on a type with no objects does nothing.
TEST_F(Objects, ATypeRecordLeftAllZeroStillWorks) {
    uint32_t bare = makeType({intType()}, false);
    uint32_t o = newObject(bare);
    EXPECT_EQ(first(bare), o);
    EXPECT_EQ(last(bare), o);
    EXPECT_EQ(at<TypeRecord>(bare)->used.next, o);
    deleteObject(o);
    EXPECT_EQ(first(bare), 0u);
    uint32_t empty = makeType({}, false);
    EXPECT_EQ(first(empty), 0u);
    deleteEach(empty);
}

// The first word of each primitive type record is its tag: 1 int, 2 float, 3 string, 4 C string.
TEST_F(Objects, PrimitiveTypeRecordsCarryTheirTags) {
    EXPECT_EQ(*at(intType()), 1u);
    EXPECT_EQ(*at(floatType()), 2u);
    EXPECT_EQ(*at(stringType()), 3u);
    EXPECT_EQ(*at(cstringType()), 4u);
    EXPECT_TRUE(Arena::get().owns(intType()));
}

}  // namespace
}  // namespace vantor::test
