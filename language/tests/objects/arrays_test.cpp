// Array, vector and data-statement helpers called natively: extents and
// buffers, releasing elements on re-dim, conversions of data entries, the read
// position across failures, and addresses that lie outside the arena.
#include "records_fixture.h"

#include <cmath>

namespace vantor::test {
namespace {

using objects::intType;
using objects::stringType;

class Arrays : public RecordsTest {
protected:
    // Allocates a zeroed header of three words plus one extent word per bound, as in {24, 17},
    // which takes 12 + 8 = 20 bytes. The extents hold the declared upper bounds, which dim then
    // overwrites.
    static uint32_t makeHeader(uint32_t tag, std::initializer_list<int32_t> bounds) {
        uint32_t h = zeroed(12 + 4 * bounds.size());
        ArrayHeader* a = at<ArrayHeader>(h);
        a->elementTag = tag;
        a->dimensionCount = static_cast<int32_t>(bounds.size());
        int k = 0;
        for (int32_t b : bounds) a->extents[k++] = b;
        return h;
    }
    // Reads back exactly dimensionCount extent words, which after dim are the cumulative extents.
    static std::vector<int32_t> extents(uint32_t h) {
        ArrayHeader* a = at<ArrayHeader>(h);
        return std::vector<int32_t>(a->extents, a->extents + a->dimensionCount);
    }
    // Checks only the first `slots` 32-bit words of the buffer, one word per element.
    static bool zeroFilled(uint32_t buffer, size_t slots) {
        for (size_t i = 0; i < slots; ++i)
            if (at(buffer)[i]) return false;
        return true;
    }
};

// Each bound b gives b + 1 elements, and each extent is the running product. For {2, 3, 4} that is
// 3, then 3 * 4 = 12, then 12 * 5 = 60, and for {24, 17} it is 25, then 25 * 18 = 450.
TEST_F(Arrays, DimTurnsBoundsIntoCumulativeExtents) {
    struct Case {
        std::initializer_list<int32_t> bounds;
        std::vector<int32_t> extents;
    };
    const Case cases[] = {
        {{10}, {11}},
        {{24, 17}, {25, 450}},
        {{0, 0, 0}, {1, 1, 1}},
        {{2, 3, 4}, {3, 12, 60}},
    };
    for (const Case& c : cases) {
        uint32_t h = makeHeader(kTagInt, c.bounds);
        arrays::dim(h);
        EXPECT_EQ(extents(h), c.extents);
        uint32_t data = at<ArrayHeader>(h)->data;
        ASSERT_TRUE(Arena::get().owns(data));
        // The last extent is the total element count, so the buffer must hold at least that many
        // 4-byte slots.
        size_t total = static_cast<size_t>(c.extents.back());
        EXPECT_GE(Arena::get().blockSize(Arena::ptr(data)), total * 4);
        EXPECT_TRUE(zeroFilled(data, total));
        // undim gives the buffer back and writes 0 into the header's data word.
        arrays::undim(h);
        EXPECT_EQ(at<ArrayHeader>(h)->data, 0u);
    }
}

// The same arithmetic applies below zero. A bound of -1 gives extent 0 but still a non-null
// buffer, and {-5, 3} gives -5 + 1 = -4, then -4 * (3 + 1) = -16.
TEST_F(Arrays, NegativeBoundsGiveAnEmptyBuffer) {
    uint32_t h = makeHeader(kTagString, {-1});
    arrays::dim(h);
    EXPECT_EQ(extents(h), (std::vector<int32_t>{0}));
    EXPECT_NE(at<ArrayHeader>(h)->data, 0u);
    arrays::undim(h);
    h = makeHeader(kTagString, {-5, 3});
    arrays::dim(h);
    EXPECT_EQ(extents(h), (std::vector<int32_t>{-4, -16}));
    arrays::undim(h);
}

// Bound 4 gives five slots, so the loop up to i = 4 fills every slot with a string that undim must
// release.
TEST_F(Arrays, RedimOfAStringArrayReleasesItsStrings) {
    uint32_t h = makeHeader(kTagString, {4});
    arrays::dim(h);
    for (int i = 0; i < 5; ++i) at(at<ArrayHeader>(h)->data)[i] = newString("text");
    EXPECT_EQ(strpool::liveCount(), 5);
    arrays::undim(h);
    EXPECT_EQ(strpool::liveCount(), 0);
    EXPECT_EQ(at<ArrayHeader>(h)->data, 0u);
    arrays::undim(h);  // no storage: nothing
    // dim replaced the bound with the extent 5, so the bound has to be written again before the
    // next dim.
    at<ArrayHeader>(h)->extents[0] = 9;
    arrays::dim(h);
    EXPECT_EQ(extents(h), (std::vector<int32_t>{10}));
    EXPECT_TRUE(zeroFilled(at<ArrayHeader>(h)->data, 10));
    arrays::undim(h);
}

// Bound 1 gives two slots, and both hold counted references to o. The deleted record therefore
// stays unreleased until undim drops both references.
TEST_F(Arrays, UndimReleasesObjectReferences) {
    uint32_t node = makeType({intType()});
    uint32_t h = makeHeader(kTagObject, {1});
    arrays::dim(h);
    uint32_t data = at<ArrayHeader>(h)->data;
    uint32_t o = objects::newObject(node);
    objects::store(data, o);
    objects::store(data + 4, o);
    objects::deleteObject(o);
    EXPECT_EQ(unreleasedObjects(), 1);
    arrays::undim(h);
    EXPECT_EQ(unreleasedObjects(), 0);
}

// vecAlloc sizes the buffer from the vector type's element count and zero-fills it. vecFree with a
// string element type releases every string still held.
TEST_F(Arrays, VectorsAreZeroFilledAndReleaseTheirElements) {
    uint32_t ints = makeVecType(5, intType());
    uint32_t strs = makeVecType(3, stringType());
    uint32_t v = arrays::vecAlloc(ints);
    EXPECT_TRUE(zeroFilled(v, 5));
    at(v)[4] = 9;
    arrays::vecFree(v, ints);
    uint32_t s = arrays::vecAlloc(strs);
    at(s)[1] = newString("x");
    arrays::vecFree(s, strs);
    EXPECT_EQ(strpool::liveCount(), 0);
    arrays::vecFree(0, strs);  // nothing
    // A zero-length vector still yields a non-zero address.
    uint32_t empty = arrays::vecAlloc(makeVecType(0, intType()));
    EXPECT_NE(empty, 0u);
    arrays::vecFree(empty, ints);  // never releases beyond the buffer it has
}

// Each refused call reports "Memory access violation": a buffer vecAlloc never returned, a header
// whose data was swapped for it, a second free of one vector, a header outside the arena, and a
// null vector type.
TEST_F(Arrays, BuffersTheProgramDidNotGetAreRefused) {
    uint32_t ints = makeVecType(2, intType());
    uint32_t stray = zeroed(64);
    EXPECT_EQ(failure([&] { arrays::vecFree(stray, ints); }), "Memory access violation");
    uint32_t h = makeHeader(kTagString, {3});
    arrays::dim(h);
    uint32_t data = at<ArrayHeader>(h)->data;
    at<ArrayHeader>(h)->data = stray;
    EXPECT_EQ(failure([&] { arrays::undim(h); }), "Memory access violation");
    // Putting the real buffer back lets undim release the block dim allocated.
    at<ArrayHeader>(h)->data = data;
    arrays::undim(h);
    uint32_t v = arrays::vecAlloc(ints);
    arrays::vecFree(v, ints);
    EXPECT_EQ(failure([&] { arrays::vecFree(v, ints); }), "Memory access violation");  // twice
    EXPECT_EQ(failure([&] { arrays::dim(0x1000); }), "Memory access violation");
    EXPECT_EQ(failure([&] { arrays::vecAlloc(0); }), "Memory access violation");
}

// ---- data statements ----

class Data : public RecordsTest {
protected:
    // Mirrors one data entry's two words. Tag 1 is an int, 2 is float bits, 4 is the address of a
    // text, 0 ends the list, and 3 is refused as a bad type.
    struct Entry {
        uint32_t tag;
        uint32_t value;
    };
    // The list is zeroed, so any word not written reads as 0.
    static uint32_t list(std::initializer_list<Entry> entries) {
        uint32_t l = zeroed(8 * entries.size() + 4);
        int i = 0;
        for (const Entry& e : entries) {
            at<DataEntry>(l)[i].tag = e.tag;
            at<DataEntry>(l)[i].value = e.value;
            ++i;
        }
        return l;
    }
    // Copies the C string with its terminator into the arena and returns its address for a tag 4
    // entry.
    static uint32_t text(const char* s) {
        uint32_t t = zeroed(std::strlen(s) + 1);
        std::memcpy(Arena::ptr(t), s, std::strlen(s) + 1);
        return t;
    }
    // Gives the raw bit pattern of a float, as a tag 2 entry stores it.
    static uint32_t bits(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        return u;
    }
    static std::string readString() { return RecordsTest::text(arrays::readStr()); }
};

// Each read moves the position on, so the list is restored before each of the three reads. Floats
// truncate toward zero (2.9 → 2, -0.5 → 0), 3e9 is out of range and reads as INT32_MIN, and
// 16777217 becomes 16777216 as a float. Texts skip leading spaces and stop at the first character
// that does not fit.
TEST_F(Data, EachEntryTypeReadAsEachType) {
    struct Case {
        Entry entry;
        int asInt;
        float asFloat;
        const char* asText;
    };
    const Case cases[] = {
        {{1, 42}, 42, 42.0f, "42"},
        {{1, static_cast<uint32_t>(-7)}, -7, -7.0f, "-7"},
        {{1, 16777217}, 16777217, 16777216.0f, "16777217"},
        {{2, bits(2.9f)}, 2, 2.9f, "2.9"},
        {{2, bits(-2.9f)}, -2, -2.9f, "-2.9"},
        {{2, bits(-0.5f)}, 0, -0.5f, "-0.5"},
        {{2, bits(3e9f)}, INT32_MIN, 3e9f, "3.e+009"},
        {{4, text("  -42xyz")}, -42, -42.0f, "  -42xyz"},
        {{4, text("2.75e1")}, 2, 27.5f, "2.75e1"},
        {{4, text("word")}, 0, 0.0f, "word"},
        {{4, text("")}, 0, 0.0f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asText);
        uint32_t l = list({c.entry, {0, 0}});
        arrays::restore(l);
        EXPECT_EQ(arrays::readInt(), c.asInt);
        arrays::restore(l);
        EXPECT_EQ(arrays::readFloat(), c.asFloat);
        arrays::restore(l);
        EXPECT_EQ(readString(), c.asText);
        // After the string read, the position stands on the end entry.
        EXPECT_EQ(failure([] { arrays::readInt(); }), "Out of data");
    }
    // The pool is expected to hold no live string once all the cases have been read.
    EXPECT_EQ(strpool::liveCount(), 0);
}

// Entries are 8 bytes, so l + 24 is the fourth entry, {1, 3}. A failed read leaves the position
// where it was, which is why a second read of the tag 3 entry fails the same way.
TEST_F(Data, ReadsMoveOnAndFailuresStayPut) {
    uint32_t l = list({{1, 1}, {1, 2}, {3, 0}, {1, 3}, {0, 0}});
    arrays::restore(l);
    EXPECT_EQ(arrays::readInt(), 1);
    EXPECT_EQ(arrays::readInt(), 2);
    EXPECT_EQ(failure([] { arrays::readInt(); }), "Bad data type");
    EXPECT_EQ(failure([] { arrays::readStr(); }), "Bad data type");
    arrays::restore(l + 24);  // a label inside the list
    EXPECT_EQ(arrays::readInt(), 3);
    EXPECT_EQ(failure([] { arrays::readFloat(); }), "Out of data");
    EXPECT_EQ(failure([] { arrays::readStr(); }), "Out of data");
    arrays::restore(l);
    EXPECT_EQ(arrays::readInt(), 1);
    // The end entry needs only its tag word.
    uint32_t tail = zeroed(4);
    // A position whose tag word is 0 is the end, whatever follows it.
    arrays::restore(tail);
    EXPECT_EQ(failure([] { arrays::readInt(); }), "Out of data");
}

// Position 0 means Out of data rather than a fault.
TEST_F(Data, PositionsAndTextsOutsideTheArenaDoNotCrash) {
    arrays::restore(0);  // as before the program's first Restore
    EXPECT_EQ(failure([] { arrays::readInt(); }), "Out of data");
    EXPECT_EQ(failure([] { arrays::readFloat(); }), "Out of data");
    EXPECT_EQ(failure([] { arrays::readStr(); }), "Out of data");
    // Positions outside the arena fault, including 0xfffffffc, where the entry would run past the
    // top of the address space.
    arrays::restore(0x1000);
    EXPECT_EQ(failure([] { arrays::readInt(); }), "Memory access violation");
    arrays::restore(0xfffffffc);
    EXPECT_EQ(failure([] { arrays::readInt(); }), "Memory access violation");
    // The text address 0x2000 lies outside the arena. The failed readStr leaves the position on
    // that entry, so readInt, which also reads the text, faults as well.
    arrays::restore(list({{4, 0x2000}, {0, 0}}));
    EXPECT_EQ(failure([] { arrays::readStr(); }), "Memory access violation");
    EXPECT_EQ(failure([] { arrays::readInt(); }), "Memory access violation");
}

}  // namespace
}  // namespace vantor::test
