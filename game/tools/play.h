// Playing a level from the tools: which board a level is played on (world,
// number, numbering of its tree, so the world's tools and the bonus rules
// apply), solution files of timed actions, and running a level to its end.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "game/playback.h"
#include "game/tools/level.h"

namespace plinkwood {

struct LevelSetup {
    std::string path;
    BoardLevel level{};
    int world = 1, number = 102;
    Board board{};  // numbering prepared; board_init'ed
};

// World and number come from the options when given (0: not given), else from
// the path (.../<world>/level<n>.prn), else world 1, level 102. The numbering
// comes from the level's tree when it is in one; a level outside a tree is
// never a bonus level unless `endbonus` is given.
bool loadSetup(const std::string& path, int world, int number, int endbonus, LevelSetup& setup, std::string& error);

// A solution file: `; comments`, optional `level W N`, `effort KEY VALUE`
// lines kept as they are, and one action a line: `FRAME VERB [I J]` with the
// verbs place I J, flip, remove, rotate, undo, restart, next, prev, key-r,
// double.
struct Solution {
    int world = 0, number = 0;
    std::vector<PlayAction> actions;
    std::vector<std::pair<std::string, std::string>> effort;
};
bool parseSolution(const std::string& text, Solution& solution, std::string& error);
bool readSolution(const std::string& path, Solution& solution, std::string& error);
std::string solutionToText(const Solution& solution, const std::string& title);
const char* actionVerb(int kind);
std::string actionText(const PlayAction& a);

struct RunResult {
    int outcome = 0;   // EV_WIN, EV_LOSS, or 0 when the frames ran out
    int frame = -1;    // the frame (from 0) in which the level ended
    int openholes = 0; // waits inside openhole
    int enemies = 0;   // left at the end
    int state = BOARD_PLAY;
};

// Plays the level with the actions at `fps` and `wait` for at most
// `maxFrames`; `onEvents` sees every frame's events.
using EventSink = std::function<void(const Playback& p, const BoardEvent* events, int count)>;
RunResult runLevel(const LevelSetup& setup, const std::vector<PlayAction>& actions, int fps, int wait,
                   int maxFrames, const EventSink& onEvents = {});

// The clock of a run in full: besides the frame rate and the openhole wait,
// a fixed number of milliseconds per frame (0: 1000 / fps) and the clock's
// value at the first frame, as a game on a stepped clock sees them.
struct PlayClock {
    int fps = 60, wait = 2000, frameMs = 0, start = 0;
};
RunResult runLevel(const LevelSetup& setup, const std::vector<PlayAction>& actions, const PlayClock& clock,
                   int maxFrames, const EventSink& onEvents = {});

// One line of the ball's trace after a frame: "trace FRAME NOW X Y DIRECTION
// COLLECTIBLES", the ball's position as the bits of its floats in hex, so two
// players of the same level can be compared exactly.
std::string traceLine(const Board& board);

std::string eventText(const BoardEvent& e);

}  // namespace plinkwood
