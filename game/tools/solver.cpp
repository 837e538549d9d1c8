// Best-first search over decision points with a table of states seen; see
// solver.h. A node is the board at the start of a frame in which the ball is
// centred on a cell where an action could matter; between nodes the ball rolls
// on its own.
#include "game/tools/solver.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <queue>
#include <unordered_map>

namespace plinkwood {

namespace {

// Snapshot of one decision point. The board fields that change in play are copied in full. Cells
// are kept as a run of entries in the shared pool_ that differ from the initial board, so a node
// costs only as much as the cells that changed. A won node holds only its frame, its cost and its
// path back, with diffCount 0.
struct Node {
    float ballx, bally;
    int direction, place, doubleball, enemies;
    int timing, time, tempx, tempy, tempxy, mysteryx, mysteryy, lastx, lasty;
    int frame, waited, openholes;
    // The cell kind is stored plus 128, so kind -1 is stored as 127 and kind 5 as 133; restore
    // subtracts 128 again. Kinds must lie in -128..127, and the cell index must fit in 24 bits.
    uint32_t diffStart, diffCount;  // changed cells in the pool: index << 8 | (kind + 128)
    // Index into nodes_, -1 for the root; path() follows these links back to the root.
    int parent;
    int actions;          // player actions so far
    // Frame of the latest action on the path, -1 at the root. expand uses it so that an action
    // pretended one frame early never lands on or before an earlier action's frame.
    int lastActionFrame;  // of this path
    // How many entries of acts are used: 0, 1 or 2, with a pretended mode change first.
    int nacts;
    PlayAction acts[2];   // what led here from the parent
    bool won;             // the level was won on the way here
};

// Best cost recorded for one state hash. A newcomer is dropped only when it is no better in both
// actions and frame.
struct Seen {
    int actions, frame;
};

class Search {
public:
    // Besides the starting playback, the tool rules are worked out from gfx and levelnum. On the
    // two levels marked forced, a plain click on a deflector is tried without a tool press, and
    // placement is off.
    Search(const LevelSetup& setup, const SolveOptions& o) : setup_(setup), o_(o) {
        // Fields that playback_start leaves alone start from zero.
        std::memset(&initial_, 0, sizeof initial_);
        initial_.board = setup.board;
        initial_.start = 0;
        playback_start(&initial_, &setup.level, setup.world, setup.number, o.fps, o.wait);
        const Board& b = initial_.board;
        bool bonus = board_is_bonus(&b);
        forcedRotate_ = b.gfx == 4 && b.levelnum == b.endbonus + 1;
        forcedRemove_ = b.gfx == 4 && b.levelnum == b.endbonus + 3;
        bool first = b.gfx == 1 && b.levelnum == 101;
        canPlace_ = !first && !forcedRotate_ && !forcedRemove_;
        canRemove_ = b.gfx >= 2 && !bonus;
        canRotate_ = b.gfx >= 3 && !bonus;
        canUndo_ = !first && !bonus;
    }

    // Pops the cheapest entry until a win passes the robustness replay, maxNodes expansions are
    // reached, or the queue runs dry, in which case found stays false.
    SolveResult run() {
        auto t0 = std::chrono::steady_clock::now();
        Node root{};
        capture(initial_, root);
        root.parent = -1;
        root.lastActionFrame = -1;
        push(root);
        while (!open_.empty()) {
            // Only expansions count against the limit; wins popped for checking do not.
            if (result_.expanded >= o_.maxNodes) {
                result_.nodeLimit = true;
                break;
            }
            int index = open_.top().index;
            open_.pop();
            // A win is taken when it comes out of the queue, so that with
            // weight 0 no cheaper one is still waiting.
            if (nodes_[index].won) {
                if (accept(index)) break;
                continue;
            }
            result_.expanded++;
            if (expand(index)) break;
        }
        result_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        return result_;
    }

private:
    // std::priority_queue puts the largest element on top, so the comparison is inverted: the
    // lowest priority comes out first and ties go to the earlier frame. For example {3,100} comes
    // out before {3,120}, which comes out before {4,50}.
    struct Entry {
        long priority;
        int frame, index;
        bool operator<(const Entry& e) const {
            return priority != e.priority ? priority > e.priority : frame > e.frame;
        }
    };

    // The diff is appended at the end of pool_ and starts at the current size. This lets push()
    // drop it with a single resize, provided no other capture happens between this one and that
    // push.
    void capture(const Playback& p, Node& n) {
        const Board& b = p.board;
        n.ballx = b.ballx, n.bally = b.bally;
        n.direction = b.direction, n.place = b.place, n.doubleball = b.doubleball, n.enemies = b.enemies;
        n.timing = b.timing, n.time = b.time, n.tempx = b.tempx, n.tempy = b.tempy;
        n.tempxy = b.tempxy, n.mysteryx = b.mysteryx, n.mysteryy = b.mysteryy;
        n.lastx = b.lastx, n.lasty = b.lasty;
        // Once the last placed cell holds no deflector, undo can do nothing
        // until the next placement: forget it, so such states meet.
        int last = board_cell(&b, b.lastx, b.lasty);
        if (last != CELL_DEFLECT2 && last != CELL_DEFLECT3) n.lastx = n.lasty = 0;
        n.frame = p.frame, n.waited = p.waited, n.openholes = p.openholes;
        // Cells are scanned column by column in a fixed order, so equal boards give equal diff
        // sequences and equal hashes.
        n.diffStart = static_cast<uint32_t>(pool_.size());
        const Board& init = initial_.board;
        for (int i = 0; i < BOARD_COLS; i++)
            for (int j = 0; j < BOARD_ROWS; j++)
                if (b.celltype[i][j] != init.celltype[i][j])
                    pool_.push_back(static_cast<uint32_t>(i * BOARD_ROWS + j) << 8 |
                                    static_cast<uint32_t>((b.celltype[i][j] + 128) & 0xff));
        n.diffCount = static_cast<uint32_t>(pool_.size()) - n.diffStart;
    }

    // Starts from a copy of initial_, so any cell not in the diff is back at its initial kind. The
    // overlay then applies the diff and the saved fields. The action list is cleared for the
    // caller to set.
    void restore(const Node& n, Playback& p) {
        p = initial_;
        Board& b = p.board;
        for (uint32_t k = 0; k < n.diffCount; k++) {
            uint32_t d = pool_[n.diffStart + k];
            int idx = static_cast<int>(d >> 8);
            b.celltype[idx / BOARD_ROWS][idx % BOARD_ROWS] = static_cast<int>(d & 0xff) - 128;
        }
        b.ballx = n.ballx, b.bally = n.bally;
        b.direction = n.direction, b.place = n.place, b.doubleball = n.doubleball, b.enemies = n.enemies;
        b.timing = n.timing, b.time = n.time, b.tempx = n.tempx, b.tempy = n.tempy;
        b.tempxy = n.tempxy, b.mysteryx = n.mysteryx, b.mysteryy = n.mysteryy;
        b.lastx = n.lastx, b.lasty = n.lasty;
        p.frame = n.frame, p.waited = n.waited, p.openholes = n.openholes;
        p.actions = nullptr;
        p.nactions = p.next = 0;
    }

    // Multiply-xor hash over the ball's float bits, the packed modes, the collectible count, the
    // timer, the mystery and undo fields and every diff entry. The frame itself is left out, so
    // the same state reached at different frames meets in seen_. The packing needs direction and
    // place to fit in 4 bits each.
    uint64_t hash(const Node& n) const {
        uint64_t h = 1469598103934665603ull;
        auto mix = [&](uint32_t v) {
            h ^= v;
            h *= 1099511628211ull;
            h ^= h >> 29;
        };
        uint32_t bits;
        std::memcpy(&bits, &n.ballx, 4);
        mix(bits);
        std::memcpy(&bits, &n.bally, 4);
        mix(bits);
        mix(static_cast<uint32_t>(n.direction | n.place << 4 | n.doubleball << 8));
        mix(static_cast<uint32_t>(n.enemies));
        if (n.timing) {
            // Only the time left on the timer matters, not the hour it started.
            int now = n.frame * 1000 / o_.fps + n.waited;
            mix(static_cast<uint32_t>(now - n.time));
            mix(static_cast<uint32_t>(n.tempx << 8 | n.tempy));
        }
        if (n.tempxy) mix(static_cast<uint32_t>(n.tempxy << 16 | n.mysteryx << 8 | n.mysteryy));
        // lastx and lasty only tell states apart when undo is available.
        if (canUndo_) mix(static_cast<uint32_t>(n.lastx << 8 | n.lasty));
        for (uint32_t k = 0; k < n.diffCount; k++) mix(pool_[n.diffStart + k]);
        return h;
    }

    // Wins skip seen_, so two wins are never merged. They are ranked by action count alone,
    // without the weight on collectibles left.
    void pushWin(const Node& n) {
        nodes_.push_back(n);
        result_.generated++;
        open_.push(Entry{static_cast<long>(n.actions), n.frame, static_cast<int>(nodes_.size()) - 1});
    }

    // Rebuilds the full action list and replays it. A win that fails any clock is counted as
    // rejected and the search goes on.
    bool accept(int index) {
        std::vector<PlayAction> full = path(index, nullptr, 0);
        int winFrame;
        if (robust(full, winFrame)) {
            result_.found = true;
            result_.actions = full;
            result_.winFrame = winFrame;
            return true;
        }
        result_.rejected++;
        return false;
    }

    // Deduplicates by hash before queueing, with priority = actions + weight × enemies. For
    // example, weight 1, 3 actions and 2 left gives 5.
    void push(const Node& n) {
        uint64_t h = hash(n);
        auto it = seen_.find(h);
        if (it != seen_.end() && it->second.actions <= n.actions && it->second.frame <= n.frame) {
            // The dropped node's diff is the last one captured, so cutting pool_ back to its start
            // frees exactly it.
            pool_.resize(n.diffStart);
            return;
        }
        // Overwrites the record even if the old one was better in one of the two measures.
        seen_[h] = Seen{n.actions, n.frame};
        nodes_.push_back(n);
        result_.generated++;
        open_.push(Entry{static_cast<long>(n.actions) + static_cast<long>(o_.weight) * n.enemies, n.frame,
                         static_cast<int>(nodes_.size()) - 1});
    }

    // True when the ball is centred on a cell where an action could change its way, with the
    // cell's coordinates and kind returned through the references. An empty cell needs placement;
    // a deflector needs some tool, or undo when it is the last placed cell.
    bool decision(const Board& b, int& i, int& j, int& kind) const {
        if (!board_ball_cell(&b, &i, &j)) return false;
        kind = board_cell(&b, i, j);
        if (kind == CELL_EMPTY) return canPlace_;
        if (kind == CELL_DEFLECT2 || kind == CELL_DEFLECT3)
            return canRemove_ || canRotate_ || forcedRotate_ || forcedRemove_ ||
                   (canUndo_ && b.lastx == i && b.lasty == j);
        return false;
    }

    // Rolls on to the next decision point or the end. Returns the outcome
    // (EV_WIN, EV_LOSS), 0 at a decision point, -1 when out of frames.
    int roll(Playback& p) {
        for (;;) {
            // Checked before each step, so a path never plays past maxFrames.
            if (p.frame >= o_.maxFrames) return -1;
            int state = playback_step(&p);
            result_.frames++;
            if (state != BOARD_PLAY) return p.board.outcome == EV_WIN ? EV_WIN : EV_LOSS;
            int i, j, kind;
            if (decision(p.board, i, j, kind)) return 0;
        }
    }

    // Gathers actions from the extra ones and then from each node up to the root, all in reverse,
    // and flips the whole list once. A pretended mode change therefore stays ahead of its click:
    // with a child holding [flip@9, place@10] the list is collected as place, flip and returned as
    // flip, place.
    std::vector<PlayAction> path(int index, const PlayAction* last, int nlast) const {
        std::vector<PlayAction> acts;
        for (int k = nlast - 1; k >= 0; k--) acts.push_back(last[k]);
        for (int n = index; n >= 0; n = nodes_[n].parent)
            for (int k = nodes_[n].nacts - 1; k >= 0; k--) acts.push_back(nodes_[n].acts[k]);
        return {acts.rbegin(), acts.rend()};
    }

    // Replays from the start with runLevel, first at the search's own clock to get winFrame and
    // then at each robust clock. maxFrames + 1000 gives the replays slack beyond the search limit.
    bool robust(const std::vector<PlayAction>& acts, int& winFrame) {
        RunResult base = runLevel(setup_, acts, o_.fps, o_.wait, o_.maxFrames + 1000);
        if (base.outcome != EV_WIN) return false;
        winFrame = base.frame;
        for (const auto& c : o_.robust)
            if (runLevel(setup_, acts, c.first, c.second, o_.maxFrames + 1000).outcome != EV_WIN) return false;
        return true;
    }

    // Tries one choice at the node's frame: `pre` is a mode change pretended
    // one frame earlier (flip or tool button), `act` the action at the frame.
    bool tryChoice(int index, int newPlace, const PlayAction* pre, const PlayAction* act) {
        // The reference is only read before push() can grow nodes_.
        const Node& n = nodes_[index];
        Playback p;
        restore(n, p);
        PlayAction acts[2];
        int nacts = 0;
        if (pre) {
            // The mode change touches nothing but `place`, so making it the
            // frame before is the same as setting the mode now.
            p.board.place = newPlace;
            acts[nacts++] = *pre;
        }
        if (act) acts[nacts++] = *act;
        // Only the click goes into the playback; the mode change is applied directly to place
        // above.
        p.actions = act;
        p.nactions = act ? 1 : 0;
        p.next = 0;
        int cost = n.actions + nacts;
        if (cost > o_.maxActions) return false;
        // A pretended mode change sits at f - 1, so the node's own frame is the latest one on the
        // path.
        int lastFrame = nacts ? n.frame : n.lastActionFrame;
        int outcome = roll(p);
        // Losses and runs out of frames (-1) are dropped without a node.
        if (outcome != 0 && outcome != EV_WIN) return false;
        Node child{};
        if (outcome == EV_WIN) {
            child.won = true;
            child.frame = p.frame;
            // Empty diff at the end of pool_, so the won node owns no pool entries.
            child.diffStart = static_cast<uint32_t>(pool_.size());
        } else {
            capture(p, child);
        }
        child.parent = index;
        child.actions = cost;
        child.lastActionFrame = lastFrame;
        child.nacts = nacts;
        for (int k = 0; k < nacts; k++) child.acts[k] = acts[k];
        if (child.won)
            pushWin(child);
        else
            push(child);
        return false;
    }

    bool expand(int index) {
        // Copied because tryChoice pushes into nodes_, which may reallocate.
        Node n = nodes_[index];
        Playback probe;
        restore(n, probe);
        int i, j, kind;
        bool here = decision(probe.board, i, j, kind);
        int f = n.frame;
        // With lastActionFrame 9 and f 10, f - 1 = 9 is not later than 9, so no mode change is
        // pretended. The f >= 1 test keeps the pretended frame non-negative.
        bool preOk = f - 1 > n.lastActionFrame && f >= 1;
        if (here) {
            PlayAction click{f, ACT_PLACE, i, j};
            if (kind == CELL_EMPTY) {
                // Both deflector kinds are tried: a direct click when place already holds that
                // kind, otherwise a flip first. From any other mode no placement is tried.
                for (int k : {CELL_DEFLECT2, CELL_DEFLECT3}) {
                    if (n.place == k) {
                        if (tryChoice(index, 0, nullptr, &click)) return true;
                    } else if (preOk && (n.place == CELL_DEFLECT2 || n.place == CELL_DEFLECT3)) {
                        PlayAction flip{f - 1, ACT_FLIP, 0, 0};
                        if (tryChoice(index, k, &flip, &click)) return true;
                    }
                }
            } else {
                if (forcedRotate_ || forcedRemove_) {
                    if (tryChoice(index, 0, nullptr, &click)) return true;
                }
                if (canRemove_ && preOk) {
                    PlayAction pre{f - 1, ACT_REMOVE, 0, 0};
                    if (tryChoice(index, PLACE_REMOVE, &pre, &click)) return true;
                }
                if (canRotate_ && preOk) {
                    PlayAction pre{f - 1, ACT_ROTATE, 0, 0};
                    if (tryChoice(index, PLACE_ROTATE, &pre, &click)) return true;
                }
                if (canUndo_ && n.lastx == i && n.lasty == j) {
                    PlayAction undo{f, ACT_UNDO, 0, 0};
                    if (tryChoice(index, 0, nullptr, &undo)) return true;
                }
            }
        }
        // Letting the ball roll on is always tried, and it is the only choice at the root when no
        // decision is due.
        return tryChoice(index, 0, nullptr, nullptr);
    }

    // References: the Search must not outlive the arguments passed to solve.
    const LevelSetup& setup_;
    const SolveOptions& o_;
    Playback initial_;
    bool forcedRotate_, forcedRemove_, canPlace_, canRemove_, canRotate_, canUndo_;
    // Indices into this vector serve as parent links and queue entries, so nodes are never
    // removed.
    std::vector<Node> nodes_;
    std::vector<uint32_t> pool_;
    // Keyed by the 64-bit hash alone: two states that hash alike are treated as one.
    std::unordered_map<uint64_t, Seen> seen_;
    std::priority_queue<Entry> open_;
    SolveResult result_;
};

}  // namespace

SolveResult solve(const LevelSetup& setup, const SolveOptions& options) {
    Search search(setup, options);
    return search.run();
}

}  // namespace plinkwood
