// Tests for the raw module writer (exact bytes for each directive, line-numbered
// errors), the vantor-rawmod tool, and the structural checks of decodeModule.
#include <gtest/gtest.h>

#include "tools/raw_module.h"
#include "tools/tests/test_util.h"

namespace vantor {
namespace {

using Bytes = std::vector<uint8_t>;

// The bytes of an empty section list: a zero count.
const Bytes kNoEntries = {0, 0, 0, 0};

// Joins the parts in order into one buffer.
Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

struct RawCase {
    const char* name;
    const char* text;
    Bytes expected;
};

// The expected layout is a 4-byte little-endian code size, then the code, then the symbol,
// relative and absolute sections. Each section is a count followed by NUL-terminated names, each
// with a 4-byte offset; "sym y 1" becomes 'y', 0, 1, 0, 0, 0. The size and count directives
// replace the computed values. Append adds bytes after the last section and truncate keeps a
// prefix. In the append-then-truncate case, 5 + 12 + 2 = 19 bytes are cut to 10: the code part,
// one zero count, and one byte of the next.
const RawCase kRawCases[] = {
    {"Empty", "", concat({{0, 0, 0, 0}, kNoEntries, kNoEntries, kNoEntries})},
    {"CodeLinesAccumulateAndCommentsAreIgnored",
     "# a call and a return\ncode e8 fcffffff\n\n  code C3   # ret\n",
     concat({{6, 0, 0, 0, 0xe8, 0xfc, 0xff, 0xff, 0xff, 0xc3}, kNoEntries, kNoEntries, kNoEntries})},
    {"EntriesGoToTheirSections",
     "code 90\nsym __MAIN 0\nrel _fmillisecs -4\nabs x 0x10\nsym y 1\n",
     concat({{1, 0, 0, 0, 0x90},
             {2, 0, 0, 0, '_', '_', 'M', 'A', 'I', 'N', 0, 0, 0, 0, 0, 'y', 0, 1, 0, 0, 0},
             {1, 0, 0, 0, '_', 'f', 'm', 'i', 'l', 'l', 'i', 's', 'e', 'c', 's', 0, 0xfc, 0xff, 0xff, 0xff},
             {1, 0, 0, 0, 'x', 0, 0x10, 0, 0, 0}})},
    {"EmptyNameAndFullRangeOffsets", "sym \"\" 0xffffffff\nsym a -2147483648\n",
     concat({{0, 0, 0, 0},
             {2, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 'a', 0, 0, 0, 0, 0x80},
             kNoEntries, kNoEntries})},
    {"OverriddenSizeAndCounts", "code 90 90\ncodesize 100\nsymcount -1\nrelcount 0x7fffffff\nabscount 3\n",
     concat({{100, 0, 0, 0, 0x90, 0x90}, {0xff, 0xff, 0xff, 0xff}, {0xff, 0xff, 0xff, 0x7f}, {3, 0, 0, 0}})},
    {"AppendThenTruncate", "code aa\nappend 01 02\ntruncate 10\n",
     concat({{1, 0, 0, 0, 0xaa}, kNoEntries, {0}})},
    {"AppendAfterLastSection", "append deadbeef\n",
     concat({{0, 0, 0, 0}, kNoEntries, kNoEntries, kNoEntries, {0xde, 0xad, 0xbe, 0xef}})},
};

// Lets gtest print a failing case by its name instead of its raw fields.
void PrintTo(const RawCase& c, std::ostream* os) { *os << c.name; }

class RawModuleTest : public ::testing::TestWithParam<RawCase> {};

TEST_P(RawModuleTest, WritesExactBytes) { EXPECT_EQ(buildRawModule(GetParam().text), GetParam().expected); }

// gtest allows only letters, digits and underscores in these names, which is why the case names
// are in CamelCase.
INSTANTIATE_TEST_SUITE_P(Texts, RawModuleTest, ::testing::ValuesIn(kRawCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each message is checked as a substring of the exception text, so the "line N:" prefix must
// appear exactly.
TEST(RawModuleErrorTest, MistakesAreReportedWithTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    // 4294967296 is 2^32 and -2147483649 is one below the smallest 32-bit signed value. The
    // accepted range runs from -2^31 to 2^32 - 1, as the full-range case shows. An empty module is
    // 16 bytes, so truncating to 17 fails.
    const Case cases[] = {
        {"code 90\nbogus 1\n", "line 2: unknown directive"},
        {"code 9\n", "line 1: odd number of hex digits"},
        {"code 9 0\n", "line 1: odd number of hex digits"},
        {"code zz\n", "line 1: not a hex byte"},
        {"code\n", "line 1: expected hex bytes"},
        {"sym name\n", "line 1: missing offset"},
        {"sym\n", "line 1: missing name"},
        {"rel a 1 2\n", "line 1: unexpected '2'"},
        {"abs a 12x\n", "line 1: not a number"},
        {"abs a 0x\n", "line 1: not a number"},
        {"sym a 4294967296\n", "line 1: number out of 32-bit range"},
        {"sym a -2147483649\n", "line 1: number out of 32-bit range"},
        {"codesize 1\ncodesize 2\n", "line 2: codesize given twice"},
        {"truncate 17\n", "beyond the image size 16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // If no exception is thrown, ADD_FAILURE records the case. An exception that is not a
        // runtime_error escapes the loop and fails the whole test.
        try {
            buildRawModule(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(RawModuleToolTest, ReadsStandardInput) {
    test::TempDir dir;
    std::string out = dir.file("out.mod");
    // "-" makes the tool read its text from standard input. The `\\n` reaches printf as `\n`,
    // which printf turns into newlines.
    test::mustRun("printf 'code c3\\nsym __MAIN 0\\n' | " + test::quote(VANTOR_RAWMOD_EXE) + " - " + test::quote(out));
    EXPECT_EQ(readFileBytes(out), buildRawModule("code c3\nsym __MAIN 0\n"));

    // On bad input the tool must exit with status 1 and mention the failing line in its combined
    // output.
    test::CommandResult r =
        test::runCommand("echo nonsense | " + test::quote(VANTOR_RAWMOD_EXE) + " - " + test::quote(out));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("line 1"), std::string::npos) << r.output;
}

TEST(ModuleDecodeTest, RoundTripsAnEncodedModule) {
    ModuleFile m;
    m.code = {0xe8, 0xfc, 0xff, 0xff, 0xff, 0xc3};
    m.symbols = {{"__MAIN", 0}, {"_1", 5}};
    m.relativeFixups = {{"_fmillisecs", 1}};
    m.absoluteFixups = {{"_1", 2}};
    // Encoding and then decoding must give back the same code and entries, with their order kept.
    ModuleFile back = decodeModule(encodeModule(m));
    EXPECT_EQ(back.code, m.code);
    EXPECT_EQ(back.symbols, m.symbols);
    EXPECT_EQ(back.relativeFixups, m.relativeFixups);
    EXPECT_EQ(back.absoluteFixups, m.absoluteFixups);
}

// Each image is built with the raw writer and then given to decodeModule. In "sym abc 0" cut to 10
// bytes, the 8 bytes of size and count leave only "ab", with no NUL. In "abs x 0", the 22-byte
// image loses the last byte of its offset.
TEST(ModuleDecodeTest, MalformedImagesAreRejected) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"truncate 3\n", "truncated code size"},
        {"code 90\ncodesize 2\n", "truncated"},
        {"codesize -1\n", "negative code size"},
        {"symcount -1\n", "negative symbol count"},
        {"relcount 1\n", "truncated relative fixup"},
        {"sym abc 0\ntruncate 10\n", "unterminated name in symbol"},
        {"abs x 0\ntruncate 21\n", "truncated absolute fixup"},
        {"append 00\n", "unexpected bytes after the last section"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            decodeModule(buildRawModule(c.text));
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace vantor
