// Level files (board_parse_level in game/board.c), read and then played as the
// game plays a level: the board set up with it and run for a few hundred
// frames with the player's clicks and buttons, so cell kinds, positions and
// teleport counts of a damaged file meet the rules that use them.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "board.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static BoardLevel level;
    if (!board_parse_level(data, static_cast<int>(size), &level)) return 0;
    static Board board;
    static BoardEvent events[256];
    board_init(&board);
    std::memset(board.exists, 1, sizeof board.exists);
    board_count_levels(&board);
    board.events = events;
    board.maxevents = 256;
    if (board_newlevel(&board, 1, 101) != BOARD_NEEDLEVEL) return 0;
    board_setlevel(&board, &level);
    int now = 1000;
    for (int frame = 0; frame < 400; ++frame) {
        board.nevents = 0;
        BoardInput in{};
        // A tool placed now and then on a cell the level's own bytes name,
        // a rotation and an undo, as a player's clicks would.
        if (frame % 37 == 5) {
            in.click = 1;
            in.clickx = data[frame % size] % FIELD_COLS;
            in.clicky = data[(frame * 7) % size] % FIELD_ROWS;
        } else if (frame % 53 == 11) {
            in.button = BTN_ROTATE;
        } else if (frame % 97 == 50) {
            in.button = BTN_UNDO;
        }
        in.animkind = 11;
        now += 16;
        int state = board_frame(&board, &in, now);
        if (state == BOARD_OPENHOLE) state = board_resume(&board, now += 500);
        if (state == BOARD_NEEDLEVEL) board_setlevel(&board, &level);
        if (state == BOARD_MENU) break;
    }
    return 0;
}
