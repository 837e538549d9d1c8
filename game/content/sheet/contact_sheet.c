/* The contact sheet: every picture and every model of the game's data folder
   drawn through the runtime's own commands into overview pictures. Run with
   the data folder current; the command line names the folder the sheets go
   to. Pictures: eight to a row with their names, as many sheets as needed.
   Models: each seen from above (the message box from the front), animated
   ones at the start, middle and end of their first sequence. */
#include "vantor.h"

#define W 1024
#define H 768

static kzStr* str(const char* text) { return _kzStrConst(text); }

static int length(const char* s) {
    int n = 0;
    while (s[n]) n++;
    return n;
}

static void join(char* out, const char* a, const char* b) {
    int n = 0;
    for (int i = 0; a[i]; i++) out[n++] = a[i];
    for (int i = 0; b[i]; i++) out[n++] = b[i];
    out[n] = 0;
}

static int endsWith(const char* s, const char* tail) {
    int n = length(s), t = length(tail);
    if (t > n) return 0;
    for (int i = 0; i < t; i++) {
        char a = s[n - t + i], b = tail[i];
        if (a >= 'A' && a <= 'Z') a = (char)(a + 32);
        if (a != b) return 0;
    }
    return 1;
}

/* The files of the data folder the sheets show, in the order found. */
#define MAX_FILES 400
static char names[MAX_FILES][64];
static int count;

static void collect(const char* folder) {
    int dir = ReadDir(str(folder));
    if (!dir) return;
    for (;;) {
        kzStr* s = NextFile(dir);
        const char* name = _kzStrToCStr(s);
        char path[64];
        if (!name[0]) {
            _kzStrRelease(s);
            break;
        }
        join(path, folder, name);
        _kzStrRelease(s);
        if (name[0] == '.') continue;
        if (FileType(str(path)) == 2) {
            char sub[64];
            join(sub, path, "/");
            collect(sub);
        } else if (count < MAX_FILES) {
            join(names[count++], path, "");
        }
    }
    CloseDir(dir);
}

static void save(const char* out, const char* name) {
    char path[256];
    join(path, out, name);
    SaveBuffer(BackBuffer(), str(path));
}

static void pictureSheets(const char* out) {
    int sheet = 0, cell = 0;
    const int cw = W / 8, ch = 108;
    Cls();
    for (int i = 0; i < count; i++) {
        const char* n = names[i];
        if (!endsWith(n, ".png") && !endsWith(n, ".jpg") && !endsWith(n, ".bmp")) continue;
        int x = (cell % 8) * cw, y = (cell / 8) * ch;
        /* A checkerboard under each picture shows where it is transparent. */
        for (int cy = 0; cy < 88; cy += 8)
            for (int cx = 0; cx < cw - 8; cx += 8) {
                if (((cx + cy) / 8) & 1) Color(90, 90, 90); else Color(60, 60, 60);
                Rect(x + 4 + cx, y + 2 + cy, 8, 8, 1);
            }
        int image = LoadImage(str(n));
        if (image) {
            float iw = (float)ImageWidth(image), ih = (float)ImageHeight(image);
            float s = (float)(cw - 8) / iw;
            if (88.0f / ih < s) s = 88.0f / ih;
            ResizeImage(image, iw * s, ih * s);
            DrawImage(image, x + 4, y + 2, 0);
            FreeImage(image);
        } else {
            Color(255, 0, 0);
            Text(x + 8, y + 40, str("no picture"), 0, 0);
        }
        Color(230, 230, 230);
        /* The name without "content/". */
        Text(x + 4, y + 92, str(n + 8), 0, 0);
        if (++cell == 56) {
            char name[32];
            join(name, "pictures", sheet == 0 ? "1.bmp" : sheet == 1 ? "2.bmp" : sheet == 2 ? "3.bmp" : "4.bmp");
            save(out, name);
            sheet++;
            cell = 0;
            Cls();
        }
    }
    if (cell) {
        char name[32];
        join(name, "pictures", sheet == 0 ? "1.bmp" : sheet == 1 ? "2.bmp" : sheet == 2 ? "3.bmp" : "4.bmp");
        save(out, name);
    }
}

/* The box round a model's geometry, from its flattened copy. */
static float lo[3], hi[3];

static void bounds(int mesh) {
    lo[0] = lo[1] = lo[2] = 1e9f;
    hi[0] = hi[1] = hi[2] = -1e9f;
    for (int s = 1; s <= CountSurfaces(mesh); s++) {
        int surf = GetSurface(mesh, s);
        for (int v = 0; v < CountVertices(surf); v++) {
            float p[3] = {VertexX(surf, v), VertexY(surf, v), VertexZ(surf, v)};
            for (int k = 0; k < 3; k++) {
                if (p[k] < lo[k]) lo[k] = p[k];
                if (p[k] > hi[k]) hi[k] = p[k];
            }
        }
    }
}

static void modelSheet(const char* out) {
    const int cw = 256, ch = 192;
    int cam = CreateCamera(0);
    CameraClsColor(cam, 40, 44, 52);
    CameraRange(cam, 0.05f, 200);
    AmbientLight(255, 255, 255);
    int cell = 0, sheet = 0;
    SetBuffer(BackBuffer());
    Cls();
    for (int i = 0; i < count; i++) {
        const char* n = names[i];
        if (!endsWith(n, ".3ds")) continue;
        int flat = LoadMesh(str(n), 0);
        if (!flat) continue;
        bounds(flat);
        FreeEntity(flat);
        int model = LoadAnimMesh(str(n), 0);
        float cx = (lo[0] + hi[0]) / 2, cy = (lo[1] + hi[1]) / 2, cz = (lo[2] + hi[2]) / 2;
        float sx = hi[0] - lo[0], sy = hi[1] - lo[1], sz = hi[2] - lo[2];
        int front = sz < 0.05f; /* flat in z: made to be seen from the front */
        float size = sx > (front ? sy : sz) ? sx : (front ? sy : sz);
        /* Animated parts move out of the rest pose's box: give them room. */
        if (AnimLength(model) > 0 && size < 1.2f) size = 1.2f;
        if (size < 0.01f) size = 0.01f;
        float d = size * 1.6f + 0.5f;
        if (front) {
            PositionEntity(cam, cx, cy, cz - d, 0);
            RotateEntity(cam, 0, 0, 0, 0);
        } else {
            PositionEntity(cam, cx, hi[1] + d, cz, 0);
            RotateEntity(cam, 90, 0, 0, 0);
        }
        CameraZoom(cam, d / (size * 0.62f));
        int frames = AnimLength(model) > 0 ? 3 : 1;
        for (int f = 0; f < frames; f++) {
            if (frames > 1) SetAnimTime(model, (float)(AnimLength(model) * f) / 2.0f - (f == 2 ? 0.001f : 0), 0);
            int x = (cell % 4) * cw, y = (cell / 4) * ch;
            CameraViewport(cam, x, y, cw, ch - 16);
            RenderWorld(1);
            Color(230, 230, 230);
            Text(x + 4, y + ch - 16, str(n + 8), 0, 0);
            if (++cell == 16) {
                save(out, sheet == 0 ? "models1.bmp" : sheet == 1 ? "models2.bmp" : "models3.bmp");
                sheet++;
                cell = 0;
                Cls();
            }
        }
        FreeEntity(model);
    }
    if (cell) save(out, sheet == 0 ? "models1.bmp" : sheet == 1 ? "models2.bmp" : "models3.bmp");
}

void __MAIN(void) {
    char out[200];
    kzStr* line = CommandLine();
    join(out, _kzStrToCStr(line), "/");
    _kzStrRelease(line);
    Graphics3D(W, H, 32, 2);
    /* Model materials load their pictures without alpha; the game's PNGs
       carry it. */
    TextureFilter(str(".png"), 2);
    SetBuffer(BackBuffer());
    collect("content/");
    pictureSheets(out);
    modelSheet(out);
    DebugLog(str("contact sheets written"));
}
