#include "game/tools/input.h"

#include <algorithm>
#include <cmath>

namespace plinkwood {

namespace {

// The board camera: looking straight down from (4, 6.928, -3), zoom 1.74,
// on an 800 x 600 view; a world unit on the board is this many pixels.
constexpr double kCamX = 4, kCamZ = -3, kPixelsPerUnit = 400 / (6.928 / 1.74);

Pixel worldPixel(double x, double z) {
    return {static_cast<int>(std::lround(400 + (x - kCamX) * kPixelsPerUnit)),
            static_cast<int>(std::lround(300 - (z - kCamZ) * kPixelsPerUnit))};
}

// Key codes as programs see them.
constexpr int kKeyMinus = 12, kKeyEquals = 13, kKeyR = 19, kKey2 = 3;

struct Line {
    int frame, order;
    std::string text;
};

}  // namespace

Pixel cellPixel(int i, int j) { return worldPixel(0.32 * i + 0.16, -(0.32 * j + 0.16)); }

Pixel buttonPixel(int action) {
    // The bottom row of the board view, z -5.962 .. -5.502; buttons 0.46 wide
    // from x 0.08 every 0.52 on the left, from x 7.0 every 0.48 on the right.
    double z = -5.962 + 0.23;
    switch (action) {
    case ACT_RESTART: return worldPixel(0.08 + 3 * 0.52 + 0.23, z);
    case ACT_UNDO: return worldPixel(0.08 + 4 * 0.52 + 0.23, z);
    case ACT_REMOVE: return worldPixel(7.0 + 0.23, z);
    case ACT_ROTATE: return worldPixel(7.0 + 0.48 + 0.23, z);
    }
    return {};
}

// The menu's Play button.
Pixel playPixel() { return {134, 535}; }

// The message box hangs two units ahead of the camera; its button to go on
// is centred 0.48 below the middle.
Pixel proceedPixel() { return {400, static_cast<int>(std::lround(300 + 0.48 / 1.99 * 1.74 * 400))}; }

// The comic view lies 8 units left of the board view; its button to go on
// is the part at x 2.0 .. 3.75, z -2.95 .. -2.22 from the view's middle.
Pixel continuePixel() { return worldPixel(kCamX + 2.875, kCamZ - 2.585); }

FlowTiming gameTiming() {
    FlowTiming t;
    t.openhole = 120;
    t.toMessage = 40;
    t.toPage = 120;
    t.pageToPlay = 0;
    t.messageToPlay = 55;
    t.comicToPlay = 40;
    t.toWorldMessage = 100;
    t.toPlayButton = 60;
    t.toComic = 60;
    return t;
}

int helpPagesBefore(int world, int level) {
    // As the game opens play: the tutorial's two pages on 1/101, one page on
    // the levels that bring something new.
    static const int pages[5][8] = {{0},
                                    {102, 103, 104, 105, 117, 128, 131, 0},
                                    {101, 102, 135, 0},
                                    {101, 102, 105, 123, 0},
                                    {101, 128, 133, 134, 135, 0}};
    if (world == 1 && level == 101) return 2;
    if (world < 1 || world > 4) return 0;
    for (int k = 0; pages[world][k]; k++)
        if (pages[world][k] == level) return 1;
    return 0;
}

bool comicBefore(int world, int level) {
    static const int pages[5][6] = {
        {0}, {101, 105, 121, 128, 131, 0}, {101, 116, 135, 0}, {101, 104, 124, 0}, {101, 121, 133, 0}};
    if (world < 1 || world > 4) return false;
    for (int k = 0; pages[world][k]; k++)
        if (pages[world][k] == level) return true;
    return false;
}

LevelScript levelScript(const LevelSetup& setup, const Solution& solution, int start, const FlowTiming& t,
                        bool chain, int nextWorld, int nextLevel, std::vector<std::string>& lines) {
    // The game on the virtual clock: 18 ms a frame (two MilliSecs calls and
    // a Flip), the exit's opening a Flip of 16 ms each plus the call after it.
    PlayClock clock;
    clock.frameMs = 18;
    clock.wait = t.openhole * 16 + 1;
    const std::vector<PlayAction>& actions = solution.actions;
    std::vector<int> openholes;
    RunResult r = runLevel(setup, actions, clock, 100000,
                           [&](const Playback& p, const BoardEvent* e, int n) {
                               for (int k = 0; k < n; k++)
                                   if (e[k].kind == EV_OPENHOLE) openholes.push_back(p.frame - 1);
                           });
    auto flipOf = [&](int frame) {
        int before = 0;
        for (int f : openholes) before += f < frame;
        return start + frame + before * t.openhole;
    };

    std::vector<Line> out;
    auto add = [&](int frame, const std::string& text) {
        out.push_back({frame, static_cast<int>(out.size()), std::to_string(frame) + " " + text});
    };
    auto mouse = [](Pixel p) { return "mouse " + std::to_string(p.x) + " " + std::to_string(p.y); };
    auto click = [&](int frame, Pixel p, int button) {
        add(frame, mouse(p));
        add(frame, "button " + std::to_string(button) + " down");
        add(frame + 1, "button " + std::to_string(button) + " up");
    };
    auto key = [&](int frame, int code) {
        add(frame, "key " + std::to_string(code) + " down");
        add(frame + 1, "key " + std::to_string(code) + " up");
    };
    // A right click counts off the buttons only: it is given over the last
    // cell clicked, or the middle of the board.
    Pixel board = cellPixel(11, 8);
    for (const PlayAction& a : actions) {
        int f = flipOf(a.frame);
        switch (a.kind) {
        case ACT_PLACE:
            board = cellPixel(a.i, a.j);
            click(f, board, 1);
            break;
        case ACT_FLIP: click(f, board, 2); break;
        case ACT_REMOVE:
        case ACT_ROTATE:
        case ACT_UNDO:
        case ACT_RESTART: click(f, buttonPixel(a.kind), 1); break;
        case ACT_NEXT: key(f, kKeyEquals); break;
        case ACT_PREV: key(f, kKeyMinus); break;
        case ACT_KEY_R: key(f, kKeyR); break;
        case ACT_DOUBLE: key(f, kKey2); break;
        }
    }

    LevelScript s;
    s.start = start;
    if (r.outcome == EV_WIN) {
        s.won = flipOf(r.frame);
        if (chain) {
            int at = s.won + t.toMessage;
            click(at, proceedPixel(), 1);
            bool comic = comicBefore(nextWorld, nextLevel);
            bool worldEnd = nextWorld != setup.world;
            if (worldEnd) {
                at += t.toWorldMessage;
                click(at, proceedPixel(), 1);
                at += t.toPlayButton;
                click(at, playPixel(), 1);
            }
            if (comic) {
                at += worldEnd ? t.toComic : t.toPage;
                click(at, continuePixel(), 1);
            }
            int pages = helpPagesBefore(nextWorld, nextLevel);
            for (int k = 0; k < pages; k++) {
                at += t.toPage;
                click(at, proceedPixel(), 1);
            }
            s.next = at + (pages ? t.pageToPlay : comic ? t.comicToPlay : t.messageToPlay);
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const Line& a, const Line& b) { return a.frame < b.frame; });
    for (auto& l : out) lines.push_back(l.text);
    return s;
}

}  // namespace plinkwood
