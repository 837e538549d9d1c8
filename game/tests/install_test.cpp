// The installed game: `cmake --install` of this build into a fresh prefix
// lays out the script, the bundled game, its data, the desktop entry and
// the icon and nothing else; and the installed script, started as a player
// starts it, runs the game from the installed data on a real window.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "game_files.h"
#include "tests/files.h"
#include "tests/process.h"
#include "tests/xserver.h"

using namespace vantor::test;
using plinkwood::test::MenuStart;
using plinkwood::test::spaceToMenuThenEscape;
namespace fs = std::filesystem;

namespace {

// A prefix with this build installed into it.
class Installed : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(prefix.path.empty());
        ProcessResult r =
            runProcess({CMAKE_COMMAND, "--install", VANTOR_BUILD_DIR, "--prefix", prefix.path}, {}, 120000);
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    }
    fs::path at(const std::string& relative) const { return fs::path(prefix.path) / relative; }

    TempDir prefix{"plinkwood-prefix"};
};

bool executable(const fs::path& p) { return fs::is_regular_file(p) && access(p.c_str(), X_OK) == 0; }

// Width and height from a PNG file's header; 0 when it is not a PNG.
std::pair<uint32_t, uint32_t> pngSize(const std::string& bytes) {
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto be = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; i++) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {be(16), be(20)};
}

// The files the install must write (relative to the prefix): the fixed ones,
// every file of the game's content/ and snd/, and the level files.
std::set<std::string> expectedFiles() {
    std::set<std::string> want = {"bin/plinkwood", "bin/vantor", "bin/vantor-midi", "lib/plinkwood/plinkwood-game",
                                  "share/applications/plinkwood.desktop"};
    for (int size : {48, 64, 128, 256}) {
        std::string s = std::to_string(size);
        want.insert("share/icons/hicolor/" + s + "x" + s + "/apps/plinkwood.png");
    }
    fs::path data = PLINKWOOD_DATA;
    for (const char* folder : {"content", "snd", "levels"})
        for (const auto& e : fs::recursive_directory_iterator(data / folder)) {
            if (!e.is_regular_file()) continue;
            if (std::string(folder) == "levels" && e.path().extension() != ".prn") continue;
            want.insert("share/plinkwood/" + fs::relative(e.path(), data).string());
        }
    return want;
}

TEST_F(Installed, LaysOutTheGameAndNothingElse) {
    std::set<std::string> got;
    for (const auto& e : fs::recursive_directory_iterator(prefix.path))
        if (!e.is_directory()) got.insert(fs::relative(e.path(), prefix.path).string());
    std::set<std::string> want = expectedFiles();
    for (const std::string& f : want) EXPECT_TRUE(got.count(f)) << "missing: " << f;
    for (const std::string& f : got) EXPECT_TRUE(want.count(f)) << "not the game's: " << f;

    for (const char* p : {"bin/plinkwood", "bin/vantor", "bin/vantor-midi", "lib/plinkwood/plinkwood-game"})
        EXPECT_TRUE(executable(at(p))) << p;
    // The installed script finds everything beside it, nothing in the trees
    // it was built from.
    std::string script = readFile(at("bin/plinkwood"));
    EXPECT_EQ(script.find(PLINKWOOD_SOURCE), std::string::npos) << script;
    EXPECT_EQ(script.find(VANTOR_BUILD_DIR), std::string::npos) << script;
    // The data is the game's own, byte for byte (a level file among them).
    for (const char* f : {"levels/1/level101.prn", "content/level.3DS", "snd/village.ogg"})
        EXPECT_EQ(readFile(at(std::string("share/plinkwood/") + f)), readFile(std::string(PLINKWOOD_DATA) + "/" + f))
            << f;

    for (int size : {48, 64, 128, 256}) {
        std::string s = std::to_string(size);
        auto [w, h] = pngSize(readFile(at("share/icons/hicolor/" + s + "x" + s + "/apps/plinkwood.png")));
        EXPECT_EQ(w, uint32_t(size));
        EXPECT_EQ(h, uint32_t(size));
    }

    std::string entry = readFile(at("share/applications/plinkwood.desktop"));
    for (const char* line : {"[Desktop Entry]", "Type=Application", "Name=Plinkwood", "Exec=plinkwood",
                             "Icon=plinkwood", "Categories=Game;LogicGame;"})
        EXPECT_TRUE(hasLine(entry, line)) << line;
    ProcessResult v = runProcess({"/bin/sh", "-c", "command -v desktop-file-validate"});
    std::string validator = v.out.substr(0, v.out.find('\n'));
    if (v.exitCode != 0 || validator.empty())
        GTEST_SKIP() << "desktop-file-validate is not installed (scripts/setup.sh)";
    ProcessResult r = runProcess({validator, at("share/applications/plinkwood.desktop").string()});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out + r.err, "");
}

// The installed script as a player starts it: from an unrelated folder, with
// a fresh home, none of the test environment's settings and no sound card.
// The game writes its save file before the window opens, keys pass the wait
// screens, entering the menu saves again, and Escape held on the menu ends
// it. The game's current folder is the installed data folder, and it prints
// nothing.
TEST_F(Installed, ScriptRunsTheGameFromTheInstalledData) {
    XServer x;
    if (!x.ok) GTEST_SKIP() << "Xvfb could not be started";
    TempDir home{"plinkwood-home"}, elsewhere{"plinkwood-cwd"};
    std::string save = home.path + "/.local/share/Plinkwood/game.prn";
    bool menuSaved = false;
    int64_t firstWrite = -1;
    std::string gameFolder;
    std::thread driver([&] {
        std::string id = x.run("xdotool search --sync --onlyvisible --name Plinkwood");
        id = id.substr(0, id.find('\n'));
        if (id.empty()) return;
        std::string pid = x.run("xdotool getwindowpid " + id);
        pid = pid.substr(0, pid.find('\n'));
        std::error_code ec;
        if (!pid.empty()) gameFolder = fs::read_symlink("/proc/" + pid + "/cwd", ec).string();
        MenuStart start = spaceToMenuThenEscape(x, id, save);
        firstWrite = start.firstWrite;
        menuSaved = start.menuSaved;
    });
    ProcessResult r = runProcess({at("bin/plinkwood").string()},
                                 {"DISPLAY=" + x.display, "HOME=" + home.path, "SDL_VIDEODRIVER", "XDG_DATA_HOME",
                                  "VANTOR_HEADLESS", "VANTOR_DEBUG", "PLINKWOOD_DATA", "SDL_AUDIODRIVER",
                                  "ALSOFT_DRIVERS", "ALSOFT_LOGLEVEL"},
                                 90000, elsewhere.path);
    driver.join();
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_EQ(gameFolder, fs::canonical(at("share/plinkwood")).string());
    EXPECT_NE(firstWrite, -1) << "no save file before the window opened";
    EXPECT_TRUE(menuSaved) << "the menu did not save on entry";
    EXPECT_EQ(readFile(save).size(), 88u);
}

}  // namespace
