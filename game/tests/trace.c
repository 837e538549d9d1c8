/* Event traces of the board; see trace.h. Numbers are written as integers
   (positions in hundredths, which are exact) with a formatter of its own, so
   the same text comes out of the module, where there is no libc. */
#include "game/tests/trace.h"

/* Plays one embedded board through the playback driver and renders it as text lines plus a running
   hash of each frame's state. trace_run gives the board only this level, steps it until the frame
   budget ends or play stops, and passes each finished line to the caller's sink. TraceText is the
   single line buffer: tr_start resets it and tr_put and tr_int extend it, so each line must be
   sent before the next tr_start. */
typedef struct {
    char text[160];
    int n;
} TraceText;

/* Stops at 159 characters, dropping the rest, and re-terminates after every call. */
static void tr_put(TraceText* l, const char* s) {
    while (*s && l->n < (int)sizeof l->text - 1) l->text[l->n++] = *s++;
    l->text[l->n] = 0;
}

static void tr_int(TraceText* l, int v) {
    char digits[12];
    int d = 0;
    /* Negating through unsigned keeps -2147483648 representable instead of overflowing. */
    unsigned int u = v < 0 ? 0u - (unsigned int)v : (unsigned int)v;
    if (v < 0) tr_put(l, "-");
    /* Digits come out lowest first and are emitted reversed, so -305 prints as "-305 "; the
       do-while makes zero print as "0". */
    do {
        digits[d++] = (char)('0' + u % 10);
        u /= 10;
    } while (u);
    while (d) {
        char c[2] = {digits[--d], 0};
        tr_put(l, c);
    }
    tr_put(l, " ");
}

static void tr_start(TraceText* l, const char* what, int frame) {
    l->n = 0;
    l->text[0] = 0;
    tr_put(l, "T| ");
    tr_int(l, frame);
    tr_put(l, what);
    tr_put(l, " ");
}

static unsigned int tr_mix(unsigned int h, unsigned int v) {
    h ^= v;
    h *= 16777619u;
    return h;
}

/* Raw float bits are hashed, so a difference too small to show in hundredths still changes the
   checksum. */
static unsigned int tr_bits(float f) {
    union {
        float f;
        unsigned int u;
    } t;
    t.f = f;
    return t.u;
}

static BoardEvent tr_events[1024];

unsigned int trace_run(const TraceBoard* t, TraceSink sink, void* ctx) {
    static Playback p;
    BoardLevel level;
    TraceText l;
    unsigned int sum = 2166136261u;
    int k, redraws = 0;

    board_init(&p.board);
    p.board.exists[t->world - 1][t->number - 101] = 1;
    board_count_levels(&p.board);
    /* A zero endbonus becomes 200. */
    p.board.endbonus = t->endbonus ? t->endbonus : 200;
    board_parse_level(t->bytes, LEVEL_FILE_SIZE, &level);
    p.start = 1000;
    p.actions = t->actions;
    p.nactions = t->nactions;
    playback_start(&p, &level, t->world, t->number, t->fps, t->wait);
    p.board.events = tr_events;
    p.board.maxevents = 1024;
    p.board.volatile_redraw = 1;

    tr_start(&l, "board", 0);
    tr_put(&l, t->name);
    sink(ctx, l.text);
    while (p.frame < t->frames) {
        int state;
        p.board.nevents = 0;
        state = playback_step(&p);
        for (k = 0; k < p.board.nevents; k++) {
            const BoardEvent* e = &tr_events[k];
            if (e->kind == EV_REDRAW) {
                redraws++;
                /* Redraws are not printed; their packed arguments go into the hash only. */
                sum = tr_mix(sum, (unsigned int)(e->a << 8 | e->b));
                continue;
            }
            tr_start(&l, "ev", p.frame - 1);
            tr_int(&l, e->kind);
            tr_int(&l, e->a);
            tr_int(&l, e->b);
            tr_put(&l, "ball ");
            tr_int(&l, board_int(p.board.ballx * 100.0f));
            tr_int(&l, board_int(p.board.bally * 100.0f));
            tr_int(&l, p.board.enemies);
            tr_int(&l, p.board.place);
            sink(ctx, l.text);
        }
        sum = tr_mix(sum, tr_bits(p.board.ballx));
        sum = tr_mix(sum, tr_bits(p.board.bally));
        sum = tr_mix(sum, (unsigned int)(p.board.direction | p.board.place << 4 | p.board.enemies << 8));
        /* A checkpoint every 64 frames narrows down where two builds first differ. */
        if (p.frame % 64 == 0) {
            tr_start(&l, "at", p.frame);
            tr_int(&l, board_int(p.board.ballx * 100.0f));
            tr_int(&l, board_int(p.board.bally * 100.0f));
            tr_int(&l, p.board.direction);
            tr_int(&l, redraws);
            tr_int(&l, (int)(sum & 0x7fffffff));
            sink(ctx, l.text);
        }
        /* A lost level that asks for its board again gets the same parsed level back, and play
           continues. */
        if (state == BOARD_NEEDLEVEL && p.board.gfx == t->world && p.board.levelnum == t->number) {
            board_setlevel(&p.board, &level);
            continue;
        }
        if (state != BOARD_PLAY) break;
    }
    tr_start(&l, "end", p.frame);
    tr_int(&l, p.board.outcome);
    tr_int(&l, p.board.state);
    tr_int(&l, p.board.enemies);
    /* Masking the sign bit lets tr_int print the hash as a non-negative number. */
    tr_int(&l, (int)(sum & 0x7fffffff));
    sink(ctx, l.text);
    return sum;
}
