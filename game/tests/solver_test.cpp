// The solver and the replayer on the sample levels: every level of the sample
// tree is solved with its world's tools, the stored solutions replay to a win
// at every clock, and a level that cannot be won is reported as such.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/tools/solver.h"

namespace fs = std::filesystem;
using namespace plinkwood;

namespace {

LevelSetup load(const std::string& rel) {
    LevelSetup s;
    std::string error;
    EXPECT_TRUE(loadSetup(std::string(PLINKWOOD_LEVELS) + "/" + rel, 0, 0, 0, s, error)) << error;
    return s;
}

TEST(Solver, SolvesTheSampleLevelsAndTheSolutionsReplayAtEveryClock) {
    struct {
        const char* level;
        int maxActions;  // what the search may need at most
    } cases[] = {{"1/level101.lvl", 0}, {"1/level102.lvl", 1}, {"1/level103.lvl", 4}, {"2/level101.lvl", 3},
                 {"3/level101.lvl", 3}, {"4/level102.lvl", 1}, {"4/level103.lvl", 1}, {"4/level104.lvl", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        LevelSetup s = load(c.level);
        SolveOptions o;
        SolveResult r = solve(s, o);
        ASSERT_TRUE(r.found);
        EXPECT_LE(static_cast<int>(r.actions.size()), c.maxActions);
        EXPECT_GT(r.expanded, 0);
        for (int fps : {50, 60, 75})
            for (int wait : {1000, 2000, 3000}) {
                RunResult run = runLevel(s, r.actions, fps, wait, 100000);
                EXPECT_EQ(run.outcome, EV_WIN) << fps << " fps, wait " << wait;
                // The ball's way does not depend on the clock here.
                EXPECT_EQ(run.frame, r.winFrame);
            }
    }
}

TEST(Solver, FewestActionsWithWeightZero) {
    // Removing the level's deflector takes two actions (tool, click); the
    // progress-first search may find a longer way round.
    LevelSetup s = load("2/level101.lvl");
    SolveOptions o;
    o.weight = 0;
    SolveResult r = solve(s, o);
    ASSERT_TRUE(r.found);
    ASSERT_EQ(r.actions.size(), 2u);
    EXPECT_EQ(r.actions[0].kind, ACT_REMOVE);
    EXPECT_EQ(r.actions[1].kind, ACT_PLACE);
    EXPECT_EQ(r.actions[1].frame, r.actions[0].frame + 1);
}

TEST(Solver, ReportsNoSolutionWhenNoneExists) {
    // The collectible is walled in: no placement can reach it.
    LevelSetup s = load("1/level102.lvl");
    auto at = [&](int i, int j) -> int& { return s.level.cells[(i - 1) * FIELD_ROWS + (j - 1)]; };
    for (int i = 4; i <= 6; i++)
        for (int j = 7; j <= 9; j++) at(i, j) = CELL_BLOCK;
    at(5, 8) = CELL_COLLECT;
    s.level.ballx = board_cell_x(10);
    SolveOptions o;
    o.maxFrames = 1500;
    o.maxActions = 2;
    SolveResult r = solve(s, o);
    EXPECT_FALSE(r.found);
    EXPECT_FALSE(r.nodeLimit);
    EXPECT_GT(r.expanded, 0);
    // The first level gives no tools: the ball's own way must win.
    LevelSetup first = load("1/level101.lvl");
    first.level.cells[(5 - 1) * FIELD_ROWS + 9] = CELL_EMPTY;  // the exit off the ball's column
    first.level.cells[(9 - 1) * FIELD_ROWS + 9] = CELL_EXIT;
    SolveResult none = solve(first, o);
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.expanded, none.generated);  // one way only: nothing branches
}

TEST(Solver, NodeLimitIsReportedAsNotExhaustive) {
    LevelSetup s = load("1/level105.lvl");
    SolveOptions o;
    o.maxNodes = 50;
    SolveResult r = solve(s, o);
    EXPECT_FALSE(r.found);
    EXPECT_TRUE(r.nodeLimit);
}

TEST(Replay, StoredSolutionsOfTheSampleTreeWin) {
    int count = 0;
    for (const auto& e : fs::recursive_directory_iterator(PLINKWOOD_LEVELS)) {
        if (e.path().extension() != ".lvl") continue;
        fs::path sol = fs::path(e.path()).replace_extension(".sol");
        ASSERT_TRUE(fs::exists(sol)) << sol;
        SCOPED_TRACE(e.path().string());
        LevelSetup s;
        Solution so;
        std::string error;
        ASSERT_TRUE(loadSetup(e.path().string(), 0, 0, 0, s, error)) << error;
        ASSERT_TRUE(readSolution(sol.string(), so, error)) << error;
        EXPECT_EQ(so.world, s.world);
        EXPECT_EQ(so.number, s.number);
        for (int fps : {50, 60, 75})
            for (int wait : {1000, 3000}) EXPECT_EQ(runLevel(s, so.actions, fps, wait, 100000).outcome, EV_WIN);
        count++;
    }
    EXPECT_GE(count, 10);
}

}  // namespace
