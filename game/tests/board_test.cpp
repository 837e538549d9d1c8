// The board rules on small boards: rounding, the ball's cell and centring,
// what every cell kind does, timed collectibles, the second ball, the tools by
// world, undo, and level numbering with the "=" and "-" keys.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "game/playback.h"

namespace {

struct Cell {
    int i, j, kind;
};

// A board with the given cells, the ball centred on (bi, bj), played as
// world `gfx`, level `num` in a tree holding every level of every world from
// 101 to 110.
class Play {
public:
    Play(std::initializer_list<Cell> cells, int bi, int bj, int gfx = 3, int num = 105, int fps = 60, int wait = 2000) {
        for (auto& c : level.cells) c = CELL_EMPTY;
        for (const Cell& c : cells) level.cells[(c.i - 1) * FIELD_ROWS + (c.j - 1)] = c.kind;
        level.ballx = board_cell_x(bi);
        level.bally = board_cell_z(bj);
        level.tel1x = level.tel1y = level.tel2x = level.tel2y = 0.0f;
        level.teleportcount = 0;
        board_init(&p.board);
        for (int w = 0; w < 4; w++)
            for (int n = 0; n < 10; n++) p.board.exists[w][n] = 1;
        board_count_levels(&p.board);
        p.start = 0;
        p.actions = nullptr;
        p.nactions = 0;
        playback_start(&p, &level, gfx, num, fps, wait);
        p.board.events = events;
        p.board.maxevents = 4096;
    }

    // Plays frames until the level is left or `frames` have run; the
    // events of all of them are kept.
    int run(int frames, std::vector<PlayAction> acts = {}) {
        actions = std::move(acts);
        p.actions = actions.data();
        p.nactions = static_cast<int>(actions.size());
        p.next = 0;
        all.clear();
        for (int f = 0; f < frames; f++) {
            p.board.nevents = 0;
            int state = playback_step(&p);
            for (int k = 0; k < p.board.nevents; k++) all.push_back({p.frame - 1, events[k]});
            if (state != BOARD_PLAY) return state;
        }
        return BOARD_PLAY;
    }

    // The frame of the first event of a kind (and first argument), or -1.
    int when(int kind, int a = -999) const {
        for (const auto& e : all)
            if (e.second.kind == kind && (a == -999 || e.second.a == a)) return e.first;
        return -1;
    }
    int cell(int i, int j) const { return board_cell(&p.board, i, j); }
    Board& b() { return p.board; }

    BoardLevel level;
    Playback p;
    BoardEvent events[4096];
    std::vector<PlayAction> actions;
    std::vector<std::pair<int, BoardEvent>> all;
};

// Ball position in hundredths (exact: positions are multiples of 0.01).
int hx(const Board& b) { return board_int(b.ballx * 100.0f); }
int hz(const Board& b) { return board_int(b.bally * 100.0f); }

TEST(BoardInt, RoundsToNearestWithHalvesToEven) {
    struct {
        float in;
        int out;
    } cases[] = {{0.0f, 0},         {0.5f, 0},          {1.5f, 2},           {2.5f, 2},
                 {3.5f, 4},         {-0.5f, 0},         {-1.5f, -2},         {-2.5f, -2},
                 {0.49999997f, 0},  {0.50000006f, 1},   {-0.50000006f, -1},  {2.4999998f, 2},
                 {8388607.5f, 8388608}, {-8388607.5f, -8388608}, {4194304.5f, 4194304},
                 {16777216.0f, 16777216}, {-3e9f, -2147483647 - 1}, {3e9f, -2147483647 - 1}};
    for (const auto& c : cases) EXPECT_EQ(board_int(c.in), c.out) << c.in;
    float nan = 0.0f;
    nan = nan / nan;
    EXPECT_EQ(board_int(nan), -2147483647 - 1);
}

TEST(Ball, MovesOneHundredthPairPerFrameAndIsCentredEverySixteenFrames) {
    Play g({{5, 16, CELL_EXIT}, {20, 2, CELL_COLLECT}}, 5, 1);
    int centredFrames = 0, lastCentre = -1;
    for (int f = 0; f < 64; f++) {
        int i, j;
        int c = board_ball_cell(&g.b(), &i, &j);
        EXPECT_EQ(hz(g.b()), -(32 * 1 + 16) - 2 * f);
        EXPECT_EQ(i, 5);
        // The cell changes at the middle between two cells, 8 frames past a
        // centre; exactly on the middle it is one of the two (below).
        if (f % 16 == 8) {
            EXPECT_TRUE(j == 1 + f / 16 || j == 2 + f / 16) << "frame " << f;
        } else {
            EXPECT_EQ(j, 1 + (f + 8) / 16) << "frame " << f;
        }
        if (c) {
            if (lastCentre >= 0) {
                EXPECT_EQ(f - lastCentre, 16);
            }
            lastCentre = f;
            centredFrames++;
        }
        g.run(1);
    }
    EXPECT_EQ(centredFrames, 4);
}

// A ball exactly on the middle between two cells belongs to the one the
// single-precision arithmetic rounds to: mostly the even one, not always.
// Computing in double, or truncating, moves some of these.
TEST(Ball, MiddleBetweenTwoCellsRoundsAsSinglePrecisionDoes) {
    Play g({{22, 16, CELL_EXIT}, {20, 2, CELL_COLLECT}}, 5, 1);
    struct {
        int between, row, col;
    } cases[] = {{0, 1, 0}, {1, 1, 2}, {2, 3, 2}, {3, 3, 4}, {4, 5, 5}, {7, 7, 7}, {8, 9, 8}, {9, 10, 10},
                 {11, 11, 12}, {12, 12, 12}, {13, 13, 14}, {14, 15, 15}};
    for (const auto& c : cases) {
        int i, j;
        // The middle between row n and row n + 1 is at z = -0.32 (n + 1).
        g.b().ballx = board_cell_x(5);
        g.b().bally = static_cast<float>(-(32 * c.between + 32)) / 100.0f;
        board_ball_cell(&g.b(), &i, &j);
        EXPECT_EQ(j, c.row) << c.between;
        g.b().ballx = static_cast<float>(32 * c.between + 32) / 100.0f;
        g.b().bally = board_cell_z(5);
        board_ball_cell(&g.b(), &i, &j);
        EXPECT_EQ(i, c.col) << c.between;
    }
}

// Plays until the ball's cell (as the frame computes it) is (i, j); returns
// that frame and the ball's z there in hundredths.
std::pair<int, int> reach(Play& g, int i, int j) {
    for (int f = 0; f < 1000; f++) {
        int ci, cj;
        board_ball_cell(&g.b(), &ci, &cj);
        if (ci == i && cj == j) return {g.p.frame, hz(g.b())};
        g.run(1);
    }
    return {-1, 0};
}

// Blocks and enemies: the ball turns round in the frame its cell becomes the
// hit cell, the start of that cell's far half, ends one step behind where the
// frame began, and the cell changes.
TEST(Ball, BouncesOffHitCellsAndChangesThem) {
    struct {
        int kind, after, sound;
    } cases[] = {{CELL_BLOCK, CELL_BLOCK, SND_CLICK},         {CELL_BREAKABLE, CELL_EMPTY, SND_CRASH},
                 {CELL_ENEMY, CELL_COLLECT, SND_KILL},        {CELL_ARMOURED, CELL_ENEMY, SND_TRESK},
                 {CELL_DEADLY_ENEMY, CELL_DEADLY, SND_KILL},  {CELL_DEADLY_ARMOURED, CELL_DEADLY_ENEMY, SND_TRESK}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Play g({{5, 4, c.kind}, {20, 2, CELL_COLLECT}, {22, 16, CELL_EXIT}}, 5, 1);
        auto [frame, z] = reach(g, 5, 4);
        // The middle of rows 3 and 4 belongs to row 3: one step past it.
        EXPECT_EQ(z, -130);
        g.run(1);
        EXPECT_EQ(g.when(EV_SOUND, c.sound), frame);
        EXPECT_EQ(g.cell(5, 4), c.after);
        EXPECT_EQ(g.b().direction, DIR_UP);
        EXPECT_EQ(hz(g.b()), z + 2);
        if (c.kind == CELL_BREAKABLE) {
            EXPECT_EQ(g.when(EV_CRASH_ANIM), frame);
        }
        if (c.kind == CELL_ENEMY || c.kind == CELL_DEADLY_ENEMY) {
            EXPECT_EQ(g.when(EV_KILL_ANIM), frame);
        }
        // Eight frames later it is back at the centre of row 3, going up.
        g.run(8);
        EXPECT_EQ(hz(g.b()), -(32 * 3 + 16));
    }
}

TEST(Ball, DeflectorsTurnACentredBall) {
    struct {
        int kind, in, out;
    } cases[] = {{CELL_DEFLECT2, DIR_DOWN, DIR_RIGHT}, {CELL_DEFLECT2, DIR_UP, DIR_LEFT},
                 {CELL_DEFLECT2, DIR_RIGHT, DIR_DOWN}, {CELL_DEFLECT2, DIR_LEFT, DIR_UP},
                 {CELL_DEFLECT3, DIR_DOWN, DIR_LEFT},  {CELL_DEFLECT3, DIR_UP, DIR_RIGHT},
                 {CELL_DEFLECT3, DIR_RIGHT, DIR_UP},   {CELL_DEFLECT3, DIR_LEFT, DIR_DOWN}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.in);
        Play g({{8, 8, c.kind}, {20, 2, CELL_COLLECT}, {22, 16, CELL_EXIT}}, 8, 8);
        g.b().direction = c.in;
        g.run(1);
        EXPECT_EQ(g.b().direction, c.out);
        EXPECT_EQ(g.when(EV_SOUND, SND_BOUNCE), 0);
        // A single step in the new direction.
        int dx = c.out == DIR_RIGHT ? 2 : c.out == DIR_LEFT ? -2 : 0;
        int dz = c.out == DIR_UP ? 2 : c.out == DIR_DOWN ? -2 : 0;
        EXPECT_EQ(hx(g.b()), 32 * 8 + 16 + dx);
        EXPECT_EQ(hz(g.b()), -(32 * 8 + 16) + dz);
    }
}

TEST(Ball, PassesOverADeflectorOffCentre) {
    // Started a hundredth off the column's centre, the ball never centres on
    // the deflector in its way and rolls on over it.
    Play g({{5, 6, CELL_DEFLECT2}, {20, 2, CELL_COLLECT}, {22, 16, CELL_EXIT}}, 5, 1);
    g.b().ballx = g.b().ballx + 0.01f;
    g.run(120);
    EXPECT_EQ(g.when(EV_SOUND, SND_BOUNCE), -1);
    EXPECT_EQ(g.b().direction, DIR_DOWN);
    EXPECT_EQ(hz(g.b()), -(32 + 16) - 240);

    // A deflector placed under the ball just after it passed the centre is
    // rolled over too; the next time the ball centres on it, it turns.
    Play h({{5, 6, CELL_BLOCK}, {20, 2, CELL_COLLECT}, {22, 16, CELL_EXIT}}, 5, 1);
    h.run(90, {{65, ACT_PLACE, 5, 5}});  // the centre of row 5 was at frame 64
    EXPECT_EQ(h.cell(5, 5), CELL_DEFLECT2);
    EXPECT_EQ(h.when(EV_SOUND, SND_CLICK), 73);   // went on to the block
    EXPECT_EQ(h.when(EV_SOUND, SND_BOUNCE), 82);  // back at the centre, going up: turns left
    EXPECT_EQ(h.b().direction, DIR_LEFT);
}

TEST(Collect, LastCollectibleOpensTheExitAtOnceAndTheCentreWins) {
    Play g({{5, 4, CELL_COLLECT}, {5, 8, CELL_EXIT}}, 5, 1, 3, 105, 60, 3000);
    EXPECT_EQ(g.run(400), BOARD_NEEDLEVEL);
    int collect = g.when(EV_COLLECT);
    EXPECT_EQ(collect, 41);  // the first frame in row 4
    EXPECT_EQ(g.when(EV_OPENHOLE), collect);
    EXPECT_EQ(g.p.openholes, 1);
    EXPECT_EQ(g.p.waited, 3000);
    EXPECT_EQ(g.when(EV_WIN), 7 * 16);  // only once centred on the exit
    EXPECT_EQ(g.b().levelnum, 106);
    EXPECT_EQ(g.b().place, PLACE_NONE);
}

TEST(Collect, ExitIsPassedWhileCollectiblesRemain) {
    Play g({{5, 8, CELL_EXIT}, {20, 2, CELL_COLLECT}}, 5, 1);
    EXPECT_EQ(g.run(200), BOARD_PLAY);
    EXPECT_EQ(g.when(EV_WIN), -1);
}

TEST(Timed, TakenLastOpensNothingAndComesBackAfterFiveSeconds) {
    // At 50 and 60 frames a second the count comes back in the first frame
    // whose time is past 5000 ms after the take.
    for (int fps : {50, 60, 75}) {
        SCOPED_TRACE(fps);
        Play g({{5, 4, CELL_TIMED}, {22, 16, CELL_EXIT}}, 5, 1, 3, 105, fps);
        g.run(60 + fps * 5);
        int take = g.when(EV_CELL);
        EXPECT_EQ(take, 41);
        EXPECT_EQ(g.when(EV_OPENHOLE), -1);
        int back = g.when(EV_TIMER);
        int takeMs = take * 1000 / fps;
        EXPECT_GT(back * 1000 / fps, takeMs + 5000);
        EXPECT_LE((back - 1) * 1000 / fps, takeMs + 5000);
        EXPECT_EQ(g.cell(5, 4), CELL_TIMED);
        EXPECT_EQ(g.b().enemies, 1);
    }
}

TEST(Timed, ExitReachedInTimeWinsAndLateIsPassed) {
    // The exit 4 cells on: reached in time.
    Play soon({{5, 4, CELL_TIMED}, {5, 8, CELL_EXIT}}, 5, 1);
    EXPECT_EQ(soon.run(200), BOARD_NEEDLEVEL);
    EXPECT_EQ(soon.when(EV_WIN), 7 * 16);
    // Taken on the way down; the ball comes back up to the exit it started
    // on only after 5 s: the count is back, the exit check fails, and the
    // ball goes on.
    Play late({{5, 10, CELL_TIMED}, {5, 1, CELL_EXIT}}, 5, 1);
    EXPECT_EQ(late.run(520), BOARD_PLAY);
    EXPECT_EQ(late.when(EV_WIN), -1);
    int take = late.when(EV_CELL);
    EXPECT_EQ(late.when(EV_TIMER), take + 301);  // the first frame past 5000 ms
    EXPECT_EQ(late.b().enemies, 1);
}

TEST(Timed, SecondTakeTakesTheTimerOverAndTheFirstStaysTaken) {
    Play g({{5, 3, CELL_TIMED}, {5, 6, CELL_TIMED}, {22, 16, CELL_EXIT}}, 5, 1);
    g.run(400);  // the second was taken at frame 73, back at 374
    EXPECT_EQ(g.cell(5, 3), CELL_TIMED_TAKEN);
    EXPECT_EQ(g.cell(5, 6), CELL_TIMED);
    EXPECT_EQ(g.b().enemies, 1);
}

TEST(Timed, TheWaitInsideOpenholeRunsTheTimer) {
    // Timed cell first, the last plain collectible 1 s later: the 4.5 s
    // openhole wait leaves the timer only 0.5 s.
    Play g({{5, 3, CELL_TIMED}, {5, 7, CELL_COLLECT}, {22, 16, CELL_EXIT}}, 5, 1, 3, 105, 60, 4500);
    g.run(120);
    int take = g.when(EV_CELL);
    int open = g.when(EV_OPENHOLE);
    EXPECT_EQ(take, 24);
    EXPECT_EQ(open, 88);
    // Frame 24 is 400 ms in; after the wait at frame 88 (1466 ms) the clock
    // reads 5966 ms, so the count comes back in that very frame.
    EXPECT_EQ(g.when(EV_TIMER), open);
    EXPECT_EQ(g.b().enemies, 1);
}

TEST(Teleport, CentredBallJumpsToTheOtherPadAndRollsOn) {
    Play g({{5, 4, CELL_TELEPORT_A}, {15, 10, CELL_TELEPORT_B}, {20, 2, CELL_COLLECT}, {22, 16, CELL_EXIT}}, 5, 1);
    g.level.tel1x = board_cell_x(5), g.level.tel1y = board_cell_z(4);
    g.level.tel2x = board_cell_x(15), g.level.tel2y = board_cell_z(10);
    board_setlevel(&g.b(), &g.level);
    g.run(49);
    EXPECT_EQ(g.when(EV_TELEPORT, CELL_TELEPORT_A), 48);
    EXPECT_EQ(hx(g.b()), 32 * 15 + 16);
    EXPECT_EQ(hz(g.b()), -(32 * 10 + 16) - 2);  // one step on: not centred on pad B
    g.run(200);
    EXPECT_EQ(g.when(EV_TELEPORT), -1);  // pad B is not centred again on the way down
    // Coming back up, pad B is centred and sends the ball to pad A.
    g.run(200);
    EXPECT_GE(g.when(EV_TELEPORT, CELL_TELEPORT_B), 0);
}

TEST(Deadly, CentredBallLosesAndTheSecondBallDiesMirrored) {
    Play g({{5, 4, CELL_DEADLY}, {20, 2, CELL_COLLECT}, {22, 16, CELL_EXIT}}, 5, 1);
    EXPECT_EQ(g.run(100), BOARD_NEEDLEVEL);
    EXPECT_EQ(g.when(EV_LOSS), 48);
    EXPECT_EQ(g.b().levelnum, 105);

    // The second ball runs at column 23 - 5 = 18.
    for (int twice : {0, 1}) {
        Play h({{18, 4, CELL_DEADLY}, {20, 2, CELL_COLLECT}, {22, 16, CELL_EXIT}}, 5, 1);
        std::vector<PlayAction> acts;
        if (twice) acts.push_back({3, ACT_DOUBLE, 0, 0});
        h.run(100, acts);
        EXPECT_EQ(h.when(EV_LOSS), twice ? 48 : -1);
        EXPECT_EQ(h.b().doubleball, twice);
    }
}

TEST(Mystery, TurnsIntoItsKindOnceTheBallHasLeft) {
    int kinds[] = {CELL_DEADLY, CELL_BLOCK, CELL_DEFLECT2, CELL_DEFLECT3, CELL_COLLECT};
    for (int k = 0; k < 5; k++) {
        SCOPED_TRACE(k);
        Play g({{5, 4, CELL_MYSTERY + k}, {20, 2, CELL_COLLECT}, {22, 16, CELL_EXIT}}, 5, 1);
        g.run(56);
        EXPECT_EQ(g.when(EV_SOUND, SND_UNKNOWN), 48);
        EXPECT_EQ(g.cell(5, 4), CELL_MYSTERY + k);  // still in the cell
        g.run(1);
        EXPECT_EQ(g.when(EV_MYSTERY), 56);
        EXPECT_EQ(g.cell(5, 4), kinds[k]);
    }
}

TEST(Level, PlaceholdersAreEmptiedAndCollectiblesCounted) {
    Play g({{3, 3, CELL_PLACEHOLDER}, {4, 4, CELL_COLLECT}, {5, 5, CELL_ENEMY}, {6, 6, CELL_ARMOURED},
            {7, 7, CELL_TIMED}, {8, 8, CELL_MYSTERY_LAST}, {9, 9, CELL_TIMED_TAKEN}, {10, 10, 73},
            {22, 16, CELL_EXIT}}, 12, 1);
    EXPECT_EQ(g.cell(3, 3), CELL_EMPTY);
    EXPECT_EQ(g.b().enemies, 5);
    EXPECT_EQ(g.b().allenemies, 5);
    EXPECT_EQ(g.b().place, PLACE_DEFLECT2);
    EXPECT_FLOAT_EQ(g.b().exitx, board_cell_x(22));
    EXPECT_FLOAT_EQ(g.b().exitz, board_cell_z(16));
    EXPECT_EQ(g.cell(0, 5), CELL_BLOCK);
    EXPECT_EQ(g.cell(24, 17), CELL_BLOCK);
}

// Placing and the tools. The ball rolls down column 2, out of the way.
TEST(Tools, PlacingFlippingAndTheWorldsTools) {
    struct Case {
        const char* what;
        int gfx, num;
        std::vector<PlayAction> acts;
        int cell, place;  // cell (10, 10) and `place` after
    };
    const int L = CELL_DEFLECT2;
    Case cases[] = {
        {"place", 1, 102, {{2, ACT_PLACE, 10, 10}}, L, 2},
        {"flip then place", 1, 102, {{2, ACT_FLIP}, {3, ACT_PLACE, 10, 10}}, CELL_DEFLECT3, 3},
        {"place then flip in one frame", 1, 102, {{2, ACT_PLACE, 10, 10}, {2, ACT_FLIP}}, L, 3},
        {"nothing placed on world 1 level 101", 1, 101, {{2, ACT_PLACE, 10, 10}}, CELL_EMPTY, 2},
        {"no remove in world 1", 1, 102, {{2, ACT_PLACE, 10, 10}, {5, ACT_REMOVE}, {6, ACT_PLACE, 10, 10}}, L, 2},
        {"remove in world 2", 2, 102, {{2, ACT_PLACE, 10, 10}, {5, ACT_REMOVE}, {6, ACT_PLACE, 10, 10}},
         CELL_EMPTY, 2},
        {"no rotate in world 2", 2, 102, {{2, ACT_PLACE, 10, 10}, {5, ACT_ROTATE}, {6, ACT_PLACE, 10, 10}}, L, 2},
        {"rotate in world 3", 3, 102, {{2, ACT_PLACE, 10, 10}, {5, ACT_ROTATE}, {6, ACT_PLACE, 10, 10}},
         CELL_DEFLECT3, 3},
        {"rotate back", 3, 102,
         {{2, ACT_FLIP}, {3, ACT_PLACE, 10, 10}, {5, ACT_ROTATE}, {6, ACT_PLACE, 10, 10}}, L, 2},
        {"right click leaves a tool", 3, 102,
         {{2, ACT_PLACE, 10, 10}, {5, ACT_REMOVE}, {6, ACT_FLIP}, {7, ACT_PLACE, 10, 10}}, L, 2},
        {"the remove mode keeps an empty cell as the last placed", 2, 102,
         {{5, ACT_REMOVE}, {6, ACT_PLACE, 10, 10}}, CELL_EMPTY, 4},
        {"forced rotate on the first bonus level", 4, 108, {{2, ACT_PLACE, 10, 10}}, CELL_EMPTY, 5},
        {"placing on the second bonus level", 4, 109, {{2, ACT_PLACE, 10, 10}}, L, 2},
        {"no tool buttons on bonus levels", 4, 109, {{2, ACT_PLACE, 10, 10}, {5, ACT_REMOVE}, {6, ACT_PLACE, 10, 10}},
         L, 2},
        {"forced remove on the third bonus level", 4, 110, {{2, ACT_PLACE, 10, 10}}, CELL_EMPTY, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Play g({{20, 2, CELL_COLLECT}, {22, 16, CELL_EXIT}}, 2, 1, c.gfx, c.num);
        g.run(10, c.acts);
        EXPECT_EQ(g.cell(10, 10), c.cell);
        EXPECT_EQ(g.b().place, c.place);
    }
}

TEST(Tools, BonusLevelsForceTheirToolOnLevelDeflectors) {
    // endbonus is 107 here (ten levels in world 4): 108 rotates, 110 removes.
    Play rot({{10, 10, CELL_DEFLECT2}, {20, 2, CELL_COLLECT}, {22, 16, CELL_EXIT}}, 2, 1, 4, 108);
    EXPECT_EQ(rot.b().endbonus, 107);
    rot.run(10, {{2, ACT_PLACE, 10, 10}, {4, ACT_FLIP}});
    EXPECT_EQ(rot.cell(10, 10), CELL_DEFLECT3);
    EXPECT_EQ(rot.b().place, PLACE_ROTATE);  // forced again the next frame; right click does not leave it
    Play rem({{10, 10, CELL_DEFLECT3}, {20, 2, CELL_COLLECT}, {22, 16, CELL_EXIT}}, 2, 1, 4, 110);
    rem.run(10, {{2, ACT_PLACE, 10, 10}});
    EXPECT_EQ(rem.cell(10, 10), CELL_EMPTY);
    EXPECT_EQ(rem.b().place, PLACE_REMOVE);
}

TEST(Tools, ForbiddenCellRefusesAndOccupiedCellsKeepTheirKind) {
    Play g({{10, 10, CELL_FORBIDDEN}, {11, 11, CELL_COLLECT}, {22, 16, CELL_EXIT}}, 2, 1, 1, 102);
    g.run(10, {{2, ACT_PLACE, 10, 10}, {4, ACT_PLACE, 11, 11}, {6, ACT_PLACE, 0, 5}});
    EXPECT_EQ(g.when(EV_SOUND, SND_DONT), 2);
    EXPECT_EQ(g.when(EV_SOUND, SND_PLACE), -1);
    EXPECT_EQ(g.cell(10, 10), CELL_FORBIDDEN);
    EXPECT_EQ(g.cell(11, 11), CELL_COLLECT);
    EXPECT_EQ(g.cell(0, 5), CELL_BLOCK);
}

TEST(Undo, RemovesOnlyTheLastPlacedDeflectorWhileItIsOne) {
    struct Case {
        const char* what;
        int gfx, num;
        std::vector<PlayAction> acts;
        int a, b;  // cells (10, 10) and (12, 12) after
    };
    const int D = CELL_DEFLECT2, E = CELL_EMPTY;
    Case cases[] = {
        {"undo the one placed", 1, 102, {{2, ACT_PLACE, 10, 10}, {4, ACT_UNDO}}, E, E},
        {"only the last", 1, 102, {{2, ACT_PLACE, 10, 10}, {3, ACT_PLACE, 12, 12}, {4, ACT_UNDO}, {5, ACT_UNDO}}, D, E},
        {"not after it was removed", 2, 102,
         {{2, ACT_PLACE, 12, 12}, {3, ACT_PLACE, 10, 10}, {4, ACT_REMOVE}, {5, ACT_PLACE, 10, 10}, {6, ACT_UNDO}},
         E, D},
        {"a rotated one still goes", 3, 102,
         {{2, ACT_PLACE, 10, 10}, {4, ACT_ROTATE}, {5, ACT_PLACE, 10, 10}, {6, ACT_UNDO}}, E, E},
        {"an empty cell clicked in remove mode is the last", 2, 102,
         {{2, ACT_PLACE, 10, 10}, {4, ACT_REMOVE}, {5, ACT_PLACE, 12, 12}, {6, ACT_UNDO}}, D, E},
        {"not on the bonus levels", 4, 109, {{2, ACT_PLACE, 10, 10}, {4, ACT_UNDO}}, D, E},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Play g({{20, 2, CELL_COLLECT}, {22, 16, CELL_EXIT}}, 2, 1, c.gfx, c.num);
        g.run(10, c.acts);
        EXPECT_EQ(g.cell(10, 10), c.a);
        EXPECT_EQ(g.cell(12, 12), c.b);
    }
    // A level's own deflector is never undone, even where the last level's
    // last placed deflector was.
    Play g({{20, 2, CELL_COLLECT}, {22, 16, CELL_EXIT}}, 2, 1, 1, 102);
    g.run(4, {{2, ACT_PLACE, 10, 10}});
    Play next({{10, 10, CELL_DEFLECT3}, {20, 2, CELL_COLLECT}, {22, 16, CELL_EXIT}}, 2, 1, 1, 103);
    g.b().state = BOARD_NEEDLEVEL;
    board_setlevel(&g.b(), &next.level);
    g.run(4, {{g.p.frame + 1, ACT_UNDO}});
    EXPECT_EQ(g.cell(10, 10), CELL_DEFLECT3);
}

// Level numbering of a tree: world w has levels 101..100 + counts[w - 1],
// with `gap` (if not 0) missing in world 1.
Board numbered(std::initializer_list<int> counts, int gap = 0) {
    Board b;
    board_init(&b);
    int w = 0;
    for (int n : counts) {
        for (int k = 0; k < n; k++) b.exists[w][k] = 1;
        w++;
    }
    if (gap) b.exists[0][gap - 101] = 0;
    board_count_levels(&b);
    return b;
}

TEST(Numbering, CountsWorldsAndBonusLevels) {
    Board b = numbered({31, 35, 24, 35});
    EXPECT_EQ(b.wlevels, 126);
    EXPECT_EQ(b.gfxlevel[1], 100);
    EXPECT_EQ(b.gfxlevel[2], 131);
    EXPECT_EQ(b.gfxlevel[3], 166);
    EXPECT_EQ(b.gfxlevel[4], 190);
    EXPECT_EQ(b.gfxlevel[5], 225);
    EXPECT_EQ(b.endbonus, 132);
    b.gfx = 3, b.levelnum = 110;
    board_curlevelcheck(&b);
    EXPECT_EQ(b.curlevel, 166 + 110 - 200);
    b.gfx = 1, b.levelnum = 120;
    board_curlevelcheck(&b);
    EXPECT_EQ(b.curlevel, 20);
    // A missing number inside a world counts as one level less and is passed over.
    Board g = numbered({31, 35, 24, 35}, 110);
    EXPECT_EQ(g.gfxlevel[2], 130);
    EXPECT_EQ(g.wlevels, 125);
    // The next world's first number is set at every missing number, so a
    // level 200 after a gap is counted in wlevels but not in gfxlevel.
    Board h = numbered({30, 35, 24, 35});
    h.exists[0][99] = 1;
    board_count_levels(&h);
    EXPECT_EQ(h.wlevels, 126);
    EXPECT_EQ(h.gfxlevel[2], 130);
    EXPECT_EQ(h.gfxlevel[3], 166);
}

struct KeyCase {
    const char* what;
    int gfx, num, keys;
    int state, gfxAfter, numAfter, event;
};

TEST(Numbering, KeysMoveBetweenLevelsAndWorlds) {
    KeyCase cases[] = {
        {"= next level", 1, 105, KEY_NEXT, BOARD_NEEDLEVEL, 1, 106, EV_LOADLEVEL},
        {"= skips a missing number", 1, 109, KEY_NEXT, BOARD_NEEDLEVEL, 1, 111, EV_LOADLEVEL},
        {"= past the last level of a world", 2, 135, KEY_NEXT, BOARD_MENU, 3, 101, EV_NEWWORLD},
        {"= past the last level of world 4", 4, 135, KEY_NEXT, BOARD_MENU, 4, 135, EV_GAMEWIN},
        {"- previous level", 1, 105, KEY_PREV, BOARD_NEEDLEVEL, 1, 104, EV_LOADLEVEL},
        // World 1 has 30 levels (110 is missing): "-" asks for 130, not its last, 131.
        {"- on world 2 level 101", 2, 101, KEY_PREV, BOARD_NEEDLEVEL, 1, 130, EV_LOADLEVEL},
        {"- on world 1 level 101", 1, 101, KEY_PREV, BOARD_MENU, 1, 101, EV_NEWWORLD},
        {"R restarts", 3, 110, KEY_RESTART, BOARD_NEEDLEVEL, 3, 110, EV_LOADLEVEL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Board b = numbered({31, 35, 24, 35}, 110);
        BoardLevel level{};
        for (auto& k : level.cells) k = 0;
        level.cells[0] = CELL_EXIT;
        level.cells[5] = CELL_COLLECT;
        level.ballx = board_cell_x(5), level.bally = board_cell_z(1);
        b.gfx = c.gfx, b.levelnum = c.num;
        board_setlevel(&b, &level);
        BoardEvent ev[16];
        b.events = ev, b.maxevents = 16, b.nevents = 0;
        BoardInput in{};
        in.keys = c.keys;
        EXPECT_EQ(board_frame(&b, &in, 0), c.state);
        EXPECT_EQ(b.gfx, c.gfxAfter);
        EXPECT_EQ(b.levelnum, c.numAfter);
        ASSERT_GE(b.nevents, 1);
        EXPECT_EQ(ev[b.nevents - 1].kind, c.event);
        if (c.keys == KEY_RESTART) {
            EXPECT_EQ(b.place, PLACE_NONE);
        }
        if (c.event == EV_GAMEWIN) {
            EXPECT_EQ(b.gamewin, 1);
        }
    }
}

TEST(Numbering, WinningTheLastLevelOfAWorldGoesToTheMenu) {
    Board b = numbered({31, 35, 24, 35});
    BoardLevel level{};
    for (auto& k : level.cells) k = 0;
    level.cells[(5 - 1) * FIELD_ROWS + 3] = CELL_COLLECT;
    level.cells[(5 - 1) * FIELD_ROWS + 5] = CELL_EXIT;
    level.ballx = board_cell_x(5), level.bally = board_cell_z(1);
    b.gfx = 1, b.levelnum = 131;
    board_setlevel(&b, &level);
    int state = BOARD_PLAY;
    for (int f = 0; f < 200 && state == BOARD_PLAY; f++) {
        state = board_frame(&b, nullptr, f * 16);
        if (state == BOARD_OPENHOLE) state = board_resume(&b, f * 16 + 2000);
    }
    EXPECT_EQ(state, BOARD_MENU);
    EXPECT_EQ(b.outcome, EV_WIN);
    EXPECT_EQ(b.gfx, 2);
    EXPECT_EQ(b.levelnum, 101);
}

TEST(Mouse, CursorAndSuddenClickNameTheCellUnderThePick) {
    float cx, cy;
    int ci, cj;
    board_cursor(board_cell_x(9) + 0.1f, board_cell_z(12) - 0.1f, &cx, &cy, &ci, &cj);
    EXPECT_EQ(ci - 1, 9);
    EXPECT_EQ(cj - 1, 12);
    board_cursor(-5.0f, 5.0f, &cx, &cy, &ci, &cj);
    EXPECT_EQ(ci, 1);
    EXPECT_EQ(cj, 1);
    Play g({{20, 2, CELL_COLLECT}, {22, 16, CELL_EXIT}}, 2, 1, 1, 102);
    int i, j;
    EXPECT_EQ(board_sudden_click(&g.b(), board_cell_x(8), board_cell_z(12), &i, &j), 0);
    EXPECT_EQ(i, 8);
    EXPECT_EQ(board_sudden_click(&g.b(), board_cell_x(9), board_cell_z(12), &i, &j), 1);
    EXPECT_EQ(g.cell(9, 12), CELL_DEFLECT2);
}

}  // namespace
