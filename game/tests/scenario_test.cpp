// The game as a player meets it, scripted: the release game run on the
// runtime's virtual clock with an input script (keys, mouse moves and
// clicks by frame), pictures of chosen frames and the log of the sounds
// started. Every scenario runs twice and must repeat exactly: the same log,
// the same sounds at the same frames, the same pictures byte for byte.
// Frames are counted in Flips from the start: the wait screens wait after
// Flip 43 and 63, the menu is up after Flip 95.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game_files.h"
#include "tests/files.h"
#include "tests/process.h"

using namespace vantor::test;
using namespace plinkwood::test;
namespace fs = std::filesystem;

namespace {

// Scenarios that play whole levels take minutes under the sanitizer
// runtime: they run in the normal build only.
#if defined(__SANITIZE_ADDRESS__)
#define SKIP_WHOLE_LEVELS_UNDER_SANITIZER() GTEST_SKIP() << "plays whole levels: run in the normal build"
#else
#define SKIP_WHOLE_LEVELS_UNDER_SANITIZER() (void)0
#endif

// Lines of an input script.
struct Script {
    std::string text;
    Script& line(int frame, const std::string& what) {
        text += std::to_string(frame) + " " + what + "\n";
        return *this;
    }
    Script& key(int frame, int code) {
        return line(frame, "key " + std::to_string(code) + " down").line(frame + 1, "key " + std::to_string(code) + " up");
    }
    Script& move(int frame, int x, int y) { return line(frame, "mouse " + std::to_string(x) + " " + std::to_string(y)); }
    Script& click(int frame, int x, int y, int button = 1) {
        line(frame, "mouse " + std::to_string(x) + " " + std::to_string(y));
        line(frame, "button " + std::to_string(button) + " down");
        return line(frame + 1, "button " + std::to_string(button) + " up");
    }
    // Space past both wait screens to the menu (up after Flip 95).
    Script& toMenu() { return key(43, kSpace).key(63, kSpace); }
    // Then Play, and the comic page a world's first level opens with
    // (up after Flip 142) closed.
    Script& toComicClosed();
    static constexpr int kSpace = 57, kEscape = 1, kF1 = 59, kTwo = 3, kMinus = 12, kEquals = 13;
};

// Screen points: the menu's buttons and the message box's (the menu camera
// looks down at (4, 3), the board camera at (4, -3), 100.46 pixels a unit).
constexpr int kPlayX = 134, kPlayY = 535;
constexpr int kNewX = 291, kNewY = 535;
constexpr int kOkX = 253, kCancelX = 547, kProceedX = 400, kBoxButtonY = 468;
constexpr int kContinueX = 689, kContinueY = 560;  // the comic page's button
constexpr int kSoundX = 458;
// The board's buttons along the bottom edge.
constexpr int kButtonY = 575;
constexpr int kMenuButtonX = 27, kHelpButtonX = 79, kPauseButtonX = 131, kRestartButtonX = 183,
              kUndoButtonX = 237, kRemoveButtonX = 727, kRotateButtonX = 775;
// The sound slider's track runs from z 0.6 to 2.6; a click at z gives (z - 0.6) / 2.
Script& Script::toComicClosed() { return toMenu().click(100, kPlayX, kPlayY).click(150, kContinueX, kContinueY); }

int sliderY(double z) { return static_cast<int>(std::lround(300 - (z - 3) * (400 / (6.928 / 1.74)))); }

struct GameRun {
    ProcessResult result;
    std::string audio, save;
    std::map<int, std::string> shots;
};

// The release game from its data folder with `save` as the player's save
// file (none when empty).
GameRun play(const Script& script, const std::vector<int>& shots, const std::string& save = {}) {
    TempDir home("plinkwood-scenario");
    std::string savePath = home.path + "/Plinkwood/game.prn";
    if (!save.empty()) writeAll(savePath, save);
    std::ofstream(home.path + "/input.txt") << script.text;
    std::string frames;
    for (int f : shots) frames += (frames.empty() ? "" : ",") + std::to_string(f);
    std::vector<std::string> env = {"XDG_DATA_HOME=" + home.path,
                                    "VANTOR_DEBUG=1",
                                    "VANTOR_VIRTUAL_CLOCK=1",
                                    "VANTOR_INPUT=" + home.path + "/input.txt",
                                    "VANTOR_SHOTS=" + home.path,
                                    "VANTOR_SHOT_FRAMES=" + frames,
                                    "VANTOR_AUDIO_LOG=" + home.path + "/audio.log"};
    GameRun run;
    run.result = runProcess({PLINKWOOD_GAME}, env, 300000, PLINKWOOD_DATA);
    run.audio = readFile(home.path + "/audio.log");
    run.save = readFile(savePath);
    for (int f : shots) run.shots[f] = readFile(home.path + "/frame" + std::to_string(f) + ".bmp");
    return run;
}

// Plays the scenario twice; the second run must repeat the first exactly.
GameRun playTwice(const Script& script, const std::vector<int>& shots, const std::string& save = {}) {
    GameRun first = play(script, shots, save);
    EXPECT_FALSE(first.result.timedOut);
    EXPECT_EQ(first.result.exitCode, 0) << first.result.err.substr(0, 2000);
    GameRun second = play(script, shots, save);
    EXPECT_EQ(first.result.err, second.result.err) << "the game's log differs between two runs";
    EXPECT_EQ(first.audio, second.audio) << "the sounds started differ between two runs";
    EXPECT_EQ(first.save, second.save);
    for (int f : shots) {
        EXPECT_FALSE(first.shots[f].empty()) << "no picture of frame " << f;
        EXPECT_TRUE(first.shots[f] == second.shots[f]) << "the picture of frame " << f << " differs between two runs";
    }
    if (const char* keep = std::getenv("PLINKWOOD_KEEP_SHOTS")) {
        for (auto& [f, bmp] : first.shots) writeAll(std::string(keep) + "/frame" + std::to_string(f) + ".bmp", bmp);
        writeAll(std::string(keep) + "/audio.log", first.audio);
    }
    return first;
}

// Sound lines "FRAME FILE VOLUME PITCH" of the audio log.
struct Sound {
    int frame = 0;
    std::string file;
};
std::vector<Sound> sounds(const std::string& log) {
    std::vector<Sound> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        Sound s;
        if (l >> s.frame >> s.file) out.push_back(s);
    }
    return out;
}
bool soundBetween(const std::string& log, const std::string& file, int from, int to) {
    for (const Sound& s : sounds(log))
        if (s.file == file && s.frame >= from && s.frame <= to) return true;
    return false;
}

bool dark(Rgb c) { return c.r + c.g + c.b < 200; }

// The menu on a first start: the first profile is current; a click on the
// third profile's plate makes it current (lit); a click high on the sound
// slider's track sets the sound volume; New game asks first, and Cancel
// leaves everything as it was; Escape saves and ends.
TEST(PlinkwoodScenario, MenuProfilesVolumeAndNewGameCancelled) {
    Script s;
    s.toMenu()
        .click(100, kPlateX, plateY(3))
        .click(120, kSoundX, sliderY(2.2))
        .click(140, kNewX, kNewY)
        .click(200, kCancelX, kBoxButtonY)
        .key(260, Script::kEscape);
    GameRun r = playTwice(s, {96, 190, 250});
    // Plates: the first lit on the first menu frame, the third after the click.
    for (int n = 1; n <= 6; n++) {
        EXPECT_EQ(orange(pixel(r.shots[96], kPlateX, plateY(n))), n == 1) << "plate " << n;
        EXPECT_EQ(orange(pixel(r.shots[250], kPlateX, plateY(n))), n == 3) << "plate " << n;
    }
    // The question is up over a dimmed menu, and gone after Cancel.
    EXPECT_TRUE(dark(pixel(r.shots[190], 700, 560)));
    EXPECT_FALSE(dark(pixel(r.shots[250], 700, 560)));
    // The music from the first menu frame; the button sound of New game; the
    // profile's own sound when the slider is let go.
    EXPECT_TRUE(soundBetween(r.audio, "snd/music_menu.wav", 95, 97)) << r.audio;
    EXPECT_TRUE(soundBetween(r.audio, "snd/button.wav", 140, 142)) << r.audio;
    // The volume as picked on the track: within a hundredth of 0.8.
    ASSERT_EQ(r.save.size(), 88u);
    Save want;  // a first start shows the full screen
    std::memcpy(&want.snd, r.save.data() + 56, 4);
    EXPECT_NEAR(want.snd, 0.8, 0.01);
    want.user = 3;
    expectSave(r.save, want);
}

// The screen button on the menu asks, and Ok switches the full screen to a
// window: the game closes its display and starts again (loading and wait
// screens) in a window; the same button brings the full screen back.
TEST(PlinkwoodScenario, ModeSwitchToAWindowAndBack) {
    constexpr int kScreenX = 729, kScreenY = 31;
    Script s;
    s.toMenu()
        .click(100, kScreenX, kScreenY)
        .click(140, kOkX, kBoxButtonY)  // the question is up after Flip 136
        .key(220, Script::kSpace)       // the wait screens again, in a window
        .key(240, Script::kSpace)
        .click(300, kScreenX, kScreenY)  // the menu is up after Flip 272
        .click(340, kOkX, kBoxButtonY)
        .key(420, Script::kSpace)
        .key(440, Script::kSpace)
        .key(500, Script::kEscape);     // the menu, full screen, after Flip 472
    GameRun r = playTwice(s, {280, 480});
    size_t first = r.result.err.find("GFX end");
    ASSERT_NE(first, std::string::npos) << r.result.err.substr(0, 2000);
    EXPECT_NE(r.result.err.find("GFX end", first + 1), std::string::npos) << "the mode was switched once only";
    for (int f : {280, 480}) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(orange(pixel(r.shots[f], kPlateX, plateY(1))));
    }
    expectSave(r.save, Save{});
}

// New game with Ok from a profile standing on level 104: the profile goes
// back to world 1 level 101, whose comic page and two help pages open the
// play; Escape to the menu and Escape again save it there.
TEST(PlinkwoodScenario, NewGameConfirmedStartsAgain) {
    Script s;
    s.toMenu()
        .click(100, kNewX, kNewY)
        .click(160, kOkX, kBoxButtonY)         // the question is up after Flip 136
        .click(260, kContinueX, kContinueY)    // the comic page, up after Flip 238
        .click(360, kProceedX, kBoxButtonY)    // the help pages, up after Flip 297
        .click(370, kProceedX, kBoxButtonY)
        .key(400, Script::kEscape)             // play from Flip 370
        .key(500, Script::kEscape);            // the menu, up after Flip 420
    GameRun r = playTwice(s, {150, 300}, standingOn(1, 104).bytes());
    EXPECT_TRUE(dark(pixel(r.shots[150], 700, 560)));
    EXPECT_FALSE(dark(pixel(r.shots[300], 400, 300)));
    expectSave(r.save, standingOn(1, 101));
}

// From a first start into play: Play, the comic page, the tutorial's two
// help pages; level 101 plays itself to the win; the message; level 102's
// help page clicked on cell (9, 12) puts the deflector there (the game logs
// "SuddenClick") and the level is won with no other input; level 103's page.
// On 103: Space pauses (the message, Proceed goes on), F1 opens the keys
// page, Escape goes to the menu and Play comes back to the same board.
TEST(PlinkwoodScenario, FirstLevelsPauseHelpAndBackFromTheMenu) {
    SKIP_WHOLE_LEVELS_UNDER_SANITIZER();
    Script s;
    s.toComicClosed()
        .click(200, kProceedX, kBoxButtonY)  // the tutorial's pages
        .click(210, kProceedX, kBoxButtonY)
        .click(530, kProceedX, kBoxButtonY)  // 101 won after Flip 490: the message
        .click(600, cellPx(9), cellPy(12))   // 102's page, on the cell
        .click(1100, kProceedX, kBoxButtonY) // 102 won: the message
        .click(1200, kProceedX, kBoxButtonY) // 103's page; play from Flip 1200
        .key(1220, Script::kSpace)
        .click(1270, kProceedX, kBoxButtonY)
        .key(1330, Script::kF1)
        .click(1350, kProceedX, kBoxButtonY)
        .key(1380, Script::kEscape)
        .click(1430, kPlayX, kPlayY)
        .line(1500, "end");
    GameRun r = playTwice(s, {580, 1090, 1260, 1340, 1420, 1499});
    const std::string& log = r.result.err;
    EXPECT_NE(log.find("SuddenClick 9"), std::string::npos) << log.substr(0, 2000);
    EXPECT_NE(log.find("we are in game already"), std::string::npos) << "Play set the level up again";
    // 101 and 102 won: the win sound; the world's music runs from the first level.
    EXPECT_TRUE(soundBetween(r.audio, "snd/win.wav", 480, 500)) << r.audio;
    EXPECT_TRUE(soundBetween(r.audio, "snd/win.wav", 1040, 1060)) << r.audio;
    // The deflector stands on (9, 12) before the ball comes.
    Rgb before = pixel(r.shots[580], cellPx(3), cellPy(3));
    Rgb deflector = pixel(r.shots[1090], cellPx(9), cellPy(12));
    EXPECT_GT(std::abs(brightness(deflector) - brightness(before)), 60);
    expectSave(r.save, standingOn(1, 103));
}

// The solutions beside the levels (world, number) as the input script's
// lines (build/tools/plinkwood input), the first level's play starting after
// Flip `start` and the levels chained; the window closes `end` Flips after
// the last win when `end` is given. The Flips the levels are won at.
std::vector<int> solutionLines(Script& s, int start, const std::vector<std::pair<int, int>>& levels, int end = -1) {
    std::vector<std::string> args = {PLINKWOOD_BIN, "input", "--at", std::to_string(start)};
    for (auto [world, level] : levels)
        args.push_back(std::string(PLINKWOOD_DATA) + "/levels/" + std::to_string(world) + "/level" +
                       std::to_string(level) + ".sol");
    if (end >= 0) args.insert(args.end(), {"--end", std::to_string(end)});
    ProcessResult r = runProcess(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<int> won;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("# won at Flip ", 0) == 0) won.push_back(std::atoi(line.c_str() + 14));
        if (!line.empty() && line[0] != '#') s.text += line + "\n";
    }
    EXPECT_EQ(won.size(), levels.size()) << r.out;
    return won;
}

// Three levels chained by the level tool's input script (the message after
// each win and the next level's help page clicked at the game's own timing):
// each is won. The window closes before the last message is closed, so the
// save stands on the last level set up, the third.
TEST(PlinkwoodScenario, ChainedSolutionsWinLevelAfterLevel) {
    SKIP_WHOLE_LEVELS_UNDER_SANITIZER();
    Script s;
    s.toMenu()
        .click(100, kPlayX, kPlayY)
        .click(150, kProceedX, kBoxButtonY);  // 102's help page; play from Flip 150
    std::vector<int> won = solutionLines(s, 150, {{1, 102}, {1, 103}, {1, 104}}, 60);
    ASSERT_EQ(won.size(), 3u);
    GameRun run = playTwice(s, {}, standingOn(1, 102).bytes());
    for (int f : won) EXPECT_TRUE(soundBetween(run.audio, "snd/win.wav", f - 2, f + 2)) << f << "\n" << run.audio;
    expectSave(run.save, standingOn(1, 104));
}

// Left alone, the ball of world 3 level 101 rolls onto a deadly cell: the
// game-over message, and Proceed sets the same level up again (its comic
// and help page first). Escape to the menu, Escape again saves there.
TEST(PlinkwoodScenario, LostLevelIsSetUpAgain) {
    SKIP_WHOLE_LEVELS_UNDER_SANITIZER();
    Script s;
    s.toComicClosed()
        .click(250, kProceedX, kBoxButtonY)   // the help page; play from Flip 250
        .click(520, kProceedX, kBoxButtonY)   // lost: the message is up after Flip 510
        .click(600, kContinueX, kContinueY)   // the same level's comic again
        .click(700, kProceedX, kBoxButtonY)   // and its page
        .key(720, Script::kEscape)
        .key(820, Script::kEscape);           // the menu, up after Flip 740
    GameRun r = playTwice(s, {515, 590, 710}, standingOn(3, 101).bytes());
    EXPECT_TRUE(soundBetween(r.audio, "snd/gameover.wav", 440, 512)) << r.audio;
    EXPECT_FALSE(soundBetween(r.audio, "snd/win.wav", 0, 900)) << r.audio;
    // The message over the dimmed board; the comic page; the board again.
    EXPECT_TRUE(dark(pixel(r.shots[515], 700, 100)));
    EXPECT_FALSE(dark(pixel(r.shots[590], 400, 300)));
    expectSave(r.save, standingOn(3, 101));
}

// The last level of world 1 played from its solution ends the world: the
// message, then the menu comes back with the next-world message, and the
// profile stands on world 2 level 101. The level tool's script goes on from
// there (the message closed, Play, the comic and the help page) and world
// 2's first level is won too.
TEST(PlinkwoodScenario, WorldEndReturnsToTheMenu) {
    SKIP_WHOLE_LEVELS_UNDER_SANITIZER();
    Script s;
    s.toComicClosed()
        .click(250, kProceedX, kBoxButtonY);  // the help page; play from Flip 250
    std::vector<int> won = solutionLines(s, 250, {{1, 131}, {2, 101}}, 60);
    ASSERT_EQ(won.size(), 2u);
    ASSERT_EQ(won[0], 2020);
    GameRun r = playTwice(s, {won[0] + 130, won[0] + 190}, standingOn(1, 131).bytes());
    for (int f : won) EXPECT_TRUE(soundBetween(r.audio, "snd/win.wav", f - 2, f + 2)) << f << "\n" << r.audio;
    // The message over the dimmed menu, then the menu itself.
    EXPECT_TRUE(dark(pixel(r.shots[won[0] + 130], 700, 560)));
    EXPECT_FALSE(dark(pixel(r.shots[won[0] + 190], 700, 560)));
    expectSave(r.save, standingOn(2, 101));
}

// The sum of the colour channels over a rectangle of a picture.
long brightnessOf(const std::string& bmp, int x0, int y0, int x1, int y1) {
    long sum = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) sum += brightness(pixel(bmp, x, y));
    return sum;
}

// Every tool and button of the board, on world 3 level 101 (the ball rolls
// down column 6 onto a deflector that sends it to a deadly cell unless it is
// turned) and then 102 (an armoured critter the ball knocks at):
//   a click on an empty cell places a deflector, Undo takes it away, the
//   remove tool removes one, a right click flips the tool, the rotate tool
//   turns the level's deflector, so the ball rolls to the exit and the level
//   is won; the critters move their heads now and then; "2" adds the
//   mirrored second ball and takes it away; the help button shows the keys
//   page, the pause button the pause message; Restart sets the level up
//   again; "=" goes to the next level and "-" back; the menu button goes to
//   the menu.
TEST(PlinkwoodScenario, BoardToolsAndButtons) {
    SKIP_WHOLE_LEVELS_UNDER_SANITIZER();
    const int cellX = cellPx(20), cellY = cellPy(15);  // an empty cell of 3/101
    Script s;
    s.toComicClosed()
        .click(250, kProceedX, kBoxButtonY)  // the help page; play from Flip 250
        .click(260, cellX, cellY)            // a deflector placed
        .click(270, kUndoButtonX, kButtonY)  // and taken back
        .click(280, cellX, cellY)
        .click(290, kRemoveButtonX, kButtonY)
        .click(300, cellX, cellY)            // removed
        .click(310, cellX, cellY, 2)         // the tool flipped
        .click(320, kRotateButtonX, kButtonY)
        .click(330, cellPx(6), cellPy(9))    // the level's deflector turned
        .click(600, kProceedX, kBoxButtonY)  // won: the message
        .click(710, 400, 300)                // 102's page; play from Flip 710
        .move(740, 400, 100)
        .key(1050, Script::kTwo)
        .key(1070, Script::kTwo)
        .click(1080, kHelpButtonX, kButtonY)
        .click(1110, 400, 300)               // the keys page closed
        .click(1130, kPauseButtonX, kButtonY)
        .click(1160, kProceedX, kBoxButtonY) // the pause message, up from Flip 1150
        .click(1230, kRestartButtonX, kButtonY)
        .key(1500, Script::kEquals)
        .key(1800, Script::kMinus)
        .click(1900, 400, 300)               // 102's page again
        .move(1910, 400, 100)
        .click(1950, kMenuButtonX, kButtonY)
        .key(2050, Script::kEscape);
    std::vector<int> shots = {265, 275, 285, 1045, 1060, 1095, 1155, 1235, 1600, 1940, 2040};
    const std::vector<int> critter = {1015, 1020, 1025, 1030, 1035, 1040};
    shots.insert(shots.end(), critter.begin(), critter.end());
    GameRun r = playTwice(s, shots, standingOn(3, 101).bytes());

    // The tools, each heard at its click; the turned deflector wins the level.
    const std::pair<const char*, int> heard[] = {{"snd/place.wav", 260}, {"snd/undo.wav", 270},
                                                 {"snd/place.wav", 280}, {"snd/remove.wav", 300},
                                                 {"snd/flip.wav", 310},  {"snd/rotate.wav", 330}};
    for (auto [file, frame] : heard) EXPECT_TRUE(soundBetween(r.audio, file, frame, frame + 2)) << file << " " << frame;
    EXPECT_TRUE(soundBetween(r.audio, "snd/win.wav", 540, 580)) << r.audio;
    // The placed deflector is seen, gone after Undo, and back.
    int placed = brightness(pixel(r.shots[265], cellX, cellY));
    EXPECT_GT(placed - brightness(pixel(r.shots[275], cellX, cellY)), 100);
    EXPECT_EQ(brightness(pixel(r.shots[285], cellX, cellY)), placed);

    // The critter at (16, 15) stays green while its head moves.
    std::set<long> looks;
    for (int f : critter) {
        Rgb c = pixel(r.shots[f], cellPx(16), cellPy(15) + 4);
        EXPECT_GT(c.g, c.r) << "no critter at Flip " << f;
        looks.insert(brightnessOf(r.shots[f], cellPx(16) - 14, cellPy(15) - 14, cellPx(16) + 14, cellPy(15) + 14));
    }
    EXPECT_GE(looks.size(), 3u) << "the critter does not move";
    // The second ball runs mirrored (x 2.4 while the ball is at 5.28).
    long strip = brightnessOf(r.shots[1060], 225, 20, 255, 540) - brightnessOf(r.shots[1045], 225, 20, 255, 540);
    EXPECT_GT(strip, 20000) << "no second ball";
    // The keys page; the pause message.
    EXPECT_FALSE(dark(pixel(r.shots[1095], 400, 300)));
    EXPECT_GT(brightness(pixel(r.shots[1155], 300, 150)), 300);
    // Restart: the board built anew, and the ball takes the first
    // collectible again, as it did after Flip 814.
    EXPECT_TRUE(soundBetween(r.audio, "snd/get.wav", 810, 818)) << r.audio;
    EXPECT_TRUE(soundBetween(r.audio, "snd/get.wav", 1348, 1356)) << r.audio;
    // "=": level 103, whose wall runs along row 9; "-": back to 102, where
    // that cell is empty.
    EXPECT_GT(brightness(pixel(r.shots[1600], cellPx(9), cellPy(9))) -
                  brightness(pixel(r.shots[1940], cellPx(9), cellPy(9))),
              60);
    // The menu button: the menu (its green Play button), saved on 102.
    Rgb play = pixel(r.shots[2040], 60, 520);
    EXPECT_GT(play.g, play.r + 40);
    expectSave(r.save, standingOn(3, 102));
}

// The last level of the game (world 4 level 135, a bonus level: no remove
// or rotate button) played from its solution: the message, then the final
// page with its fireworks, then the menu; the profile stays on the level.
TEST(PlinkwoodScenario, GameEndShowsTheFinalPage) {
    SKIP_WHOLE_LEVELS_UNDER_SANITIZER();
    Script s;
    s.toMenu()
        .click(100, kPlayX, kPlayY)
        .click(150, kProceedX, kBoxButtonY);  // the help page, up after Flip 139
    std::vector<int> wins = solutionLines(s, 150, {{4, 135}});
    ASSERT_EQ(wins.size(), 1u);
    int won = wins[0];
    ASSERT_EQ(won, 1904);
    s.click(won + 40, kProceedX, kBoxButtonY)  // the message, up 37 Flips after the win
        .click(won + 140, kProceedX, kBoxButtonY)  // the final page, up after Flip 1981
        .key(won + 240, Script::kEscape);
    GameRun r = playTwice(s, {200, won + 100, won + 110}, standingOn(4, 135).bytes());
    EXPECT_TRUE(soundBetween(r.audio, "snd/win.wav", won - 2, won + 2)) << r.audio;
    // The final page is up (its night sky at the top), its fireworks moving:
    // two frames of the page differ.
    EXPECT_TRUE(dark(pixel(r.shots[won + 100], 60, 60)));
    EXPECT_TRUE(r.shots[won + 100] != r.shots[won + 110]) << "the final page stands still";
    // No remove or rotate button on a bonus level: where the remove button
    // stands on the other levels, the board's dark frame.
    EXPECT_TRUE(dark(pixel(r.shots[200], 723, 574)));
    expectSave(r.save, standingOn(4, 135));
}

}  // namespace
