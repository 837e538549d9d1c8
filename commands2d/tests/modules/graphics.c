/* The graphics commands from the program's side; SCENARIO picks a program. */
#include "probe.h"

/* Each SCENARIO value builds a separate program from this file, and every branch that returns
   reaches the shared logText("end") at the bottom, so a log without "end" marks a program that
   stopped inside its branch. */
void __MAIN(void) {
#if SCENARIO == 1 /* the start window, drawing and reading back */
    /* These reads come before any Graphics call, so they show the size and current buffer of the
       display a program starts with. */
    logInt("start width ", GraphicsWidth());
    logInt("start height ", GraphicsHeight());
    logInt("front is current ", GraphicsBuffer() == FrontBuffer());
    Graphics(320, 240, 16, 2);
    logInt("width ", GraphicsWidth());
    logInt("depth in a window ", GraphicsDepth());
    logInt("front after Graphics ", GraphicsBuffer() == FrontBuffer());
    ClsColor(0, 0, 64);
    Cls();
    Color(255, 0, 0);
    Rect(10, 10, 20, 10, 1);
    logHex("inside rect ", ReadPixel(15, 15, 0));
    logHex("outside rect ", ReadPixel(5, 5, 0));
    Color(0, 255, 0);
    /* The line starts left of the window and is clipped; reading x 10 and x 11 shows that the end
       point itself is drawn and nothing past it. */
    Line(-10, 50, 10, 50);
    logHex("line end ", ReadPixel(10, 50, 0));
    logHex("past line end ", ReadPixel(11, 50, 0));
    /* 256 is past the 0 to 255 range of a colour channel; ColorRed shows what value was kept. */
    Color(256, 0, 0);
    logInt("red 256 ", ColorRed());
    Origin(100, 100);
    Color(0, 0, 255);
    Plot(0, 0);
    /* Origin is put back before the read, so reading 100,100 finds the plotted pixel without
       depending on whether ReadPixel applies the origin. */
    Origin(0, 0);
    logHex("plot with origin ", ReadPixel(100, 100, 0));
    /* -5 lies off the buffer, so this shows what ReadPixel answers outside it. */
    logHex("outside viewport ", ReadPixel(-5, 0, 0));
    /* The oval at 40,40 of size 30 reaches to 70,70, but the viewport stops at 50, so 60,55 lies
       in the clipped part and 45,45 inside; the viewport is widened again before reading so the
       reads are not clipped. */
    Viewport(0, 0, 50, 50);
    Color(255, 255, 255);
    Oval(40, 40, 30, 30, 1);
    Viewport(0, 0, 320, 240);
    logHex("oval clipped ", ReadPixel(60, 55, 0));
    /* Masked to the low 24 bits, so only the colour is compared. */
    logHex("oval inside ", ReadPixel(45, 45, 0) & 0xffffff);
    WritePixel(1, 1, 0x123456, 0);
    logHex("written ", ReadPixel(1, 1, 0));
    /* The fast pixel calls are made only between LockBuffer and UnlockBuffer of the same buffer. */
    LockBuffer(0);
    WritePixelFast(2, 2, 0xabcdef, 0);
    logHex("written fast ", ReadPixelFast(2, 2, 0));
    UnlockBuffer(0);
    /* Copies the red rectangle at 10,10 to 200,100 within the front buffer; 205,105 lies inside
       the copy, and GetColor makes its colour current for ColorRed. */
    CopyRect(10, 10, 20, 10, 200, 100, FrontBuffer(), FrontBuffer());
    logHex("copied ", ReadPixel(205, 105, 0));
    GetColor(205, 105);
    logInt("got red ", ColorRed());
    Flip(0);
    /* Only whether any mode exists is logged, so the line does not depend on the machine's mode
       list. */
    logInt("modes ", CountGfxModes() > 0);
    logInt("a 640x480x32 mode ", GfxModeExists(640, 480, 32));
    logInt("drivers ", CountGfxDrivers());
    DebugLog(GfxDriverName(1));
    EndGraphics();
    logInt("after EndGraphics ", GraphicsWidth());
#elif SCENARIO == 2 /* a full-screen 16-bit display keeps 5-6-5 colours */
    /* Mode 1 asks for full screen at depth 16; white read back through ColorRed and ColorGreen
       shows what the 16-bit display stores. */
    Graphics(320, 240, 16, 1);
    logInt("depth ", GraphicsDepth());
    Color(255, 255, 255);
    logInt("red ", ColorRed());
    logInt("green ", ColorGreen());
    /* Drawing goes to the back buffer, and the pixel is read from the front buffer after Flip, so
       it appears there only through the flip. */
    SetBuffer(BackBuffer());
    Cls();
    Plot(3, 3);
    Flip(1);
    logHex("front after flip ", ReadPixel(3, 3, FrontBuffer()));
    logInt("gamma 77 ", (int)GammaRed(77));
#elif SCENARIO == 7 /* SaveBuffer and LoadBuffer round trip */
    Graphics(64, 32, 0, 2);
    ClsColor(10, 20, 30);
    Cls();
    Color(200, 100, 50);
    Rect(0, 0, 32, 16, 1);
    /* Saved, cleared to black, then loaded back: 1,1 lies inside the 32x16 rectangle and 60,30 in
       the area cleared to 10,20,30, so both colours are checked. */
    logInt("saved ", SaveBuffer(FrontBuffer(), str("gfx_roundtrip.bmp")));
    ClsColor(0, 0, 0);
    Cls();
    logInt("loaded ", LoadBuffer(FrontBuffer(), str("gfx_roundtrip.bmp")));
    logHex("top left ", ReadPixel(1, 1, 0));
    logHex("bottom right ", ReadPixel(60, 30, 0));
    logInt("missing ", LoadBuffer(FrontBuffer(), str("no_such_picture.png")));
    /* Deleting the file leaves none behind for the next run. */
    DeleteFile(str("gfx_roundtrip.bmp"));
#elif SCENARIO == 8 /* the console scrolls; text metrics */
    /* In a window 40 high, Print at y 35 makes the console scroll; the reads at rows 3 and 39 show
       where the red line at row 10 went and what fills the uncovered bottom row. */
    Graphics(200, 40, 0, 2);
    ClsColor(0, 0, 255);
    Cls();
    Color(255, 0, 0);
    Line(0, 10, 199, 10);
    Locate(0, 35);
    Print(str("a"));
    logHex("moved line ", ReadPixel(100, 3, 0));
    logHex("revealed row ", ReadPixel(150, 39, 0));
    logInt("font height ", FontHeight());
    logInt("empty width ", StringWidth(str("")));
    /* A face name that does not exist: a nonzero handle means a substitute font was given, and its
       FontHeight is then compared with the 13 asked for. */
    int f = LoadFont(str("no such face"), 13, 0, 0, 0);
    logInt("substituted ", f != 0);
    SetFont(f);
    logInt("height 13 ", FontHeight());
    FreeFont(f);
    logInt("back to default ", FontHeight());
#elif SCENARIO == 10 /* the window shows the front buffer, with Flip and without */
    Graphics(200, 150, 32, 2);
    AppTitle(str("shot probe"), str(""));
    ClsColor(20, 40, 60);
    Cls();
    Color(255, 200, 0);
    Rect(10, 10, 50, 30, 1);
    Color(0, 128, 255);
    Oval(80, 20, 60, 40, 1);
    Color(255, 255, 255);
    Line(0, 149, 199, 0);
    Text(10, 100, str("Shot"), 0, 0);
    Flip(0);
    logInt("saved ", SaveBuffer(FrontBuffer(), str("front.bmp")));
    DebugLog(SystemProperty(str("apphwnd")));
    /* The test looks at the window, then asks for a change without Flip. */
    int t = 0;
    while (FileType(str("step2")) == 0 && t++ < 2000) Delay(10);
    /* The magenta square is drawn straight to the front buffer with no Flip, once the test has
       made step2 or after 2000 waits of 10 ms, about 20 seconds. */
    SetBuffer(FrontBuffer());
    Color(255, 0, 255);
    Rect(150, 100, 40, 40, 1);
    /* Reset, so the wait for done gets its own 2000 tries. */
    t = 0;
    while (FileType(str("done")) == 0 && t++ < 2000) Delay(10);
#elif SCENARIO == 11 /* a new display frees every image, font and buffer of the old one */
    /* Video memory is read before the image, font and buffer exist, so after the second Graphics
       call an equal reading means all of it came back. */
    Graphics(100, 100, 0, 2);
    int before = AvailVidMem();
    int img = CreateImage(64, 64, 2);
    int font = LoadFont(str("arial"), 20, 0, 0, 0);
    int buf = ImageBuffer(img, 1);
    logInt("used by images ", AvailVidMem() < before);
    Graphics(100, 100, 0, 2);
    logInt("all given back ", AvailVidMem() == before);
#if STEP == 1
    /* Each STEP then uses one handle left over from the old display: the image, the font or the
       buffer. */
    DrawImage(img, 0, 0, 0);
#elif STEP == 2
    SetFont(font);
#elif STEP == 3
    SetBuffer(buf);
#elif STEP == 4
    (void)img; (void)font; (void)buf;
    /* A fresh image is made just before EndGraphics, so ImageWidth shows whether images outlive
       the display. */
    img = CreateImage(8, 8, 1);
    EndGraphics();
    logInt("after EndGraphics ", ImageWidth(img));
#endif
#elif SCENARIO == 9
    /* A font handle that no LoadFont returned. */
    FreeFont(999);
#elif SCENARIO == 3
    Graphics(320, 240, 0, 5);
#elif SCENARIO == 4
    /* Asked before any Graphics call. */
    GfxModeWidth(1);
#elif SCENARIO == 5
    /* A buffer handle that no call returned. */
    SetBuffer(12345);
#elif SCENARIO == 6
    Graphics(0, 240, 0, 2);
#endif
    logText("end");
}
