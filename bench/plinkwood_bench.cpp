// Plinkwood at 800x600 in a window on a private X server (Xvfb, llvmpipe),
// from its data folder, in the test build (the same game with the menu
// marked in its log, Play pressed and levels played from their solutions):
//   (a) start to the first menu frame: process start to the menu's mark,
//       with where the time goes: the runtime's start to the first frame
//       (the loading screen), the loading, and the presents of the wait
//       screens and the menu's fade-in, which the game makes 30 + 20 + 32
//       of (at least 1.37 s at 60 Hz; the waits for a key are skipped);
//   (b) frame times while levels are played, real clock, Flip paced at 60 Hz
//       (the goal: p99 at most 16.7 ms);
//   (c) the same with VANTOR_VSYNC=0: the frame rate the game could reach;
//   (d) the floor of this machine: the same pacing in a program that renders
//       an empty world, whose frames cost next to nothing. Where the machine
//       stalls now and then (a virtual machine's host at work), (d) shows
//       how much of (b) is the machine's.
// Frame times come from the runtime's frame log (VANTOR_FRAME_LOG), written
// into standard error between the game's own log lines, which say when a
// level is set up and when it is won. HOME is a folder of the benchmark's
// own, so the player's save stays untouched.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/program.h"
#include "tests/xserver.h"

using namespace vantor::test;
namespace fs = std::filesystem;

namespace {

// The level the profile stands on, and the one whose set-up ends the run:
// three levels of the first world are played.
constexpr int kWorld = 1, kFirstLevel = 104, kQuitLevel = 107;

// A home folder for the runs, removed afterwards.
struct Home {
    Home() {
        char name[] = "/tmp/plinkwood-bench.XXXXXX";
        path = mkdtemp(name);
        fs::create_directories(path + "/.local/share/Plinkwood");
    }
    ~Home() { fs::remove_all(path); }
    // The save file every run starts from (a run writes its progress back):
    // profile 1 on the first level played, in a window.
    void writeSave() const {
        std::string save;
        auto put = [&save](const void* v) { save.append(static_cast<const char*>(v), 4); };
        float window = 1, user = 1, volume = 0.5f;
        put(&window);
        put(&user);
        for (int n = 0; n < 6; n++) {
            int level = n == 0 ? kFirstLevel : 101, world = n == 0 ? kWorld : 1;
            put(&level);
            put(&world);
        }
        put(&volume);
        put(&volume);
        for (int color : {10, 53, 31, 15, 99, 83}) put(&color);
        std::ofstream(path + "/.local/share/Plinkwood/game.prn", std::ios::binary) << save;
    }
    std::string path;
};

// The start-up split by the frame log and the game's marks: the runtime's
// clock at the first Flip, at the last loading Flip (30 presents before the
// first wait screen's mark) and at the menu's first frame.
struct StartSplit {
    double firstFrame = -1, loaded = -1, menu = -1;
};
StartSplit startSplit(const std::string& err) {
    std::map<int, double> at;  // Flip -> ms on the runtime's clock
    int firstWait = -1, menu = -1;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        int flip;
        long long us;
        char rest;
        if (std::sscanf(line.c_str(), "mark wait after flip %d", &flip) == 1 && firstWait < 0) firstWait = flip;
        else if (std::sscanf(line.c_str(), "mark menu after flip %d", &flip) == 1 && menu < 0) menu = flip;
        else if (std::sscanf(line.c_str(), "%d %lld %c", &flip, &us, &rest) == 2) at[flip] = static_cast<double>(us) / 1000.0;
    }
    StartSplit s;
    if (at.count(1)) s.firstFrame = at[1];
    if (firstWait > 30 && at.count(firstWait - 30)) s.loaded = at[firstWait - 30];
    if (menu > 0 && at.count(menu)) s.menu = at[menu];
    return s;
}

struct Figures {
    size_t frames = 0;
    double p50 = -1, p99 = -1, fps = -1;
};

// p50, p99 and the rate of intervals between Flips, in milliseconds.
Figures figuresOf(std::vector<double> ms) {
    Figures f;
    f.frames = ms.size();
    if (ms.empty()) return f;
    double total = 0;
    for (double v : ms) total += v;
    std::sort(ms.begin(), ms.end());
    f.p50 = ms[ms.size() / 2];
    f.p99 = ms[static_cast<size_t>(std::ceil(0.99 * static_cast<double>(ms.size()))) - 1];
    f.fps = 1000.0 * static_cast<double>(ms.size()) / total;
    return f;
}

// A frame log line's time in microseconds; false for other lines.
bool frameTime(const std::string& line, long long& us) {
    int frame;
    char rest;
    return std::sscanf(line.c_str(), "%d %lld %c", &frame, &us, &rest) == 2;
}

// The intervals between Flips while a level is played: from its "set up"
// line to its "won" or "lost" line.
Figures playFrames(const std::string& err) {
    std::vector<double> ms;
    std::istringstream in(err);
    bool playing = false;
    long long last = -1, us;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("level ", 0) == 0) {
            playing = line.size() > 7 && line.compare(line.size() - 7, 7, " set up") == 0;
            last = -1;
            continue;
        }
        if (!frameTime(line, us)) continue;
        if (playing && last >= 0) ms.push_back(static_cast<double>(us - last) / 1000.0);
        last = us;
    }
    return figuresOf(std::move(ms));
}

// The intervals between all Flips of a frame log after the first `skip`
// (the program's start).
Figures allFrames(const std::string& err, size_t skip) {
    std::vector<double> ms;
    std::istringstream in(err);
    size_t flips = 0;
    long long last = -1, us;
    for (std::string line; std::getline(in, line);) {
        if (!frameTime(line, us) || ++flips <= skip) continue;
        if (last >= 0) ms.push_back(static_cast<double>(us - last) / 1000.0);
        last = us;
    }
    return figuresOf(std::move(ms));
}

// The last lines of the game's own log, without the frame log's lines and
// the numbers the board logs every frame.
std::string gameLogTail(const std::string& err) {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line.find_first_not_of("0123456789 ") != std::string::npos) lines.push_back(line);
    std::string out;
    for (size_t i = lines.size() > 20 ? lines.size() - 20 : 0; i < lines.size(); i++) out += lines[i] + "\n";
    return out;
}

}  // namespace

int main() {
    XServer x;
    if (!x.ok) {
        std::printf("Xvfb could not be started\n");
        return 1;
    }
    Home home;
    const std::vector<std::string> env = {"DISPLAY=" + x.display,   "SDL_VIDEODRIVER=x11",
                                          "SDL_AUDIODRIVER=dummy",  "ALSOFT_DRIVERS=null",
                                          "HOME=" + home.path,      "XDG_DATA_HOME=" + home.path + "/.local/share",
                                          "PLINKWOOD_NO_WAIT=1"};
    auto run = [&](std::vector<std::string> more, const std::string& mark) {
        RunOptions o{.env = env, .cwd = PLINKWOOD_DATA, .timeoutMs = 300000, .mark = mark};
        o.env.insert(o.env.end(), more.begin(), more.end());
        home.writeSave();
        ProcessResult r = runModule("plinkwood_game_hooks", o);
        if (r.exitCode != 0 || r.timedOut)
            std::printf("the game failed (exit %d%s); the end of its log:\n%s\n", r.exitCode,
                        r.timedOut ? ", timed out" : "", gameLogTail(r.err).c_str());
        return r;
    };

    // (a) three starts; the median, and the split of the median run.
    std::vector<std::pair<double, StartSplit>> starts;
    for (int i = 0; i < 3; i++) {
        ProcessResult r = run({"PLINKWOOD_QUIT_ON_MENU=1", "PLINKWOOD_MARKS=1", "VANTOR_FRAME_LOG=/dev/stderr"},
                              "menu shown");
        if (r.markMs >= 0) starts.push_back({r.markMs, startSplit(r.err)});
    }
    std::sort(starts.begin(), starts.end(), [](auto& a, auto& b) { return a.first < b.first; });

    // (b) and (c): the same levels, paced and not.
    std::vector<std::string> play = {"PLINKWOOD_AUTOPLAY=1", "PLINKWOOD_AUTOCLOSE=1", "PLINKWOOD_SOLUTIONS=1",
                                     "PLINKWOOD_QUIT_ON_LEVEL=" + std::to_string(kWorld * 1000 + kQuitLevel),
                                     "VANTOR_FRAME_LOG=/dev/stderr"};
    Figures paced = playFrames(run(play, "").err);
    play.push_back("VANTOR_VSYNC=0");
    Figures unpaced = playFrames(run(play, "").err);

    RunOptions floorRun{.env = {"DISPLAY=" + x.display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                "ALSOFT_DRIVERS=null", "VANTOR_FRAME_LOG=/dev/stderr"},
                        .timeoutMs = 60000};
    Figures floor = allFrames(runModule("paced_flip", floorRun).err, 60);

    std::printf("Plinkwood, 800x600 in a window on Xvfb (llvmpipe); levels %d/%d..%d played from their solutions\n",
                kWorld, kFirstLevel, kQuitLevel - 1);
    if (starts.empty())
        std::printf("(a) start to the first menu frame: the menu was not reached\n");
    else {
        const auto& [total, split] = starts[starts.size() / 2];
        std::printf("(a) start to the first menu frame: %.0f ms (median of %zu; %.0f .. %.0f)\n", total, starts.size(),
                    starts.front().first, starts.back().first);
        std::printf("    on the runtime's clock: first frame %.0f ms, loaded %.0f ms, menu %.0f ms "
                    "(loading %.0f ms, wait screens and fade-in %.0f ms)\n",
                    split.firstFrame, split.loaded, split.menu, split.loaded - split.firstFrame,
                    split.menu - split.loaded);
    }
    std::printf("%-34s %8s %8s %8s %8s\n", "frame times in play", "frames", "p50 ms", "p99 ms", "fps");
    auto row = [](const char* name, const Figures& f) {
        std::printf("%-34s %8zu %8.2f %8.2f %8.1f\n", name, f.frames, f.p50, f.p99, f.fps);
    };
    row("(b) real clock, 60 Hz pacing", paced);
    row("(c) real clock, no pacing", unpaced);
    row("(d) an empty world, 60 Hz pacing", floor);
    std::printf("goal: (b) p99 <= 16.7 ms: %s\n", paced.p99 >= 0 && paced.p99 <= 16.7 ? "met" : "not met");
    return 0;
}
