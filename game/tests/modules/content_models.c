/* Checks the game's models as the game uses them: each loads with
   LoadAnimMesh, every part the game looks up by name is there, the parts
   the game picks face up, and the models the game animates have a sequence.
   Logs "missing MODEL PART", "not facing up MODEL PART", "no animation
   MODEL" and "failed MODEL" for each fault, then "checked N parts". */
#include "vantor.h"

/* Wraps a C literal as a kzStr through _kzStrConst. */
static kzStr* str(const char* text) { return _kzStrConst(text); }

/* Concatenates a, b, " " and c into one DebugLog line. For example, log2("missing ", "level.3DS",
   "hero") logs "missing level.3DS hero". */
static void log2(const char* a, const char* b, const char* c) {
    DebugLog(_kzStrConcat(_kzStrConcat(str(a), str(b)), _kzStrConcat(str(" "), str(c))));
}

/* Counts every part that check looks for, found or not, and is reported at the end of __MAIN. */
static int parts;

/* Whether every vertex normal of the part, turned into world space, points up. */
static int facesUp(int part) {
    /* Surfaces are numbered from 1 and vertices from 0, as the loop bounds show. */
    for (int s = 1; s <= CountSurfaces(part); s++) {
        int surf = GetSurface(part, s);
        for (int v = 0; v < CountVertices(surf); v++) {
            /* Transforms the vertex normal from the part's space to world space (0). A Y component
               under 0.99 means the normal tilts more than about 8 degrees from straight up. */
            TFormNormal(VertexNX(surf, v), VertexNY(surf, v), VertexNZ(surf, v), part, 0);
            if (TFormedY() < 0.99f) return 0;
        }
    }
    return 1;
}

/* Counts the part and logs it as missing if FindChild finds no child by that name. Only a part
   that was found and is pickable gets the facing-up test. */
static void check(int model, const char* file, const char* name, int pickable) {
    parts++;
    int part = FindChild(model, str(name));
    if (!part) {
        log2("missing ", file, name);
        return;
    }
    if (pickable && !facesUp(part)) log2("not facing up ", file, name);
}

/* Builds each name as stem plus n in decimal without leading zeros, so "point" with n=126 gives
   "point126" and "point0" with n=3 gives "point03". The 32-byte buffer holds the stem plus up to
   three digits and the terminator. */
static void numbered(int model, const char* file, const char* stem, int first, int last, int pickable) {
    for (int n = first; n <= last; n++) {
        char name[32];
        int k = 0;
        for (int i = 0; stem[i]; i++) name[k++] = stem[i];
        if (n >= 100) name[k++] = (char)('0' + n / 100);
        if (n >= 10) name[k++] = (char)('0' + n / 10 % 10);
        name[k++] = (char)('0' + n % 10);
        name[k] = 0;
        check(model, file, name, pickable);
    }
}

/* Returns 0 and logs "failed FILE " when LoadAnimMesh fails, so callers skip that model's parts.
   When animated is set, a model with AnimLength 0 or less is logged as having no animation. */
static int load(const char* file, int animated) {
    int model = LoadAnimMesh(str(file), 0);
    if (!model) {
        log2("failed ", file, "");
        return 0;
    }
    if (animated && AnimLength(model) <= 0) log2("no animation ", file, "");
    return model;
}

/* A null-terminated list of parts looked up by name in level.3DS; the ones also in picked get the
   facing-up test. */
static const char* levelParts[] = {"bgr", "menu_fon", "fw", "hero", "music", "sound", "color", "mvol", "svol",
                                   "col", "fon_magic", "magic", "magic_dno", "play", "exit", "newgame", "users",
                                   "windowed", "fullscr", "gfx", "btn_remove", "btn_tomenu", "btn_help",
                                   "restart", "btn_undo", "btn_rotate", "pause", "comix", "continue", "help", 0};
/* The parts the game makes pickable. */
static const char* picked[] = {"newgame", "play", "exit", "bgr", "menu_fon", "btn_remove", "btn_tomenu",
                               "btn_help", "restart", "btn_undo", "btn_rotate", "pause", "windowed", "fullscr",
                               "comix", "continue", "sound", "music", "color", 0};

/* Compares exact strings: the inner loop stops at the first mismatch, and a match needs both
   strings to end together, so "play" does not match "playx". */
static int isPicked(const char* name) {
    for (int i = 0; picked[i]; i++) {
        const char *a = picked[i], *b = name;
        while (*a && *a == *b) a++, b++;
        if (!*a && !*b) return 1;
    }
    return 0;
}

void __MAIN(void) {
    /* Opens a 64x64 3D graphics mode before any model is loaded below. */
    Graphics3D(64, 64, 0, 2);
    int m = load("content/level.3DS", 0);
    if (m) {
        for (int i = 0; levelParts[i]; i++) check(m, "level.3DS", levelParts[i], isPicked(levelParts[i]));
        numbered(m, "level.3DS", "userhelp", 1, 6, 0);
        /* The user1..user6 parts are pickable and must face up, while userhelp and userball are
           only checked for presence. */
        numbered(m, "level.3DS", "user", 1, 6, 1);
        numbered(m, "level.3DS", "userball", 1, 6, 0);
    }
    m = load("content/loading.3ds", 1);
    if (m) {
        const char* names[] = {"loading", "sphere", "fon", "splash", "dwo", 0};
        for (int i = 0; names[i]; i++) check(m, "loading.3ds", names[i], 0);
    }
    m = load("content/cloud.3ds", 1);
    if (m) {
        numbered(m, "cloud.3ds", "cloud", 1, 4, 0);
        numbered(m, "cloud.3ds", "lt", 1, 4, 0);
        numbered(m, "cloud.3ds", "sun", 1, 4, 0);
    }
    m = load("content/message.3ds", 0);
    if (m) {
        const char* names[] = {"message", "ok", "cancel", "proceed", 0};
        for (int i = 0; names[i]; i++) check(m, "message.3ds", names[i], 0);
    }
    m = load("content/path.3ds", 0);
    if (m) {
        check(m, "path.3ds", "path", 0);
        /* The path points are named with two digits below 10 (point01..point09) and plainly from
           10 to 126. */
        numbered(m, "path.3ds", "point0", 1, 9, 0);
        numbered(m, "path.3ds", "point", 10, 126, 0);
    }
    m = load("content/get_anim.3ds", 1);
    if (m) check(m, "get_anim.3ds", "get", 0);
    m = load("content/exit_anim.3ds", 1);
    if (m) {
        check(m, "exit_anim.3ds", "exit", 0);
        /* Besides having a sequence, the exit animation must be 30 to 45 frames long. */
        int len = AnimLength(m);
        if (len < 30 || len > 45) log2("exit animation length out of 30..45 ", "exit_anim.3ds", "");
    }
    /* The ball and tile meshes are loaded with LoadMesh only to see that they load; none of their
       parts are checked. */
    const char* flat[] = {"content/ball.3ds", "content/tile.3ds", 0};
    for (int i = 0; flat[i]; i++)
        if (!LoadMesh(str(flat[i]), 0)) log2("failed ", flat[i], "");
    const char* perWorld[] = {"content/gfx1/crash_anim.3ds", "content/gfx1/kill_anim.3ds",
                              "content/gfx2/crash_anim.3ds", "content/gfx2/kill_anim.3ds",
                              "content/gfx3/crash_anim.3ds", "content/gfx3/kill_anim.3ds",
                              "content/gfx4/crash_anim.3ds", "content/gfx4/kill_anim.3ds", 0};
    /* Each world's crash and kill animations must load and have a sequence; the returned model is
       not used. */
    for (int i = 0; perWorld[i]; i++) load(perWorld[i], 1);
    /* Logs the total number of parts looked for, after all the individual fault lines. */
    DebugLog(_kzStrConcat(str("checked parts "), _kzStrFromInt(parts)));
}
