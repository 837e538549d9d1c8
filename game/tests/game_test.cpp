// The game from start to the menu: the bundled game started by its script on
// a private X server, driven with real key presses; and the save file, from
// missing, short and damaged files to what the game writes back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/files.h"
#include "tests/output.h"
#include "tests/program.h"
#include "game_files.h"
#include "tests/xserver.h"

using namespace vantor::test;
using namespace plinkwood::test;
namespace fs = std::filesystem;

namespace {

// The figures of the level numbering, from the shipped level tree: world w
// holds the files levels/w/level101.prn .. level200.prn.
struct Numbering {
    int gfxlevel[6] = {};
    int endbonus = 0;
};
Numbering shippedNumbering() {
    Numbering n;
    n.gfxlevel[1] = 100;
    for (int w = 1; w <= 4; w++) {
        int count = 0;
        for (int k = 101; k <= 200; k++)
            if (fs::exists(std::string(PLINKWOOD_DATA) + "/levels/" + std::to_string(w) + "/level" +
                           std::to_string(k) + ".prn"))
                count++;
        n.gfxlevel[w + 1] = n.gfxlevel[w] + count;
    }
    n.endbonus = n.gfxlevel[5] - n.gfxlevel[4] - 3 + 100;
    return n;
}

std::vector<std::string> startLines() {
    Numbering n = shippedNumbering();
    std::vector<std::string> lines = {"Game Started", "ENDbonus=" + std::to_string(n.endbonus)};
    for (int w = 2; w <= 5; w++) lines.push_back("gfxLevel" + std::to_string(w) + "=" + std::to_string(n.gfxlevel[w]));
    return lines;
}

TEST(PlinkwoodGame, ShippedLevelNumbering) {
    // 31, 35, 24 and 35 levels: the bonus levels are the last three of world 4.
    Numbering n = shippedNumbering();
    EXPECT_EQ(n.gfxlevel[2], 131);
    EXPECT_EQ(n.gfxlevel[5], 225);
    EXPECT_EQ(n.endbonus, 132);
}

// The game as players start it: the script, from another folder, on a real
// window. A first start writes the default save file before the display
// opens; keys pass the two wait screens; entering the menu writes the file
// again; Escape held on the menu ends the game.
TEST(PlinkwoodGame, FirstStartToTheMenuAndOutWithEscape) {
    XServer x;
    if (!x.ok) GTEST_SKIP() << "Xvfb could not be started";
    TempDir home;
    std::string save = home.path + "/data/Plinkwood/game.prn";
    bool menuSaved = false;
    int64_t firstWrite = -1;
    std::thread driver([&] {
        std::string id = x.run("xdotool search --sync --onlyvisible --name Plinkwood");
        id = id.substr(0, id.find('\n'));
        if (id.empty()) return;
        MenuStart start = spaceToMenuThenEscape(x, id, save);
        firstWrite = start.firstWrite;
        menuSaved = start.menuSaved;
    });
    ProcessResult r = runProcess({PLINKWOOD_SCRIPT},
                                 {"DISPLAY=" + x.display, "SDL_VIDEODRIVER=x11", "VANTOR_DEBUG=1",
                                  "HOME=" + home.path, "XDG_DATA_HOME=" + home.path + "/data"},
                                 90000, home.path);
    driver.join();
    EXPECT_FALSE(r.timedOut) << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(hasLines(r.err, startLines()));
    EXPECT_NE(firstWrite, -1) << "no save file before the window opened";
    EXPECT_TRUE(menuSaved) << "the menu did not save on entry";
    expectSave(readAll(save), Save{});
}

// What the game makes of the save file it finds: values read as far as the
// file goes (the stream gives 0 past its end), out-of-range values back to
// their defaults, and the whole 88-byte file written back on the menu. The
// menu's picture shows the profile that was read.
struct SaveCase {
    const char* name;
    bool present;
    std::string bytes;
    Save expected;
};

// The fields of a file as the game reads them: what it holds, then zeros.
Save fromBytes(std::string b) {
    b.resize(88, '\0');
    Save s;
    std::memcpy(&s.window, &b[0], 4);
    std::memcpy(&s.user, &b[4], 4);
    for (int n = 0; n < 6; n++) {
        std::memcpy(&s.level[n], &b[8 + n * 8], 4);
        std::memcpy(&s.world[n], &b[12 + n * 8], 4);
    }
    std::memcpy(&s.snd, &b[56], 4);
    std::memcpy(&s.mus, &b[60], 4);
    for (int n = 0; n < 6; n++) std::memcpy(&s.color[n], &b[64 + n * 4], 4);
    return s;
}

// A copy of `base` with fields set by index (0 window .. 21 colour 6);
// fields 0, 1, 14 and 15 are floats, the others ints.
Save with(std::initializer_list<std::pair<int, float>> fields, const Save& base = Save{}) {
    std::string b = base.bytes();
    for (auto [i, v] : fields) {
        if (i == 0 || i == 1 || i == 14 || i == 15) {
            std::memcpy(&b[i * 4], &v, 4);
        } else {
            int n = static_cast<int>(v);
            std::memcpy(&b[i * 4], &n, 4);
        }
    }
    return fromBytes(b);
}

TEST(PlinkwoodGame, SaveFileAsFoundAndAsWrittenBack) {
    Save progress = with({{1, 3}, {2, 105}, {3, 2}, {4, 110}, {5, 3}, {6, 120}, {7, 4}, {8, 150}, {9, 1}});
    // A zero-filled file past the end, then the clamps: user 0 -> 1,
    // levels 0 -> 101, worlds 0 -> 1; volumes and colours 0 are in range.
    Save zeros = fromBytes("");
    Save zerosClamped = with({{1, 1}, {2, 101}, {3, 1}, {4, 101}, {5, 1}, {6, 101}, {7, 1}, {8, 101}, {9, 1},
                              {10, 101}, {11, 1}, {12, 101}, {13, 1}},
                             zeros);
    Save fortyBytes = with({{10, 101}, {11, 1}, {12, 101}, {13, 1}}, fromBytes(progress.bytes().substr(0, 40)));
    Save garbage = with({{0, 7.5f}, {1, NAN}, {2, -5}, {3, 9}, {4, 130}, {5, 2}, {6, 999}, {7, 0}, {8, 101},
                         {9, 4}, {10, 200}, {11, 3}, {12, 100}, {13, -1}, {14, 2.5f}, {15, -1}, {16, 150},
                         {17, 42}, {18, -3}, {19, 0}, {20, 99}, {21, 1000}});
    Save garbageClamped = with({{0, 0}, {1, 1}, {2, 101}, {3, 1}, {6, 101}, {7, 1}, {12, 101}, {13, 1},
                                {14, 0.5f}, {15, 0.5f}, {16, 10}, {18, 31}, {21, 83}},
                               garbage);
    Save kept = with({{1, 6}, {10, 187}, {11, 4}, {12, 133}, {13, 4}, {14, 0.25f}, {15, 1}, {21, 0}});

    const SaveCase cases[] = {
        {"missing", false, "", Save{}},
        {"empty", true, "", zerosClamped},
        {"window only (windowed)", true, with({{0, 1}}).bytes().substr(0, 4), with({{0, 1}}, zerosClamped)},
        {"forty bytes", true, progress.bytes().substr(0, 40), fortyBytes},
        {"garbage", true, garbage.bytes(), garbageClamped},
        {"valid", true, kept.bytes(), kept},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir home;
        std::string save = home.path + "/Plinkwood/game.prn";
        if (c.present) writeAll(save, c.bytes);
        std::string shot = home.path + "/menu.bmp";
        RunOptions o;
        o.cwd = PLINKWOOD_DATA;
        o.timeoutMs = 60000;
        o.env = {"XDG_DATA_HOME=" + home.path, "PLINKWOOD_NO_WAIT=1", "PLINKWOOD_QUIT_ON_MENU=1",
                 "PLINKWOOD_SHOT=" + shot};
        ProcessResult r = runModule("plinkwood_game_hooks", o);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(hasLines(r.err, {"menu shown"}));
        expectSave(readAll(save), c.expected);
        std::string bmp = readAll(shot);
        int user = static_cast<int>(std::lround(c.expected.user));
        for (int n = 1; n <= 6; n++) {
            Rgb p = pixel(bmp, kPlateX, plateY(n));
            EXPECT_EQ(orange(p), n == user) << "plate " << n << ": " << p.r << "," << p.g << "," << p.b;
        }
    }
}


// ---- the board ----

// A save file whose current profile (1) stands on (world, level); `window` 1

// The grid of a level's text form: row j of the field is line j + 1 of the
// 18 lines after "board", column i is character i.
std::vector<std::string> levelGrid(int world, int level) {
    std::ifstream f(std::string(PLINKWOOD_DATA) + "/levels/" + std::to_string(world) + "/level" +
                    std::to_string(level) + ".lvl");
    std::vector<std::string> grid;
    std::string line;
    bool board = false;
    while (std::getline(f, line) && grid.size() < 18) {
        if (board) grid.push_back(line);
        if (line.rfind("board", 0) == 0) board = true;
    }
    return grid;
}


// A level played by itself from a profile standing on it: the test build
// presses Play, closes the pages and messages by itself and, with
// `solution`, feeds the solution beside the level (levels/W/levelN.sol) in
// as the player's clicks, buttons and keys. `outcome` is "won" or "lost";
// afterwards the profile stands on (nextWorld, nextLevel), set up on the
// board, or back on the menu when the world or the game ended there.
struct PlayCase {
    int world, level;
    bool solution;
    const char* outcome;
    int nextWorld, nextLevel;
    bool toMenu;
};

void playLevel(const PlayCase& c) {
    std::string name = std::to_string(c.world) + "/" + std::to_string(c.level);
    SCOPED_TRACE(name);
    TempDir home;
    std::string save = home.path + "/Plinkwood/game.prn";
    writeAll(save, standingOn(c.world, c.level).bytes());
    RunOptions o;
    o.cwd = PLINKWOOD_DATA;
    o.timeoutMs = 120000;
    o.env = {"XDG_DATA_HOME=" + home.path, "PLINKWOOD_NO_WAIT=1", "PLINKWOOD_AUTOPLAY=1", "PLINKWOOD_AUTOCLOSE=1"};
    if (c.solution) o.env.push_back("PLINKWOOD_SOLUTIONS=1");
    if (c.toMenu) o.env.push_back("PLINKWOOD_QUIT_ON_MENU=1");
    else o.env.push_back("PLINKWOOD_QUIT_ON_LEVEL=" + std::to_string(c.nextWorld * 1000 + c.nextLevel));
    ProcessResult r = runModule("plinkwood_game_hooks", o);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err.substr(0, 2000);
    std::vector<std::string> lines = {"level " + name + " set up", "level " + name + " " + c.outcome};
    if (c.toMenu) lines.push_back("menu shown");
    else lines.push_back("level " + std::to_string(c.nextWorld) + "/" + std::to_string(c.nextLevel) + " set up");
    EXPECT_TRUE(hasLines(r.err, lines));
    if (std::string(c.outcome) == "won") {
        EXPECT_EQ(r.err.find(" lost"), std::string::npos) << "a level was lost";
    }
    expectSave(readAll(save), standingOn(c.nextWorld, c.nextLevel));
}

// World 1 level 101 needs no input; the others need the deflector, the
// remove and the rotate tool. Left alone, the ball of world 3 level 101
// rolls onto a deadly cell and the same level is set up again.
TEST(PlinkwoodGame, LevelsArePlayedToTheNextLevel) {
#if defined(__SANITIZE_ADDRESS__)
    // Whole levels played in the emulator take minutes under the sanitizer
    // runtime; the normal build plays them.
    GTEST_SKIP() << "plays whole levels: run in the normal build";
#endif
    const PlayCase cases[] = {
        {1, 101, false, "won", 1, 102, false}, {1, 102, true, "won", 1, 103, false},
        {2, 101, true, "won", 2, 102, false},  {3, 101, true, "won", 3, 102, false},
        {3, 101, false, "lost", 3, 101, false},
    };
    for (const PlayCase& c : cases) playLevel(c);
}

// The last level of world 1 ends the world: the menu comes back (with the
// next-world message) and the profile stands on world 2 level 101. The last
// level of world 4 ends the game: the final page, then the menu with the
// profile kept on that last level.
TEST(PlinkwoodGame, WorldAndGameEndReturnToTheMenu) {
#if defined(__SANITIZE_ADDRESS__)
    // Whole levels played in the emulator take minutes under the sanitizer
    // runtime; the normal build plays them.
    GTEST_SKIP() << "plays whole levels: run in the normal build";
#endif
    const PlayCase cases[] = {
        {1, 131, true, "won", 2, 101, true},
        {4, 135, true, "won", 4, 135, true},
    };
    for (const PlayCase& c : cases) playLevel(c);
}

// The ball in the game and in the level tools' simulator, frame by frame:
// three levels played by the test build from their solutions on the virtual
// clock, each frame's position (as float bits), direction and collectibles
// logged, and the same levels simulated with the game's clock (the time of
// the first frame, the milliseconds a frame and the wait while the exit
// opens, read off the game's trace) give the same lines.
TEST(PlinkwoodGame, BallTraceEqualsTheSimulator) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "plays whole levels: run in the normal build";
#endif
    TempDir home;
    writeAll(home.path + "/Plinkwood/game.prn", standingOn(1, 104).bytes());
    RunOptions o;
    o.cwd = PLINKWOOD_DATA;
    o.timeoutMs = 180000;
    o.env = {"XDG_DATA_HOME=" + home.path, "VANTOR_VIRTUAL_CLOCK=1", "PLINKWOOD_NO_WAIT=1", "PLINKWOOD_AUTOPLAY=1",
             "PLINKWOOD_AUTOCLOSE=1", "PLINKWOOD_SOLUTIONS=1", "PLINKWOOD_TRACE=1", "PLINKWOOD_QUIT_ON_LEVEL=1107"};
    ProcessResult r = runModule("plinkwood_game_hooks", o);
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(0, 2000);
    // The game's trace, level by level.
    std::map<int, std::vector<std::string>> game;
    int level = 0;
    std::istringstream in(r.err);
    for (std::string line; std::getline(in, line);) {
        size_t at = line.find("level 1/");
        if (at != std::string::npos && line.find(" set up") != std::string::npos) level = std::atoi(line.c_str() + at + 8);
        at = line.find("trace ");
        if (at != std::string::npos && level) game[level].push_back(line.substr(at));
    }
    for (int n : {104, 105, 106}) {
        SCOPED_TRACE("level 1/" + std::to_string(n));
        const std::vector<std::string>& lines = game[n];
        ASSERT_GT(lines.size(), 10u);
        auto nowOf = [](const std::string& l) {
            int frame = 0, now = 0;
            std::sscanf(l.c_str(), "trace %d %d", &frame, &now);
            return now;
        };
        int start = nowOf(lines[0]), frameMs = nowOf(lines[1]) - start, wait = 0;
        for (size_t k = 1; k < lines.size(); k++)
            wait = std::max(wait, nowOf(lines[k]) - nowOf(lines[k - 1]) - frameMs);
        std::string base = std::string(PLINKWOOD_DATA) + "/levels/1/level" + std::to_string(n);
        ProcessResult sim = runProcess({PLINKWOOD_BIN, "sim", base + ".prn", base + ".sol", "--trace", "--start",
                                         std::to_string(start), "--frame-ms", std::to_string(frameMs), "--wait",
                                         std::to_string(wait)});
        ASSERT_EQ(sim.exitCode, 0) << sim.out.substr(0, 2000);
        std::vector<std::string> simulated;
        std::istringstream s(sim.out);
        for (std::string line; std::getline(s, line);)
            if (line.rfind("trace ", 0) == 0) simulated.push_back(line);
        ASSERT_EQ(lines.size(), simulated.size());
        for (size_t k = 0; k < lines.size(); k++) ASSERT_EQ(lines[k], simulated[k]) << "frame " << k + 1;
    }
}

// The board as drawn: every block of world 1 level 104 on its cell of the
// background's grid, the empty cells between them dark, the bottom row of
// buttons and the collectible bar lit.
TEST(PlinkwoodGame, BoardIsDrawnOnTheGrid) {
    TempDir home;
    writeAll(home.path + "/Plinkwood/game.prn", standingOn(1, 104).bytes());
    RunOptions o;
    o.cwd = PLINKWOOD_DATA;
    // A whole level in real time: about 30 s under the sanitizer on an idle
    // machine, so the limit leaves room for a busy one.
    o.timeoutMs = 150000;
    o.env = {"XDG_DATA_HOME=" + home.path, "PLINKWOOD_NO_WAIT=1", "PLINKWOOD_AUTOPLAY=1", "PLINKWOOD_AUTOCLOSE=1",
             "PLINKWOOD_QUIT_ON_LEVEL=1105", "PLINKWOOD_SOLUTIONS=1", "PLINKWOOD_SHOTS=" + home.path,
             "PLINKWOOD_PLAYSHOT=20"};
    ProcessResult r = runModule("plinkwood_game_hooks", o);
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(0, 2000);
    std::string bmp = readAll(home.path + "/level1_104.bmp");
    ASSERT_FALSE(bmp.empty());
    std::vector<std::string> grid = levelGrid(1, 104);
    ASSERT_EQ(grid.size(), 18u);
    int blocks = 0;
    for (int j = 1; j <= 16; j++)
        for (int i = 1; i <= 23; i++) {
            char k = grid[j][i];
            if (k != '#' && k != '.') continue;
            Rgb p = pixel(bmp, cellPx(i), cellPy(j));
            SCOPED_TRACE("cell " + std::to_string(i) + "," + std::to_string(j));
            if (k == '#') {
                blocks++;
                EXPECT_GT(brightness(p), 240) << p.r << "," << p.g << "," << p.b;
            } else {
                // The ball passes through row 1..2 of column 23 at frame 20;
                // the bar marker's glow reaches up into row 16 on the left.
                if (i == 23 || (j == 16 && i < 12)) continue;
                EXPECT_LT(brightness(p), 200) << p.r << "," << p.g << "," << p.b;
            }
        }
    EXPECT_GT(blocks, 10);
    // The menu button at the left end of the bottom row, the bar's frame.
    EXPECT_GT(brightness(pixel(bmp, 27, 575)), 200);
    EXPECT_GT(brightness(pixel(bmp, 680, 575)), 200);
}

// The player's own click, on a real window, on world 1 level 102: the mouse
// over cell (9, 12) and a left click put the deflector that wins the level
// (the ball comes down column 9 and is turned right to the collectible and
// the exit). Either on the board once play runs, or on the tutorial's help
// page itself, which names the cell under the mouse ("SuddenClick"). F12
// pictures show the preview under the mouse and the deflector placed.
TEST(PlinkwoodGame, ClickPlacesADeflectorOnARealWindow) {
    struct ClickCase {
        const char* name;
        bool onHelpPage;
    };
    for (const ClickCase c : {ClickCase{"on the board", false}, ClickCase{"on the help page", true}}) {
        SCOPED_TRACE(c.name);
        XServer x;
        if (!x.ok) GTEST_SKIP() << "Xvfb could not be started";
        TempDir home;
        std::string save = home.path + "/Plinkwood/game.prn";
        writeAll(save, standingOn(1, 102, 1).bytes());
        std::string started = home.path + "/level1_102.bmp";
        std::atomic<bool> done{false};
        std::thread driver([&] {
            std::string id = x.run("xdotool search --sync --onlyvisible --name Plinkwood");
            id = id.substr(0, id.find('\n'));
            if (id.empty()) return;
            std::string at = std::to_string(cellPx(9)) + " " + std::to_string(cellPy(12));
            std::string empty = std::to_string(cellPx(5)) + " " + std::to_string(cellPy(5));
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            if (c.onHelpPage) {
                // The page waits for the click; the board is not up before it.
                x.run("xdotool mousemove --window " + id + " " + at);
                while (!done && !fs::exists(started) && std::chrono::steady_clock::now() < until)
                    x.run("xdotool click 1 sleep 0.3");
                return;
            }
            while (!fs::exists(started) && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            x.run("xdotool mousemove --window " + id + " " + empty + " sleep 0.1 key F12 sleep 0.1 mousemove --window " +
                  id + " " + at + " sleep 0.1 click 1 sleep 0.2 key F12");
        });
        RunOptions o;
        o.cwd = PLINKWOOD_DATA;
        o.timeoutMs = 90000;
        o.env = {"DISPLAY=" + x.display, "SDL_VIDEODRIVER=x11", "XDG_DATA_HOME=" + home.path,
                 "PLINKWOOD_NO_WAIT=1", "PLINKWOOD_AUTOPLAY=1", c.onHelpPage ? "PLINKWOOD_AUTOCLOSE=2" : "PLINKWOOD_AUTOCLOSE=1",
                 "PLINKWOOD_QUIT_ON_LEVEL=1103", "PLINKWOOD_SHOTS=" + home.path, "PLINKWOOD_PLAYSHOT=1"};
        ProcessResult r = runModule("plinkwood_game_hooks", o);
        done = true;
        driver.join();
        EXPECT_EQ(r.exitCode, 0) << r.err.substr(0, 2000);
        EXPECT_TRUE(hasLines(r.err, {"level 1/102 set up", "level 1/102 won", "level 1/103 set up"}));
        EXPECT_EQ(r.err.find("SuddenClick 9") != std::string::npos, c.onHelpPage) << r.err.substr(0, 2000);
        expectSave(readAll(save), standingOn(1, 103, 1));
        if (c.onHelpPage) continue;
        // Over an empty cell the deflector's preview shows there, dark on the
        // board; over the placed deflector the deflector itself.
        std::string before = readAll(home.path + "/shot1.bmp"), after = readAll(home.path + "/shot2.bmp");
        if (const char* keep = std::getenv("PLINKWOOD_KEEP_SHOTS")) {
            writeAll(std::string(keep) + "/preview.bmp", before);
            writeAll(std::string(keep) + "/placed.bmp", after);
        }
        Rgb board = pixel(before, cellPx(3), cellPy(3));
        Rgb deflector = pixel(after, cellPx(9), cellPy(12));
        EXPECT_NE(brightness(deflector), -3);
        EXPECT_GT(std::abs(brightness(deflector) - brightness(board)), 60)
            << deflector.r << "," << deflector.g << "," << deflector.b;
    }
}

// Escape leaves a running level for the menu; Play with the same profile
// comes back to it as it was (the game says so in its log) instead of
// setting it up again. Alt+F4 ends the game from the board.
TEST(PlinkwoodGame, PlayResumesTheLevelLeftWithEscape) {
    XServer x;
    if (!x.ok) GTEST_SKIP() << "Xvfb could not be started";
    TempDir home;
    writeAll(home.path + "/Plinkwood/game.prn", standingOn(1, 104, 1).bytes());
    std::string started = home.path + "/level1_104.bmp";
    std::thread driver([&] {
        std::string id = x.run("xdotool search --sync --onlyvisible --name Plinkwood");
        id = id.substr(0, id.find('\n'));
        if (id.empty()) return;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::exists(started) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // "play" on the menu: x 0.35 .. 2.35, z 0.25 .. 1.08 seen from z 3.
        x.run("xdotool key --window " + id + " Escape sleep 1.5 mousemove --window " + id +
              " 134 535 sleep 0.2 mousedown 1 sleep 0.2 mouseup 1 sleep 1.5 keydown alt keydown F4 sleep 0.3 "
              "keyup F4 keyup alt");
    });
    RunOptions o;
    o.cwd = PLINKWOOD_DATA;
    o.timeoutMs = 60000;
    o.env = {"DISPLAY=" + x.display, "SDL_VIDEODRIVER=x11", "XDG_DATA_HOME=" + home.path, "PLINKWOOD_NO_WAIT=1",
             "PLINKWOOD_AUTOPLAY=1", "PLINKWOOD_AUTOCLOSE=1", "PLINKWOOD_SHOTS=" + home.path, "PLINKWOOD_PLAYSHOT=1"};
    ProcessResult r = runModule("plinkwood_game_hooks", o);
    driver.join();
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err.substr(0, 2000);
    EXPECT_TRUE(hasLines(r.err, {"level 1/104 set up", "menu shown", "we are in game already. WHY???"}));
    size_t first = r.err.find("level 1/104 set up");
    EXPECT_EQ(r.err.find("level 1/104 set up", first + 1), std::string::npos) << "the level was set up again";
}

// The level keys on a real window: "=" sets the next level up, "-" the one
// before, across the start of a world to the last level of the world
// before, and R the same level again.
TEST(PlinkwoodGame, KeysChangeTheLevel) {
    struct KeyCase {
        int world, level;
        const char* key;
        int nextWorld, nextLevel;
    };
    const KeyCase cases[] = {{1, 104, "equal", 1, 105}, {2, 101, "minus", 1, 131}, {1, 104, "r", 1, 104}};
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.key);
        XServer x;
        if (!x.ok) GTEST_SKIP() << "Xvfb could not be started";
        TempDir home;
        std::string save = home.path + "/Plinkwood/game.prn";
        writeAll(save, standingOn(c.world, c.level, 1).bytes());
        std::string started =
            home.path + "/level" + std::to_string(c.world) + "_" + std::to_string(c.level) + ".bmp";
        std::thread driver([&] {
            std::string id = x.run("xdotool search --sync --onlyvisible --name Plinkwood");
            id = id.substr(0, id.find('\n'));
            if (id.empty()) return;
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!fs::exists(started) && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            x.run(std::string("xdotool key --window ") + id + " " + c.key);
        });
        RunOptions o;
        o.cwd = PLINKWOOD_DATA;
        o.timeoutMs = 60000;
        o.env = {"DISPLAY=" + x.display, "SDL_VIDEODRIVER=x11", "XDG_DATA_HOME=" + home.path,
                 "PLINKWOOD_NO_WAIT=1", "PLINKWOOD_AUTOPLAY=1", "PLINKWOOD_AUTOCLOSE=1",
                 "PLINKWOOD_QUIT_ON_LEVEL=" + std::to_string(c.nextWorld * 1000 + c.nextLevel),
                 "PLINKWOOD_SHOTS=" + home.path, "PLINKWOOD_PLAYSHOT=1"};
        ProcessResult r = runModule("plinkwood_game_hooks", o);
        driver.join();
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 0) << r.err.substr(0, 2000);
        std::string next = "level " + std::to_string(c.nextWorld) + "/" + std::to_string(c.nextLevel) + " set up";
        EXPECT_TRUE(hasLines(r.err, {next}));
        EXPECT_EQ(r.err.find(" won"), std::string::npos);
        expectSave(readAll(save), standingOn(c.nextWorld, c.nextLevel, 1));
    }
}

}  // namespace
