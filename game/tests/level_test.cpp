// Level files and their text form: lossless conversion both ways, the checks
// with their messages, solution files, and the command-line tool on bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "game/tools/play.h"
#include "tests/process.h"

namespace fs = std::filesystem;
using namespace plinkwood;
using vantor::test::runProcess;

namespace {

// Builds the baseline level that checkLevel accepts with no messages. Every cell is empty except a
// collectible at (3,3), the exit at (10,5) and a teleport pair at (4,4) and (9,9). The ball sits
// on cell (2,1), and tel1 and tel2 sit on the pads' centres. The tests below change one thing in
// it at a time.
BoardLevel sample() {
    BoardLevel l{};
    for (auto& c : l.cells) c = CELL_EMPTY;
    // Columns i and rows j are 1-based, and the index is (i-1)*FIELD_ROWS + (j-1). For example,
    // the exit at (10,5) lands at 9*FIELD_ROWS + 4.
    auto at = [&](int i, int j) -> int& { return l.cells[(i - 1) * FIELD_ROWS + (j - 1)]; };
    at(3, 3) = CELL_COLLECT;
    at(10, 5) = CELL_EXIT;
    at(4, 4) = CELL_TELEPORT_A;
    at(9, 9) = CELL_TELEPORT_B;
    // The ball is given as the centre of cell (2,1), so levelToText writes it as the short "ball 2
    // 1" line that the tests below look for.
    l.ballx = centreX(2), l.bally = centreZ(1);
    l.tel1x = centreX(4), l.tel1y = centreZ(4);
    l.tel2x = centreX(9), l.tel2y = centreZ(9);
    l.teleportcount = 2;
    return l;
}

// Serialises through board_write_level into a LEVEL_FILE_SIZE buffer and returns the raw bytes.
// Round trips are then compared on the written file bytes rather than field by field with ==.
std::string bytesOf(const BoardLevel& l) {
    unsigned char b[LEVEL_FILE_SIZE];
    board_write_level(&l, b);
    return std::string(reinterpret_cast<char*>(b), sizeof b);
}

TEST(LevelText, RoundTripIsByteExact) {
    BoardLevel every = sample();
    // Mixes ordinary kinds with values that have no cell character (-1, 99, 100, -7). Cycling k %
    // 25 over the board places every value on many cells.
    int kinds[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 50, 51, 52, 70, 71, 72, 73, 74, 100, 99, -7};
    for (int k = 0; k < FIELD_COLS * FIELD_ROWS; k++) every.cells[k] = kinds[k % 25];
    BoardLevel odd = sample();
    // The ball is off every cell centre, bally is negative zero, tel2x is tiny and teleportcount
    // is negative. This shows the text form keeps values that a normal level never has.
    odd.ballx = 1.234567f, odd.bally = -0.0f, odd.tel2x = 1e-30f;
    odd.teleportcount = -3;
    // Each of the three levels must parse back to exactly the bytes it was written from.
    for (const BoardLevel& l : {sample(), every, odd}) {
        std::string text = levelToText(l);
        BoardLevel back;
        std::string error;
        ASSERT_TRUE(parseLevelText(text, back, error)) << error << "\n" << text;
        EXPECT_EQ(bytesOf(back), bytesOf(l));
    }
    // Cell centres are written as cells, other points as coordinates; kinds
    // without a character as cell lines.
    std::string text = levelToText(every);
    EXPECT_NE(levelToText(sample()).find("ball 2 1\n"), std::string::npos);
    // 1.234567f is printed as "1.23456705", with nine significant digits, so the text restores the
    // same float.
    EXPECT_NE(levelToText(odd).find("ball at 1.23456705 -0\n"), std::string::npos);
    EXPECT_NE(text.find("\ncell "), std::string::npos);
    EXPECT_NE(text.find(" 99\n"), std::string::npos);
}

// The replaced helper swaps the first occurrence of from in the good text. The EXPECT_NE fails the
// case when the pattern is absent, so such a case cannot pass quietly on unmodified text.
TEST(LevelText, ParseErrorsSayWhereAndWhy) {
    std::string good = levelToText(sample());
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        size_t p = t.find(from);
        EXPECT_NE(p, std::string::npos) << from;
        return t.replace(p, from.size(), to);
    };
    // Each case pairs a broken text with a fragment that the parse error must contain.
    struct {
        std::string text, message;
    } cases[] = {
        {replaced("ball 2 1", "ball 2"), "`ball` takes a cell"},
        {replaced("ball 2 1", "ball 30 1"), "outside the field"},
        {replaced("ball 2 1", "ball at x 1"), "needs two numbers"},
        {replaced("ball 2 1", ""), "no `ball` start"},
        {replaced("tel2 9 9", ""), "`tel1` and `tel2` go together"},
        {replaced("#..o", "#..Z"), "unknown cell character 'Z'"},
        {replaced("#..o", "#.o"), "characters, not 25"},
        {replaced("#########################\n#.", ".########################\n#."), "wall round the field"},
        {replaced("#..o", "#..?"), "has no `cell` line"},
        {replaced("teleportcount 2", "teleport 2"), "unknown word `teleport`"},
        {good.substr(0, good.find("#..o")), "the board ends after"},
        {"ball 1 1\n", "no `board`"},
    };
    for (const auto& c : cases) {
        BoardLevel l;
        std::string error;
        EXPECT_FALSE(parseLevelText(c.text, l, error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // rfind with position 0 matches only at the start, so every error must begin with "line ".
        EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
    }
}

TEST(LevelCheck, RejectsWhatMakesALevelUnplayable) {
    EXPECT_TRUE(checkLevel(sample()).empty());
    auto at = [](BoardLevel& l, int i, int j) -> int& { return l.cells[(i - 1) * FIELD_ROWS + (j - 1)]; };
    struct {
        const char* message;
        void (*change)(BoardLevel&);
    } cases[] = {
        {"one exit; this one has 0", [](BoardLevel& l) { l.cells[(10 - 1) * FIELD_ROWS + 4] = 0; }},
        {"one exit; this one has 2", [](BoardLevel& l) { l.cells[0] = CELL_EXIT; }},
        {"no collectible", [](BoardLevel& l) { l.cells[(3 - 1) * FIELD_ROWS + 2] = 0; }},
        {"unknown kind 8", [](BoardLevel& l) { l.cells[7] = 8; }},
        {"not on a cell centre", [](BoardLevel& l) { l.ballx += 0.01f; }},
        {"outside the field", [](BoardLevel& l) { l.ballx = centreX(0); }},
        {"inside a block", [](BoardLevel& l) { l.cells[16] = CELL_BLOCK; }},  // cell (2, 1)
        {"has no partner", [](BoardLevel& l) { l.cells[(9 - 1) * FIELD_ROWS + 8] = 0; }},
        {"one pair of teleport pads at most", [](BoardLevel& l) { l.cells[20] = CELL_TELEPORT_A, l.cells[21] = CELL_TELEPORT_B; }},
        {"tel2", [](BoardLevel& l) { l.tel2x = centreX(8); }},
    };
    // Each case starts from a fresh sample with one change. The messages are joined and searched,
    // so additional messages do not fail a case as long as the expected one is present.
    for (const auto& c : cases) {
        BoardLevel l = sample();
        c.change(l);
        auto bad = checkLevel(l);
        std::string all;
        for (auto& b : bad) all += b + "\n";
        EXPECT_NE(all.find(c.message), std::string::npos) << c.message << " in:\n" << all;
    }
    (void)at;
}

// The first line starts with ";" and does not become an action. "level 2 105" sets world 2, the
// effort line becomes one effort entry, and the four frame-numbered lines become the actions, with
// the second one being place at column 3.
TEST(SolutionFile, ParsesActionsAndRejectsNonsense) {
    Solution s;
    std::string error;
    ASSERT_TRUE(parseSolution("; x\nlevel 2 105\neffort nodes 12\n5 flip\n6 place 3 4\n6 flip\n9 undo\n", s, error))
        << error;
    EXPECT_EQ(s.world, 2);
    ASSERT_EQ(s.actions.size(), 4u);
    EXPECT_EQ(s.actions[1].kind, ACT_PLACE);
    EXPECT_EQ(s.actions[1].i, 3);
    Solution back;
    // Writing the solution back as text and parsing it again must keep all four actions and the
    // single effort entry.
    ASSERT_TRUE(parseSolution(solutionToText(s, "t"), back, error));
    EXPECT_EQ(back.actions.size(), 4u);
    EXPECT_EQ(back.effort.size(), 1u);
    struct {
        const char* text;
        const char* message;
    } cases[] = {{"5 jump\n", "unknown action `jump`"},     {"x place 1 1\n", "starts with its frame"},
                 {"5 place 1\n", "needs a column and a row"}, {"5 place 40 1\n", "off the board"},
                 {"9 flip\n5 flip\n", "frame order"},       {"5 place 1 1\n5 undo\n", "already has"},
                 {"5 flip 3\n", "takes no arguments"},      {"level 2\n", "`level` needs"}};
    // Each text must be rejected with its fragment. Among them are frames that go backwards (9
    // then 5) and a place followed by an undo on the same frame.
    for (const auto& c : cases) {
        EXPECT_FALSE(parseSolution(c.text, s, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Gives each test its own temporary folder, created in SetUp and removed in TearDown. file()
// writes content in binary mode and returns the path, and tool() runs PLINKWOOD_BIN with the given
// arguments.
class ToolCli : public testing::Test {
protected:
    void SetUp() override {
        // The process id in the folder name keeps separate test processes from sharing one folder.
        dir = fs::temp_directory_path() / ("plinkwood_cli_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string file(const std::string& name, const std::string& content) {
        std::ofstream(dir / name, std::ios::binary) << content;
        return (dir / name).string();
    }
    vantor::test::ProcessResult tool(std::vector<std::string> args) {
        args.insert(args.begin(), PLINKWOOD_BIN);
        return runProcess(args);
    }
    fs::path dir;
};

// Converts text to a .prn, which must be 1500 bytes, the size that check reports for a level file.
// It then prints the .prn back as text with the teleport line, and checks both forms, reporting
// "a.prn: ok".
TEST_F(ToolCli, ConvertsBothWaysAndChecks) {
    std::string lvl = file("a.lvl", levelToText(sample()));
    std::string prn = (dir / "a.prn").string();
    auto r = tool({"prn", lvl, prn});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(fs::file_size(prn), 1500u);
    r = tool({"text", prn});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("tel1 4 4"), std::string::npos);
    r = tool({"check", prn, lvl});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("a.prn: ok"), std::string::npos);
}

// Runs the whole tool chain on level103 from the sample tree. solve writes a .sol file, replay
// --robust must win at 75 fps with a 3000 ms wait, and sim --events must print an openhole event.
// table over the tree must list the end bonus and level 102b.
TEST_F(ToolCli, SolvesReplaysAndTabulatesTheSampleTree) {
    std::string level = std::string(PLINKWOOD_LEVELS) + "/1/level103.lvl";
    std::string sol = (dir / "103.sol").string();
    auto r = tool({"solve", level, "-o", sol});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("nodes searched"), std::string::npos);
    r = tool({"replay", level, sol, "--robust"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find(" 75 fps, wait 3000 ms: won at frame"), std::string::npos) << r.out;
    r = tool({"sim", level, sol, "--events"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("openhole"), std::string::npos);
    r = tool({"table", PLINKWOOD_LEVELS});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("endbonus: 101"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("102b"), std::string::npos) << r.out;
    // Without a solution the level stays unwon and sim says so.
    r = tool({"sim", level, "--frames", "500"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("not ended at frame 500"), std::string::npos) << r.out;
}

// Each case must print its fragment and exit with a positive code. Among them, an unplayable level
// is refused by prn ("not written"), and a file of 1500 0xff bytes makes sim print a warning and
// still fail.
TEST_F(ToolCli, BadInputGivesAMessageAndNonZeroExit) {
    BoardLevel noExit = sample();
    noExit.cells[(10 - 1) * FIELD_ROWS + 4] = 0;
    struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"check", file("short.prn", std::string(1499, '\0'))}, "has 1500 bytes; this one has 1499"},
        {{"check", file("empty.prn", "")}, "this one has 0"},
        {{"check", (dir / "missing.prn").string()}, "cannot open"},
        {{"check", dir.string()}, "is a folder"},
        {{"check", file("junk.lvl", "ball 1 1\nboard\n####\n")}, "characters, not 25"},
        {{"check", file("noexit.lvl", levelToText(noExit))}, "one exit"},
        {{"prn", file("noexit2.lvl", levelToText(noExit)), (dir / "x.prn").string()}, "not written"},
        {{"sim", file("junk2.prn", std::string(1500, '\xff'))}, "warning"},
        {{"replay", file("ok.lvl", levelToText(sample())), file("bad.sol", "1 fly\n")}, "unknown action"},
        {{"solve"}, "solve LEVEL"},
        {{"sim", file("ok2.lvl", levelToText(sample())), "--fps", "x"}, "needs a number"},
        {{"frobnicate"}, "unknown command"},
    };
    for (const auto& c : cases) {
        auto r = tool(c.args);
        EXPECT_NE(r.exitCode, 0) << c.args[0];
        // A code that is not positive is reported as a crash, so ordinary failures have to exit
        // with a positive status.
        EXPECT_GT(r.exitCode, 0) << "crashed: " << c.args[0] << "\n" << r.err;
        EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << c.message << "\n" << r.out << r.err;
    }
}

}  // namespace
