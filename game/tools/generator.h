// The level generator: a plan names every level of the four worlds, what it
// may hold and what it must teach; the generator makes random boards for a
// plan line, solves them and keeps the first whose solution uses what the
// level teaches and whose solver effort fits the level's place in its world.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "game/tools/solver.h"

namespace plinkwood {

// One line of the plan:  WORLD NUMBER hand|gen [kinds=CHARS] [new=CHARS]
// [tools=VERBS] [effort=LO-HI] [seed=N] [; note]
//   kinds  cell characters the board may hold besides `. o @ #`
//   new    characters the level introduces: present, and touched by the
//          ball on the way to the win (a character given twice: two of them)
//   tools  verbs the solution must use (flip, remove, rotate, place)
//   effort the range of solver nodes the level must take; by default the
//          world's effort curve at the level's place (the `curve` line)
//   build  `path` (the default `random` scatters things): a winning path of
//          deflectors with collectibles and the exit on it, then spoiled so
//          the player must mend it: `path-rotate` turns some deflectors,
//          `path-remove` puts extra ones in the way, `path-both` does both
//   frames the solver's frame budget (default 20000): a level whose lesson
//          is the quicker way (a flip instead of waiting for the ball to
//          come back) is solved within the frames that way takes
// Other lines:  curve WORLD FIRST LAST  (effort of the world's first and last
// generated level; the levels between follow a geometric curve).
struct PlanLevel {
    int world = 0, number = 0;
    bool hand = false;
    std::string kinds, news, tools, note;
    long lo = 0, hi = 0;  // 0: from the curve
    unsigned seed = 0;
    int frames = 0;  // 0: the solver's default
    std::string build = "random";
    int line = 0;
};

struct Plan {
    std::vector<PlanLevel> levels;
    std::array<double, 4> first{{20, 20, 20, 20}}, last{{20000, 20000, 20000, 20000}};
    int count(int world) const;
    int position(const PlanLevel& l) const;  // 0-based place within its world
    // The effort range of a level: given, or the curve at its place.
    void effortRange(const PlanLevel& l, long& lo, long& hi) const;
    // The board numbering the levels will have once the plan is shipped.
    void number(Board& b) const;
};

bool readPlan(const std::string& path, Plan& plan, std::string& error);

// The board a level of the plan is played on (numbering of the whole plan).
LevelSetup planSetup(const Plan& plan, const PlanLevel& pl, const BoardLevel& level);

// What a solution does: the characters of the level's own cells the ball
// touches (breaks, hits, takes, teleports from, wakes) and the verbs it uses.
struct Usage {
    std::string touched;             // one character per cell touched, repeats kept
    std::vector<std::string> verbs;  // distinct, in the order first used
};
Usage usageOf(const LevelSetup& setup, const std::vector<PlayAction>& actions);

// Whether the level is won without any input at any of the shipped clocks.
bool winsUnplayed(const LevelSetup& setup);

// The clocks every shipped solution must win at: frames a second and the
// wait inside openhole in ms.
const std::vector<std::pair<int, int>>& shippedClocks();

struct Generated {
    BoardLevel level{};
    SolveResult result;
    int tries = 0;
};

// Makes boards for a `gen` line until one fits (at most `maxTries`);
// `log` sees one line per try.
bool generateLevel(const Plan& plan, const PlanLevel& pl, int maxTries, Generated& out,
                   void (*log)(const std::string&) = nullptr);

// Solves a level of the plan (a hand-made one, or to check a generated one)
// with the limits the generator uses.
SolveResult solvePlanned(const Plan& plan, const PlanLevel& pl, const BoardLevel& level, long maxNodes);

// Why a solved level does not meet its plan line; empty when it does.
std::string planMisfit(const Plan& plan, const PlanLevel& pl, const BoardLevel& level, const SolveResult& r);

}  // namespace plinkwood
