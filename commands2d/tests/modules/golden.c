/* Draws one small scene per kind of 2D drawing and saves each with
   SaveBuffer into the current folder, for comparison with stored images. */
#include "probe.h"

static void begin(int r, int g, int b) {
    SetBuffer(BackBuffer());
    Origin(0, 0);
    Viewport(0, 0, 128, 64);
    ClsColor(r, g, b);
    Cls();
}

static void save(const char* name) {
    logInt(name, SaveBuffer(BackBuffer(), str(name)));
}

void __MAIN(void) {
    Graphics(128, 64, 32, 2);

    /* Lines: every octant from one centre, horizontal and vertical runs,
       single points and lines clipped at each edge. */
    begin(0, 0, 0);
    Color(255, 255, 255);
    int dx[] = {30, 30, 10, -10, -30, -30, -10, 10, 20, 0};
    int dy[] = {10, -10, 30, 30, 10, -10, -30, -30, 0, 20};
    for (int i = 0; i < 10; i++) {
        Color(80 + i * 17, 255 - i * 20, 40 + i * 21);
        Line(40, 32, 40 + dx[i], 32 + dy[i]);
    }
    Color(255, 0, 0);
    Line(90, 5, 90, 5);
    Line(-20, -10, 140, 80);
    Line(127, -5, 100, 70);
    Line(70, 63, 200, 63);
    Color(0, 255, 255);
    Origin(5, 5);
    Viewport(80, 10, 40, 40);
    Line(70, 0, 130, 60);
    save("lines.bmp");

    /* Ovals: outlines and filled, small and odd sizes, clipped ones. */
    begin(0, 0, 64);
    Color(255, 255, 0);
    Oval(2, 2, 30, 20, 0);
    Oval(36, 2, 21, 31, 1);
    Color(255, 128, 0);
    Oval(60, 2, 1, 1, 1);
    Oval(63, 2, 2, 3, 1);
    Oval(67, 2, 3, 2, 0);
    Oval(72, 2, 5, 5, 0);
    Oval(80, 2, 6, 6, 1);
    Color(0, 255, 128);
    Oval(-10, 40, 40, 30, 1);
    Oval(100, 30, 50, 50, 0);
    Viewport(40, 36, 30, 20);
    Oval(30, 30, 40, 40, 1);
    save("ovals.bmp");

    /* Rectangles: outlines, filled, thin, negative-free clipping, origin. */
    begin(32, 32, 32);
    Color(200, 50, 50);
    Rect(2, 2, 20, 10, 0);
    Rect(25, 2, 20, 10, 1);
    Color(50, 200, 50);
    Rect(50, 2, 1, 10, 1);
    Rect(53, 2, 10, 1, 0);
    Rect(53, 5, 1, 1, 0);
    Color(50, 50, 200);
    Rect(-5, 20, 20, 20, 1);
    Rect(115, 50, 30, 30, 0);
    Origin(60, 30);
    Color(255, 255, 255);
    Rect(0, 0, 15, 15, 0);
    Rect(-10, -10, 5, 5, 1);
    save("rects.bmp");

    /* Text: the default font, a loaded bold font, centring, and bytes of
       the upper half of the character set. */
    begin(0, 0, 0);
    Color(255, 255, 255);
    Text(1, 1, str("Hello, 123!"), 0, 0);
    int f = LoadFont(str("arial"), 16, 1, 0, 1);
    SetFont(f);
    Color(255, 220, 0);
    Text(64, 26, str("Plink"), 1, 1);
    Color(0, 200, 255);
    Text(2, 44, str("\xe9\xfc\x80\xa3\xdf"), 0, 0);
    FreeFont(f); /* back to the default font */
    Color(255, 0, 0);
    Text(120, 50, str("clip"), 0, 0);
    save("text.bmp");

    /* Images: a masked sprite with its handle in the middle, the same as a
       block, scaled up and down (with and without filtering), a part of it,
       and tiles. */
    begin(40, 0, 40);
    int img = CreateImage(12, 10, 1);
    SetBuffer(ImageBuffer(img, 0));
    ClsColor(0, 0, 0);
    Cls();
    Color(255, 255, 255);
    Oval(0, 0, 12, 10, 1);
    Color(255, 0, 0);
    Rect(3, 3, 6, 4, 1);
    Color(0, 0, 0);
    Plot(6, 5);
    SetBuffer(BackBuffer());
    DrawImage(img, 2, 2, 0);
    DrawBlock(img, 16, 2, 0);
    MidHandle(img);
    DrawImage(img, 40, 8, 0);
    DrawImage(img, -2, 60, 0);
    int big = CopyImage(img);
    ScaleImage(big, 2.5f, 2.0f);
    DrawImage(big, 64, 14, 0);
    int small = CopyImage(img);
    HandleImage(small, 0, 0);
    ScaleImage(small, 0.5f, 0.5f);
    DrawImage(small, 90, 2, 0);
    TFormFilter(0);
    int sharp = CopyImage(img);
    HandleImage(sharp, 0, 0);
    ScaleImage(sharp, 1.5f, 1.5f);
    DrawImage(sharp, 100, 2, 0);
    TFormFilter(1);
    HandleImage(img, 0, 0);
    DrawImageRect(img, 2, 30, 3, 2, 6, 6, 0);
    Viewport(90, 34, 38, 30);
    TileImage(img, 3, 1, 0);
    save("images.bmp");
    logText("end");
}
