// End-to-end runs of real modules through the runtime executable: how programs
// end, what the call boundary preserves, timers, and what the linker refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/files.h"
#include "tests/output.h"
#include "tests/program.h"
#include "tools/raw_module.h"

using namespace vantor::test;

namespace {


// Each case gets its own file in the GoogleTest temporary folder. The temporary ofstream is
// destroyed at the end of its statement, so the file is closed before the path is returned.
std::string writeRaw(const std::string& name, const std::string& text) {
    std::string path = ::testing::TempDir() + "/" + name + ".mod";
    auto bytes = vantor::buildRawModule(text);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    return path;
}

// The way one module is expected to end: the module's name and the line it must print.
struct Ending {
    const char* module;
    const char* message;  // null: a quiet end
};

// Every case runs in debug mode. A fault, a runtime error and End all exit with 0 after logging
// "before", and none of them reaches "after" or prints "Program has ended".
TEST(ProgramEnding, FaultsAndErrorsEndWithTheirMessage) {
    const Ending cases[] = {
        {"fault_divide", "Integer divide by zero"},
        {"fault_null", "Memory access violation"},
        {"fault_opcode", "Illegal instruction"},
        {"fault_recursion", "Stack overflow!"},
        {"fault_badtimer", "Timer does not exist"},
        {"fault_timerkind", "Timer does not exist"},
        {"fault_end", nullptr},
    };
    for (const Ending& c : cases) {
        SCOPED_TRACE(c.module);
        ProcessResult r = runModule(c.module);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(hasLine(r.err, "before")) << r.err;
        EXPECT_FALSE(hasLine(r.err, "after")) << r.err;
        EXPECT_FALSE(hasLine(r.err, "Program has ended")) << r.err;
        // A quiet end is checked only by what is missing from the output.
        if (c.message) {
            EXPECT_TRUE(hasLine(r.err, c.message)) << r.err;
        }
    }
}

TEST(ProgramEnding, BuiltinDebuggerShowsOnlyErrorsInAnErrorBox) {
    // Without the debugger, the single line of the headless error box is the whole of standard
    // error.
    ProcessResult r = runModule("fault_divide", {.debug = false});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "Error!: Integer divide by zero\n");

    r = runModule("fault_end", {.debug = false});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");

    // A freed timer or another kind's handle is caught without the debugger too.
    for (const char* mod : {"fault_badtimer", "fault_timerkind"}) {
        r = runModule(mod, {.debug = false});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, "Error!: Timer does not exist\n") << mod;
    }

    // A normal return says "Program has ended" only to a host debugger.
    r = runModule("cpuid", {.debug = false});
    // In normal mode a normal return prints nothing at all, not even the program's own log line.
    EXPECT_EQ(r.err, "");
    r = runModule("cpuid");
    EXPECT_TRUE(hasLine(r.err, "cpuid ran")) << r.err;
    EXPECT_TRUE(hasLine(r.err, "Program has ended")) << r.err;
}

TEST(ProgramEnding, RuntimeErrorKeepsTheFirst255BytesAndAlwaysShowsABox) {
    // The module passes 300 letters, cycling from 'a' to 'z'. The expected text rebuilds the first
    // 255 of them the same way; the last one, at index 254, is 'a' + 254 % 26, which is 'u'.
    ProcessResult r = runModule("fault_longerror", {.debug = false});
    std::string expected;
    for (int i = 0; i < 255; i++) expected += static_cast<char>('a' + i % 26);
    EXPECT_EQ(r.err, "Error!: " + expected + "\n");

    r = runModule("fault_emptyerror", {.debug = false});
    // An empty message still produces the box, with nothing after "Error!: ".
    EXPECT_EQ(r.err, "Error!: \n");
}

TEST(CallBoundary, RegistersStackFloatsRoundingEnvironment) {
    // The log line -x "y z" shows the two arguments joined again with the blank-holding one
    // quoted. The abi module needs the test host, not the plain runtime.
    ProcessResult r = runModule("abi", {.args = {"-x", "y z"}, .host = VANTOR_TESTHOST_BIN});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(hasLines(r.err, {"fails 0", "round 2.6 3", "round 2.5 2", "round 3.5 4", "round -2.6 -3",
                                 "-x \"y z\"", "set by module"}));
    // Every string the program made and every argument it passed was released.
    EXPECT_TRUE(hasLines(r.err, {"Active strings :0", "Program has ended"}));
}

TEST(StartUp, ProgramsSeeTheEnvironmentTheyWereGiven) {
    const struct {
        std::vector<std::string> env;
        const char* line;
    } cases[] = {
        {{"GLIBC_TUNABLES"}, "tunables "},
        {{"GLIBC_TUNABLES=glibc.malloc.tcache_count=7"}, "tunables glibc.malloc.tcache_count=7"},
        {{"GLIBC_TUNABLES=glibc.malloc.hugetlb=0"}, "tunables glibc.malloc.hugetlb=0"},
        {{"GLIBC_TUNABLES", "VANTOR_HUGE_PAGES=0"}, "tunables "},
    };
    // Each env list is applied over the inherited environment. A bare "GLIBC_TUNABLES" removes the
    // variable, and the program then logs "tunables " with nothing after it.
    for (const auto& c : cases) {
        ProcessResult r = runModule("abi", {.env = c.env, .host = VANTOR_TESTHOST_BIN});
        EXPECT_EQ(r.exitCode, 0);
        // The first env entry names the case in a failure message.
        EXPECT_TRUE(hasLines(r.err, {c.line, "given ", "name vantor_testhost", "fails 0"})) << c.env[0];
    }
}

TEST(CallBoundary, FaultsAndErrorsInsideNativeCommandsEndTheRun) {
    const Ending cases[] = {
        {"abi_native_null", "Memory access violation"},
        {"abi_native_divide", "Integer divide by zero"},
        {"abi_native_deep", "Deep error"},
        {"abi_native_ill", "Illegal instruction"},
        {"abi_native_alloc", "Out of memory"},
        {"abi_native_throw", "Unknown runtime exception"},
    };
    // Each native failure ends the run with exit code 0. The program logs "fails 0" first and
    // never reaches "survived" or "Program has ended".
    for (const Ending& c : cases) {
        SCOPED_TRACE(c.module);
        ProcessResult r = runModule(c.module, {.host = VANTOR_TESTHOST_BIN});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(hasLine(r.err, "fails 0")) << r.err;
        EXPECT_TRUE(hasLine(r.err, c.message)) << r.err;
        EXPECT_FALSE(hasLine(r.err, "survived")) << r.err;
        EXPECT_FALSE(hasLine(r.err, "Program has ended")) << r.err;
    }
}

// A program written top-down in two files: helpers above __MAIN in the first,
// more in the second. Its module starts with the jump to __MAIN.
TEST(ModuleSources, HelpersMayStandAboveMain) {
    // The check reads the single byte at file offset 4 of the built module.
    EXPECT_EQ(readFile(modulePath("helpers_first")).substr(4, 1), "\xe9") << "byte 0 is not a jump";
    ProcessResult r = runModule("helpers_first");
    EXPECT_EQ(r.exitCode, 0);
    // 49 is 7 squared, 27 is 3 cubed, and 140 is 1 + 4 + 9 + 16 + 25 + 36 + 49.
    EXPECT_TRUE(hasLines(r.err, {"square 49", "cube 27", "sum of squares 140", "Program has ended"}));
}

TEST(Timers, SixtyHertzCountsPeriodsBetweenWaits) {
    ProcessResult r = runModule("timer");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The lambda parses the number that follows the first occurrence of a label and stops at the
    // newline; a missing label gives -1, which fails every lower bound.
    auto value = [&](const std::string& label) {
        size_t p = r.err.find(label);
        return p == std::string::npos ? -1 : std::stoi(r.err.substr(p + label.size()));
    };
    // 100 ms of other work at a 16 ms period: about 6 ticks (a loaded machine may see more).
    EXPECT_GE(value("ticks "), 5) << r.err;
    EXPECT_LE(value("ticks "), 12) << r.err;
    // Thirty waits: about half a second.
    EXPECT_GE(value("thirty waits "), 440) << r.err;
    // At 60 Hz, thirty periods are 30 × 16.7 ms, about 500 ms; the bounds allow for a fast start
    // and a loaded machine.
    EXPECT_LE(value("thirty waits "), 1500) << r.err;
}

// ---- the linker, through modules written byte by byte ----

struct LinkCase {
    // Also the file name that writeRaw uses for this case.
    const char* name;
    // The byte-by-byte module description that buildRawModule turns into an image.
    const char* text;
    int exitCode;
    const char* stderrText;  // exact standard error (headless box, no caption)
};

TEST(Linker, StartUpOutcomes) {
    const LinkCase cases[] = {
        {"zero_counts_runs_byte_0", "code 0f 0b c3\n", 0, "Error!: Illegal instruction\n"},
        {"zero_counts_returns", "code c3\n", 0, ""},
        {"symbol_at_last_byte", "code c3 90\nsym last 1\n", 0, ""},
        {"symbol_at_code_size", "code c3 90\nsym past 2\n", 255, "Unable to run Vantor Basic module\n"},
        {"symbol_negative", "code c3 90\nsym neg -1\n", 255, "Unable to run Vantor Basic module\n"},
        {"code_size_lies", "code c3\ncodesize 100\n", 255, "Unable to run Vantor Basic module\n"},
        {"negative_code_size", "code c3\ncodesize -5\n", 255, "Unable to run Vantor Basic module\n"},
        {"truncated_in_name", "code c3\nsym some_long_name 0\ntruncate 16\n", 255,
         "Unable to run Vantor Basic module\n"},
        {"counts_past_end", "code c3\nsymcount 1000\n", 255, "Unable to run Vantor Basic module\n"},
        {"fixup_field_outside_block", "code c3 90 90 90 90 90\nsym x 0\nabs x 3\n", 255,
         "Unable to run Vantor Basic module\n"},
        {"fixup_field_negative", "code c3 90 90 90\nsym x 0\nrel x -4\n", 255, "Unable to run Vantor Basic module\n"},
        {"missing_symbol", "code e8 fc ff ff ff c3\nrel _fnosuchcommand 1\n", 0, "Can't find symbol: _fnosuchcommand\n"},
        {"names_are_case_sensitive", "code e8 fc ff ff ff c3\nrel _fEnd 1\n", 0, "Can't find symbol: _fEnd\n"},
        {"empty_image", "truncate 0\n", 255, "Unable to run Vantor Basic module\n"},
        // call _fend; ud2: the runtime's End ends quietly before the ud2.
        {"runtime_command_called", "code e8 fc ff ff ff 0f 0b\nrel _fend 1\n", 0, ""},
        // The module's own _fend (a ret) hides the command: the ud2 after the call runs.
        {"module_definition_hides_command", "code e8 fc ff ff ff 0f 0b c3\nsym _fend 7\nrel _fend 1\n", 0,
         "Error!: Illegal instruction\n"},
    };
    // Every case runs without the debugger, so standard error can be compared exactly. A rejected
    // image exits with 255, while an unresolved symbol exits with 0 and names the symbol.
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = writeRaw(c.name, c.text);
        ProcessResult r = runModuleFile(path, {.debug = false});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_EQ(r.err, c.stderrText);
    }
}

// A module file that cannot be opened is refused exactly like a malformed image.
TEST(Linker, MissingModuleFileCannotRun) {
    ProcessResult r = runProcess({VANTOR_BIN, "/nonexistent/program.mod"});
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_EQ(r.err, "Unable to run Vantor Basic module\n");
}

TEST(Bundle, AppendedModuleRunsWithAllArgumentsForTheProgram) {
    std::string exe = ::testing::TempDir() + "/bundled_abi";
    // The bundler is given the host, the module and the output path, and builds a single
    // executable from them.
    ProcessResult b = runProcess({VANTOR_BUNDLE_BIN, VANTOR_TESTHOST_BIN, modulePath("abi"), exe});
    ASSERT_EQ(b.exitCode, 0) << b.err;
    // "--debug" follows the executable, and the expected log line "--debug one" shows that it
    // reaches the program as an ordinary argument.
    ProcessResult r = runProcess({exe, "--debug", "one"}, {"VANTOR_DEBUG=1"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(hasLine(r.err, "--debug one")) << r.err;
    EXPECT_TRUE(hasLine(r.err, "fails 0")) << r.err;
}

// A module carried by a Windows executable runs as the module itself does,
// whoever made the executable: the bundler, or a MinGW-w64 toolchain linking a
// program with the module as an RCDATA resource (32- and 64-bit headers).
TEST(WindowsExecutables, CarriedModuleRunsAsTheModuleDoes) {
    const std::string dir = ::testing::TempDir() + "/pe";
    std::filesystem::create_directories(dir);
    {
        // The resource script names the built abi module as RCDATA resource 1111. The enclosing
        // braces destroy both ofstreams, so the files are written out before windres reads them.
        std::ofstream(dir + "/res.rc") << "1111 RCDATA \"" << modulePath("abi") << "\"\n";
        std::ofstream(dir + "/main.c") << "int main(void) { return 0; }\n";
    }
    struct Maker {
        const char* name;
        std::vector<std::vector<std::string>> steps;
    };
    // Two steps for each target: windres compiles the script to a COFF object, and gcc links
    // main.c with that object.
    auto mingw = [&](const std::string& target, const std::string& exe) {
        return std::vector<std::vector<std::string>>{
            {"/usr/bin/" + target + "-windres", dir + "/res.rc", "-O", "coff", "-o", dir + "/" + exe + ".o"},
            {"/usr/bin/" + target + "-gcc", dir + "/main.c", dir + "/" + exe + ".o", "-o", dir + "/" + exe}};
    };
    const Maker makers[] = {
        {"bundler.exe", {{VANTOR_BUNDLE_BIN, "--pe", modulePath("abi"), dir + "/bundler.exe"}}},
        {"mingw32.exe", mingw("i686-w64-mingw32", "mingw32.exe")},
        {"mingw64.exe", mingw("x86_64-w64-mingw32", "mingw64.exe")},
    };
    // The module run directly is the reference: each executable's standard error must equal it
    // exactly.
    const ProcessResult direct = runModule("abi", {.args = {"-x", "y z"}, .host = VANTOR_TESTHOST_BIN});
    ASSERT_EQ(direct.exitCode, 0) << direct.err;
    for (const Maker& m : makers) {
        SCOPED_TRACE(m.name);
        for (const auto& step : m.steps) {
            // Toolchain steps get 60 s instead of the default 20 s.
            ProcessResult made = runProcess(step, {}, 60000);
            ASSERT_EQ(made.exitCode, 0) << step[0] << ": " << made.err;
        }
        // The test host is given the executable in place of a module file, with the same arguments
        // as the direct run.
        ProcessResult r = runProcess({VANTOR_TESTHOST_BIN, "--debug", dir + "/" + m.name, "-x", "y z"});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, direct.err);
    }
    // An executable without the resource cannot run.
    ProcessResult plain = runProcess({"/usr/bin/i686-w64-mingw32-gcc", dir + "/main.c", "-o", dir + "/plain.exe"}, {}, 60000);
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    // The MinGW-built executable with no resource is refused like a missing module.
    ProcessResult r = runProcess({VANTOR_BIN, dir + "/plain.exe"});
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_EQ(r.err, "Unable to run Vantor Basic module\n");
}

}  // namespace
