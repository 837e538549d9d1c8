// Level set-up for the tools, solution files and running a level; see play.h.
#include "game/tools/play.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace plinkwood {

// Reads the level into setup.level, then picks its world and number and prepares setup.board's
// numbering. On a read failure or an out-of-range world or number it returns false with `error`
// set, and setup is left partly filled.
bool loadSetup(const std::string& path, int world, int number, int endbonus, LevelSetup& setup,
               std::string& error) {
    setup.path = path;
    if (!readLevel(path, setup.level, error)) return false;
    int pw = 0, pn = 0;
    bool fromPath = levelIdFromPath(path, pw, pn);
    // An option given as non-zero wins, then the path, then world 1, level 102. For example,
    // ".../3/level117.prn" with both options 0 gives world 3, level 117; with --number 150 it
    // gives world 3, level 150.
    setup.world = world ? world : fromPath ? pw : 1;
    setup.number = number ? number : fromPath ? pn : 102;
    // The range is checked before the exists table is indexed with world - 1 and number - 101, so
    // those indexes stay within 0..3 and 0..99.
    if (setup.world < 1 || setup.world > 4 || setup.number < 101 || setup.number > 200) {
        error = "world must be 1..4 and number 101..200";
        return false;
    }
    board_init(&setup.board);
    LevelTree tree;
    if (treeOfLevel(path, tree)) {
        applyTree(tree, setup.board);
    } else {
        // Outside a tree only this level is marked before counting. An endbonus of 200 leaves no
        // number above it, so no level is a bonus level unless the option sets one.
        setup.board.exists[setup.world - 1][setup.number - 101] = 1;
        board_count_levels(&setup.board);
        setup.board.endbonus = 200;
    }
    // The level played is known to exist whatever the tree says.
    setup.board.exists[setup.world - 1][setup.number - 101] = 1;
    // A non-zero --endbonus overrides the tree's value and the 200 default alike.
    if (endbonus) setup.board.endbonus = endbonus;
    return true;
}

namespace {

// The one table of action kinds and their verbs. actionVerb writes with it and parseSolution reads
// with it, so written solutions parse back.
struct VerbInfo {
    int kind;
    const char* verb;
};
const VerbInfo kVerbs[] = {{ACT_PLACE, "place"},   {ACT_FLIP, "flip"},   {ACT_REMOVE, "remove"},
                           {ACT_ROTATE, "rotate"}, {ACT_UNDO, "undo"},   {ACT_RESTART, "restart"},
                           {ACT_NEXT, "next"},     {ACT_PREV, "prev"},   {ACT_KEY_R, "key-r"},
                           {ACT_DOUBLE, "double"}};

// Parses a whole decimal word within ±1e9. An empty word, trailing characters ("12x"), or strtol
// overflow (errno set) all fail, so the cast to int cannot overflow.
bool toInt(const std::string& s, int& v) {
    char* end = nullptr;
    errno = 0;
    long r = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || errno || r < -1000000000L || r > 1000000000L) return false;
    v = static_cast<int>(r);
    return true;
}

}  // namespace

// Unknown kinds give "?", which parseSolution rejects if such a line is read back.
const char* actionVerb(int kind) {
    for (const auto& v : kVerbs)
        if (v.kind == kind) return v.verb;
    return "?";
}

// Only place carries a cell; for example, frame 30 placing at (4, 7) gives "30 place 4 7".
std::string actionText(const PlayAction& a) {
    std::string s = std::to_string(a.frame) + " " + actionVerb(a.kind);
    if (a.kind == ACT_PLACE) s += " " + std::to_string(a.i) + " " + std::to_string(a.j);
    return s;
}

// Works line by line: the text after ';' is dropped, the line is split on whitespace, and blank
// lines are skipped. `level` and `effort` lines fill their fields; every other line is an action.
// On failure `solution` keeps what was parsed so far.
bool parseSolution(const std::string& text, Solution& solution, std::string& error) {
    solution = Solution{};
    std::istringstream in(text);
    std::string line;
    // lineno counts every line, blank and comment lines too, so "line N" in an error is the file's
    // own line.
    int lineno = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineno) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        lineno++;
        size_t semi = line.find(';');
        if (semi != std::string::npos) line.resize(semi);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        if (w[0] == "level") {
            if (w.size() != 3 || !toInt(w[1], solution.world) || !toInt(w[2], solution.number))
                return fail("`level` needs a world and a number");
            continue;
        }
        if (w[0] == "effort") {
            if (w.size() != 3) return fail("`effort` needs a name and a value");
            // Effort values are kept as strings and written back unchanged by solutionToText.
            solution.effort.emplace_back(w[1], w[2]);
            continue;
        }
        PlayAction a{};
        if (!toInt(w[0], a.frame) || a.frame < 0) return fail("an action starts with its frame number");
        for (const auto& v : kVerbs)
            if (w.size() > 1 && w[1] == v.verb) a.kind = v.kind;
        if (!a.kind) return fail(w.size() > 1 ? "unknown action `" + w[1] + "`" : "an action needs a verb");
        if (a.kind == ACT_PLACE) {
            if (w.size() != 4 || !toInt(w[2], a.i) || !toInt(w[3], a.j)) return fail("`place` needs a column and a row");
            if (a.i < 0 || a.i >= BOARD_COLS || a.j < 0 || a.j >= BOARD_ROWS)
                return fail("cell (" + w[2] + ", " + w[3] + ") is off the board");
        } else if (w.size() != 2) {
            return fail("`" + w[1] + "` takes no arguments");
        }
        // Equal frames are allowed; only a step back is rejected.
        if (!solution.actions.empty() && a.frame < solution.actions.back().frame)
            return fail("actions must be in frame order");
        // One mouse position a frame: a click on the board, a button, not both.
        bool mouse = a.kind == ACT_PLACE || a.kind == ACT_REMOVE || a.kind == ACT_ROTATE || a.kind == ACT_UNDO ||
                     a.kind == ACT_RESTART;
        // Actions are in frame order, so those of this frame sit at the end of the list. Walking
        // back over them rejects a second mouse action or a repeat of the same kind. For example,
        // "10 flip" then "10 place 3 4" passes, but "10 place 3 4" then "10 undo" fails.
        for (auto it = solution.actions.rbegin(); it != solution.actions.rend() && it->frame == a.frame; ++it) {
            bool otherMouse = it->kind == ACT_PLACE || it->kind == ACT_REMOVE || it->kind == ACT_ROTATE ||
                              it->kind == ACT_UNDO || it->kind == ACT_RESTART;
            if ((mouse && otherMouse) || it->kind == a.kind)
                return fail("frame " + w[0] + " already has a left click or button press");
        }
        solution.actions.push_back(a);
    }
    return true;
}

bool readSolution(const std::string& path, Solution& solution, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = path + ": cannot open: " + std::strerror(errno);
        return false;
    }
    std::ostringstream ss;
    ss << f.rdbuf();
    if (!parseSolution(ss.str(), solution, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

std::string solutionToText(const Solution& solution, const std::string& title) {
    // The output parses back with parseSolution. The `level` line is written only when world is
    // non-zero, 0 meaning not known.
    std::string out = "; Plinkwood solution" + (title.empty() ? std::string() : ": " + title) + "\n";
    out += "; one action a line: FRAME VERB [COLUMN ROW], frames counted from 0 at the level start\n";
    if (solution.world) out += "level " + std::to_string(solution.world) + " " + std::to_string(solution.number) + "\n";
    for (const auto& e : solution.effort) out += "effort " + e.first + " " + e.second + "\n";
    for (const auto& a : solution.actions) out += actionText(a) + "\n";
    return out;
}

// Same as the PlayClock overload with frameMs 0 (1000 / fps) and the clock starting at 0.
RunResult runLevel(const LevelSetup& setup, const std::vector<PlayAction>& actions, int fps, int wait,
                   int maxFrames, const EventSink& onEvents) {
    PlayClock clock;
    clock.fps = fps;
    clock.wait = wait;
    return runLevel(setup, actions, clock, maxFrames, onEvents);
}

RunResult runLevel(const LevelSetup& setup, const std::vector<PlayAction>& actions, const PlayClock& clock,
                   int maxFrames, const EventSink& onEvents) {
    // One buffer per thread, reused across runs. Events are recorded into it only when a sink is
    // given; otherwise board.events is null.
    static thread_local std::vector<BoardEvent> events(4096);
    Playback p;
    // The board is copied, so the setup can be run again, as replay and table do for each clock.
    p.board = setup.board;
    p.start = clock.start;
    p.actions = actions.data();
    p.nactions = static_cast<int>(actions.size());
    playback_start(&p, &setup.level, setup.world, setup.number, clock.fps, clock.wait);
    // Assigned after playback_start, so the clock's frame length is what the run uses, whatever
    // playback_start put there.
    p.frame_ms = clock.frameMs;
    p.board.events = onEvents ? events.data() : nullptr;
    p.board.maxevents = static_cast<int>(events.size());
    RunResult r;
    while (p.frame < maxFrames) {
        // nevents is reset each frame, so the sink sees only that frame's events.
        p.board.nevents = 0;
        int state = playback_step(&p);
        if (onEvents) onEvents(p, events.data(), p.board.nevents);
        if (state != BOARD_PLAY) {
            r.outcome = p.board.outcome;
            // p.frame has already moved past the frame just played, so the ending frame is p.frame
            // - 1.
            r.frame = p.frame - 1;
            r.state = state;
            break;
        }
    }
    r.openholes = p.openholes;
    r.enemies = p.board.enemies;
    // When the frames ran out, r.frame is the number of frames played; with maxFrames 0 that is 0.
    if (!r.outcome && r.frame < 0) r.frame = p.frame;
    return r;
}

// The floats' bits are copied into integers and printed as 8 hex digits. Two runs then match only
// when the positions are bit-for-bit equal, which a rounded decimal print would not show.
std::string traceLine(const Board& b) {
    uint32_t x, y;
    std::memcpy(&x, &b.ballx, 4);
    std::memcpy(&y, &b.bally, 4);
    char line[96];
    std::snprintf(line, sizeof line, "trace %d %d %08x %08x %d %d", b.frames, b.now, static_cast<unsigned>(x),
                  static_cast<unsigned>(y), b.direction, b.enemies);
    return line;
}

std::string eventText(const BoardEvent& e) {
    // Indexed by the sound number in e.a. Index 0 is unused, and values outside 1..SND_TELEPORT
    // print "?".
    static const char* sounds[] = {"",       "click",  "get",      "all",   "dont", "unknown",
                                   "remove", "rotate", "undo",     "flip",  "place", "win",
                                   "gameover", "bounce", "crash", "kill", "tresk", "teleport"};
    auto cell = [&](const char* what) {
        return std::string(what) + " " + std::to_string(e.a) + " " + std::to_string(e.b);
    };
    switch (e.kind) {
    case EV_SOUND: return std::string("sound ") + (e.a > 0 && e.a <= SND_TELEPORT ? sounds[e.a] : "?");
    case EV_CELL: return cell("cell");
    case EV_REDRAW: return cell("redraw");
    case EV_COLLECT: return cell("collect");
    case EV_OPENHOLE: return "openhole";
    case EV_TELEPORT: return "teleport " + std::to_string(e.a);
    case EV_MYSTERY: return cell("mystery");
    case EV_CRASH_ANIM: return cell("crash-anim");
    case EV_KILL_ANIM: return cell("kill-anim");
    case EV_WIN: return cell("win");
    case EV_LOSS: return cell("loss");
    case EV_DOUBLE: return "double " + std::to_string(e.a);
    case EV_LOADLEVEL: return cell("loadlevel");
    case EV_NEWWORLD: return cell("newworld");
    case EV_GAMEWIN: return cell("gamewin");
    case EV_TIMER: return cell("timer");
    }
    // Kinds not named in the switch still print, as their number.
    return "event " + std::to_string(e.kind);
}

}  // namespace plinkwood
