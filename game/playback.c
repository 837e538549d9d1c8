/* Plays a level with a frame-rate clock and timed actions; see playback.h. */
#include "playback.h"

void playback_start(Playback* p, const BoardLevel* level, int gfx, int levelnum, int fps, int wait) {
    p->board.gfx = gfx;
    p->board.levelnum = levelnum;
    p->board.state = BOARD_NEEDLEVEL;
    board_setlevel(&p->board, level);
    p->fps = fps > 0 ? fps : 60;
    p->frame_ms = 0;
    p->wait = wait;
    p->frame = 0;
    p->waited = 0;
    p->openholes = 0;
    p->next = 0;
}

/* Frame n starts n / fps seconds in (or n frame_ms milliseconds in), plus
   every wait inside openhole so far: the board stands still while the exit
   opens but the clock runs on. */
int playback_now(const Playback* p) {
    if (p->frame_ms > 0) return p->start + p->frame * p->frame_ms + p->waited;
    return p->start + (int)((unsigned int)p->frame * 1000u / (unsigned int)p->fps) + p->waited;
}

void playback_action(const PlayAction* a, BoardInput* in) {
    switch (a->kind) {
    case ACT_PLACE:
        in->click = 1;
        in->clickx = a->i;
        in->clicky = a->j;
        break;
    case ACT_FLIP: in->flip = 1; break;
    case ACT_REMOVE: in->button = BTN_REMOVE; break;
    case ACT_ROTATE: in->button = BTN_ROTATE; break;
    case ACT_UNDO: in->button = BTN_UNDO; break;
    case ACT_RESTART: in->button = BTN_RESTART; break;
    case ACT_NEXT: in->keys |= KEY_NEXT; break;
    case ACT_PREV: in->keys |= KEY_PREV; break;
    case ACT_KEY_R: in->keys |= KEY_RESTART; break;
    case ACT_DOUBLE: in->keys |= KEY_DOUBLE; break;
    }
}

void playback_input(Playback* p, BoardInput* in) {
    in->keys = in->button = in->click = in->clickx = in->clicky = in->flip = in->animkind = 0;
    while (p->next < p->nactions && p->actions[p->next].frame < p->frame) p->next++;
    while (p->next < p->nactions && p->actions[p->next].frame == p->frame) {
        playback_action(&p->actions[p->next++], in);
    }
}

int playback_step(Playback* p) {
    BoardInput in;
    int state;
    playback_input(p, &in);
    state = board_frame(&p->board, &in, playback_now(p));
    if (state == BOARD_OPENHOLE) {
        p->waited += p->wait;
        p->openholes += 1;
        state = board_resume(&p->board, playback_now(p));
    }
    p->frame += 1;
    return state;
}
