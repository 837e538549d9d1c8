// Tests for the ELF-to-module converter and the build-module script: modules
// built from real gcc -m32 objects are loaded with a simulated loader and the
// patched calls and pointers are checked; bad inputs must fail cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <set>

#include "tools/elf_module.h"
#include "tools/tests/test_util.h"

namespace vantor {
namespace {

using test::CommandResult;
using test::LoadedModule;
using test::quote;
using test::runCommand;
using test::TempDir;

const std::string kToolsDir = VANTOR_TOOLS_DIR;
const std::string kFixtures = kToolsDir + "/tests/fixtures";
// These are the compile options buildObject uses. They build freestanding, non-PIC 32-bit code
// without SSE, matching what the converter accepts.
const std::string kModuleFlags =
    "-m32 -ffreestanding -fno-pic -fno-pie -fno-builtin -fno-stack-protector "
    "-fno-asynchronous-unwind-tables -mno-sse -mfpmath=387 -ffp-contract=off -fno-common -O2";

const std::vector<std::string> kFixtureSources = {kFixtures + "/main.c", kFixtures + "/twice.c",
                                                 kFixtures + "/asm_refs.s"};

// The load address passed to the simulated loader. Every expected address below is computed from
// it.
constexpr uint32_t kBase = 0x10200000;
// The address supplied for the _fmillisecs import. Branch targets into the import are compared
// against this value.
constexpr uint32_t kMilliSecsAddress = 0x7f001230;

// Runs tools/build-module on `sources`; the fixtures' header directory is on the
// include path in place of the generated one.
ModuleFile buildModule(const TempDir& dir, const std::vector<std::string>& sources, const std::string& cflags = "") {
    std::string out = dir.file("out.mod");
    std::string command = "VANTOR_MKMOD=" + quote(VANTOR_MKMOD_EXE) + " VANTOR_INCLUDE=" + quote(kFixtures) +
                          " VANTOR_CFLAGS=" + quote(cflags) + " " + quote(kToolsDir + "/build-module") + " " +
                          quote(out);
    for (const std::string& s : sources) command += " " + quote(s);
    test::mustRun(command);
    return decodeModule(readFileBytes(out));
}

// Compiles and merges C sources the way build-module does, returning the object.
std::vector<uint8_t> buildObject(const TempDir& dir, const std::vector<std::string>& sources) {
    std::string objects;
    for (size_t i = 0; i < sources.size(); ++i) {
        std::string obj = dir.file("src" + std::to_string(i) + ".o");
        test::mustRun("gcc " + kModuleFlags + " -I" + quote(kFixtures) + " -c " + quote(sources[i]) + " -o " + quote(obj));
        objects += " " + quote(obj);
    }
    std::string merged = dir.file("merged.o");
    test::mustRun("ld -m elf_i386 -r -o " + quote(merged) + objects);
    return readFileBytes(merged);
}

// Returns the first entry with that name, or nullptr when there is none.
const ModuleEntry* findEntry(const std::vector<ModuleEntry>& entries, const std::string& name) {
    auto it = std::find_if(entries.begin(), entries.end(), [&](const ModuleEntry& e) { return e.name == name; });
    return it == entries.end() ? nullptr : &*it;
}

std::vector<ModuleEntry> entriesNamed(const std::vector<ModuleEntry>& entries, const std::string& name) {
    std::vector<ModuleEntry> out;
    for (const ModuleEntry& e : entries)
        if (e.name == name) out.push_back(e);
    return out;
}

// Matches an underscore followed only by digits: "_12" matches, but "_1a" and "__MAIN" do not.
bool isSyntheticName(const std::string& name) { return std::regex_match(name, std::regex("_[0-9]+")); }

// Whether the 32-bit value `imm` appears in the first bytes of the function at `address`.
bool functionStartsWithImmediate(const LoadedModule& m, uint32_t address, uint32_t imm) {
    for (uint32_t a = address; a < address + 12 && m.contains(a, 4); ++a)
        if (m.word(a) == imm) return true;
    return false;
}

// The module built from the fixture sources, loaded at kBase.
class ConvertedModuleTest : public ::testing::Test {
protected:
    // The module is built and loaded once for all tests in this fixture. The static pointers are
    // freed in TearDownTestSuite.
    static void SetUpTestSuite() {
        TempDir dir;
        module_ = new ModuleFile(buildModule(dir, kFixtureSources));
        loaded_ = new LoadedModule(test::loadModule(*module_, kBase, {{"_fmillisecs", kMilliSecsAddress}}));
    }
    static void TearDownTestSuite() {
        delete module_;
        delete loaded_;
    }

    // Throws instead of returning 0, so a missing symbol fails the test instead of producing a
    // misleading address.
    static uint32_t symbol(const std::string& name) {
        auto it = loaded_->symbols.find(name);
        if (it == loaded_->symbols.end()) throw std::runtime_error("module does not define " + name);
        return it->second;
    }
    // Fixup offsets count from byte 0 of the code block, so adding the load address gives the
    // patched field's address.
    static uint32_t fieldAddress(const ModuleEntry& fixup) { return kBase + uint32_t(fixup.offset); }

    static ModuleFile* module_;
    static LoadedModule* loaded_;
};

ModuleFile* ConvertedModuleTest::module_ = nullptr;
LoadedModule* ConvertedModuleTest::loaded_ = nullptr;

// Each added record must start on a word boundary, be readable for 16 bytes, and begin with a 0
// word, the terminator of an empty list. Distinct addresses show two separate records were laid
// out.
TEST_F(ConvertedModuleTest, EntryIsAtOffsetZeroAndEmptyRecordsAreAdded) {
    EXPECT_EQ(symbol("__MAIN"), kBase);
    for (const char* record : {"__DATA", "__LIBS"}) {
        SCOPED_TRACE(record);
        uint32_t address = symbol(record);
        EXPECT_EQ(address % 4, 0u);
        ASSERT_TRUE(loaded_->contains(address, 16));
        EXPECT_EQ(loaded_->word(address), 0u);
    }
    EXPECT_NE(symbol("__DATA"), symbol("__LIBS"));
}

TEST_F(ConvertedModuleTest, SectionsKeepTheirAlignment) {
    // The offset from the load address is tested, not the absolute address, so the result does not
    // depend on how kBase is aligned.
    EXPECT_EQ((symbol("aligned64") - kBase) % 64, 0u);
    EXPECT_EQ(loaded_->word(symbol("aligned64")), 1u);
}

TEST_F(ConvertedModuleTest, OnlyGlobalsAndSyntheticNamesAreExported) {
    std::set<std::string> names;
    for (const ModuleEntry& s : module_->symbols) {
        // An offset equal to the code size is allowed, since a symbol may sit just past the last
        // byte.
        EXPECT_TRUE(names.insert(s.name).second) << "defined twice: " << s.name;
        EXPECT_GE(s.offset, 0);
        EXPECT_LE(size_t(s.offset), module_->code.size());
    }
    for (const char* global : {"__MAIN", "counter", "message", "result", "numbers", "third", "table", "twice",
                               "pointerToLocal"})
        EXPECT_TRUE(names.count(global)) << global;
    for (const char* local : {"helperA", "helperB", "localText"}) EXPECT_FALSE(names.count(local)) << local;
}

TEST_F(ConvertedModuleTest, ExternalCommandCallReachesTheImport) {
    std::vector<ModuleEntry> calls = entriesNamed(module_->relativeFixups, "_fmillisecs");
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_GE(calls[0].offset, 1);
    // 0xe8 is the call rel32 opcode, so the byte before the field must be it and the field its
    // 4-byte operand.
    EXPECT_EQ(module_->code[calls[0].offset - 1], 0xe8) << "not a call rel32";
    EXPECT_EQ(loaded_->branchTarget(fieldAddress(calls[0])), kMilliSecsAddress);
    // The import must be reached through the relative fixup alone. An extra absolute fixup on the
    // same name would be wrong here.
    EXPECT_FALSE(findEntry(module_->absoluteFixups, "_fmillisecs"));
}

// __MAIN calls twice (R_386_PC32); twiceThroughPlt jumps to it with @PLT
// (R_386_PLT32). Both must reach the module's own definition.
TEST_F(ConvertedModuleTest, BranchesIntoAnotherSourceFileUseTheModuleDefinition) {
    std::vector<ModuleEntry> branches = entriesNamed(module_->relativeFixups, "twice");
    ASSERT_EQ(branches.size(), 2u);
    bool sawPlt = false;
    for (const ModuleEntry& f : branches) {
        EXPECT_EQ(loaded_->branchTarget(fieldAddress(f)), symbol("twice"));
        // The jmp opcode takes one byte, so the @PLT branch's field sits at twiceThroughPlt + 1.
        sawPlt |= fieldAddress(f) == symbol("twiceThroughPlt") + 1;
    }
    EXPECT_TRUE(sawPlt);
}

TEST_F(ConvertedModuleTest, StaticFunctionsAreReachedDirectlyAndThroughTheTable) {
    // The table holds two 4-byte function pointers, already patched by the loader, at +0 and +4.
    uint32_t helperA = loaded_->word(symbol("table"));
    uint32_t helperB = loaded_->word(symbol("table") + 4);
    EXPECT_TRUE(functionStartsWithImmediate(*loaded_, helperA, 0x11111111)) << std::hex << helperA;
    EXPECT_TRUE(functionStartsWithImmediate(*loaded_, helperB, 0x22222222)) << std::hex << helperB;

    // The direct call from __MAIN to helperA goes through a synthetic name.
    int directCalls = 0;
    // Every relative fixup landing on helperA is counted, so an extra or missing direct call is
    // caught, not only a wrong name.
    for (const ModuleEntry& f : module_->relativeFixups) {
        if (loaded_->branchTarget(fieldAddress(f)) != helperA) continue;
        ++directCalls;
        EXPECT_TRUE(isSyntheticName(f.name)) << f.name;
    }
    EXPECT_EQ(directCalls, 1);
}

TEST_F(ConvertedModuleTest, PointersResolveToTheirTargets) {
    // message = "hello, module": the stored pointer comes from a synthetic name
    // for the string section.
    bool sawString = false;
    // Any absolute fixup whose patched word points at the text inside the module counts. The
    // string itself has no global name.
    for (const ModuleEntry& f : module_->absoluteFixups) {
        uint32_t value = loaded_->word(fieldAddress(f));
        if (loaded_->contains(value) && loaded_->cString(value) == "hello, module") {
            sawString = true;
            EXPECT_TRUE(isSyntheticName(f.name)) << f.name;
        }
    }
    EXPECT_TRUE(sawString);

    std::vector<ModuleEntry> counterRefs = entriesNamed(module_->absoluteFixups, "counter");
    EXPECT_FALSE(counterRefs.empty());
    for (const ModuleEntry& f : counterRefs) EXPECT_EQ(loaded_->word(fieldAddress(f)), symbol("counter"));

    // The in-place addend survives for a global target: &numbers[3].
    EXPECT_EQ(loaded_->word(symbol("third")), symbol("numbers") + 12);
    // A local label plus 2 lands inside its string.
    EXPECT_EQ(loaded_->cString(loaded_->word(symbol("pointerToLocal"))), "cal");
}

// Distinct numbers whose smallest is 1 and whose largest equals their count must be exactly 1
// through n.
TEST_F(ConvertedModuleTest, SyntheticNamesCountFromOneAndAreSharedPerTarget) {
    std::set<int> numbers;
    for (const ModuleEntry& s : module_->symbols)
        if (isSyntheticName(s.name)) numbers.insert(std::stoi(s.name.substr(1)));
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), int(numbers.size())) << "numbers have gaps";

    // Both table entries point into the same section, so they share one name.
    const ModuleEntry* first = nullptr;
    const ModuleEntry* second = nullptr;
    for (const ModuleEntry& f : module_->absoluteFixups) {
        if (fieldAddress(f) == symbol("table")) first = &f;
        if (fieldAddress(f) == symbol("table") + 4) second = &f;
    }
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->name, second->name);
}

// Exactly one __DATA entry shows the converter kept the source's record and added no empty one.
// Its first word, 7, comes from the initializer. __LIBS is still added.
TEST(ElfConversionTest, SourceDefinedRecordIsKept) {
    TempDir dir;
    std::string src = dir.file("data.c");
    test::writeText(src, "#include \"vantor_test.h\"\nint __DATA[4] = {7};\nvoid __MAIN(void) {}\n");
    ModuleFile module = buildModule(dir, {src});
    ASSERT_EQ(entriesNamed(module.symbols, "__DATA").size(), 1u);
    ASSERT_EQ(entriesNamed(module.symbols, "__LIBS").size(), 1u);
    LoadedModule loaded = test::loadModule(module, kBase, {});
    EXPECT_EQ(loaded.word(loaded.symbols["__DATA"]), 7u);
}

// The source defines a global named _1, so the first synthetic name must skip to _2. The global
// keeps its own single definition.
TEST(ElfConversionTest, SyntheticNamesAvoidTheObjectsOwnGlobals) {
    TempDir dir;
    std::string src = dir.file("names.c");
    test::writeText(src,
                    "#include \"vantor_test.h\"\n"
                    "int _1 = 3;\n"
                    "static int hidden = 4;\n"
                    "int* toHidden = &hidden;\n"
                    "int* toGlobal = &_1;\n"
                    "void __MAIN(void) {}\n");
    ModuleFile module = buildModule(dir, {src});
    const ModuleEntry* toHidden = findEntry(module.symbols, "toHidden");
    ASSERT_TRUE(toHidden);
    // The fixup is found by offset: the one patching toHidden's pointer field.
    const ModuleEntry* fixup = nullptr;
    for (const ModuleEntry& f : module.absoluteFixups)
        if (f.offset == toHidden->offset) fixup = &f;
    ASSERT_TRUE(fixup);
    EXPECT_EQ(fixup->name, "_2");
    EXPECT_EQ(entriesNamed(module.symbols, "_1").size(), 1u);

    LoadedModule loaded = test::loadModule(module, kBase, {});
    // Each pointer is followed once to reach the int it addresses, proving both names resolve to
    // the right data.
    EXPECT_EQ(loaded.word(loaded.word(loaded.symbols["toHidden"])), 4u);
    EXPECT_EQ(loaded.word(loaded.word(loaded.symbols["toGlobal"])), 3u);
}

// A program written top-down without the header's section for __MAIN: its
// helper comes first in .text, so byte 0 must jump over it to __MAIN.
TEST(ElfConversionTest, MainAfterItsHelpersIsEnteredThroughAJump) {
    TempDir dir;
    std::string src = dir.file("late.c");
    test::writeText(src,
                    "__attribute__((noipa)) int helper(int x) { return x + 0x11111111; }\n"
                    "int result;\n"
                    "void __MAIN(void) { result = helper(0x5a5a5a5a); }\n");
    // -fno-toplevel-reorder keeps the source order, and the source does not place __MAIN in
    // .text.__MAIN, so helper is laid first.
    ModuleFile module = buildModule(dir, {src}, "-fno-toplevel-reorder");
    LoadedModule loaded = test::loadModule(module, kBase, {});

    EXPECT_EQ(loaded.symbols["__MAIN"], kBase);
    // 0xe9 is jmp rel32, and its target field starts at byte 1.
    ASSERT_EQ(module.code.at(0), 0xe9) << "byte 0 is not a jmp rel32";
    uint32_t main = loaded.branchTarget(kBase + 1);
    EXPECT_GT(main, loaded.symbols["helper"]) << "__MAIN was not laid after its helper";
    EXPECT_TRUE(functionStartsWithImmediate(loaded, main, 0x5a5a5a5a)) << std::hex << main;
    EXPECT_TRUE(functionStartsWithImmediate(loaded, loaded.symbols["helper"], 0x11111111));

    // The call from __MAIN still reaches the helper after the shift.
    std::vector<ModuleEntry> calls = entriesNamed(module.relativeFixups, "helper");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(loaded.branchTarget(kBase + uint32_t(calls[0].offset)), loaded.symbols["helper"]);
}

// Compiler helpers and memory routines come from archives inside the module.
TEST(ElfConversionTest, CompilerHelpersAreLinkedIntoTheModule) {
    // 64-bit division and remainder, a double-to-integer conversion, and 300-byte struct copies
    // and zero fills may make gcc emit calls to helper routines. The test only requires that every
    // fixup names a symbol the module defines.
    TempDir dir;
    std::string src = dir.file("helpers.c");
    test::writeText(src,
                    "#include \"vantor_test.h\"\n"
                    "long long a = 100000000000LL, b = 7, q; unsigned long long u, v = 3; double d = 2.5;\n"
                    "struct big { char bytes[300]; } x, y;\n"
                    "void fill(struct big* p);\n"
                    "void __MAIN(void) {\n"
                    "    q = a / b + a % b; u = v / (unsigned long long)b + (unsigned long long)d;\n"
                    "    struct big local = {{0}}; fill(&local); x = y;\n"
                    "}\n"
                    "void fill(struct big* p) { p->bytes[299] = 1; }\n");
    ModuleFile module = buildModule(dir, {src});
    std::set<std::string> defined;
    for (const ModuleEntry& s : module.symbols) defined.insert(s.name);
    for (const auto* list : {&module.relativeFixups, &module.absoluteFixups})
        for (const ModuleEntry& f : *list) EXPECT_TRUE(defined.count(f.name)) << "unresolved " << f.name;
}

// How the compiled object reaches the converter: unchanged, merged by ld -r, or fully linked into
// an executable.
enum class Merge { None, Relocatable, Executable };

struct RejectedSource {
    const char* name;
    const char* file;  // .c or .s
    const char* source;
    const char* flags;
    Merge merge;
    const char* message;
};

// Each case gives its own gcc flags and a substring that the converter's error output must
// contain.
const RejectedSource kRejectedSources[] = {
    {"PositionIndependent", "pic.c", "extern int shared;\nvoid __MAIN(void) { shared = 1; }\n",
     "-m32 -O2 -fPIC", Merge::Relocatable, "position-independent"},
    {"Constructor", "ctor.c",
     "int x;\n__attribute__((constructor)) static void init(void) { x = 1; }\nvoid __MAIN(void) {}\n",
     "-m32 -O2", Merge::Relocatable, ".init_array"},
    {"MissingMain", "nomain.c", "int f(void) { return 1; }\n", "-m32 -O2", Merge::Relocatable, "missing __MAIN"},
    {"StaticMain", "staticmain.c", "static void __MAIN(void) {}\nvoid (*p)(void) = __MAIN;\n", "-m32 -O2",
     Merge::Relocatable, "must not be static"},
    {"CommonSymbol", "common.c", "int shared;\nvoid __MAIN(void) { shared = 1; }\n", "-m32 -O2 -fcommon",
     Merge::Relocatable, "-fno-common"},
    {"ThreadLocal", "tls.c", "__thread int t;\nvoid __MAIN(void) { t = 1; }\n", "-m32 -O2 -fno-pic",
     Merge::Relocatable, "thread-local"},
    {"SixteenBitField", "word.s",
     ".section .text.__MAIN,\"ax\",@progbits\n.globl __MAIN\n__MAIN: ret\n.word elsewhere\n", "-m32",
     Merge::Relocatable, "R_386_16"},
    {"FieldPastSectionEnd", "past.s",
     ".section .text.__MAIN,\"ax\",@progbits\n.globl __MAIN\n__MAIN: ret\n.reloc 0, R_386_32, elsewhere\n", "-m32",
     Merge::Relocatable, "outside its section"},
    {"SixtyFourBit", "wide.c", "void __MAIN(void) {}\n", "-m64", Merge::None, "i386"},
    {"LinkedProgram", "linked.c", "void __MAIN(void) {}\n", "-m32 -O2 -fno-pic", Merge::Executable,
     "not a relocatable object"},
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const RejectedSource& c, std::ostream* os) { *os << c.name; }

class RejectedSourceTest : public ::testing::TestWithParam<RejectedSource> {};

TEST_P(RejectedSourceTest, ConverterExitsWithAMessage) {
    const RejectedSource& c = GetParam();
    TempDir dir;
    std::string src = dir.file(c.file), obj = dir.file("a.o"), merged = dir.file("m.o"), out = dir.file("out.mod");
    test::writeText(src, c.source);
    // Only the case's own flags are used, not kModuleFlags, so each case controls the code model
    // it tests.
    test::mustRun(std::string("gcc ") + c.flags + " -c " + quote(src) + " -o " + quote(obj));
    switch (c.merge) {
        case Merge::None: merged = obj; break;
        case Merge::Relocatable: test::mustRun("ld -m elf_i386 -r -o " + quote(merged) + " " + quote(obj)); break;
        case Merge::Executable:
            test::mustRun("ld -m elf_i386 -e __MAIN -o " + quote(merged) + " " + quote(obj));
            break;
    }
    // mkmod returns 1 for both conversion and other errors. A missing output file confirms that
    // nothing is written when conversion fails.
    CommandResult r = runCommand(quote(VANTOR_MKMOD_EXE) + " " + quote(merged) + " " + quote(out));
    ASSERT_TRUE(r.exited) << "converter crashed";
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(out));
}

INSTANTIATE_TEST_SUITE_P(Inputs, RejectedSourceTest, ::testing::ValuesIn(kRejectedSources),
                         [](const auto& info) { return std::string(info.param.name); });

// Damaged objects, made from a good one.
class DamagedObjectTest : public ::testing::Test {
protected:
    // The undamaged object is built once. Every damaged input below is a copy of it.
    static void SetUpTestSuite() {
        TempDir dir;
        good_ = new std::vector<uint8_t>(buildObject(dir, kFixtureSources));
    }
    static void TearDownTestSuite() { delete good_; }

    // Converting must either work or raise ModuleConversionError; nothing else.
    static void expectCleanOutcome(const std::vector<uint8_t>& bytes, const std::string& what) {
        try {
            convertElfObject(bytes);
        } catch (const ModuleConversionError&) {
        } catch (const std::exception& e) {
            ADD_FAILURE() << what << ": unexpected " << typeid(e).name() << ": " << e.what();
        }
    }

    static std::vector<uint8_t>* good_;
};

std::vector<uint8_t>* DamagedObjectTest::good_ = nullptr;

TEST_F(DamagedObjectTest, GoodObjectConverts) { EXPECT_NO_THROW(convertElfObject(*good_)); }

TEST_F(DamagedObjectTest, BrokenFilesGiveAMessageFromTheTool) {
    struct Case {
        const char* name;
        std::function<std::vector<uint8_t>(std::vector<uint8_t>)> damage;
        const char* message;
    };
    // 52 bytes is the size of an ELF32 file header, so "header only" keeps a valid header whose
    // tables point past the end.
    const Case cases[] = {
        {"empty", [](auto) { return std::vector<uint8_t>{}; }, "not an ELF file"},
        {"text", [](auto) { return std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', '\n'}; }, "not an ELF file"},
        {"header only", [](auto b) { b.resize(52); return b; }, "truncated"},
        {"half", [](auto b) { b.resize(b.size() / 2); return b; }, "truncated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string in = dir.file("in.o"), out = dir.file("out.mod");
        writeFileBytes(in, c.damage(*good_));
        CommandResult r = runCommand(quote(VANTOR_MKMOD_EXE) + " " + quote(in) + " " + quote(out));
        ASSERT_TRUE(r.exited) << "converter crashed";
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

// Every prefix length from 0 up to one byte short of the file is converted, so the cost grows with
// the square of the object size.
TEST_F(DamagedObjectTest, EveryTruncationFailsCleanly) {
    for (size_t n = 0; n < good_->size(); ++n)
        expectCleanOutcome(std::vector<uint8_t>(good_->begin(), good_->begin() + n), "length " + std::to_string(n));
}

// Four values per position cover zero, the signed extremes around 0x7f/0x80, and all ones, giving
// 4 × size conversions.
TEST_F(DamagedObjectTest, EveryOverwrittenByteFailsCleanlyOrConverts) {
    for (size_t i = 0; i < good_->size(); ++i) {
        for (uint8_t value : {0x00, 0x7f, 0x80, 0xff}) {
            std::vector<uint8_t> bytes = *good_;
            bytes[i] = value;
            expectCleanOutcome(bytes, "byte " + std::to_string(i) + " = " + std::to_string(value));
        }
    }
}

}  // namespace
}  // namespace vantor
