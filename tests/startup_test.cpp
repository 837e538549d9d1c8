// In-process tests of the start-up spine: declarations and symbols, signature
// checks, the linker's arithmetic, the run frame's module order, pauses and the
// command-line rules.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "core/linker.h"
#include "core/registry.h"
#include "cpu/arena.h"
#include "gx/gxruntime.h"
#include "startup/modules.h"
#include "startup/runtime.h"
#include "tools/raw_module.h"

using namespace vantor;

namespace {

TEST(Declarations, SymbolRule) {
    const std::pair<const char*, const char*> cases[] = {
        {"AppTitle$title$close_prompt=\"\"", "_fapptitle"},
        {"AppTitle", "_fapptitle"},
        {"%MilliSecs", "_fmillisecs"},
        {"Graphics3D%width%height%depth=0%mode=0", "_fgraphics3d"},
        {"$Some_Name%x", "_fsome_name"},
        {"!%Flagged#f", "_fflagged"},
        {"_kzStrConcat", "__kzStrConcat"},
    };
    // As the cases show, leading sigils are skipped, the name ends at the first sigil, it is
    // lower-cased and prefixed with "_f". A name that starts with '_' gets one more '_' and keeps
    // its case.
    for (auto& [decl, sym] : cases) EXPECT_EQ(symbolName(decl), sym) << decl;
}

TEST(Declarations, GrammarAndSigils) {
    // The result sigil comes first and the parameter sigils follow in order, one for each of a, b,
    // c and d; defaults do not appear in params.
    DeclSignature s = parseDeclaration("#Fn%a#b$c=\"\"%d=-1");
    EXPECT_EQ(s.result, '#');
    EXPECT_EQ(s.params, "%#$%");
    const char* bad[] = {"%", "9Lives", "Fn%a=1%b", "Fn%", "Fn a", "Fn#x=\"\"", "_kz_Str", "Fn%a=x"};
    // Each of these declarations must throw std::invalid_argument.
    for (const char* d : bad) EXPECT_THROW(parseDeclaration(d), std::invalid_argument) << d;
}

// The probe functions exist only for their C++ types, which registration compares with the
// declaration's sigils.
int probeInt(int a, float) { return a; }
float probeFloat(int) { return 0; }
void probeString(const std::string&) {}

TEST(Registration, SignatureMustMatchTheDeclaration) {
    // The result sigil and the parameter sigils are given directly: an int result with an int and
    // a float parameter matches probeInt.
    EXPECT_NO_THROW(checkSignature("%Probe%a#b", '%', "%#"));
    EXPECT_THROW(registerCommand("%Probe%a", &probeInt), std::invalid_argument);       // one argument too few
    EXPECT_THROW(registerCommand("%Probe%a%b", &probeInt), std::invalid_argument);     // float declared int
    EXPECT_THROW(registerCommand("Probe%a#b", &probeInt), std::invalid_argument);      // result missing
    EXPECT_THROW(registerCommand("%ProbeF%a", &probeFloat), std::invalid_argument);    // result type
    EXPECT_THROW(registerCommand("ProbeS%a", &probeString), std::invalid_argument);    // string declared int
    EXPECT_THROW(registerRaw("NotAHelper", &probeFloat), std::invalid_argument);
}

TEST(Registration, EveryDeclarationHasItsOwnSymbol) {
    RuntimeInterface* rt = runtimeGetRuntime();
    std::map<std::string, std::string> seen;
    int count = 0;
    // nextSymbol hands out each registered declaration once and then returns null. seen maps each
    // symbol to the first declaration that produced it, so a clash reports both declarations.
    while (const char* decl = rt->nextSymbol()) {
        ++count;
        EXPECT_NE(rt->symbolValue(decl), -1) << decl;
        auto [it, fresh] = seen.emplace(symbolName(decl), decl);
        EXPECT_TRUE(fresh) << decl << " and " << it->second;
    }
    // A lower bound on how many declarations the registry holds.
    EXPECT_GE(count, 18);
    // The enumeration emptied the registry: a declaration is no longer known.
    EXPECT_EQ(rt->symbolValue("End"), -1);
}

TEST(Linker, FixupArithmetic) {
    // Field 0: relative to x with -4 stored; 4: absolute, 0 stored; 8: absolute
    // with addend 8; 12: absolute twice; 16: relative with addend 100.
    std::string text =
        "code fc ff ff ff 00 00 00 00 08 00 00 00 01 00 00 00 64 00 00 00 c3\n"
        "sym x 20\n"
        "rel x 0\nrel x 16\n"
        "abs x 4\nabs x 8\nabs x 12\nabs x 12\n";
    auto bytes = buildRawModule(text);
    LinkResult r = linkModule(*runtimeGetRuntime(), bytes.data(), bytes.size());
    ASSERT_TRUE(r.ok) << r.message;
    // The test takes entry as the address of the code's first byte. With base 0x1000, x is 0x1014,
    // so f[0] must be 0x1014 − 0x1000 − 4 = 16.
    uint32_t base = r.entry, x = base + 20;
    uint32_t f[5];
    // Arena::ptr turns a 32-bit arena address into a pointer this process can read.
    std::memcpy(f, Arena::ptr(base), sizeof f);
    EXPECT_EQ(f[0], x - (base + 0) - 4);  // displacement from the end of the field
    EXPECT_EQ(f[1], x);
    EXPECT_EQ(f[2], x + 8);
    // Stored 1, with x added by each of the two absolute fixups.
    EXPECT_EQ(f[3], 2 * x + 1);
    EXPECT_EQ(f[4], x - (base + 16) + 100);
}

TEST(Linker, CommandSymbolsResolveToTheirStubs) {
    // The absolute fixup stores the address that _fmillisecs resolves to, and the test then checks
    // that this address lies in the arena.
    std::string text = "code 00 00 00 00 c3\nabs _fmillisecs 0\n";
    auto bytes = buildRawModule(text);
    LinkResult r = linkModule(*runtimeGetRuntime(), bytes.data(), bytes.size());
    ASSERT_TRUE(r.ok);
    uint32_t stub;
    std::memcpy(&stub, Arena::ptr(r.entry), 4);
    EXPECT_TRUE(Arena::get().owns(stub));
    EXPECT_EQ(*static_cast<uint8_t*>(Arena::ptr(stub)), 0xb8);  // mov eax, index
}

// ---- the run frame ----

std::vector<std::string> g_events;
// Each create and destroy records its name, so the tests can check the order of calls; failC
// returns false to make start-up fail.
bool createA() { g_events.push_back("create A"); return true; }
void destroyA() { g_events.push_back("destroy A"); }
bool createB() { g_events.push_back("create B"); return true; }
void destroyB() { g_events.push_back("destroy B"); }
bool failC() { g_events.push_back("create C"); return false; }
void destroyC() { g_events.push_back("destroy C"); }

// The debugger records each callback as a prefixed line, in the order it arrives.
class RecordingDebugger : public Debugger {
public:
    std::vector<std::string> lines;
    void onMessage(const char* text, bool serious) override {
        lines.push_back(std::string(serious ? "error: " : "info: ") + text);
    }
    void onLog(const char* text) override { lines.push_back(std::string("log: ") + text); }
    void onStop() override {
        lines.push_back("stop");
        stopped = true;
    }
    // Set when the program pauses, so a host thread acts only once it has.
    std::atomic<bool> stopped{false};
};

// The wait gives up after 2000 × 5 ms, about 10 s, whether or not the program has stopped.
void waitUntilStopped(RecordingDebugger& dbg) {
    for (int i = 0; i < 2000 && !dbg.stopped; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// EXPECT_TRUE, not ASSERT_TRUE, so a failed link is reported and its entry is still returned.
uint32_t linkText(const std::string& text) {
    auto bytes = buildRawModule(text);
    LinkResult r = linkModule(*runtimeGetRuntime(), bytes.data(), bytes.size());
    EXPECT_TRUE(r.ok) << r.message;
    return r.entry;
}

TEST(RunFrame, ModulesAreDestroyedInReverseAfterAFault) {
    std::vector<CommandModule> modules = {
        {"core", core_link, nullptr, nullptr, nullptr},
        {"basic", basic_link, basic_create, basic_destroy, "basic_create failed"},
        {"a", nullptr, createA, destroyA, "a failed"},
        {"b", nullptr, createB, destroyB, "b failed"},
    };
    // The test module list replaces the usual one for this execute, and the reset to nullptr
    // restores it for later tests.
    setCommandModulesForTest(&modules);
    g_events.clear();
    RecordingDebugger dbg;
    uint32_t entry = linkText("code 31 c0 f7 f0 c3\n");  // xor eax,eax; div eax
    runtimeGetRuntime()->execute(entry, "", &dbg);
    setCommandModulesForTest(nullptr);
    // A and B are created in list order and destroyed in reverse after the divide fault. The core
    // and basic modules leave no events.
    EXPECT_EQ(g_events, (std::vector<std::string>{"create A", "create B", "destroy B", "destroy A"}));
    // onStop arrives before the error message.
    EXPECT_EQ(dbg.lines, (std::vector<std::string>{"stop", "error: Integer divide by zero"}));
}

TEST(RunFrame, AFailingModuleStopsStartUpWithoutCallingTheProgram) {
    std::vector<CommandModule> modules = {
        {"core", core_link, nullptr, nullptr, nullptr},
        {"a", nullptr, createA, destroyA, "a failed"},
        {"c", nullptr, failC, destroyC, "graphics_create failed"},
        {"b", nullptr, createB, destroyB, "b failed"},
    };
    setCommandModulesForTest(&modules);
    g_events.clear();
    RecordingDebugger dbg;
    uint32_t entry = linkText("code 0f 0b\n");  // would fault if called
    runtimeGetRuntime()->execute(entry, "", &dbg);
    setCommandModulesForTest(nullptr);
    // C's failure ends start-up: B is never created, C is never destroyed, and only A, already
    // created, is destroyed.
    EXPECT_EQ(g_events, (std::vector<std::string>{"create A", "create C", "destroy A"}));
    // The module's failure text arrives as an info message, prefixed "Startup Error: ".
    EXPECT_EQ(dbg.lines, (std::vector<std::string>{"stop", "info: Startup Error: graphics_create failed"}));
}

TEST(RunFrame, StopPausesUntilTheHostEndsTheProgram) {
    // call _fstop; call _fdebuglog would need a string; ud2 shows the program went on.
    uint32_t entry = linkText("code e8 fc ff ff ff 0f 0b\nrel _fstop 1\n");
    RecordingDebugger dbg;
    std::chrono::steady_clock::time_point requested;
    // The host thread acts only once the program has paused, then waits 200 ms and takes the time
    // just before it asks for the end.
    std::thread host([&] {
        waitUntilStopped(dbg);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        requested = std::chrono::steady_clock::now();
        runtimeGetRuntime()->requestEnd();
    });
    runtimeGetRuntime()->execute(entry, "", &dbg);
    auto ended = std::chrono::steady_clock::now();
    host.join();
    // execute returns no earlier than the request, so the pause lasted until the host asked.
    EXPECT_GE(ended, requested);  // still paused until the host asked
    // Paused, then ended quietly: no error from the ud2.
    EXPECT_EQ(dbg.lines, (std::vector<std::string>{"stop"}));
}

TEST(RunFrame, StopResumesOnTheHostsRequest) {
    uint32_t entry = linkText("code e8 fc ff ff ff 0f 0b\nrel _fstop 1\n");
    RecordingDebugger dbg;
    std::thread host([&] {
        waitUntilStopped(dbg);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        runtimeGetRuntime()->requestResume();
    });
    runtimeGetRuntime()->execute(entry, "", &dbg);
    host.join();
    // After resuming, the program runs on into the ud2, whose error follows the two stop lines.
    EXPECT_EQ(dbg.lines, (std::vector<std::string>{"stop", "stop", "error: Illegal instruction"}));
}

// Outside execute, none of the request calls has any effect, and no gxRuntime is current.
TEST(RunFrame, HostRequestsOutsideARunDoNothing) {
    RuntimeInterface* rt = runtimeGetRuntime();
    EXPECT_EQ(rt->version(), 65735);
    rt->requestStop();
    rt->requestResume();
    rt->requestEnd();
    EXPECT_EQ(gxRuntime::current(), nullptr);
}

TEST(CommandLine, SplitRule) {
    const std::pair<const char*, const char*> cases[] = {
        {"\"C:\\My Games\\game.exe\"  -x y ", "  -x y "},  // trimmed later by execute
        {"\"C:\\My Games\\game.exe -x y", ""},
        {"game.exe", ""},
        {"game.exe -window", "-window"},
        {"   game.exe  a", " a"},
    };
    // As the cases show, leading blanks and the program name are removed. An unquoted name also
    // loses the single blank after it, a quoted name keeps everything after its closing quote, and
    // an unclosed quote leaves nothing.
    for (auto& [line, args] : cases) EXPECT_EQ(splitCommandLine(line), args) << line;
}

TEST(CommandLine, JoinQuotesArgumentsWithBlanks) {
    const char* argv[] = {"/path/my game", "-x", "two words", ""};
    // An argument that holds a blank is quoted, and the arguments are joined with single spaces;
    // the empty last argument leaves a trailing space.
    EXPECT_EQ(joinArguments(4, argv), "\"/path/my game\" -x \"two words\" ");
    // The quoted name and nothing more is split off, so the blank after it stays.
    EXPECT_EQ(splitCommandLine(joinArguments(3, argv)), " -x \"two words\"");
}

TEST(CommandLine, ExecuteTrimsTheArgumentText) {
    // call _fcommandline; push eax; call _fdebuglog; ret
    uint32_t entry = linkText(
        "code e8 fc ff ff ff 50 e8 fc ff ff ff c3\n"
        "rel _fcommandline 1\nrel _fdebuglog 7\n");
    RecordingDebugger dbg;
    // The argument text "  -x y " reaches the program as "-x y", so execute trims blanks at both
    // ends.
    runtimeGetRuntime()->execute(entry, splitCommandLine("\"C:\\My Games\\game.exe\"  -x y ").c_str(), &dbg);
    ASSERT_FALSE(dbg.lines.empty());
    EXPECT_EQ(dbg.lines[0], "log: -x y");
}

}  // namespace
