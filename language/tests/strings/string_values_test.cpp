// String values: the pool's counting and reuse, and the helpers' ownership rules
// (what each consumes, what it hands over), called as compiled code calls them,
// with handles and addresses of string variables in the arena.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "core/kzstr.h"
#include "cpu/arena.h"
#include "cpu/kzex.h"
#include "language/basic.h"
#include "language/string_helpers.h"

using namespace vantor;

namespace {

// Every test starts from an empty pool and checks what is left live.
class StringValues : public ::testing::Test {
protected:
    void SetUp() override { strpool::reset(); }
    void TearDown() override { strpool::reset(); }

    static uint32_t make(std::string_view text) { return kzStr::create(text)->handle(); }
    static std::string textOf(uint32_t h) { return kzStr::textOf(kzStr::fromHandle(h)); }
    // A string variable in the arena, as compiled code lays out its globals.
    static uint32_t* newVariable() {
        auto* v = static_cast<uint32_t*>(Arena::get().allocate(4, 4));
        *v = 0;
        return v;
    }
    static uint32_t addressOf(uint32_t* v) { return Arena::addr(v); }
    // A NUL-terminated text in the arena.
    static uint32_t cText(const char* text) {
        auto* p = static_cast<char*>(Arena::get().allocate(std::strlen(text) + 1, 1));
        std::strcpy(p, text);
        return Arena::addr(p);
    }
};

TEST_F(StringValues, PoolCountsLiveValuesAndReusesCells) {
    std::vector<kzStr*> made;
    for (int i = 0; i < 1500; ++i) made.push_back(kzStr::create("x"));  // several blocks
    EXPECT_EQ(strpool::liveCount(), 1500);
    for (kzStr* s : made) EXPECT_TRUE(Arena::get().owns(s->handle()));
    for (kzStr* s : made) kzStr::release(s);
    EXPECT_EQ(strpool::liveCount(), 0);
    // Released cells are taken again: a second round needs no new block.
    size_t arenaBytes = Arena::get().bytesInUse();
    for (int i = 0; i < 1500; ++i) kzStr::create("y");
    EXPECT_EQ(Arena::get().bytesInUse(), arenaBytes);
    EXPECT_EQ(strpool::liveCount(), 1500);
    strpool::releaseAll();
    EXPECT_EQ(strpool::liveCount(), 0);
}

TEST_F(StringValues, ReleasingTwiceOrReadingAfterReleaseIsHarmless) {
    kzStr* s = kzStr::create(std::string(100, 'z'));  // a heap buffer, not an inline one
    kzStr* other = kzStr::create("keep");
    kzStr::release(s);
    kzStr::release(s);
    kzStr::release(nullptr);
    EXPECT_EQ(strpool::liveCount(), 1);
    EXPECT_EQ(kzStr::textOf(s), "");
    EXPECT_EQ(kzStr::textOf(other), "keep");
    EXPECT_EQ(kzStr::textOf(nullptr), "");
}

TEST_F(StringValues, ConstAndCStrCopyUpToTheNul) {
    uint32_t a = kzStrConst(cText("hello"));
    uint32_t b = kzCStrToStr(cText(""));
    uint32_t c = kzStrConst(0);
    EXPECT_EQ(textOf(a), "hello");
    EXPECT_EQ(textOf(b), "");
    EXPECT_EQ(textOf(c), "");
    EXPECT_NE(a, kzStrConst(cText("hello")));  // every evaluation is a new value
    EXPECT_EQ(strpool::liveCount(), 4);
}

TEST_F(StringValues, StoreOwnsLoadCopies) {
    uint32_t* var = newVariable();
    // Storing into a null variable releases nothing; loading from it gives "".
    uint32_t empty = kzStrLoad(addressOf(var));
    EXPECT_EQ(textOf(empty), "");
    kzStrRelease(empty);
    uint32_t v = make("first");
    kzStrStore(addressOf(var), v);
    EXPECT_EQ(*var, v);
    EXPECT_EQ(strpool::liveCount(), 1);

    uint32_t copy = kzStrLoad(addressOf(var));
    EXPECT_NE(copy, v);
    EXPECT_EQ(textOf(copy), "first");
    // Changing the copy never shows in the variable.
    copy = kzStrConcat(copy, make("!"));
    EXPECT_EQ(textOf(*var), "first");

    // Overwriting releases the old value; storing the held value again keeps it.
    kzStrStore(addressOf(var), copy);
    EXPECT_EQ(strpool::liveCount(), 1);
    kzStrStore(addressOf(var), copy);
    EXPECT_EQ(textOf(*var), "first!");
    kzStrStore(addressOf(var), 0);
    EXPECT_EQ(strpool::liveCount(), 0);
}

struct CompareCase {
    std::string a, b;
    int result;
};

TEST_F(StringValues, CompareIsUnsignedBytewiseAndConsumesBoth) {
    const CompareCase cases[] = {
        {"abc", "abd", -1},
        {"abd", "abc", 1},
        {"ab", "abc", -1},
        {"abc", "ab", 1},
        {"", "", 0},
        {"same", "same", 0},
        {std::string(1, '\0'), "", 1},      // Chr(0) is one byte long
        {"\xc8", "A", 1},                    // byte 200 above byte 65
        {std::string("a\0b", 3), std::string("a\0c", 3), -1},  // bytes after a 0 count
    };
    for (const CompareCase& c : cases) {
        EXPECT_EQ(kzStrCompare(make(c.a), make(c.b)), c.result) << '"' << c.a << "\" vs \"" << c.b << '"';
    }
    EXPECT_EQ(kzStrCompare(0, make("")), 0);  // null reads as empty
    EXPECT_EQ(strpool::liveCount(), 0);
}

TEST_F(StringValues, ConcatAppendsToTheFirstAndConsumesTheSecond) {
    uint32_t a = make("abc");
    uint32_t r = kzStrConcat(a, make(std::string("d\0e", 3)));
    EXPECT_EQ(r, a);
    EXPECT_EQ(textOf(r), std::string("abcd\0e", 6));
    EXPECT_EQ(strpool::liveCount(), 1);
    // A null first value still gives the caller one value to own.
    uint32_t n = kzStrConcat(0, make("x"));
    EXPECT_EQ(textOf(n), "x");
    EXPECT_EQ(strpool::liveCount(), 2);
    // The same value on both sides doubles itself instead of freeing itself.
    EXPECT_EQ(textOf(kzStrConcat(n, n)), "xx");
    EXPECT_EQ(strpool::liveCount(), 2);
}

TEST_F(StringValues, NumberConversionsConsumeOrCreate) {
    EXPECT_EQ(kzStrToInt(make(" -42xyz")), -42);
    EXPECT_EQ(kzStrToInt(make("2147483648")), INT_MIN);
    EXPECT_EQ(kzStrToInt(0), 0);
    EXPECT_EQ(kzStrToFloat(make("2.5e1")), 25.0f);
    EXPECT_EQ(kzStrToFloat(make("inf")), 0.0f);
    EXPECT_EQ(strpool::liveCount(), 0);
    uint32_t i = kzStrFromInt(-7), f = kzStrFromFloat(0.0001f);
    EXPECT_EQ(textOf(i), "-7");
    EXPECT_EQ(textOf(f), "1.e-004");
    EXPECT_EQ(strpool::liveCount(), 2);
}

TEST_F(StringValues, CStringRingReusesABufferAfter256Conversions) {
    uint32_t first = kzStrToCStr(make("first"));
    EXPECT_STREQ(static_cast<const char*>(Arena::ptr(first)), "first");
    EXPECT_TRUE(Arena::get().owns(first));
    std::set<uint32_t> seen{first};
    for (int i = 0; i < 255; ++i) seen.insert(kzStrToCStr(make("n" + std::to_string(i))));
    EXPECT_EQ(seen.size(), 256u);
    EXPECT_STREQ(static_cast<const char*>(Arena::ptr(first)), "first");  // still valid
    uint32_t again = kzStrToCStr(make("257th"));
    EXPECT_EQ(again, first);
    EXPECT_STREQ(static_cast<const char*>(Arena::ptr(first)), "257th");
    EXPECT_EQ(strpool::liveCount(), 0);

    // A longer text grows the buffer; inner NUL bytes are copied as they are.
    for (int i = 0; i < 255; ++i) kzStrToCStr(0);
    std::string big(5000, 'q');
    big[10] = '\0';
    uint32_t grown = kzStrToCStr(make(big));
    EXPECT_EQ(std::memcmp(Arena::ptr(grown), big.data(), big.size() + 1), 0);
    EXPECT_EQ(static_cast<const char*>(Arena::ptr(grown))[5000], '\0');
}

TEST_F(StringValues, ResultsPastTheLengthLimitEndWithOutOfMemory) {
    setMaxStringLengthForTest(4);
    uint32_t a = kzStrConcat(make("ab"), make("cd"));  // exactly at the limit
    EXPECT_EQ(textOf(a), "abcd");
    try {
        kzStrConcat(a, make("e"));
        ADD_FAILURE() << "no error";
    } catch (const kzEx& e) {
        EXPECT_STREQ(e.message, "Out of memory");
    }
    setMaxStringLengthForTest(0);
    EXPECT_EQ(strpool::liveCount(), 0);  // both arguments were consumed on the error path
}

}  // namespace
