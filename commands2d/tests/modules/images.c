/* The image commands from the program's side; SCENARIO picks a program. */
#include "probe.h"

void __MAIN(void) {
    Graphics(200, 150, 0, 2);
#if SCENARIO == 1 /* handles, transforms, drawing, tiling */
    /* The handle is set to the middle of the 20x10 image before the quarter turn, so the logged
       sizes and handles show how both follow the rotation. */
    int img = CreateImage(20, 10, 1);
    MidHandle(img);
    RotateImage(img, 90.0f);
    logInt("rotated width ", ImageWidth(img));
    logInt("rotated height ", ImageHeight(img));
    logInt("rotated handle x ", ImageXHandle(img));
    logInt("rotated handle y ", ImageYHandle(img));

    /* Only the top-left pixel of the 2x2 image is white; scaled by 2 without filtering, it covers
       0..1 in each direction, so 1,1 should copy it and 2,2 comes from another source pixel. */
    int small = CreateImage(2, 2, 1);
    SetBuffer(ImageBuffer(small, 0));
    WritePixel(0, 0, 0xffffff, 0);
    SetBuffer(FrontBuffer());
    HandleImage(small, 1, 1);
    TFormFilter(0);
    /* The copy is taken before scaling, so it is scaled from the same 2x2 picture later with
       filtering on, and its 1,1 read compares with the unfiltered one. */
    int copy = CopyImage(small);
    ScaleImage(small, 2.0f, 2.0f);
    logInt("scaled width ", ImageWidth(small));
    logInt("scaled handle ", ImageXHandle(small));
    SetBuffer(ImageBuffer(small, 0));
    logHex("duplicated ", ReadPixel(1, 1, 0));
    logHex("beside ", ReadPixel(2, 2, 0));
    SetBuffer(FrontBuffer());
    TFormFilter(1);
    ScaleImage(copy, 2.0f, 2.0f);
    SetBuffer(ImageBuffer(copy, 0));
    logHex("blended ", ReadPixel(1, 1, 0) & 0xffffff);
    SetBuffer(FrontBuffer());

    int block = CreateImage(32, 32, 1);
    SetBuffer(ImageBuffer(block, 0));
    ClsColor(255, 0, 0);
    Cls();
    SetBuffer(FrontBuffer());
    ClsColor(0, 0, 0);
    Cls();
    HandleImage(block, 16, 16);
    /* With handle 16,16, drawing at 100,100 puts the block's top-left at 84,84; 83,84 is one pixel
       left of it, on the black background. */
    DrawImage(block, 100, 100, 0);
    logHex("handle corner ", ReadPixel(84, 84, 0));
    logHex("before corner ", ReadPixel(83, 84, 0));
    Cls();
    HandleImage(block, 0, 0);
    SetBuffer(ImageBuffer(block, 0));
    Color(0, 0, 255);
    Plot(0, 0);
    SetBuffer(FrontBuffer());
    /* The blue pixel at the block's 0,0 marks each tile corner; tiling from 5,5 with 32-pixel
       tiles puts corners at 5,5 and 37,37, while 0,0 lies in a partial tile that starts at
       -27,-27. */
    TileImage(block, 5, 5, 0);
    logHex("tile at 5,5 ", ReadPixel(5, 5, 0));
    logHex("tile at 37,37 ", ReadPixel(37, 37, 0));
    logHex("tile partial ", ReadPixel(0, 0, 0));
    logHex("tile far corner ", ReadPixel(199, 149, 0));
    /* Both rectangles are 10 wide, so the one at x 10 starts just past the first; likewise the
       32-wide block at 32 only touches and at 31 shares one column. */
    logInt("rects touching ", RectsOverlap(0, 0, 10, 10, 10, 0, 10, 10));
    logInt("images touching ", ImagesOverlap(block, 0, 0, block, 32, 0));
    logInt("images overlapping ", ImagesOverlap(block, 0, 0, block, 31, 0));
    logInt("collide touching ", ImagesCollide(block, 0, 0, 0, block, 32, 0, 0));
    logInt("rect collide ", ImageRectCollide(block, 0, 0, 0, 5, 5, 2, 2));
    FreeImage(img);
    FreeImage(copy);
#elif SCENARIO == 2 /* frames cut from a strip */
    /* Eight 16x16 cells, each with red cx*40+10 and green cy*100+10; for example column 2 of the
       top row is 90,10,0. The centre of each loaded frame, starting at frame index 2, shows which
       cells were taken. */
    int strip = CreateImage(64, 32, 1);
    SetBuffer(ImageBuffer(strip, 0));
    for (int cy = 0; cy < 2; cy++)
        for (int cx = 0; cx < 4; cx++) {
            Color(cx * 40 + 10, cy * 100 + 10, 0);
            Rect(cx * 16, cy * 16, 16, 16, 1);
        }
    SetBuffer(FrontBuffer());
    logInt("saved ", SaveImage(strip, str("images_strip.bmp"), 0));
    int anim = LoadAnimImage(str("images_strip.bmp"), 16, 16, 2, 4);
    for (int f = 0; f < 4; f++) {
        SetBuffer(ImageBuffer(anim, f));
        logHex("frame ", ReadPixel(8, 8, 0));
    }
    SetBuffer(FrontBuffer());
    int none = CreateImage(4, 4, 0);
    logInt("no frames ", none != 0);
    DeleteFile(str("images_strip.bmp"));
    /* ImageWidth on the frameless image comes after its log line, so whether "end" appears shows
       if using it stops the program. */
    ImageWidth(none);
#elif SCENARIO == 3
    LoadAnimImage(str("x.bmp"), 16, 16, 0, 0);
#elif SCENARIO == 4
    LoadAnimImage(str("x.bmp"), 16, 16, -1, 1);
#elif SCENARIO == 5
    int strip = CreateImage(64, 32, 1);
    SaveImage(strip, str("images_small.bmp"), 0);
    /* A 64x32 strip holds cells 0 to 7; starting at 5 and asking for 4 frames reaches past cell 7. */
    LoadAnimImage(str("images_small.bmp"), 16, 16, 5, 4);
#elif SCENARIO == 6
    int img = CreateImage(4, 4, 1);
    FreeImage(img);
    DrawImage(img, 0, 0, 0);
#elif SCENARIO == 7
    /* The image has frames 0 and 1, so frame 2 is past its last. */
    DrawImage(CreateImage(4, 4, 2), 0, 0, 2);
#elif SCENARIO == 8 /* an image freed twice */
    int img = CreateImage(4, 4, 1);
    FreeImage(img);
    /* The lines around the second call show whether the program stops at it. */
    logText("before");
    FreeImage(img);
    logText("after");
#elif SCENARIO == 9 /* a font where an image belongs */
    int font = LoadFont(str("arial"), 12, 0, 0, 0);
    logText("before");
    DrawImage(font, 0, 0, 0);
    logText("after");
#elif SCENARIO == 10 /* a font freed twice */
    int font = LoadFont(str("arial"), 12, 0, 0, 0);
    FreeFont(font);
    logText("before");
    FreeFont(font);
    logText("after");
#elif SCENARIO == 11 /* an image where a font belongs */
    int img = CreateImage(4, 4, 1);
    logText("before");
    SetFont(img);
    logText("after");
#elif SCENARIO == 12 /* a freed font used */
    int font = LoadFont(str("arial"), 12, 0, 0, 0);
    FreeFont(font);
    logText("before");
    SetFont(font);
    logText("after");
#endif
    logText("end");
}
