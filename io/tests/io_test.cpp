// Streams, files, folders and banks through module programs: the exact bytes
// each write command leaves in a file, what each read command gives back,
// listings, bank arithmetic, CallDLL, and every misuse message.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/files.h"
#include "tests/output.h"
#include "tests/program.h"

namespace fs = std::filesystem;
using namespace vantor::test;

namespace {

// Gives each test its own empty folder, named by process id and test name, which modules run in as
// their working folder; the folder is deleted after the test.
class IoTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) / ("io_" + std::to_string(getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clearing first keeps files left by an earlier run with the same process id and test name
        // out of this test.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    void put(const std::string& name, const std::string& bytes) {
        // Binary mode, so the file holds exactly these bytes with no newline translation.
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::string get(const std::string& name) { return vantor::test::readFile((dir / name).string()); }
    ProcessResult run(const std::string& mod, bool debug = true) {
        // The module runs in the test's folder, so its relative paths land there.
        return runModule(mod, {.debug = debug, .cwd = dir.string()});
    }
    fs::path dir;
};

TEST_F(IoTest, WriteCommandsLeaveTheExactBytesAndReadCommandsGiveThemBack) {
    ProcessResult r = run("io_readwrite");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Values are little-endian. 70000 is 0x11170, so only 0x1170 is kept, written as 70 11. Each
    // string has a 4-byte length prefix. The total is 1+2+4+4+4+6+6 = 27 bytes, which matches "pos
    // 27".
    std::string expected =
        std::string("\xff", 1) +                   // WriteByte -1
        std::string("\x70\x11", 2) +               // WriteShort 70000 (low 16 bits)
        std::string("\xff\xff\xff\xff", 4) +       // WriteInt -1
        std::string("\x00\x00\xc0\x3f", 4) +       // WriteFloat 1.5
        std::string("\x00\x00\x00\x00", 4) +       // WriteString ""
        std::string("\x02\x00\x00\x00hi", 6) +     // WriteString "hi"
        std::string("line\r\n");                   // WriteLine
    EXPECT_EQ(get("out.bin"), expected);
    // After one byte of 27 is read, 26 remain available. "short 4464" is the 0x1170 written above.
    EXPECT_TRUE(hasLines(r.err, {"pos 27", "eof on a written file 1", "avail on a written file 0",
                                 "avail before reading 0", "byte 255", "avail after a byte 26", "short 4464", "int -1",
                                 "float x 2 3", "empty string:\n\nhi\nline", "eof at the end 1", "byte past the end 0",
                                 "int past the end 0", "line past the end:\n", "seek 1", "short again 4464",
                                 "Active strings :0", "end"}));
}

TEST_F(IoTest, LinesDropCarriageReturnsAndShortReadsKeepTheLowBytes) {
    // The lone carriage return is dropped, so the first line reads "ab". The last line "c" has no
    // newline but is still returned before eof.
    put("lines.txt", "a\rb\nc");
    // Bytes 34 12 read little-endian give 0x1234 = 4660.
    put("two.bin", std::string("\x34\x12", 2));
    ProcessResult r = run("io_lines");
    EXPECT_TRUE(hasLine(r.err, "ab\nc\neof 1")) << r.err;
    EXPECT_TRUE(hasLine(r.err, "short int 4660")) << r.err;
}

TEST_F(IoTest, ALyingLengthPrefixGivesTheBytesThatExist) {
    // 2^31 - 16 promised, three bytes present; a negative count gives nothing.
    put("lying.bin", std::string("\xf0\xff\xff\x7f", 4) + "abc");
    put("negative.bin", std::string("\xff\xff\xff\xff", 4) + "abc");
    ProcessResult r = run("io_lying");
    EXPECT_TRUE(hasLine(r.err, "abc\neof 1")) << r.err;
    EXPECT_TRUE(hasLine(r.err, "negative:\n")) << r.err;
    // No strings stay alive after the short and negative reads.
    EXPECT_TRUE(hasLine(r.err, "Active strings :0")) << r.err;
}

TEST_F(IoTest, CopyStreamRespectsTheDestinationsEnd) {
    std::string data(100000, 'x');
    // i*7 truncated to a byte gives a pattern that changes at every position, so a chunk copied to
    // the wrong offset changes the result.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    put("src.bin", data);
    // The destination is pre-sized to the source's length. The copy must fill it exactly, neither
    // stopping short nor writing past its end.
    put("upd.bin", std::string(data.size(), '\0'));
    ProcessResult r = run("io_copy");
    EXPECT_TRUE(hasLine(r.err, "write-only size 0")) << r.err;
    EXPECT_EQ(get("upd.bin"), data);
}

TEST_F(IoTest, FilesAndFoldersWithProgramStylePaths) {
    fs::create_directories(dir / "deeper");
    ProcessResult r = run("io_files");
    EXPECT_TRUE(hasLines(r.err, {"read missing 0", "open missing 0", "type missing 0", "write made a file 1", "size 5",
                                 "type file 1", "type empty 0", "type folder 2", "size folder 0", "copy size 5",
                                 "non-empty folder stays 2", "folder deleted 0", "file deleted 0", "end"}));
    // The current folder ends with a separator and stays put after a failed change.
    std::string deeper = (fs::canonical(dir) / "deeper").string() + "/";
    // The same folder is printed twice: once after changing into "deeper", and once after a change
    // that failed.
    EXPECT_TRUE(hasLine(r.err, deeper + "\n" + deeper)) << r.err;
    // Trying to read a missing file must not create it.
    EXPECT_FALSE(fs::exists(dir / "missing.txt"));
}

TEST_F(IoTest, ListingAFolderWithManyFiles) {
    fs::create_directories(dir / "many");
    // 500 files plus "." and ".." should give 502 distinct names.
    for (int i = 0; i < 500; ++i) put("many/file" + std::to_string(i) + ".dat", "x");
    ProcessResult r = run("io_listing");
    EXPECT_TRUE(hasLine(r.err, "missing folder 0")) << r.err;
    std::set<std::string> names;
    std::istringstream in(r.err);
    std::string line;
    int empty = 0;
    // Empty lines are counted. Any name that appears after an empty line means a name came after
    // the listing's end.
    while (std::getline(in, line)) {
        if (line.empty()) {
            ++empty;
        } else if (line.rfind("file", 0) == 0 || line == "." || line == "..") {
            EXPECT_EQ(empty, 0) << "a name after the end of the listing";
            names.insert(line);
        }
    }
    EXPECT_EQ(names.size(), 502u);
    EXPECT_TRUE(names.count(".") && names.count(".."));
    // The 18 empty lines after the names show that reading past the end keeps giving empty names.
    EXPECT_EQ(empty, 520 - 502);
    EXPECT_TRUE(hasLine(r.err, "done")) << r.err;
}

TEST_F(IoTest, BanksPeekPokeResizeCopyAndStream) {
    ProcessResult r = run("io_banks");
    EXPECT_TRUE(hasLines(r.err, {"size 10", "short 4464", "byte of -2 254", "float x 2 5", "grown byte 0",
                                 "regrown byte 0", "kept short 4464", "shrunk and grown int 0", "forward 1",
                                 "backward 1", "written 4", "read 4", "read back 1", "empty bank 0", "end"}));
}

TEST_F(IoTest, CallDllPassesBankDataAndSizes) {
    // The built probe library is copied into the working folder. It returns the sum 10, writes 20
    // (twice the sum) and reports the out-bank size 8.
    fs::copy_file(VANTOR_CALLDLL_PROBE, dir / "calldll_probe.so");
    ProcessResult r = run("io_calldll");
    EXPECT_TRUE(hasLines(r.err, {"sum 10", "out 20", "out size seen 8", "no banks 0", "missing library 0",
                                 "missing function 0", "Active strings :0", "end"}));
}

TEST_F(IoTest, WhatTheProgramLeftOpenIsClosedAtTheEnd) {
    fs::create_directories(dir / "left");
    fs::create_directories(dir / "work");
    std::ofstream(dir / "left" / "open.txt") << "old";
    // The stream left open on "left/open.txt" must be flushed and closed when the program ends.
    // That is why "old" is replaced by "kept" with WriteLine's CRLF.
    ProcessResult r = runModule("io_leftopen", {.cwd = (dir / "work").string()});
    EXPECT_TRUE(hasLine(r.err, "Program has ended")) << r.err;
    EXPECT_EQ(get("left/open.txt"), "kept\r\n");
}

// Each case pairs a numbered io_error module with the message that must end it.
struct Misuse {
    int scenario;
    // With a null message, the command is expected to do nothing and the program to carry on.
    const char* message;  // null: the command does nothing
};

// Banks, files, folder listings and streams used after they were freed,
// freed twice, or given where another kind belongs (modules/io_errors.c).
TEST_F(IoTest, MisusedCommandsEndWithTheirMessageInEveryMode) {
    const Misuse cases[] = {
        {1, "Stream does not exist"},      {2, "Illegal buffer size"},      {3, "Illegal buffer size"},
        {4, "File does not exist"},        {5, "Directory does not exist"}, {6, "Offset out of range"},
        {7, "Offset out of range"},        {8, "kzBank does not exist"},    {9, "Offset out of range"},
        {10, "Offset out of range"},       {11, "Stream does not exist"},   {12, "Offset out of range"},
        {13, "Stream does not exist"},     {14, "Offset out of range"},     {15, nullptr},
        {16, "kzBank does not exist"},     {17, "Stream does not exist"},   {18, nullptr},
        {19, "Directory does not exist"},  {20, "File does not exist"},     {21, nullptr},
    };
    for (const Misuse& c : cases) {
        // Every scenario is checked in both debug and normal mode.
        for (bool debug : {true, false}) {
            SCOPED_TRACE(std::to_string(c.scenario) + (debug ? " debug" : " normal"));
            ProcessResult r = run("io_error" + std::to_string(c.scenario), debug);
            if (c.message)
                EXPECT_TRUE(endedByMisuse(r, debug, c.message));
            else
                EXPECT_TRUE(ignoredMisuse(r, debug));
        }
    }
    // Scenario 14 is run again to see that FilePos and SeekFile on an unknown stream return -1
    // instead of ending the program; the later PeekByte is what ends it.
    ProcessResult r = run("io_error14");
    EXPECT_TRUE(hasLine(r.err, "pos -1\nseek -1")) << r.err;
}

}  // namespace
