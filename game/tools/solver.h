// The level solver: searches the player's timed actions that win a level with
// the tools of its world, from decision point to decision point (a frame that
// starts with the ball centred on a cell where an action could change its way).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "game/tools/play.h"

namespace plinkwood {

struct SolveOptions {
    int fps = 60, wait = 2000;  // the clock the search plays with
    int maxActions = 24;        // player actions (flips and tool presses count)
    int maxFrames = 20000;      // frames from the level start
    long maxNodes = 2000000;    // decision points expanded
    // Order of the search: actions + weight x collectibles left. 0 gives the
    // fewest actions (and proves there is none within the limits when the
    // search runs dry); more goes for progress first.
    int weight = 1;
    // A found solution must also win with every one of these clocks
    // (frames per second, openhole wait in ms); one that does not is passed by.
    std::vector<std::pair<int, int>> robust = {{50, 1000}, {50, 3000}, {60, 1000}, {60, 2000},
                                               {60, 3000}, {75, 1000}, {75, 3000}};
};

struct SolveResult {
    bool found = false;
    std::vector<PlayAction> actions;
    int winFrame = -1;
    long expanded = 0, generated = 0, frames = 0, rejected = 0;
    bool nodeLimit = false;  // stopped by maxNodes: the search was not exhaustive
    double seconds = 0;
};

SolveResult solve(const LevelSetup& setup, const SolveOptions& options);

}  // namespace plinkwood
