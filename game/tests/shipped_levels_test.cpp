// The levels the game ships (game/data/levels): every level is valid, its
// level file is its text form converted, its solution wins at every clock the
// game may run with, and nothing wins it but play. Across the worlds: the
// numbering, what each world lets the player do, where new things first
// appear, the effort growing through each world, and the table kept beside
// the levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "game/tools/generator.h"
#include "tests/files.h"
#include "tests/process.h"

namespace fs = std::filesystem;
using namespace plinkwood;
using vantor::test::readFile;

namespace {

const int kLevelsPerWorld[4] = {31, 35, 24, 35};

struct LevelId {
    int world, number;
};
void PrintTo(const LevelId& id, std::ostream* os) { *os << id.world << "/" << id.number; }

std::string base(const LevelId& id) {
    return std::string(PLINKWOOD_DATA) + "/" + std::to_string(id.world) + "/level" + std::to_string(id.number);
}

std::vector<LevelId> shipped() {
    std::vector<LevelId> ids;
    for (int w = 1; w <= 4; w++)
        for (int n = 101; n <= 200; n++)
            if (fs::exists(base({w, n}) + ".prn")) ids.push_back({w, n});
    return ids;
}

// The lines that carry data: comments and blank lines dropped.
std::vector<std::string> dataLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != ';') out.push_back(line);
    return out;
}

std::string bytesOf(const BoardLevel& l) {
    unsigned char b[LEVEL_FILE_SIZE];
    board_write_level(&l, b);
    return std::string(reinterpret_cast<char*>(b), sizeof b);
}

struct Loaded {
    LevelSetup setup;
    Solution solution;
    long nodes = -1;
};

Loaded load(const LevelId& id) {
    Loaded l;
    std::string error;
    EXPECT_TRUE(loadSetup(base(id) + ".prn", 0, 0, 0, l.setup, error)) << error;
    EXPECT_TRUE(readSolution(base(id) + ".sol", l.solution, error)) << error;
    for (const auto& e : l.solution.effort)
        if (e.first == "nodes") l.nodes = std::stol(e.second);
    return l;
}

class ShippedLevel : public testing::TestWithParam<LevelId> {};

TEST_P(ShippedLevel, IsValidConvertsExactlyAndIsWonOnlyByItsSolution) {
    LevelId id = GetParam();
    std::string error;
    BoardLevel text, file;
    ASSERT_TRUE(readLevel(base(id) + ".lvl", text, error)) << error;
    ASSERT_TRUE(readLevel(base(id) + ".prn", file, error)) << error;
    for (const auto& p : checkLevel(text)) ADD_FAILURE() << p;

    // Text form to level file, byte for byte, and the level file back to the
    // same text.
    std::string prn = readFile(base(id) + ".prn");
    EXPECT_EQ(prn.size(), static_cast<size_t>(LEVEL_FILE_SIZE));
    EXPECT_TRUE(bytesOf(text) == prn) << "the .prn is not the .lvl converted";
    std::string back = levelToText(file);
    EXPECT_EQ(dataLines(back), dataLines(readFile(base(id) + ".lvl")));
    BoardLevel again;
    ASSERT_TRUE(parseLevelText(back, again, error)) << error;
    EXPECT_TRUE(bytesOf(again) == prn);

    Loaded l = load(id);
    EXPECT_EQ(l.solution.world, id.world);
    EXPECT_EQ(l.solution.number, id.number);
    EXPECT_GT(l.nodes, 0) << "no solver effort in the solution";
    for (auto c : shippedClocks()) {
        RunResult r = runLevel(l.setup, l.solution.actions, c.first, c.second, 100000);
        EXPECT_EQ(r.outcome, EV_WIN) << c.first << " fps, wait " << c.second << " ms";
    }
    bool demo = id.world == 1 && id.number == 101;
    EXPECT_EQ(winsUnplayed(l.setup), demo) << (demo ? "the demonstration must win by itself" : "won by doing nothing");
    if (demo) {
        EXPECT_TRUE(l.solution.actions.empty());
    }
}

std::string levelName(const testing::TestParamInfo<LevelId>& info) {
    return "w" + std::to_string(info.param.world) + "_" + std::to_string(info.param.number);
}

INSTANTIATE_TEST_SUITE_P(Data, ShippedLevel, testing::ValuesIn(shipped()), levelName);

TEST(ShippedLevels, FourWorldsNumberedWithoutGaps) {
    LevelTree tree;
    ASSERT_TRUE(scanTree(PLINKWOOD_DATA, tree));
    for (int w = 1; w <= 4; w++)
        for (int n = 101; n <= 200; n++) {
            bool want = n < 101 + kLevelsPerWorld[w - 1];
            EXPECT_EQ(fs::exists(base({w, n}) + ".prn"), want) << w << "/" << n;
            if (want) {
                EXPECT_TRUE(fs::exists(base({w, n}) + ".lvl")) << w << "/" << n;
                EXPECT_TRUE(fs::exists(base({w, n}) + ".sol")) << w << "/" << n;
            }
        }
    Board b;
    board_init(&b);
    applyTree(tree, b);
    EXPECT_EQ(b.wlevels, 126);
    EXPECT_EQ(b.endbonus, 132);
}

// The levels where the game shows a help or a comic page: the only places
// where a cell kind or a tool may first appear.
const std::map<int, std::set<int>> kPages = {
    {1, {101, 102, 103, 104, 105, 117, 121, 128, 131}},
    {2, {101, 102, 116, 135}},
    {3, {101, 102, 104, 105, 123, 124}},
    {4, {101, 121, 128, 133, 134, 135}},
};

TEST(ShippedLevels, NewThingsAppearOnlyWhereAPageIntroducesThem) {
    std::set<std::string> seen;
    for (const auto& id : shipped()) {
        Loaded l = load(id);
        std::set<std::string> here;
        for (int k = 0; k < FIELD_COLS * FIELD_ROWS; k++) {
            // The two deflectors are one thing to learn, and so are the two pads.
            char c = kindChar(l.setup.level.cells[k]);
            if (c != '.') here.insert(std::string("cell ") + (c == '/' ? '\\' : c == 'B' ? 'A' : c));
        }
        bool bonus = id.world == 4 && id.number > 132;
        for (const auto& a : l.solution.actions) {
            std::string verb = actionVerb(a.kind);
            // A bonus level's clicks are its forced tool.
            if (bonus && a.kind == ACT_PLACE) verb = id.number == 133 ? "rotate" : id.number == 135 ? "remove" : verb;
            // The undo button comes with the first deflector.
            if (a.kind == ACT_UNDO) verb = "place";
            here.insert("tool " + verb);
            bool allowed = a.kind == ACT_PLACE || a.kind == ACT_FLIP || (a.kind == ACT_UNDO && !bonus) ||
                           (a.kind == ACT_REMOVE && id.world >= 2 && !bonus) ||
                           (a.kind == ACT_ROTATE && id.world >= 3 && !bonus);
            EXPECT_TRUE(allowed) << id.world << "/" << id.number << ": " << actionText(a);
        }
        for (const auto& thing : here) {
            if (seen.insert(thing).second) {
                EXPECT_TRUE(kPages.at(id.world).count(id.number))
                    << thing << " first appears on " << id.world << "/" << id.number << ", which has no page";
            }
        }
    }
    for (const char* thing : {"tool place", "tool flip", "tool remove", "tool rotate", "cell %", "cell e", "cell A"})
        EXPECT_TRUE(seen.count(thing)) << thing << " never appears";

    // The tutorial's first deflector: kind 2 at (9, 12), before any flip.
    Loaded first = load({1, 102});
    ASSERT_FALSE(first.solution.actions.empty());
    const PlayAction& a = first.solution.actions[0];
    EXPECT_EQ(a.kind, ACT_PLACE);
    EXPECT_EQ(a.i, 9);
    EXPECT_EQ(a.j, 12);
}

TEST(ShippedLevels, EachQuarterOfAWorldIsHarderThanTheOneBefore) {
    for (int w = 1; w <= 4; w++) {
        int n = kLevelsPerWorld[w - 1];
        double sum[4] = {}, count[4] = {};
        for (int p = 0; p < n; p++) {
            Loaded l = load({w, 101 + p});
            ASSERT_GT(l.nodes, 0) << w << "/" << 101 + p;
            sum[4 * p / n] += static_cast<double>(l.nodes);
            count[4 * p / n] += 1;
        }
        for (int q = 1; q < 4; q++)
            EXPECT_GT(sum[q] / count[q], sum[q - 1] / count[q - 1]) << "world " << w << " quarter " << q + 1;
    }
}

TEST(ShippedLevels, TableInTheRepositoryIsCurrent) {
    auto r = vantor::test::runProcess({PLINKWOOD_BIN, "table", PLINKWOOD_DATA, "--markdown"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out, readFile(std::string(PLINKWOOD_DATA) + "/TABLE.md"))
        << "regenerate it: plinkwood table game/data/levels --markdown > game/data/levels/TABLE.md";
}

}  // namespace
