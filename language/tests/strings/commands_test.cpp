// The string, math and random-number commands and the arithmetic helpers, called
// as native functions, plus the declaration texts they are registered under.
#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <set>

#include "core/registry.h"
#include "cpu/kzex.h"
#include "language/math_commands.h"
#include "language/modules.h"
#include "language/string_commands.h"

using namespace vantor;
namespace S = vantor::strings;
namespace M = vantor::math;

namespace {

// The message a call ends the program with, or "" when it returns.
std::string errorOf(const std::function<void()>& call) {
    // Both messageless and messaged failures return something non-empty, so "(quiet)" stays
    // distinct from "" for a call that returned.
    try {
        call();
    } catch (const kzEx& e) {
        return e.message ? e.message : "(quiet)";
    }
    return "";
}

// got is computed when the case array is built, so a command that throws stops the whole test
// before any comparison runs.
struct TextCase {
    const char* what;
    std::string got, want;
};

// Mid and Instr positions start at 1, so Mid(hello, 2, 3) starts at 'e' and gives "ell". A count
// of -1 means the rest of the text.
TEST(StringCommands, Results) {
    const std::string hello = "hello";
    // Replace works left to right without overlaps ("aaaa" to "bb"), and an empty search text
    // leaves the input unchanged. Upper and Lower change only ASCII letters. Trim strips bytes
    // outside '!'..'~' from both ends only. Chr keeps the low 8 bits, so 321 = 256 + 65 gives "A"
    // and -1 gives 0xff. Hex and Bin always print all 32 bits.
    const TextCase cases[] = {
        {"String", S::String("ab", 3), "ababab"},
        {"String 0", S::String("ab", 0), ""},
        {"String -5", S::String("ab", -5), ""},
        {"Left", S::Left(hello, 2), "he"},
        {"Left past end", S::Left(hello, 99), "hello"},
        {"Left 0", S::Left(hello, 0), ""},
        {"Right", S::Right(hello, 3), "llo"},
        {"Right past end", S::Right(hello, 6), "hello"},
        {"Right 0", S::Right(hello, 0), ""},
        {"Mid", S::Mid(hello, 2, 3), "ell"},
        {"Mid rest", S::Mid(hello, 2, -1), "ello"},
        {"Mid short", S::Mid(hello, 4, 10), "lo"},
        {"Mid at end", S::Mid(hello, 6, -1), ""},
        {"Mid beyond", S::Mid(hello, 60, 2), ""},
        {"Mid count 0", S::Mid(hello, 1, 0), ""},
        {"Replace", S::Replace("a-b-c", "-", "+"), "a+b+c"},
        {"Replace grows", S::Replace("aaa", "a", "aa"), "aaaaaa"},
        {"Replace shrinks", S::Replace("abcabc", "bc", ""), "aa"},
        {"Replace at end", S::Replace("xyab", "ab", "Z"), "xyZ"},
        {"Replace absent", S::Replace("abc", "x", "y"), "abc"},
        {"Replace non-overlapping", S::Replace("aaaa", "aa", "b"), "bb"},
        {"Replace empty from", S::Replace("abc", "", "x"), "abc"},
        {"Replace in empty", S::Replace("", "a", "b"), ""},
        {"Upper", S::Upper("abz-AZ\xe9"), "ABZ-AZ\xe9"},
        {"Lower", S::Lower("ABZ-az\xc9"), "abz-az\xc9"},
        {"Trim", S::Trim(" \t\r\nab c\x7f\xff\x01"), "ab c"},
        {"Trim inside kept", S::Trim("\xa0x\ty\xa0"), "x\ty"},
        {"Trim all", S::Trim(" \t "), ""},
        {"Trim keeps ! and ~", S::Trim("!~"), "!~"},
        {"LSet pads", S::LSet("ab", 4), "ab  "},
        {"LSet cuts", S::LSet("abcdef", 3), "abc"},
        {"LSet 0", S::LSet("ab", 0), ""},
        {"RSet pads", S::RSet("ab", 4), "  ab"},
        {"RSet cuts", S::RSet("abcdef", 3), "def"},
        {"Chr 65", S::Chr(65), "A"},
        {"Chr 321", S::Chr(321), "A"},
        {"Chr 0", S::Chr(0), std::string(1, '\0')},
        {"Chr -1", S::Chr(-1), "\xff"},
        {"Hex -1", S::Hex(-1), "FFFFFFFF"},
        {"Hex 255", S::Hex(255), "000000FF"},
        {"Hex min", S::Hex(INT_MIN), "80000000"},
        {"Bin 5", S::Bin(5), std::string(29, '0') + "101"},
        {"Bin -1", S::Bin(-1), std::string(32, '1')},
    };
    // The case label in the failure message shows which case differs.
    for (const TextCase& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

struct IntCase {
    const char* what;
    int got, want;
};

TEST(StringCommands, Numbers) {
    // Instr returns the 1-based position of the match or 0. An empty search text matches at any
    // start up to length + 1: in "abc", start 4 gives 4 and 5 gives 0. Asc reads bytes unsigned
    // (0xff is 255) and returns -1 for empty text.
    const IntCase cases[] = {
        {"Instr", S::Instr("abcabc", "bc", 1), 2},
        {"Instr from", S::Instr("abcabc", "bc", 3), 5},
        {"Instr absent", S::Instr("abcabc", "x", 1), 0},
        {"Instr from past end", S::Instr("abc", "c", 4), 0},
        {"Instr empty find", S::Instr("abc", "", 4), 4},
        {"Instr empty find beyond", S::Instr("abc", "", 5), 0},
        {"Instr empty in empty", S::Instr("", "", 1), 1},
        {"Instr longer find", S::Instr("ab", "abc", 1), 0},
        {"Asc", S::Asc("A"), 65},
        {"Asc high byte", S::Asc("\xff"), 255},
        {"Asc empty", S::Asc(""), -1},
        {"Len", S::Len("hello"), 5},
        {"Len Chr 0", S::Len(S::Chr(0)), 1},
    };
    for (const IntCase& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// Count checks come first, so Mid("", -3, -1) and RSet("", INT_MIN) fail on the bad number even
// though the text is empty.
TEST(StringCommands, BadCountsFailBeforeAnythingElse) {
    const char* positive = "parameter must be positive";
    const char* aboveZero = "parameter must be greater than 0";
    EXPECT_EQ(errorOf([] { S::Left("x", -1); }), positive);
    EXPECT_EQ(errorOf([] { S::Right("x", -1); }), positive);
    EXPECT_EQ(errorOf([] { S::LSet("x", -1); }), positive);
    EXPECT_EQ(errorOf([] { S::RSet("", INT_MIN); }), positive);
    EXPECT_EQ(errorOf([] { S::Mid("x", 0, 1); }), aboveZero);
    EXPECT_EQ(errorOf([] { S::Mid("", -3, -1); }), aboveZero);
    EXPECT_EQ(errorOf([] { S::Instr("x", "", 0); }), aboveZero);
    EXPECT_EQ(errorOf([] { S::Instr("", "x", -1); }), aboveZero);
    // Huge results end with a message instead of exhausting the machine.
    EXPECT_EQ(errorOf([] { S::String("abcd", INT_MAX); }), "Out of memory");
    // LSet and RSet pad up to the size, so even empty input would grow to INT_MAX bytes.
    EXPECT_EQ(errorOf([] { S::LSet("", INT_MAX); }), "Out of memory");
    EXPECT_EQ(errorOf([] { S::RSet("", INT_MAX); }), "Out of memory");
}

TEST(StringCommands, DateAndTimeFormats) {
    // Expected date shape: two-digit day, space, month abbreviation, space, four-digit year, 11
    // characters in all.
    std::string date = S::CurrentDate();
    ASSERT_EQ(date.size(), 11u) << date;
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(date[0])) && std::isdigit(static_cast<unsigned char>(date[1])));
    EXPECT_EQ(date[2], ' ');
    const std::string months = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec";
    EXPECT_NE(months.find(date.substr(3, 3)), std::string::npos) << date;
    EXPECT_EQ(date[6], ' ');
    EXPECT_GE(std::stoi(date.substr(7)), 2024);
    // Time is "HH:MM:SS", eight characters, with the hour below 24.
    std::string time = S::CurrentTime();
    ASSERT_EQ(time.size(), 8u) << time;
    EXPECT_EQ(time[2], ':');
    EXPECT_EQ(time[5], ':');
    EXPECT_LT(std::stoi(time.substr(0, 2)), 24);
}

// ---- math ----

TEST(MathCommands, DegreesAndTheirConstants) {
    // Angles go in and come out in degrees; Sin(90) is exactly 1.0f, not just close to it.
    EXPECT_EQ(M::Sin(90), 1.0f);
    EXPECT_EQ(M::Sin(0), 0.0f);
    EXPECT_EQ(M::Cos(0), 1.0f);
    EXPECT_NEAR(M::Cos(60), 0.5f, 1e-6f);
    EXPECT_NEAR(M::Tan(45), 1.0f, 1e-6f);
    // The first argument is the y part: ATan2(1, 0) is straight up, 90 degrees.
    EXPECT_EQ(M::ATan2(1, 0), 90.0f);
    EXPECT_EQ(M::ATan2(0, -1), 180.0f);
    EXPECT_EQ(M::ATan2(-1, 0), -90.0f);
    EXPECT_EQ(M::ATan(1), 45.0f);
    EXPECT_EQ(M::ASin(1), 90.0f);
    EXPECT_EQ(M::ACos(-1), 180.0f);
    // Sqr is the square root, not the square.
    EXPECT_EQ(M::Sqr(2), std::sqrt(2.0f));
    EXPECT_EQ(M::Floor(-1.5f), -2.0f);
    EXPECT_EQ(M::Ceil(-1.5f), -1.0f);
    EXPECT_EQ(M::Exp(0), 1.0f);
    EXPECT_EQ(M::Log(1), 0.0f);
    EXPECT_EQ(M::Log10(1000), 3.0f);
    // Out of domain: the floating-point unit's answers, never a trap.
    EXPECT_TRUE(std::isnan(M::Sqr(-1)));
    EXPECT_TRUE(std::isnan(M::ASin(2)));
    // Log(0) gives negative infinity rather than an error.
    EXPECT_EQ(M::Log(0), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isinf(M::Exp(1000)));
}

// The generator against the plain definition of its step, s = 48271 s mod (2^31 - 1).
int32_t referenceStep(int32_t s) { return static_cast<int32_t>(static_cast<int64_t>(s) * 48271 % 2147483647); }

TEST(RandomNumbers, EveryRunStartsAt4660) {
    // Seeding before math_create shows that creation resets the state to 4660 whatever came
    // before. After that, each Rand call advances exactly one reference step.
    M::SeedRnd(99);
    ASSERT_TRUE(math_create());
    EXPECT_EQ(M::RndSeed(), 4660);
    int32_t s = 4660;
    for (int i = 0; i < 100000; ++i) {
        M::Rand(1, 10);
        s = referenceStep(s);
        ASSERT_EQ(M::RndSeed(), s) << "step " << i;
    }
}

TEST(RandomNumbers, SeedsAndSequences) {
    // A seed of 0 becomes state 1, so the state does not start stuck at 0.
    M::SeedRnd(0);
    EXPECT_EQ(M::RndSeed(), 1);
    EXPECT_EQ(M::Rand(1, 65536), 48272);  // state 48271: its low 16 bits, plus 1
    EXPECT_EQ(M::RndSeed(), 48271);

    M::SeedRnd(INT_MIN + 5);  // the top bit is dropped
    EXPECT_EQ(M::RndSeed(), 5);
    // INT_MIN with its top bit dropped is 0, which again becomes 1.
    M::SeedRnd(INT_MIN);
    EXPECT_EQ(M::RndSeed(), 1);

    // 2^31 - 1 leads to state 0, which then never changes.
    M::SeedRnd(-1);
    EXPECT_EQ(M::RndSeed(), 2147483647);
    // Rnd(from, to) is from + x * (to - from), so Rnd(1, 0) is 1 - x. At state 0, x is 1/131072,
    // which gives the value checked below.
    float first = M::Rnd(1, 0);
    EXPECT_EQ(M::RndSeed(), 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(M::Rnd(1, 0), first);
        // At state 0 the fraction is at its smallest, so Rand(1, 10) gives the lower bound every
        // time.
        EXPECT_EQ(M::Rand(1, 10), 1);
    }
    EXPECT_EQ(first, 1.0f - 1.0f / 131072.0f);
}

// Worked check of Rand(1, 65536) above: x * 65536 = 96543 / 2 = 48271.5, truncated to 48271, plus
// 1 gives 48272.
TEST(RandomNumbers, RndScalesTheFractionInSinglePrecision) {
    // From state 1 the fraction is (2 * 48271 + 1) / 131072.
    const float x = 96543.0f / 131072.0f;
    struct Case {
        float from, to;
    } cases[] = {{0, 1}, {10, 0}, {-5, 5}, {100, 200}, {3, 3}};
    for (const Case& c : cases) {
        M::SeedRnd(1);
        // The expected value is computed with the same float expression, so EXPECT_EQ demands the
        // exact single-precision result; {3, 3} gives 3.
        float want = c.from + x * (c.to - c.from);
        EXPECT_EQ(M::Rnd(c.from, c.to), want) << c.from << ".." << c.to;
    }
    // Rnd(n) stays strictly inside (0, n) whatever the state.
    M::SeedRnd(12345);
    // With a fraction of the form (2k + 1) / 131072, the numerator is odd and never 0 or 131072,
    // so 1 - x never reaches 0 or 1.
    for (int i = 0; i < 10000; ++i) {
        float r = M::Rnd(1, 0);
        ASSERT_GT(r, 0.0f);
        ASSERT_LT(r, 1.0f);
    }
}

TEST(RandomNumbers, RandOrdersItsBoundsAndCoversTheRange) {
    std::vector<int> ab, ba;
    M::SeedRnd(777);
    for (int i = 0; i < 1000; ++i) ab.push_back(M::Rand(1, 10));
    M::SeedRnd(777);
    for (int i = 0; i < 1000; ++i) ba.push_back(M::Rand(10, 1));
    // Swapped bounds give the same sequence, so Rand orders its bounds before using the fraction.
    EXPECT_EQ(ab, ba);
    std::set<int> seen(ab.begin(), ab.end());
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Equal bounds give that bound, negative ones too.
    EXPECT_EQ(M::Rand(5, 5), 5);
    EXPECT_EQ(M::Rand(-3, -3), -3);
    // The whole integer range wraps the range to 0 and gives the lower bound.
    EXPECT_EQ(M::Rand(INT_MIN, INT_MAX), INT_MIN);
    // Ranges above 2^24 round the product once, not the range first: from state 1
    // with range 2^24 + 1, x * range = 12357504.74 rounds to 12357505 (rounding the
    // range to a float first would give 12357504).
    M::SeedRnd(1);
    EXPECT_EQ(M::Rand(0, 1 << 24), 12357505);
    // The range here is 2^32 - 1, the largest that does not wrap.
    for (int i = 0; i < 1000; ++i) {
        int r = M::Rand(INT_MIN + 1, INT_MAX);
        (void)r;  // any value is in range; what matters is no overflow trap
    }
}

// ---- arithmetic helpers ----

TEST(ArithmeticHelpers, IntegerOperators) {
    EXPECT_EQ(kzAbs(-5), 5);
    // The absolute value of INT_MIN wraps back to INT_MIN instead of failing.
    EXPECT_EQ(kzAbs(INT_MIN), INT_MIN);
    EXPECT_EQ(kzSgn(-9), -1);
    EXPECT_EQ(kzSgn(0), 0);
    EXPECT_EQ(kzSgn(INT_MAX), 1);
    struct Mod {
        int a, b, r;
    } mods[] = {{7, 3, 1}, {-7, 3, -1}, {7, -3, 1}, {-7, -3, -1}, {0, 5, 0}, {INT_MIN, -1, 0}, {INT_MIN, 3, -2}};
    for (const Mod& m : mods) EXPECT_EQ(kzMod(m.a, m.b), m.r) << m.a << " mod " << m.b;
    // Only a zero divisor fails, with the runtime's message.
    EXPECT_EQ(errorOf([] { kzMod(1, 0); }), "Integer divide by zero");
}

TEST(ArithmeticHelpers, FloatOperators) {
    EXPECT_EQ(kzFAbs(-2.5f), 2.5f);
    EXPECT_EQ(kzFAbs(3.0f), 3.0f);
    EXPECT_EQ(kzFSgn(-0.1f), -1.0f);
    EXPECT_EQ(kzFSgn(0.1f), 1.0f);
    EXPECT_EQ(kzFSgn(0.0f), 0.0f);
    EXPECT_EQ(kzFSgn(-0.0f), 0.0f);
    // kzFMod also keeps the dividend's sign, but a zero divisor gives NaN instead of the integer
    // version's error.
    EXPECT_EQ(kzFMod(7.5f, 2.0f), 1.5f);
    EXPECT_EQ(kzFMod(-7.5f, 2.0f), -1.5f);
    EXPECT_TRUE(std::isnan(kzFMod(1.0f, 0.0f)));
    EXPECT_EQ(kzFPow(2.0f, 10.0f), 1024.0f);
    EXPECT_EQ(kzFPow(4.0f, 0.5f), 2.0f);
    // A negative base with a fractional exponent gives NaN, not a real cube root.
    EXPECT_TRUE(std::isnan(kzFPow(-8.0f, 1.0f / 3.0f)));
}

// ---- registration ----

TEST(Registration, DeclarationTexts) {
    // Clearing first means only the three link calls below fill the registry; clearing at the end
    // keeps these entries from other tests.
    Registry::get().clear();
    basic_link();
    math_link();
    string_link();
    std::set<std::string> registered;
    // Only the declaration texts are kept, in a set, so order and extra entries do not matter;
    // each expected text just has to be present.
    for (const auto& [decl, address] : Registry::get().entries()) registered.insert(decl);
    // A leading '#', '%' or '$' gives the float, int or string result, and the same signs mark
    // each parameter. "=value" is a default, so "%Instr$string$find%from=1" returns an int with
    // from defaulting to 1. SeedRnd has no leading sign, and the "_kz" helpers are registered by
    // plain name.
    const char* expected[] = {
        "_kzStrConst", "_kzStrLoad", "_kzStrRelease", "_kzStrStore", "_kzStrCompare", "_kzStrConcat",
        "_kzStrToInt", "_kzStrFromInt", "_kzStrToFloat", "_kzStrFromFloat",
        "_kzAbs", "_kzSgn", "_kzMod", "_kzFAbs", "_kzFSgn", "_kzFMod", "_kzFPow",
        "#Sin#degrees", "#Cos#degrees", "#Tan#degrees", "#ASin#float", "#ACos#float", "#ATan#float",
        "#ATan2#floata#floatb", "#Sqr#float", "#Floor#float", "#Ceil#float", "#Exp#float", "#Log#float",
        "#Log10#float", "#Rnd#from#to=0", "%Rand%from%to=1", "SeedRnd%seed", "%RndSeed",
        "$String$string%repeat", "$Left$string%count", "$Right$string%count", "$Replace$string$from$to",
        "%Instr$string$find%from=1", "$Mid$string%start%count=-1", "$Upper$string", "$Lower$string",
        "$Trim$string", "$LSet$string%size", "$RSet$string%size", "$Chr%ascii", "%Asc$string", "%Len$string",
        "$Hex%value", "$Bin%value", "$CurrentDate", "$CurrentTime",
    };
    for (const char* d : expected) EXPECT_TRUE(registered.count(d)) << d;
    Registry::get().clear();
}

}  // namespace
