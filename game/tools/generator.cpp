// The level generator and its plan; see generator.h.
#include "game/tools/generator.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

namespace plinkwood {

namespace {

// Turns a plan file into generated levels. readPlan parses per-world effort curves and level lines
// into a Plan sorted by world and number. generateLevel keeps building boards with one seeded
// Maker until a board passes. A candidate is dropped when checkLevel reports a problem or the
// board wins with no input at some shipped clock. Otherwise it is solved under a node cap, and
// planMisfit returns an empty string only if the node count sits in the effort band (hand levels
// skip this), the solution uses the plan's new kinds and tools, and it wins at all nine shipped
// clocks. The solver's node count then steers the board size for the next try.
int& cell(BoardLevel& l, int i, int j) { return l.cells[(i - 1) * FIELD_ROWS + (j - 1)]; }
// Both overloads index the board column by column from 1: cell (i, j), with i up to FIELD_COLS and
// j up to FIELD_ROWS, is element (i-1)*FIELD_ROWS + (j-1). Neither checks bounds.
int cell(const BoardLevel& l, int i, int j) { return l.cells[(i - 1) * FIELD_ROWS + (j - 1)]; }

// Accepts only a base-10 number that uses up the whole token, so "12x" and the empty string fail;
// tokens come from stream extraction, so they carry no spaces.
bool parseLong(const std::string& s, long& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtol(s.c_str(), &end, 10);
    return !*end;
}

bool validVerb(const std::string& v) { return v == "place" || v == "flip" || v == "remove" || v == "rotate" || v == "undo"; }

// Empty pieces are dropped: "place,,flip," gives place and flip.
std::vector<std::string> splitCommas(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    for (std::string w; std::getline(in, w, ',');)
        if (!w.empty()) out.push_back(w);
    return out;
}

// Cells a level of this kind should not be judged by touch: the ball never
// changes them, so being there is what they teach (a block in the way, a
// deadly cell to steer round, a cell where nothing may be placed).
bool presenceKind(char c) { return c == '#' || c == '!' || c == 'x'; }

int countChar(const std::string& s, char c) { return static_cast<int>(std::count(s.begin(), s.end(), c)); }

}  // namespace

// Counts the planned levels in one world; together with position it places a level on its world's
// effort curve.
int Plan::count(int world) const {
    int n = 0;
    for (const auto& l : levels) n += l.world == world;
    return n;
}

// Zero-based rank of the level among its world's planned levels by number; it does not rely on the
// list being sorted.
int Plan::position(const PlanLevel& pl) const {
    int p = 0;
    for (const auto& l : levels)
        if (l.world == pl.world && l.number < pl.number) p++;
    return p;
}

// An explicit effort=LO-HI on the level wins. Otherwise the target t grows geometrically from the
// world's first curve value to its last: with first 100, last 1000, four levels and position 2, t
// = 100 * 10^(2/3) ≈ 464, which gives the band 210..1022 (t/2.2 and t*2.2 + 1, truncated).
void Plan::effortRange(const PlanLevel& l, long& lo, long& hi) const {
    if (l.lo || l.hi) {
        lo = l.lo, hi = l.hi;
        return;
    }
    int n = count(l.world), p = position(l);
    double f = first[l.world - 1], z = last[l.world - 1];
    // A world with one planned level takes the first curve value.
    double t = n > 1 ? f * std::pow(z / f, static_cast<double>(p) / (n - 1)) : f;
    // For the same t ≈ 464, a level with new kinds, or any level numbered 101, gets 77..465
    // instead.
    if (!l.news.empty() || l.number == 101) {
        // A level that brings something in is a breather: easier than the
        // levels round it, so the new thing is what it is about.
        lo = static_cast<long>(t / 6);
        hi = static_cast<long>(t) + 1;
        return;
    }
    lo = static_cast<long>(t / 2.2);
    hi = static_cast<long>(t * 2.2) + 1;
}

// Clears every existence flag first, so the board knows exactly the planned levels when
// board_count_levels runs.
void Plan::number(Board& b) const {
    std::memset(b.exists, 0, sizeof b.exists);
    for (const auto& l : levels) b.exists[l.world - 1][l.number - 101] = 1;
    board_count_levels(&b);
}

bool readPlan(const std::string& path, Plan& plan, std::string& error) {
    std::ifstream f(path);
    if (!f) {
        error = path + ": cannot open";
        return false;
    }
    // On failure the plan keeps the levels read before the bad line, unsorted, and error names the
    // path and the line number.
    plan = Plan{};
    std::string line;
    int lineno = 0;
    auto fail = [&](const std::string& why) {
        error = path + ": line " + std::to_string(lineno) + ": " + why;
        return false;
    };
    while (std::getline(f, line)) {
        lineno++;
        std::string note;
        // Everything after the first ';' becomes the level's note, with leading spaces trimmed;
        // the rest is split on whitespace.
        size_t semi = line.find(';');
        if (semi != std::string::npos) {
            note = line.substr(semi + 1);
            note.erase(0, note.find_first_not_of(' '));
            line.resize(semi);
        }
        std::istringstream in(line);
        std::vector<std::string> w;
        for (std::string s; in >> s;) w.push_back(s);
        if (w.empty()) continue;
        if (w[0] == "curve") {
            long world, a, b;
            // A curve line needs world 1..4 and 0 < FIRST <= LAST; a later curve line for the same
            // world overwrites an earlier one.
            if (w.size() != 4 || !parseLong(w[1], world) || world < 1 || world > 4 || !parseLong(w[2], a) ||
                !parseLong(w[3], b) || a <= 0 || b < a)
                return fail("`curve WORLD FIRST LAST` with 0 < FIRST <= LAST");
            plan.first[world - 1] = static_cast<double>(a);
            plan.last[world - 1] = static_cast<double>(b);
            continue;
        }
        PlanLevel pl;
        long world, number;
        // Level numbers run 101..200, so number - 101 can index the per-world existence flags.
        if (w.size() < 3 || !parseLong(w[0], world) || !parseLong(w[1], number) || world < 1 || world > 4 ||
            number < 101 || number > 200 || (w[2] != "hand" && w[2] != "gen"))
            return fail("a level line is `WORLD NUMBER hand|gen [key=value...]`");
        pl.world = static_cast<int>(world), pl.number = static_cast<int>(number);
        pl.hand = w[2] == "hand";
        pl.note = note;
        pl.line = lineno;
        for (size_t k = 3; k < w.size(); k++) {
            size_t eq = w[k].find('=');
            if (eq == std::string::npos) return fail("`" + w[k] + "` is not key=value");
            std::string key = w[k].substr(0, eq), value = w[k].substr(eq + 1);
            if (key == "kinds" || key == "new") {
                for (char c : value) {
                    int kind;
                    // Each character must be a kind that charKind knows and must not be one of the
                    // six characters refused here. kinds and new are checked the same way, and a
                    // repeated key overwrites the earlier value.
                    if (!charKind(c, kind) || c == '@' || c == '.' || c == 'o' || c == '_' || c == 'T' || c == 'B')
                        return fail(std::string("no generated cell kind '") + c + "'");
                }
                (key == "kinds" ? pl.kinds : pl.news) = value;
            } else if (key == "tools") {
                for (const auto& v : splitCommas(value))
                    if (!validVerb(v)) return fail("unknown tool `" + v + "`");
                pl.tools = value;
            } else if (key == "effort") {
                // The split is at the first dash, so a negative LO such as "-5-10" fails on the
                // empty text before the dash.
                size_t dash = value.find('-');
                if (dash == std::string::npos || !parseLong(value.substr(0, dash), pl.lo) ||
                    !parseLong(value.substr(dash + 1), pl.hi) || pl.lo < 0 || pl.hi < pl.lo)
                    return fail("`effort=LO-HI`");
            } else if (key == "build") {
                if (value != "random" && value != "path-rotate" && value != "path-remove" && value != "path-both")
                    return fail("`build=random`, `build=path-rotate`, `build=path-remove` or `build=path-both`");
                pl.build = value;
            } else if (key == "frames") {
                long f;
                if (!parseLong(value, f) || f < 100 || f > 100000) return fail("`frames=N` with N in 100..100000");
                pl.frames = static_cast<int>(f);
            } else if (key == "seed") {
                long s;
                if (!parseLong(value, s) || s < 0) return fail("`seed=N`");
                pl.seed = static_cast<unsigned>(s);
            } else {
                return fail("unknown key `" + key + "`");
            }
        }
        // Duplicates are found by a linear scan over the levels read so far.
        for (const auto& l : plan.levels)
            if (l.world == pl.world && l.number == pl.number) return fail("level listed twice");
        plan.levels.push_back(pl);
    }
    // Sorted by world, then by number, whatever the file order.
    std::sort(plan.levels.begin(), plan.levels.end(), [](const PlanLevel& a, const PlanLevel& b) {
        return a.world != b.world ? a.world < b.world : a.number < b.number;
    });
    return true;
}

LevelSetup planSetup(const Plan& plan, const PlanLevel& pl, const BoardLevel& level) {
    LevelSetup s;
    s.level = level;
    s.world = pl.world, s.number = pl.number;
    board_init(&s.board);
    plan.number(s.board);
    s.board.exists[pl.world - 1][pl.number - 101] = 1;
    return s;
}

// Three frame rates crossed with three waits; a solution must win under all nine pairs.
const std::vector<std::pair<int, int>>& shippedClocks() {
    static const std::vector<std::pair<int, int>> clocks = {{50, 1000}, {50, 2000}, {50, 3000}, {60, 1000}, {60, 2000},
                                                            {60, 3000}, {75, 1000}, {75, 2000}, {75, 3000}};
    return clocks;
}

// Long enough for the ball to cross the field many times over and for every
// timed collectible to come back.
const int kUnplayedFrames = 12000;

// True if the board wins with no actions at any one of the clocks, with each run capped at
// kUnplayedFrames frames.
bool winsUnplayed(const LevelSetup& setup) {
    for (auto c : shippedClocks())
        if (runLevel(setup, {}, c.first, c.second, kUnplayedFrames).outcome == EV_WIN) return true;
    return false;
}

// Replays the actions once, at 60 fps with wait 2000. touched gets one kind character for each
// distinct non-empty cell the ball hit, collected or revealed. verbs lists each action verb once,
// in order of first use.
Usage usageOf(const LevelSetup& setup, const std::vector<PlayAction>& actions) {
    Usage u;
    std::set<std::pair<int, int>> cells;
    auto touch = [&](int i, int j) {
        if (i < 1 || i > FIELD_COLS || j < 1 || j > FIELD_ROWS) return;
        int kind = cell(setup.level, i, j);
        // Empty cells and cells already counted add nothing, so a cell hit twice counts once.
        if (kind == CELL_EMPTY || !cells.insert({i, j}).second) return;
        u.touched += kindChar(kind);
    };
    auto pad = [&](int kind) {
        for (int i = 1; i <= FIELD_COLS; i++)
            for (int j = 1; j <= FIELD_ROWS; j++)
                if (cell(setup.level, i, j) == kind) touch(i, j);
    };
    runLevel(setup, actions, 60, 2000, 100000, [&](const Playback&, const BoardEvent* e, int n) {
        for (int k = 0; k < n; k++) {
            if (e[k].kind == EV_CELL || e[k].kind == EV_MYSTERY || e[k].kind == EV_COLLECT) touch(e[k].a, e[k].b);
            // For a teleport, the event's a is used as a cell kind, and every cell of that kind
            // counts as touched.
            if (e[k].kind == EV_TELEPORT) pad(e[k].a);
        }
    });
    for (const auto& a : actions) {
        std::string v = actionVerb(a.kind);
        if (std::find(u.verbs.begin(), u.verbs.end(), v) == u.verbs.end()) u.verbs.push_back(v);
    }
    return u;
}

SolveResult solvePlanned(const Plan& plan, const PlanLevel& pl, const BoardLevel& level, long maxNodes) {
    LevelSetup s = planSetup(plan, pl, level);
    SolveOptions o;
    o.maxNodes = maxNodes;
    if (pl.frames) o.maxFrames = pl.frames;
    return solve(s, o);
}

// Returns the first reason the solved level does not fit its plan, or an empty string when it
// fits. The checks run in this order: solution found, effort band, new kinds, tools, winning with
// no input, then a replay at every clock.
std::string planMisfit(const Plan& plan, const PlanLevel& pl, const BoardLevel& level, const SolveResult& r) {
    if (!r.found) return r.nodeLimit ? "not solved within the node limit" : "no solution";
    LevelSetup s = planSetup(plan, pl, level);
    if (!pl.hand) {
        long lo, hi;
        plan.effortRange(pl, lo, hi);
        if (r.expanded < lo) return "too easy (" + std::to_string(r.expanded) + " < " + std::to_string(lo) + " nodes)";
        if (r.expanded > hi) return "too hard (" + std::to_string(r.expanded) + " > " + std::to_string(hi) + " nodes)";
    }
    Usage u = usageOf(s, r.actions);
    std::string seen;
    for (char c : pl.news) {
        if (seen.find(c) != std::string::npos) continue;
        seen += c;
        // A character listed twice in new needs two distinct cells of its kind.
        int need = countChar(pl.news, c);
        int have = 0;
        // Presence kinds count by how many stand on the board, whether the ball touched them or
        // not.
        if (presenceKind(c)) {
            int kind;
            charKind(c, kind);
            for (int k = 0; k < FIELD_COLS * FIELD_ROWS; k++) have += level.cells[k] == kind;
        } else {
            have = countChar(u.touched, c);
            // 'A' also counts touched 'B' cells, and '\\' also counts '/' cells, but not the other
            // way round.
            if (c == 'A') have += countChar(u.touched, 'B');
            if (c == '\\') have += countChar(u.touched, '/');
        }
        if (have < need) return std::string("does not use '") + c + "'";
        // A deadly or forbidden cell teaches only when it is in the way:
        // without them the level is won by doing nothing or with fewer actions.
        if (presenceKind(c) && c != '#' && !pl.hand) {
            BoardLevel bare = level;
            int kind;
            charKind(c, kind);
            for (auto& k : bare.cells)
                if (k == kind) k = CELL_EMPTY;
            LevelSetup bs = planSetup(plan, pl, bare);
            SolveOptions o;
            o.maxNodes = 4 * r.expanded + 1000;
            if (pl.frames) o.maxFrames = pl.frames;
            SolveResult e = solve(bs, o);
            if (!winsUnplayed(bs) && !(e.found && e.actions.size() < r.actions.size()))
                return std::string("the '") + c + "' cells are not in the way";
        }
    }
    for (const auto& v : splitCommas(pl.tools))
        if (std::find(u.verbs.begin(), u.verbs.end(), v) == u.verbs.end()) return "the solution does not " + v;
    // World 1 level 101 is the only level allowed to win with no input.
    bool demo = pl.world == 1 && pl.number == 101;
    if (!demo && winsUnplayed(s)) return "won by doing nothing";
    for (auto c : shippedClocks())
        if (runLevel(s, r.actions, c.first, c.second, 100000).outcome != EV_WIN)
            return "the solution fails at " + std::to_string(c.first) + " fps, wait " + std::to_string(c.second);
    return {};
}

namespace {

// Builds candidate boards from one seeded generator, so a fixed seed replays the same sequence of
// boards across tries. level_ points at the board under construction only while make or makePath
// runs, and put, spot and spotIn write through it. ball_ is the start cell, which spot and spotIn
// never fill. pl_ is a reference, so the PlanLevel must outlive the Maker.
class Maker {
public:
    Maker(const PlanLevel& pl, unsigned seed) : pl_(pl), rng_(seed) {}

    // A random board; `size` (0..1) sets how much it holds.
    BoardLevel make(double size) {
        BoardLevel l{};
        level_ = &l;
        bool blocks = (pl_.kinds + pl_.news).find('#') != std::string::npos;
        // Walls appear only when '#' is among the kinds. At size 0.5 that is 1 + 4 + 0..2, so 5 to
        // 7 straight runs of 2 to 7 blocks; put clips any run that crosses the field edge.
        int walls = blocks ? 1 + static_cast<int>(size * 9) + pick(0, 2) : 0;
        for (int k = 0; k < walls; k++) {
            bool across = pick(0, 1);
            int len = pick(2, 7), i = pick(1, FIELD_COLS), j = pick(1, FIELD_ROWS);
            for (int s = 0; s < len; s++) put(across ? i + s : i, across ? j : j + s, CELL_BLOCK);
        }
        int bi, bj;
        // The ball starts on an empty cell in the top four rows.
        do {
            bi = pick(1, FIELD_COLS), bj = pick(1, 4);
        } while (cell(l, bi, bj) != CELL_EMPTY);
        ball_ = {bi, bj};
        l.ballx = centreX(bi), l.bally = centreZ(bj);
        // Keep the first cells below the start free, so the ball is seen moving.
        for (int j = bj + 1; j <= std::min(bj + 2, FIELD_ROWS); j++) cell(l, bi, j) = CELL_EMPTY;
        // At size 0.5, lround(2.5) is 3, so the board gets 4 or 5 collectibles.
        int collect = 1 + static_cast<int>(std::lround(size * 5)) + pick(0, 1);
        std::vector<std::pair<int, int>> taken;
        // Small boards get a start: a collectible the ball meets on its own,
        // and the exit in line with a collectible.
        bool easy = pick(0, 99) < static_cast<int>(100 * (1.0 - size)) - 20;
        if (easy) taken.push_back(spotIn(bi, -1, CELL_COLLECT));
        while (static_cast<int>(taken.size()) < collect) taken.push_back(spot(CELL_COLLECT));
        if (easy) {
            // The exit goes in the column or the row of one collectible, chosen at random.
            auto [ci, cj] = taken[static_cast<size_t>(pick(0, static_cast<int>(taken.size()) - 1))];
            if (pick(0, 1))
                spotIn(ci, -1, CELL_EXIT);
            else
                spotIn(-1, cj, CELL_EXIT);
        } else {
            spot(CELL_EXIT);
        }
        std::string done;
        for (char c : pl_.kinds + pl_.news) {
            if (c == '#' || done.find(c) != std::string::npos) continue;
            done += c;
            int need = countChar(pl_.news, c);
            // Other things stay off a level that brings one in.
            int chance = pl_.news.empty() ? 10 + static_cast<int>(size * 40) : 0;
            // A new kind gets exactly its count in new, plus maybe one more except for 't' and
            // 'A'. An old kind appears with chance percent, 1 to 2 + size*2 times.
            int n = need ? need + (c == 't' || c == 'A' ? 0 : pick(0, 1))
                         : pick(0, 99) < chance ? 1 + pick(0, 1 + static_cast<int>(size * 2)) : 0;
            if (c == 't' && !need) n = std::min(n, 1);
            // 'A' stands for a pair of pads: any nonzero n places one A and one B, records both
            // centres and sets teleportcount to 2.
            if (c == 'A') {
                if (!n) continue;
                auto [ai, aj] = spot(CELL_TELEPORT_A);
                auto [ci, cj] = spot(CELL_TELEPORT_B);
                l.tel1x = centreX(ai), l.tel1y = centreZ(aj);
                l.tel2x = centreX(ci), l.tel2y = centreZ(cj);
                l.teleportcount = 2;
                continue;
            }
            // Deflectors get size*3 extra copies.
            if (c == '\\' || c == '/') n += static_cast<int>(size * 3);
            int kind;
            charKind(c, kind);
            for (int k = 0; k < n; k++) spot(kind);
        }
        level_ = nullptr;
        return l;
    }

    // A path the ball follows on its own: straight runs turned by deflectors,
    // collectibles and the exit on the runs. The ball comes back along any
    // path after meeting the wall at its end, so such a board wins by
    // itself; it is then spoiled, and mending it is the puzzle.
    BoardLevel makePath(double size) {
        BoardLevel l{};
        level_ = &l;
        // Walks from the start, running straight and turning on a new deflector, until wanted
        // turns exist or 40 runs were tried; at size 0.5 wanted is 6.
        int i = pick(1, FIELD_COLS), j = pick(1, 3);
        ball_ = {i, j};
        l.ballx = centreX(i), l.bally = centreZ(j);
        std::set<std::pair<int, int>> visited{{i, j}};
        std::vector<std::pair<int, int>> runs, turns;
        int dir = DIR_DOWN, wanted = 3 + static_cast<int>(size * 7);
        for (int t = 0; t < 40 && static_cast<int>(turns.size()) < wanted; t++) {
            int len = pick(2, 8);
            bool fresh = false;  // the run ends on a cell no earlier run crossed
            for (int k = 0; k < len; k++) {
                int ni = i + (dir == DIR_RIGHT) - (dir == DIR_LEFT), nj = j + (dir == DIR_DOWN) - (dir == DIR_UP);
                // A run stops early at the edge or at an earlier turn's deflector. A run of zero
                // steps leaves fresh false and the direction unchanged.
                if (ni < 1 || ni > FIELD_COLS || nj < 1 || nj > FIELD_ROWS || cell(l, ni, nj) != CELL_EMPTY) break;
                i = ni, j = nj;
                fresh = visited.insert({i, j}).second;
                if (fresh) runs.push_back({i, j});
            }
            // A turn on a cell the ball crossed before would change that pass.
            if (!fresh) continue;
            int kind = pick(0, 1) ? CELL_DEFLECT2 : CELL_DEFLECT3;
            cell(l, i, j) = kind;
            // The turn cell leaves runs, so no collectible, exit or spoiling deflector lands on
            // it.
            runs.erase(std::find(runs.begin(), runs.end(), std::make_pair(i, j)));
            turns.push_back({i, j});
            bool two = kind == CELL_DEFLECT2;
            // DEFLECT2 sends down to right, up to left, right to down and left to up; DEFLECT3
            // gives the other direction of each pair.
            dir = dir == DIR_DOWN ? (two ? DIR_RIGHT : DIR_LEFT)
                : dir == DIR_UP   ? (two ? DIR_LEFT : DIR_RIGHT)
                : dir == DIR_RIGHT ? (two ? DIR_DOWN : DIR_UP)
                                   : (two ? DIR_UP : DIR_DOWN);
        }
        std::shuffle(runs.begin(), runs.end(), rng_);
        size_t next = 0;
        // take yields the shuffled run cells in turn, then (0, 0); column 0 is never valid, so
        // callers test the first coordinate.
        auto take = [&]() -> std::pair<int, int> { return next < runs.size() ? runs[next++] : std::make_pair(0, 0); };
        int collect = 2 + static_cast<int>(size * 4);
        for (int k = 0; k < collect; k++)
            if (auto [ci, cj] = take(); ci) cell(l, ci, cj) = CELL_COLLECT;
        if (auto [ei, ej] = take(); ei) cell(l, ei, ej) = CELL_EXIT;
        // At size 0.5 this gives 1 + 1 + 0..1, so 2 or 3 spoils.
        int spoil = 1 + static_cast<int>(size * 3) + pick(0, 1);
        bool both = pl_.build == "path-both";
        if (pl_.build == "path-rotate" || both) {
            std::shuffle(turns.begin(), turns.end(), rng_);
            // path-both splits the spoil between rotating and adding, rounded up on each side, so
            // a spoil of 3 gives up to 2 of each.
            for (int k = 0; k < (both ? (spoil + 1) / 2 : spoil) && k < static_cast<int>(turns.size()); k++) {
                int& c = cell(l, turns[k].first, turns[k].second);
                c = c == CELL_DEFLECT2 ? CELL_DEFLECT3 : CELL_DEFLECT2;
            }
        }
        if (pl_.build == "path-remove" || both) {
            // Adds deflectors on unused run cells; they bend the ball off its path until they are
            // removed.
            for (int k = 0; k < (both ? (spoil + 1) / 2 : spoil); k++)
                if (auto [si, sj] = take(); si) cell(l, si, sj) = pick(0, 1) ? CELL_DEFLECT2 : CELL_DEFLECT3;
        }
        // Off the path: blocks, collectibles to fetch with deflectors of the
        // player's own, and the level's other kinds.
        auto off = [&](int kind) -> std::pair<int, int> {
            for (int t = 0; t < 200; t++) {
                int oi = pick(1, FIELD_COLS), oj = pick(1, FIELD_ROWS);
                if (cell(l, oi, oj) != CELL_EMPTY || visited.count({oi, oj})) continue;
                cell(l, oi, oj) = kind;
                return {oi, oj};
            }
            return {0, 0};
        };
        for (int k = 0, walls = pick(2, 6); k < walls; k++) off(CELL_BLOCK);
        // away is size*2.5 + 0..1 - 1, so at size 0 with a low pick the board gets none.
        for (int k = 0, away = static_cast<int>(size * 2.5) + pick(0, 1) - 1; k < away; k++) off(CELL_COLLECT);
        std::string done;
        for (char c : pl_.kinds) {
            if (c == '#' || c == '\\' || c == '/' || done.find(c) != std::string::npos) continue;
            done += c;
            // Each other kind appears with a 10 + size*40 percent chance; blocks and deflectors
            // are skipped here because they are placed separately.
            if (pick(0, 99) >= 10 + static_cast<int>(size * 40)) continue;
            if (c == 'A') {
                auto [ai, aj] = off(CELL_TELEPORT_A);
                auto [ci, cj] = off(CELL_TELEPORT_B);
                if (!ai || !ci) continue;
                l.tel1x = centreX(ai), l.tel1y = centreZ(aj);
                l.tel2x = centreX(ci), l.tel2y = centreZ(cj);
                l.teleportcount = 2;
                continue;
            }
            int kind;
            charKind(c, kind);
            for (int k = 0, n = c == 't' ? 1 : 1 + pick(0, 1); k < n; k++) off(kind);
        }
        level_ = nullptr;
        return l;
    }

    // Inclusive at both ends; every random choice a Maker makes goes through rng_ in call order.
    int pick(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }

private:
    void put(int i, int j, int kind) {
        if (i >= 1 && i <= FIELD_COLS && j >= 1 && j <= FIELD_ROWS) cell(*level_, i, j) = kind;
    }
    std::pair<int, int> spot(int kind) {
        for (;;) {
            int i = pick(1, FIELD_COLS), j = pick(1, FIELD_ROWS);
            // Keeps drawing until it finds an empty cell other than the start.
            if (cell(*level_, i, j) != CELL_EMPTY || (i == ball_.first && j == ball_.second)) continue;
            cell(*level_, i, j) = kind;
            return {i, j};
        }
    }

    // A free cell in column `ci` or row `cj` (the other one -1), or anywhere
    // when the line is full.
    std::pair<int, int> spotIn(int ci, int cj, int kind) {
        // Makes 40 tries along the line, then falls back to anywhere through spot.
        for (int t = 0; t < 40; t++) {
            int i = ci > 0 ? ci : pick(1, FIELD_COLS), j = cj > 0 ? cj : pick(1, FIELD_ROWS);
            if (cell(*level_, i, j) != CELL_EMPTY || (i == ball_.first && j == ball_.second)) continue;
            cell(*level_, i, j) = kind;
            return {i, j};
        }
        return spot(kind);
    }

    const PlanLevel& pl_;
    std::mt19937 rng_;
    BoardLevel* level_ = nullptr;
    std::pair<int, int> ball_;
};

}  // namespace

bool generateLevel(const Plan& plan, const PlanLevel& pl, int maxTries, Generated& out,
                   void (*log)(const std::string&)) {
    long lo, hi;
    plan.effortRange(pl, lo, hi);
    // The solver's node cap is half again the band's top, at least 2000: hi 1022 gives 1533, which
    // is raised to 2000.
    long cap = std::max(2000L, hi + hi / 2);
    int n = plan.count(pl.world), p = plan.position(pl);
    // Start from the level's place in its world; then steer by what the last
    // board took: more on the board makes more work for the solver.
    double size = n > 1 ? 0.1 + 0.7 * p / (n - 1) : 0.3;
    // Without a seed the level uses world*1000 + number, so world 2 level 105 uses 2105.
    Maker maker(pl, pl.seed ? pl.seed : static_cast<unsigned>(pl.world * 1000 + pl.number));
    for (int t = 1; t <= maxTries; t++) {
        BoardLevel level = pl.build == "random" ? maker.make(size) : maker.makePath(size);
        out.tries = t;
        // A board that checkLevel rejects is skipped without logging and without changing size.
        if (!checkLevel(level).empty()) continue;
        LevelSetup s = planSetup(plan, pl, level);
        // Boards that win with no input are dropped before the costlier solve.
        if (winsUnplayed(s)) continue;
        SolveResult r = solvePlanned(plan, pl, level, cap);
        std::string why = planMisfit(plan, pl, level, r);
        if (log)
            log("try " + std::to_string(t) + " size " + std::to_string(size).substr(0, 4) + ": " +
                (why.empty() ? "fits, " + std::to_string(r.expanded) + " nodes" : why));
        if (why.empty()) {
            out.level = level;
            out.result = r;
            return true;
        }
        // A board that is too easy grows by 0.04, one that hits the node cap shrinks by 0.03, and
        // one that is too hard shrinks by 0.02; other misfits leave size as it is.
        if (r.found && r.expanded < lo)
            size = std::min(1.0, size + 0.04);
        else if (!r.found && r.nodeLimit)
            size = std::max(0.0, size - 0.03);
        else if (r.found && r.expanded > hi)
            size = std::max(0.0, size - 0.02);
    }
    return false;
}

}  // namespace plinkwood
