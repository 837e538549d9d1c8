// A level's solution as the input a player gives the running game: mouse
// moves, clicks on cells and on the board's buttons, and keys, as lines of
// the runtime's input script ("FRAME key SCANCODE down|up", "FRAME mouse X
// Y", "FRAME button N down|up", "FRAME end"; FRAME counts Flips from the
// start). Levels chain: the message after a win is closed with a click on
// its button, the help pages a level opens with are closed with a click,
// and the next level's solution starts where its play starts; after a
// world's last level, the next world's message on the menu is closed and
// Play clicked.
#pragma once
#include <string>
#include <vector>

#include "game/tools/play.h"

namespace plinkwood {

struct Pixel {
    int x = 0, y = 0;
};

// The pixel of the middle of cell (i, j) (a solution's cell numbering) on
// the 800 x 600 board view, through the board camera: straight down from
// (4, 6.928, -3) with zoom 1.74.
Pixel cellPixel(int i, int j);
// The pixel of an action's button on the board's bottom row (remove, rotate,
// undo, restart), or of the message box's button to go on.
Pixel buttonPixel(int action);
Pixel proceedPixel();
Pixel continuePixel();
Pixel playPixel();

// How the game's flow spends Flips around a level's play, on the virtual
// clock. Figures taken from the game; the chained play test checks them.
struct FlowTiming {
    int openhole = 0;        // Flips while the exit opens (inside one board frame)
    int toMessage = 0;       // from the winning frame to the message box taking clicks
    int toPage = 0;          // from a click that closes a message, comic or page to the next one taking clicks
    int pageToPlay = 0;      // from the click that closes the last page to the first frame of play
    int messageToPlay = 0;   // from the click on the message to play, when no page or comic comes
    int comicToPlay = 0;     // from the click that closes a comic to play, when no page comes
    // A world's end: the message closed, the menu comes back with the next
    // world's message, then Play opens the next world's first level.
    int toWorldMessage = 0;  // from the click on the message to the next world's message taking clicks
    int toPlayButton = 0;    // from the click on that message to the click on Play
    int toComic = 0;         // from the click on Play to the comic taking clicks
};
FlowTiming gameTiming();

// The help pages the game shows before play on a level (each needs a
// click), and whether a comic page comes first (closed with its button).
int helpPagesBefore(int world, int level);
bool comicBefore(int world, int level);

struct LevelScript {
    int start = 0;  // the Flip before play's first frame
    int won = -1;   // the Flip the winning frame ends at, or -1
    int next = -1;  // the Flip of the next level's first frame when chained
};

// Appends the lines of one level's play from Flip `start` on; with
// `chain`, also the click on the message after the win and on the next
// level's help pages. The level is simulated on the virtual clock to find
// its win and its openhole frames.
LevelScript levelScript(const LevelSetup& setup, const Solution& solution, int start, const FlowTiming& t,
                        bool chain, int nextWorld, int nextLevel, std::vector<std::string>& lines);

}  // namespace plinkwood
