// plinkwood: the level tools. Converts levels between the level file and the
// text form, checks them, simulates, solves and replays them, prints a table
// of a level tree, and embeds boards into C for the trace tests.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/tools/generator.h"
#include "game/tools/input.h"
#include "game/tools/solver.h"

namespace fs = std::filesystem;
using namespace plinkwood;

namespace {

// Printed to stderr with exit 2 when no command is given, to stdout with exit 0 for --help or -h,
// and after an unknown command.
const char kUsage[] =
    "usage: plinkwood COMMAND ...\n"
    "  text LEVEL [OUT.lvl]        level file (or text) to the text form (stdout without OUT)\n"
    "  prn LEVEL.lvl OUT.prn       text form to the 1500-byte level file (checked first; --force skips)\n"
    "  check LEVEL...              check levels; prints every problem; exit 1 when one is bad\n"
    "  sim LEVEL [SOLUTION]        play a level (with a solution's actions) and tell how it ends\n"
    "      --events                print every event; --frames N stops after N frames (default 20000)\n"
    "      --trace                 print the ball after every frame (trace FRAME NOW X Y DIRECTION\n"
    "                              COLLECTIBLES, X and Y as float bits); --frame-ms N steps the clock N ms\n"
    "                              a frame instead of 1000 / fps; --start MS is the clock at frame 0\n"
    "  solve LEVEL [-o SOLUTION]   search timed actions that win the level\n"
    "      --max-actions N --max-frames N --max-nodes N --weight W (0: fewest actions) --no-robust\n"
    "  replay LEVEL SOLUTION       play a solution; --robust plays it at 50/60/75 fps, waits 1/2/3 s\n"
    "  table ROOT [--markdown]     table of a level tree: numbering, contents, tools and effort of the\n"
    "                              solutions beside the levels (--markdown: as a Markdown table)\n"
    "  generate PLAN ROOT          make the levels a plan names: boards, solutions, level files\n"
    "      --only W/N  --world W  --tries N (200)  --fresh (replace generated levels that exist)\n"
    "  embed OUT.h NAME:FPS:WAIT:FRAMES LEVEL SOLUTION ...   boards as C data for the trace tests\n"
    "  input --at FLIP SOLUTION...  the solutions (level files beside them) as the game's input script,\n"
    "                              the first level's play starting after Flip FLIP, the levels chained\n"
    "                              (the message after a win and the next level's help pages clicked);\n"
    "                              --end N: close the window N Flips after the last level's win\n"
    "options for sim, solve, replay: --fps N (60) --wait MS (2000, the wait inside openhole)\n"
    "  --world W --number N (default from the path .../W/levelN.prn) --endbonus E\n";

// An hour of play at 250 frames a second; keeps the clock's arithmetic in range.
const int kMaxFrames = 900000;

// Positional words in order, and options by name without their dashes; a repeated option keeps its
// last value.
struct Args {
    std::vector<std::string> pos;
    std::map<std::string, std::string> opt;
    bool has(const std::string& k) const { return opt.count(k) != 0; }
    // Returns `def` when the option is absent. A value that is not a whole number within ±1e9, for
    // example "--fps 6x", ends the program with exit 2.
    int num(const std::string& k, int def) const {
        auto it = opt.find(k);
        if (it == opt.end()) return def;
        char* end = nullptr;
        long v = std::strtol(it->second.c_str(), &end, 10);
        if (it->second.empty() || *end || v < -1000000000L || v > 1000000000L) {
            std::fprintf(stderr, "plinkwood: --%s needs a number, not `%s`\n", k.c_str(), it->second.c_str());
            std::exit(2);
        }
        return static_cast<int>(v);
    }
};

// `-o FILE` is the only short option. The names in `flags` take no value and are stored as "1".
// Any other "--key" takes the next word as its value even when that word starts with "--", so
// "--frames --events" makes frames "--events", which num then rejects. A lone "--" or a trailing
// "-o" is positional.
Args parseArgs(int argc, char** argv, int from) {
    static const char* flags[] = {"events", "force", "fresh", "markdown", "no-robust", "robust", "trace"};
    Args a;
    for (int k = from; k < argc; k++) {
        std::string s = argv[k];
        if (s == "-o" && k + 1 < argc) {
            a.opt["o"] = argv[++k];
        } else if (s.size() > 2 && s.compare(0, 2, "--") == 0) {
            std::string key = s.substr(2);
            bool flag = false;
            for (const char* f : flags) flag = flag || key == f;
            if (flag) {
                a.opt[key] = "1";
            } else if (k + 1 < argc) {
                a.opt[key] = argv[++k];
            } else {
                std::fprintf(stderr, "plinkwood: --%s needs a value\n", key.c_str());
                std::exit(2);
            }
        } else {
            a.pos.push_back(s);
        }
    }
    return a;
}

// Returns 1 so that commands can end with `return fail(...)`.
int fail(const std::string& message) {
    std::fprintf(stderr, "plinkwood: %s\n", message.c_str());
    return 1;
}

// Loads with the --world, --number and --endbonus options. The level's problems are only warnings
// here, so sim, solve and replay still play a level that check would call bad.
bool setup(const Args& a, const std::string& path, LevelSetup& s) {
    std::string error;
    if (!loadSetup(path, a.num("world", 0), a.num("number", 0), a.num("endbonus", 0), s, error)) {
        fail(error);
        return false;
    }
    auto problems = checkLevel(s.level);
    for (const auto& p : problems) std::fprintf(stderr, "plinkwood: %s: warning: %s\n", path.c_str(), p.c_str());
    return true;
}

// The tools of world 4's bonus levels depend on the distance from endbonus. With endbonus 195,
// level 196 is rotate only, 198 is remove only, and 197, 199 and 200 are place and flip. Outside a
// tree endbonus is 200 unless the option sets it, so no level there is a bonus level.
std::string toolsOf(const LevelSetup& s) {
    const Board& b = s.board;
    bool bonus = s.world == 4 && s.number > b.endbonus;
    if (s.world == 4 && s.number == b.endbonus + 1) return "bonus: rotate only";
    if (s.world == 4 && s.number == b.endbonus + 3) return "bonus: remove only";
    if (s.world == 4 && bonus) return "bonus: place and flip";
    if (s.world == 1 && s.number == 101) return "none";
    if (s.world == 1) return "place, flip, undo";
    if (s.world == 2) return "place, flip, undo, remove";
    return "place, flip, undo, remove, rotate";
}

int cmdText(const Args& a) {
    if (a.pos.empty() || a.pos.size() > 2) return fail("text LEVEL [OUT.lvl]");
    BoardLevel level;
    std::string error;
    if (!readLevel(a.pos[0], level, error)) return fail(error);
    // The input file's name becomes the title in the text form's header comment.
    std::string text = levelToText(level, fs::path(a.pos[0]).filename().string());
    if (a.pos.size() == 1) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    return writeText(a.pos[1], text, error) ? 0 : fail(error);
}

int cmdPrn(const Args& a) {
    if (a.pos.size() != 2) return fail("prn LEVEL.lvl OUT.prn");
    BoardLevel level;
    std::string error;
    if (!readLevel(a.pos[0], level, error)) return fail(error);
    auto problems = checkLevel(level);
    // A level with problems is not written unless --force is given; each problem is listed first.
    if (!problems.empty() && !a.has("force")) {
        for (const auto& p : problems) std::fprintf(stderr, "plinkwood: %s: %s\n", a.pos[0].c_str(), p.c_str());
        return fail(a.pos[0] + ": not written (--force writes it all the same)");
    }
    return writeLevelFile(a.pos[1], level, error) ? 0 : fail(error);
}

// Every path is tried even after a bad one. An unreadable level counts as bad, the same as one
// with problems.
int cmdCheck(const Args& a) {
    if (a.pos.empty()) return fail("check LEVEL...");
    int bad = 0;
    for (const auto& path : a.pos) {
        BoardLevel level;
        std::string error;
        if (!readLevel(path, level, error)) {
            std::printf("%s: %s\n", path.c_str(), error.c_str());
            bad++;
            continue;
        }
        auto problems = checkLevel(level);
        if (problems.empty()) std::printf("%s: ok\n", path.c_str());
        for (const auto& p : problems) std::printf("%s: %s\n", path.c_str(), p.c_str());
        if (!problems.empty()) bad++;
    }
    return bad ? 1 : 0;
}

const char* outcomeText(int outcome) {
    return outcome == EV_WIN ? "won" : outcome == EV_LOSS ? "lost" : "not ended";
}

// Plays the level with the solution's actions, or with none when no solution is given. Exit 0 only
// when the level is won, so "not ended" after --frames also gives 1.
int cmdSim(const Args& a) {
    if (a.pos.empty() || a.pos.size() > 2) return fail("sim LEVEL [SOLUTION]");
    LevelSetup s;
    if (!setup(a, a.pos[0], s)) return 1;
    Solution sol;
    std::string error;
    if (a.pos.size() == 2 && !readSolution(a.pos[1], sol, error)) return fail(error);
    PlayClock clock;
    clock.fps = a.num("fps", 60);
    clock.wait = a.num("wait", 2000);
    clock.frameMs = a.num("frame-ms", 0);
    clock.start = a.num("start", 0);
    int frames = a.num("frames", 20000);
    // The clock values are checked before the run. frameMs is capped at 60000 and frames at
    // kMaxFrames to keep the clock's arithmetic in range.
    if (clock.fps <= 0) return fail("--fps must be above 0");
    if (clock.wait < 0) return fail("--wait must not be below 0");
    if (clock.frameMs < 0 || clock.frameMs > 60000) return fail("--frame-ms must be 0 to 60000");
    if (frames > kMaxFrames) return fail("--frames is at most " + std::to_string(kMaxFrames));
    bool events = a.has("events"), trace = a.has("trace");
    // The sink is made only for --events or --trace, so a plain run records no events.
    EventSink sink;
    if (events || trace)
        sink = [events, trace](const Playback& p, const BoardEvent* e, int n) {
            // Events carry p.frame - 1, the frame just played, the same count RunResult.frame
            // uses. Redraw events are skipped.
            for (int k = 0; events && k < n; k++)
                if (e[k].kind != EV_REDRAW)
                    std::printf("%6d  %-16s ball %.2f %.2f  enemies %d\n", p.frame - 1, eventText(e[k]).c_str(),
                                static_cast<double>(p.board.ballx), static_cast<double>(p.board.bally),
                                p.board.enemies);
            if (trace) std::printf("%s\n", traceLine(p.board).c_str());
        };
    RunResult r = runLevel(s, sol.actions, clock, frames, sink);
    std::printf("%s: world %d level %d (tools: %s), %d fps, openhole wait %d ms: %s at frame %d, "
                "%d collectibles left, %d openhole waits\n",
                a.pos[0].c_str(), s.world, s.number, toolsOf(s).c_str(), clock.fps, clock.wait,
                outcomeText(r.outcome), r.frame, r.enemies, r.openholes);
    return r.outcome == EV_WIN ? 0 : 1;
}

// A found solution with the solver's effort, as solve and generate write it.
Solution solutionOf(int world, int number, const SolveResult& r) {
    Solution sol;
    sol.world = world;
    sol.number = number;
    sol.actions = r.actions;
    // These keys are what table reads back; it shows "nodes" as the solver effort.
    sol.effort = {{"actions", std::to_string(r.actions.size())},
                  {"nodes", std::to_string(r.expanded)},
                  {"win-frame", std::to_string(r.winFrame)}};
    return sol;
}

int cmdSolve(const Args& a) {
    if (a.pos.size() != 1) return fail("solve LEVEL [-o SOLUTION]");
    LevelSetup s;
    if (!setup(a, a.pos[0], s)) return 1;
    SolveOptions o;
    // Each option defaults to SolveOptions' own value when not given.
    o.fps = a.num("fps", o.fps);
    o.wait = a.num("wait", o.wait);
    o.maxActions = a.num("max-actions", o.maxActions);
    o.maxFrames = a.num("max-frames", o.maxFrames);
    o.maxNodes = a.num("max-nodes", static_cast<int>(o.maxNodes));
    o.weight = a.num("weight", o.weight);
    if (o.fps <= 0) return fail("--fps must be above 0");
    if (o.wait < 0) return fail("--wait must not be below 0");
    if (o.maxFrames > kMaxFrames) return fail("--max-frames is at most " + std::to_string(kMaxFrames));
    // With --no-robust the search accepts a candidate without checking it at the other clocks.
    if (a.has("no-robust")) o.robust.clear();
    SolveResult r = solve(s, o);
    std::printf("%s: world %d level %d (tools: %s)\n", a.pos[0].c_str(), s.world, s.number, toolsOf(s).c_str());
    std::printf("effort: %ld nodes searched, %ld generated, %ld frames simulated, %ld candidates not robust, "
                "%.2f s\n",
                r.expanded, r.generated, r.frames, r.rejected, r.seconds);
    if (!r.found) {
        // nodeLimit separates a search cut short from one that proved no solution within the
        // limits.
        if (r.nodeLimit)
            std::printf("no solution found: stopped at the node limit (%ld); the search was not exhaustive\n",
                        o.maxNodes);
        else
            std::printf("no solution exists within %d actions and %d frames%s\n", o.maxActions, o.maxFrames,
                        o.robust.empty() ? "" : " that wins at every clock");
        return 1;
    }
    std::printf("solution: %zu actions, win at frame %d (%d fps, openhole wait %d ms)\n", r.actions.size(),
                r.winFrame, o.fps, o.wait);
    // Without -o the solution text follows the summary lines on stdout.
    std::string text = solutionToText(solutionOf(s.world, s.number, r), fs::path(a.pos[0]).filename().string());
    if (a.has("o")) {
        std::string error;
        if (!writeText(a.opt.at("o"), text, error)) return fail(error);
    } else {
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    return 0;
}

int cmdReplay(const Args& a) {
    if (a.pos.size() != 2) return fail("replay LEVEL SOLUTION");
    LevelSetup s;
    if (!setup(a, a.pos[0], s)) return 1;
    Solution sol;
    std::string error;
    if (!readSolution(a.pos[1], sol, error)) return fail(error);
    // A solution for a different level is only warned about; it is still played.
    if (sol.world && (sol.world != s.world || sol.number != s.number))
        std::fprintf(stderr, "plinkwood: warning: the solution is for world %d level %d, the level is world %d level %d\n",
                     sol.world, sol.number, s.world, s.number);
    int frames = a.num("frames", 100000);
    if (frames > kMaxFrames) return fail("--frames is at most " + std::to_string(kMaxFrames));
    if (a.num("wait", 0) < 0) return fail("--wait must not be below 0");
    std::vector<std::pair<int, int>> clocks;
    // --robust plays 3 frame rates by 3 waits, 9 clocks in all, and each lost or unfinished clock
    // counts as bad.
    if (a.has("robust")) {
        for (int fps : {50, 60, 75})
            for (int wait : {1000, 2000, 3000}) clocks.push_back({fps, wait});
    } else {
        clocks.push_back({a.num("fps", 60), a.num("wait", 2000)});
    }
    int bad = 0;
    for (auto c : clocks) {
        // fps is checked per clock because only the non-robust clock comes from the option.
        if (c.first <= 0) return fail("--fps must be above 0");
        RunResult r = runLevel(s, sol.actions, c.first, c.second, frames);
        std::printf("%3d fps, wait %4d ms: %s at frame %d (%zu actions)\n", c.first, c.second,
                    outcomeText(r.outcome), r.frame, sol.actions.size());
        if (r.outcome != EV_WIN) bad++;
    }
    return bad ? 1 : 0;
}

// The tools a solution uses, in the order the worlds bring them; on the bonus
// levels a click is the forced tool.
std::string toolsUsed(const LevelSetup& s, const Solution& sol) {
    // On the rotate-only and remove-only bonus levels any action at all counts as the forced tool.
    const Board& b = s.board;
    if (s.world == 4 && s.number == b.endbonus + 1) return sol.actions.empty() ? "none" : "rotate (forced)";
    if (s.world == 4 && s.number == b.endbonus + 3) return sol.actions.empty() ? "none" : "remove (forced)";
    // The click after a remove or rotate button press is that tool's click,
    // not a placement.
    bool used[ACT_DOUBLE + 1] = {};
    // before is the previous action's kind. A place right after remove or rotate is that tool's
    // target, so "5 remove" then "9 place 2 3" counts as remove only, not as place.
    int before = 0;
    for (const auto& act : sol.actions) {
        bool toolClick = act.kind == ACT_PLACE && (before == ACT_REMOVE || before == ACT_ROTATE);
        // The bounds check keeps a kind outside 0..ACT_DOUBLE from indexing `used`.
        if (act.kind >= 0 && act.kind <= ACT_DOUBLE && !toolClick) used[act.kind] = true;
        before = act.kind;
    }
    std::string out;
    for (int kind : {ACT_PLACE, ACT_FLIP, ACT_UNDO, ACT_REMOVE, ACT_ROTATE})
        if (used[kind]) out += std::string(out.empty() ? "" : ", ") + actionVerb(kind);
    return out.empty() ? "none" : out;
}

// "-" marks a column with no solution to fill it; check stays "ok" unless loading or a check
// fails.
struct TableRow {
    int world = 0, curlevel = 0, collect = 0;
    std::string level, kinds, check = "ok", actions = "-", tools = "-", nodes = "-", win = "-", robust = "-";
};

void printTable(const Board& b, const std::vector<TableRow>& rows, bool markdown) {
    if (markdown) {
        std::printf("| world | level | overall | collectibles | kinds | tools needed | actions | solver effort (nodes) "
                    "| win frame (60 fps) | robust | check |\n");
        std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
        for (const auto& r : rows) {
            std::printf("| %d | %s | %d | %d | `%s` | %s | %s | %s | %s | %s | %s |\n", r.world, r.level.c_str(),
                        r.curlevel, r.collect, r.kinds.c_str(), r.tools.c_str(), r.actions.c_str(),
                        r.nodes.c_str(), r.win.c_str(), r.robust.c_str(), r.check.c_str());
        }
        // wlevels - 1 is printed as the number of levels.
        std::printf("\nlevels: %d, endbonus: %d\n", b.wlevels - 1, b.endbonus);
        return;
    }
    std::printf("levels: %d   gfxlevel: 1=%d 2=%d 3=%d 4=%d 5=%d   endbonus: %d\n", b.wlevels - 1, b.gfxlevel[1],
                b.gfxlevel[2], b.gfxlevel[3], b.gfxlevel[4], b.gfxlevel[5], b.endbonus);
    std::printf("%-5s %-6s %-4s %-5s %-26s %-6s %-7s %-28s %-7s %-9s %s\n", "world", "level", "all", "coll", "kinds",
                "check", "actions", "tools", "nodes", "win@60/2", "robust");
    for (const auto& r : rows) {
        // A row with no kinds, a failing check and no solution is one whose level did not load;
        // only its error is printed.
        if (r.kinds.empty() && r.check != "ok" && r.actions == "-") {
            std::printf("%-5d %-6s %s\n", r.world, r.level.c_str(), r.check.c_str());
            continue;
        }
        std::printf("%-5d %-6s %-4d %-5d %-26s %-6s %-7s %-28s %-7s %-9s %s\n", r.world, r.level.c_str(), r.curlevel,
                    r.collect, r.kinds.c_str(), r.check.c_str(), r.actions.c_str(), r.tools.c_str(),
                    r.nodes.c_str(), r.win.c_str(), r.robust.c_str());
    }
}

// Builds the tree's numbering on one board, then, for each level found, loads it, counts it,
// checks it, compares it with its text form and replays its solution. Any bad level, stale file,
// unreadable solution or solution that does not win at all 9 clocks makes the exit 1.
int cmdTable(const Args& a) {
    if (a.pos.size() != 1) return fail("table ROOT [--markdown]");
    LevelTree tree;
    if (!scanTree(a.pos[0], tree)) return fail(a.pos[0] + ": no levels (expected ROOT/<world>/level<n>.prn)");
    Board b;
    board_init(&b);
    applyTree(tree, b);
    std::vector<TableRow> rows;
    int bad = 0;
    for (int w = 1; w <= 4; w++)
        for (int n = 101; n <= 200; n++) {
            std::string path = tree.path(w, n);
            if (path.empty()) continue;
            TableRow row;
            row.world = w;
            // The "b" suffix marks world 4 levels above endbonus as bonus levels.
            row.level = std::to_string(n) + (w == 4 && n > b.endbonus ? "b" : "");
            LevelSetup s;
            std::string error;
            if (!loadSetup(path, w, n, 0, s, error)) {
                row.check = error;
                rows.push_back(row);
                bad++;
                continue;
            }
            // gfx and levelnum select the level on the shared board, so that board_curlevelcheck
            // sets curlevel, its overall number.
            b.gfx = w, b.levelnum = n;
            board_curlevelcheck(&b);
            row.curlevel = b.curlevel;
            std::string present;
            for (int k = 0; k < FIELD_COLS * FIELD_ROWS; k++) {
                int kind = s.level.cells[k];
                if (kind != CELL_EMPTY) present += kindChar(kind);
                // These five kinds are what row.collect counts as collectibles.
                if (kind == CELL_COLLECT || kind == CELL_ENEMY || kind == CELL_ARMOURED || kind == CELL_TIMED ||
                    kind == CELL_MYSTERY_LAST)
                    row.collect++;
            }
            // Kinds in a fixed order, so levels compare at a glance.
            for (char c : std::string("@o#\\/%xABeEtT!dD01234_?"))
                if (present.find(c) != std::string::npos) row.kinds += c;
            bool ok = checkLevel(s.level).empty();
            // The text form is the source; a level file that differs from it is stale.
            fs::path text = fs::path(path).replace_extension(".lvl");
            std::error_code tec;
            // A .prn with a .lvl beside it is compared byte for byte after both are written into
            // the level-file layout. The comparison is between what the game loads and what the
            // text form would make, so a stale .prn or an unreadable .lvl makes the row bad.
            if (fs::path(path).extension() == ".prn" && fs::exists(text, tec)) {
                BoardLevel source;
                unsigned char x[LEVEL_FILE_SIZE], y[LEVEL_FILE_SIZE];
                if (!readLevel(text.string(), source, error)) {
                    ok = false;
                } else {
                    board_write_level(&source, x);
                    board_write_level(&s.level, y);
                    if (std::memcmp(x, y, sizeof x) != 0) {
                        std::fprintf(stderr, "%s: differs from %s: run plinkwood prn\n", path.c_str(),
                                     text.string().c_str());
                        ok = false;
                    }
                }
            }
            if (!ok) row.check = "BAD", bad++;
            fs::path solPath = fs::path(path).replace_extension(".sol");
            Solution sol;
            std::error_code ec;
            if (fs::exists(solPath, ec)) {
                if (!readSolution(solPath.string(), sol, error)) {
                    row.actions = "bad";
                    bad++;
                } else {
                    row.actions = std::to_string(sol.actions.size());
                    row.tools = toolsUsed(s, sol);
                    for (auto& e : sol.effort)
                        if (e.first == "nodes") row.nodes = e.second;
                    // The win frame is reported at 60 fps and a 2000 ms wait, the table's
                    // "win@60/2" column.
                    RunResult r = runLevel(s, sol.actions, 60, 2000, 100000);
                    row.win = r.outcome == EV_WIN ? std::to_string(r.frame) : outcomeText(r.outcome);
                    int wins = 0;
                    for (int fps : {50, 60, 75})
                        for (int wait : {1000, 2000, 3000})
                            wins += runLevel(s, sol.actions, fps, wait, 100000).outcome == EV_WIN;
                    // All 9 clocks must win for "yes"; otherwise the count of wins is shown, for
                    // example "7/9", and the level counts as bad.
                    row.robust = wins == 9 ? "yes" : std::to_string(wins) + "/9";
                    if (wins != 9) bad++;
                }
            }
            rows.push_back(row);
        }
    printTable(b, rows, a.has("markdown"));
    return bad ? 1 : 0;
}

// The generator's progress goes to stderr, indented under the "generating" line.
void logLine(const std::string& s) { std::fprintf(stderr, "  %s\n", s.c_str()); }

// Makes (or, for the levels that exist, re-solves) the levels a plan names:
// the text form (generated ones only; hand-made ones are read), the level
// file and the solution with its effort beside it.
int cmdGenerate(const Args& a) {
    // --only W/N keeps one level and --world keeps one world; both filters can apply together.
    if (a.pos.size() != 2) return fail("generate PLAN ROOT");
    Plan plan;
    std::string error;
    if (!readPlan(a.pos[0], plan, error)) return fail(error);
    int onlyWorld = 0, onlyNumber = 0, world = a.num("world", 0), tries = a.num("tries", 200);
    if (a.has("only") && std::sscanf(a.opt.at("only").c_str(), "%d/%d", &onlyWorld, &onlyNumber) != 2)
        return fail("--only W/N");
    int bad = 0;
    for (const auto& pl : plan.levels) {
        if (onlyWorld && (pl.world != onlyWorld || pl.number != onlyNumber)) continue;
        if (world && pl.world != world) continue;
        fs::path base = fs::path(a.pos[1]) / std::to_string(pl.world) / ("level" + std::to_string(pl.number));
        std::string lvl = base.string() + ".lvl", name = "level" + std::to_string(pl.number) + ".lvl";
        std::error_code ec;
        fs::create_directories(base.parent_path(), ec);
        BoardLevel level;
        SolveResult r;
        std::string why;
        // Hand-made levels, and existing ones unless --fresh is given, are read from their .lvl
        // and re-solved with a 4000000-node limit; the rest are generated.
        if (pl.hand || (fs::exists(lvl, ec) && !a.has("fresh"))) {
            if (!readLevel(lvl, level, error)) {
                std::printf("%d %d: %s\n", pl.world, pl.number, error.c_str());
                bad++;
                continue;
            }
            r = solvePlanned(plan, pl, level, 4000000);
            // Hand-made levels are kept in the canonical text form, titled from the plan.
            if (pl.hand && !writeText(lvl, levelToText(level, name + (pl.note.empty() ? "" : ": " + pl.note)), error))
                return fail(error);
            // why holds the plan's complaint, if any. A level that was solved but misfits the plan
            // is still written, yet counts as bad.
            why = planMisfit(plan, pl, level, r);
        } else {
            std::fprintf(stderr, "%d %d: generating\n", pl.world, pl.number);
            Generated g;
            if (!generateLevel(plan, pl, tries, g, logLine)) {
                std::printf("%d %d: nothing fit in %d tries\n", pl.world, pl.number, tries);
                bad++;
                continue;
            }
            // A generated level arrives already solved, so its text form is written at once.
            level = g.level, r = g.result;
            if (!writeText(lvl, levelToText(level, name + (pl.note.empty() ? "" : ": " + pl.note)), error))
                return fail(error);
        }
        // An unsolved level gets no .prn or .sol.
        if (!r.found) {
            std::printf("%d %d: %s\n", pl.world, pl.number, why.c_str());
            bad++;
            continue;
        }
        long lo, hi;
        // The plan's node range for this level is shown beside the effort found.
        plan.effortRange(pl, lo, hi);
        if (!writeLevelFile(base.string() + ".prn", level, error) ||
            !writeText(base.string() + ".sol", solutionToText(solutionOf(pl.world, pl.number, r), name), error))
            return fail(error);
        std::printf("%d %d: %ld nodes (plan %ld-%ld), %zu actions%s%s\n", pl.world, pl.number, r.expanded, lo, hi,
                    r.actions.size(), why.empty() ? "" : ": ", why.c_str());
        if (!why.empty()) bad++;
        // Flushed after each level, so progress shows at once when stdout is a pipe.
        std::fflush(stdout);
    }
    return bad ? 1 : 0;
}

// Boards as C data for the trace module and the native trace test.
int cmdEmbed(const Args& a) {
    // Arguments come as OUT.h, then groups of three words: BOARD, LEVEL, SOLUTION. At least one
    // group is needed, so there are 1 + 3k words with k of at least 1.
    if (a.pos.size() < 4 || (a.pos.size() - 1) % 3 != 0) return fail("embed OUT.h NAME:FPS:WAIT:FRAMES LEVEL SOLUTION ...");
    std::string out = "/* Generated by plinkwood embed. */\n";
    std::string table = "static const TraceBoard trace_boards[] = {\n";
    int count = 0;
    for (size_t k = 1; k < a.pos.size(); k += 3, count++) {
        std::string board = a.pos[k];
        std::vector<std::string> f;
        size_t p0 = 0;
        // Splits on ':' into fields, keeping empty ones. "a:60:2000:900" gives four; a name
        // containing ':' gives more and is rejected.
        for (size_t p; (p = board.find(':', p0)) != std::string::npos; p0 = p + 1) f.push_back(board.substr(p0, p - p0));
        f.push_back(board.substr(p0));
        if (f.size() != 4) return fail("board `" + board + "` is not NAME:FPS:WAIT:FRAMES");
        LevelSetup s;
        std::string error;
        if (!loadSetup(a.pos[k + 1], 0, 0, 0, s, error)) return fail(error);
        Solution sol;
        if (!readSolution(a.pos[k + 2], sol, error)) return fail(error);
        // A `level` line in the solution overrides the world and number taken from the path.
        if (sol.world) s.world = sol.world, s.number = sol.number;
        unsigned char bytes[LEVEL_FILE_SIZE];
        board_write_level(&s.level, bytes);
        std::string id = "b" + std::to_string(count);
        out += "static const unsigned char " + id + "_bytes[] = {";
        // One byte value each, with a line break before every 24th.
        for (int i = 0; i < LEVEL_FILE_SIZE; i++) out += (i % 24 ? "" : "\n") + std::to_string(bytes[i]) + ",";
        out += "};\nstatic const PlayAction " + id + "_actions[] = {";
        for (const auto& act : sol.actions)
            out += "{" + std::to_string(act.frame) + "," + std::to_string(act.kind) + "," + std::to_string(act.i) + "," +
                   std::to_string(act.j) + "},";
        // An empty action list still gets one zero entry, since a C array needs an initializer,
        // while the table row records the count as 0.
        if (sol.actions.empty()) out += "{0,0,0,0}";
        out += "};\n";
        // FPS, WAIT and FRAMES are pasted into the C text as written, not checked as numbers.
        table += "    {\"" + f[0] + "\", " + std::to_string(s.world) + ", " + std::to_string(s.number) + ", 0, " + f[1] +
                 ", " + f[2] + ", " + f[3] + ", " + id + "_bytes, " + id + "_actions, " +
                 std::to_string(sol.actions.size()) + "},\n";
    }
    out += table + "};\nstatic const int trace_count = " + std::to_string(count) + ";\n";
    std::string error;
    return writeText(a.pos[0], out, error) ? 0 : fail(error);
}

}  // namespace

// The solutions as one input script for the running game.
int cmdInput(const Args& a) {
    // The solutions are chained in the order given. Each level is the .prn beside its solution,
    // and each level's script starts at the Flip where the one before handed over.
    if (a.pos.empty() || !a.has("at")) return fail("input --at FLIP SOLUTION...");
    FlowTiming timing = gameTiming();
    int at = a.num("at", 0);
    std::vector<std::string> lines;
    int last = -1;
    for (size_t k = 0; k < a.pos.size(); k++) {
        Solution sol, next;
        std::string error;
        if (!readSolution(a.pos[k], sol, error)) return fail(error);
        std::string level = fs::path(a.pos[k]).replace_extension(".prn").string();
        LevelSetup s;
        if (!setup(a, level, s)) return 1;
        // Only a level with another after it is chained; for the last one, n keeps LevelSetup's
        // defaults.
        bool chain = k + 1 < a.pos.size();
        if (chain && !readSolution(a.pos[k + 1], next, error)) return fail(error);
        LevelSetup n;
        if (chain && !loadSetup(fs::path(a.pos[k + 1]).replace_extension(".prn").string(), 0, 0, 0, n, error))
            return fail(error);
        lines.push_back("# level " + std::to_string(s.world) + "/" + std::to_string(s.number) + ": play after Flip " +
                        std::to_string(at));
        LevelScript ls = levelScript(s, sol, at, timing, chain, n.world, n.number, lines);
        // won is negative when the solution does not win; otherwise it is the Flip of the win, and
        // `next` is where the following level's play starts.
        if (ls.won < 0) return fail(a.pos[k] + ": the solution does not win the level");
        lines.push_back("# won at Flip " + std::to_string(ls.won));
        last = ls.won;
        at = ls.next;
    }
    // --end adds the window close N Flips after the last win.
    if (a.has("end")) lines.push_back(std::to_string(last + a.num("end", 0)) + " end");
    for (auto& l : lines) std::printf("%s\n", l.c_str());
    return 0;
}

// Exit 2 for a missing or unknown command; otherwise the command's own result, 0 or 1, except
// where an option parse exits with 2.
int main(int argc, char** argv) {
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    std::string cmd = argv[1];
    // Options and positional words are parsed from the word after the command.
    Args a = parseArgs(argc, argv, 2);
    if (cmd == "text") return cmdText(a);
    if (cmd == "prn") return cmdPrn(a);
    if (cmd == "check") return cmdCheck(a);
    if (cmd == "sim") return cmdSim(a);
    if (cmd == "solve") return cmdSolve(a);
    if (cmd == "replay") return cmdReplay(a);
    if (cmd == "table") return cmdTable(a);
    if (cmd == "generate") return cmdGenerate(a);
    if (cmd == "embed") return cmdEmbed(a);
    if (cmd == "input") return cmdInput(a);
    std::fprintf(stderr, "plinkwood: unknown command `%s`\n%s", cmd.c_str(), kUsage);
    return 2;
}
