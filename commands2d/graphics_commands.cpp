// The graphics command module: drivers and modes, opening displays, buffers,
// pixels, primitives, colours and fonts; the console and the movies are in
// files of their own. Every drawing command goes to the current buffer. Buffer
// handles are checked in every mode (a made-up handle would be drawn through);
// driver and mode indices are checked in debug mode and read as 0 otherwise.
#include <algorithm>
#include <vector>

#include "commands2d/graphics_module.h"
#include "commands2d/modules.h"
#include "core/errors.h"
#include "core/registry.h"
#include "cpu/arena.h"
#include "gx/font.h"
#include "gx/graphics.h"
#include "gx/gxruntime.h"
#include "gx/imagefile.h"

namespace vantor {

namespace {

// The 3D module's open and close of its world. They outlive the module's
// state, which every run resets: the 3D module installs them once per run,
// after this module is created.
struct World3DHooks {
    // Called by Graphics3D once its display is open; while it is null, Graphics3D raises "Unable
    // to create 3D Scene".
    void (*open)() = nullptr;
    // Called before any display is closed or replaced and when the module is created or destroyed;
    // nothing is called while it is null.
    void (*close)() = nullptr;
};

// A function-local static, not a GraphicsModule field, so graphics_create and graphics_destroy,
// which assign a fresh GraphicsModule, leave the hooks in place.
World3DHooks& world3DHooks() {
    static World3DHooks hooks;
    return hooks;
}

// Does nothing when no close hook is installed.
void closeWorld3DHook() {
    if (world3DHooks().close) world3DHooks().close();
}

gxRuntime& rt() { return *gxRuntime::current(); }

// The mode argument of Graphics and Graphics3D.
enum DisplayModeArg {
    kModeAuto = 0,          // windowed while debugging, else full screen
    kModeFullScreen = 1,
    kModeWindowed = 2,
    kModeScaledWindow = 3,
    // Mode values 4 and 5 are no mode: displayFlags gives -1 for them and the commands raise an
    // error.
    kModeWindowedAutoSuspend = 6,
    kModeScaledAutoSuspend = 7,
};

// The display flags of a mode (without the 3D flag); -1 for a mode that is none.
int displayFlags(int mode, bool autoWindowed) {
    // E.g. mode 3 gives Windowed | Scaled. For mode 0, Graphics passes debugMode() and Graphics3D
    // passes debugMode() && windowed3D, so outside debug mode mode 0 always opens full screen.
    switch (mode) {
        case kModeAuto: return autoWindowed ? gxGraphics::Windowed : 0;
        case kModeFullScreen: return 0;
        case kModeWindowed: return gxGraphics::Windowed;
        case kModeScaledWindow: return gxGraphics::Windowed | gxGraphics::Scaled;
        case kModeWindowedAutoSuspend: return gxGraphics::Windowed | gxGraphics::AutoSuspend;
        case kModeScaledAutoSuspend: return gxGraphics::Windowed | gxGraphics::Scaled | gxGraphics::AutoSuspend;
        default: return -1;
    }
}

// 0 means the current buffer.
gxCanvas* bufferOrCurrent(int handle) { return handle ? bufferFromHandle(handle) : graphicsModule().buffer; }

// After a display opens: colours reset and the given buffer selected.
void resetForDisplay(gxCanvas* buffer) {
    // White with a full alpha byte, a black clear colour and the display's default font;
    // selectBuffer then puts them on the buffer and moves the console cursor to 0,0.
    GraphicsModule& m = graphicsModule();
    m.color = 0xffffffff;
    m.clsColor = 0;
    m.font = m.graphics->defaultFont();
    selectBuffer(buffer);
}

int CountGfxDrivers() { return rt().countGraphicsDrivers(); }

// Programs number drivers from 1 and the runtime from 0, so callers subtract 1 after this check.
// Outside debug mode a bad index raises nothing: the callers give "", 0 or do nothing.
bool driverIndexOk(int driver) {
    if (driver >= 1 && driver <= rt().countGraphicsDrivers()) return true;
    if (debugMode()) raiseError("Illegal graphics driver index");
    return false;
}

std::string GfxDriverName(int driver) { return driverIndexOk(driver) ? rt().graphicsDriverName(driver - 1) : ""; }

// The mode list belongs to the old driver, so it is emptied; GfxModeWidth and the like then fail
// until CountGfxModes or CountGfxModes3D is called again.
void SetGfxDriver(int driver) {
    if (!driverIndexOk(driver)) return;
    GraphicsModule& m = graphicsModule();
    m.driver = driver - 1;
    m.modes.clear();
}

int GfxDriver3D(int driver) { return driverIndexOk(driver) && rt().graphicsDriver3D(driver - 1) ? 1 : 0; }

// Refills m.modes from the current driver; GfxModeWidth and the others index this list, so a mode
// number means whatever the last count call listed. E.g. after CountGfxModes3D, mode 1 is the
// first 3D mode.
int fillModes(bool only3D) {
    GraphicsModule& m = graphicsModule();
    m.modes.clear();
    for (const gxDisplayMode& mode : rt().graphicsModes(m.driver))
        if (!only3D || mode.threeD) m.modes.push_back(mode);
    return static_cast<int>(m.modes.size());
}
int CountGfxModes() { return fillModes(false); }
int CountGfxModes3D() { return fillModes(true); }

// Reads the runtime's list afresh and leaves m.modes alone, so it needs no count call first and
// does not change earlier mode numbers.
int modeExists(int w, int h, int d, bool only3D) {
    for (const gxDisplayMode& mode : rt().graphicsModes(graphicsModule().driver))
        if (mode.width == w && mode.height == h && mode.depth == d && (!only3D || mode.threeD)) return 1;
    return 0;
}
int GfxModeExists(int w, int h, int d) { return modeExists(w, h, d, false); }
int GfxMode3DExists(int w, int h, int d) { return modeExists(w, h, d, true); }

// Mode numbers start at 1; out of range gives null outside debug mode, which the accessors below
// turn into 0.
const gxDisplayMode* modeAt(int mode) {
    std::vector<gxDisplayMode>& modes = graphicsModule().modes;
    if (mode >= 1 && mode <= static_cast<int>(modes.size())) return &modes[static_cast<size_t>(mode - 1)];
    if (debugMode()) raiseError("Illegal graphics mode index");
    return nullptr;
}
int GfxModeWidth(int mode) { return modeAt(mode) ? modeAt(mode)->width : 0; }
int GfxModeHeight(int mode) { return modeAt(mode) ? modeAt(mode)->height : 0; }
int GfxModeDepth(int mode) { return modeAt(mode) ? modeAt(mode)->depth : 0; }
int GfxMode3D(int mode) { return modeAt(mode) && modeAt(mode)->threeD ? 1 : 0; }
int Windowed3D() { return rt().windowed3D() ? 1 : 0; }
// 0 while no display is open.
int AvailVidMem() { return graphicsModule().graphics ? graphicsModule().graphics->availableVideoMemory() : 0; }
int TotalVidMem() { return graphicsModule().graphics ? graphicsModule().graphics->totalVideoMemory() : 0; }

// The 3D world and the images go before the old display closes, and m.graphics and m.buffer are
// cleared before the open, so a failed open leaves the module with no display. Events are polled,
// which can end the program, before the failure raises its error.
void openDisplay(int width, int height, int depth, int flags) {
    GraphicsModule& m = graphicsModule();
    closeWorld3DHook();
    freeAllImages();
    if (m.graphics) rt().closeGraphics(m.graphics);
    m.graphics = nullptr;
    m.buffer = nullptr;
    m.graphics = rt().openGraphics(width, height, depth, m.driver, flags);
    pollOrEnd();
    if (!m.graphics) raiseError("Unable to set graphics mode");
}

void Graphics(int width, int height, int depth, int mode) {
    int flags = displayFlags(mode, debugMode());
    if (flags < 0) raiseError("Illegal Graphics mode");
    openDisplay(width, height, depth, flags);
    // Graphics draws on the front buffer, Graphics3D on the back buffer.
    resetForDisplay(graphicsModule().graphics->frontCanvas());
}

void Graphics3D(int width, int height, int depth, int mode) {
    int flags = displayFlags(mode, debugMode() && rt().windowed3D());
    if (flags < 0) raiseError("Illegal Graphics3D mode");
    openDisplay(width, height, depth, flags | gxGraphics::ThreeD);
    resetForDisplay(graphicsModule().graphics->backCanvas());
    // The 3D world opens only after the display and buffer are set up.
    if (world3DHooks().open) world3DHooks().open();
    else raiseError("Unable to create 3D Scene");
}

// Every program starts with a visible 400 x 300 window.
constexpr int kStartWidth = 400, kStartHeight = 300;

// The same 400 x 300 window on driver 0 that EndGraphics returns to; false when the runtime cannot
// open it.
bool openStartWindow() {
    GraphicsModule& m = graphicsModule();
    m.graphics = rt().openGraphics(kStartWidth, kStartHeight, 0, 0, gxGraphics::Windowed);
    if (!m.graphics) return false;
    resetForDisplay(m.graphics->frontCanvas());
    return true;
}

// Unlike openDisplay, the driver choice goes back to 0 and the program is left with the start
// window rather than no display.
void EndGraphics() {
    GraphicsModule& m = graphicsModule();
    closeWorld3DHook();
    freeAllImages();
    if (m.graphics) rt().closeGraphics(m.graphics);
    m.graphics = nullptr;
    m.buffer = nullptr;
    m.driver = 0;
    bool ok = openStartWindow();
    pollOrEnd();
    if (!ok) raiseError("Unable to set graphics mode");
}

int GraphicsLost() { return rt().graphicsLost() ? 1 : 0; }

// Destination values are clamped to 0..255; e.g. 300.0 becomes 255.0. Source indices pass
// unchanged.
void SetGamma(int r, int gr, int b, float dr, float dg, float db) {
    graphicsModule().graphics->setGamma(r, gr, b, std::clamp(dr, 0.0f, 255.0f), std::clamp(dg, 0.0f, 255.0f),
                                        std::clamp(db, 0.0f, 255.0f));
}
void UpdateGamma(int calibrate) { graphicsModule().graphics->updateGamma(calibrate != 0); }
// Reads entry index for all three channels at once and returns the one asked: 0 red, 1 green, 2
// blue.
float gammaOf(int channel, int index) {
    float c[3];
    graphicsModule().graphics->getGamma(index, index, index, &c[0], &c[1], &c[2]);
    return c[channel];
}
float GammaRed(int i) { return gammaOf(0, i); }
float GammaGreen(int i) { return gammaOf(1, i); }
float GammaBlue(int i) { return gammaOf(2, i); }

// A buffer handle is the canvas's arena address, the value bufferFromHandle later verifies.
int FrontBuffer() { return static_cast<int>(Arena::addr(graphicsModule().graphics->frontCanvas())); }
int BackBuffer() { return static_cast<int>(Arena::addr(graphicsModule().graphics->backCanvas())); }
int ScanLine() { return graphicsModule().graphics->scanLine(); }

// The frame count is ignored; one vertical wait is made, then events are polled.
void VWait(int) {
    graphicsModule().graphics->vwait();
    pollOrEnd();
}

void Flip(int vwait) {
    graphicsModule().graphics->flip(vwait != 0);
    // The window's events; an input script's lines for this frame wait for
    // the program's first look at input after the Flip.
    if (!rt().poll(false)) endQuietly();
}

int GraphicsWidth() { return graphicsModule().graphics->width(); }
int GraphicsHeight() { return graphicsModule().graphics->height(); }
int GraphicsDepth() { return graphicsModule().graphics->depth(); }

// A bad handle raises "Buffer does not exist" before anything changes.
void SetBuffer(int buffer) { selectBuffer(bufferFromHandle(buffer)); }
int GraphicsBuffer() { return static_cast<int>(Arena::addr(graphicsModule().buffer)); }
// Only checks the handle, raising an error for a bad one; nothing else is done.
void BufferDirty(int buffer) { bufferFromHandle(buffer); }
// 0 means the current buffer.
void LockBuffer(int buffer) { bufferOrCurrent(buffer)->lock(); }
void UnlockBuffer(int buffer) { bufferOrCurrent(buffer)->unlock(); }

int ReadPixel(int x, int y, int buffer) { return static_cast<int>(bufferOrCurrent(buffer)->getPixel(x, y)); }
void WritePixel(int x, int y, int argb, int buffer) {
    bufferOrCurrent(buffer)->setPixel(x, y, static_cast<uint32_t>(argb));
}
int ReadPixelFast(int x, int y, int buffer) { return static_cast<int>(bufferOrCurrent(buffer)->getPixelFast(x, y)); }
void WritePixelFast(int x, int y, int argb, int buffer) {
    bufferOrCurrent(buffer)->setPixelFast(x, y, static_cast<uint32_t>(argb));
}
void CopyPixel(int sx, int sy, int src, int dx, int dy, int dest) {
    // The source goes through bufferFromHandle, so 0 is not read as the current buffer there; only
    // the destination defaults to it.
    gxCanvas* s = bufferFromHandle(src);
    bufferOrCurrent(dest)->copyPixel(dx, dy, s, sx, sy);
}
void CopyPixelFast(int sx, int sy, int src, int dx, int dy, int dest) {
    gxCanvas* s = bufferFromHandle(src);
    bufferOrCurrent(dest)->copyPixelFast(dx, dy, s, sx, sy);
}

// Origin and Viewport change the current buffer only, and selectBuffer resets both when a buffer
// is selected again.
void Origin(int x, int y) { graphicsModule().buffer->setOrigin(x, y); }
void Viewport(int x, int y, int w, int h) { graphicsModule().buffer->setViewport(x, y, w, h); }

// Only green is masked: red and blue spill over into the neighbouring byte, as
// the colour word is built.
uint32_t rgb(int r, int gr, int b) {
    // E.g. (255, 128, 0) gives 0xff8000, while a blue of 256 gives 0x100, which reads as green 1.
    return (static_cast<uint32_t>(r) << 16) | ((static_cast<uint32_t>(gr) << 8) & 0xffffff) | static_cast<uint32_t>(b);
}

void Color(int r, int gr, int b) {
    GraphicsModule& m = graphicsModule();
    // m.color is kept so selectBuffer can give it to the next buffer selected.
    m.color = rgb(r, gr, b);
    m.buffer->setColor(m.color);
}
void GetColor(int x, int y) {
    GraphicsModule& m = graphicsModule();
    // The pixel's whole word, alpha byte included, becomes the colour.
    m.color = m.buffer->getPixel(x, y);
    m.buffer->setColor(m.color);
}
// The components are read back from the buffer's colour, not from m.color.
int ColorRed() { return (graphicsModule().buffer->getColor() >> 16) & 255; }
int ColorGreen() { return (graphicsModule().buffer->getColor() >> 8) & 255; }
int ColorBlue() { return graphicsModule().buffer->getColor() & 255; }
void ClsColor(int r, int gr, int b) {
    GraphicsModule& m = graphicsModule();
    m.clsColor = rgb(r, gr, b);
    m.buffer->setClsColor(m.clsColor);
}

void Cls() { graphicsModule().buffer->cls(); }
void Plot(int x, int y) { graphicsModule().buffer->plot(x, y); }
void Line(int x1, int y1, int x2, int y2) { graphicsModule().buffer->line(x1, y1, x2, y2); }
void Rect(int x, int y, int w, int h, int solid) { graphicsModule().buffer->rect(x, y, w, h, solid != 0); }
void Oval(int x, int y, int w, int h, int solid) { graphicsModule().buffer->oval(x, y, w, h, solid != 0); }

// Either handle may be 0 for the current buffer, so with both defaults CopyRect copies within the
// current buffer.
void CopyRect(int sx, int sy, int w, int h, int dx, int dy, int src, int dest) {
    gxCanvas* s = bufferOrCurrent(src);
    gxCanvas* d = bufferOrCurrent(dest);
    d->blit(dx, dy, s, sx, sy, w, h, true);
}

// The file is scaled to the buffer as an image transform would (filtered when
// the filter flag is on) and drawn solidly whatever the buffer's origin.
int LoadBuffer(int buffer, const std::string& file) {
    GraphicsModule& m = graphicsModule();
    gxCanvas* c = bufferFromHandle(buffer);
    gxCanvas* loaded = m.graphics->loadCanvas(file, 0);
    if (!loaded) return 0;
    // The factors are buffer size over file size; e.g. a 320 x 240 file into a 640 x 480 buffer is
    // scaled by 2 and 2. 0 is returned when the file does not load or scaling fails.
    gxCanvas* scaled = transformCanvas(loaded, static_cast<float>(c->width()) / static_cast<float>(loaded->width()), 0, 0,
                                       static_cast<float>(c->height()) / static_cast<float>(loaded->height()));
    m.graphics->freeCanvas(loaded);
    if (!scaled) return 0;
    int ox, oy;
    c->getOrigin(&ox, &oy);
    // The origin is zeroed so the scaled image lands at the buffer's top left, then put back.
    c->setOrigin(0, 0);
    c->blit(0, 0, scaled, 0, 0, scaled->width(), scaled->height(), true);
    c->setOrigin(ox, oy);
    m.graphics->freeCanvas(scaled);
    return 1;
}

// 1 on success, 0 when the canvas could not be saved.
int SaveBuffer(int buffer, const std::string& file) { return saveCanvas(*bufferFromHandle(buffer), file) ? 1 : 0; }

// The graphics object verifies the handle; one it does not know raises "Font does not exist".
gxFont* fontFromHandle(int handle) {
    gxFont* f = graphicsModule().graphics->verifyFont(static_cast<uint32_t>(handle));
    if (!f) raiseError("Font does not exist");
    return f;
}

int LoadFont(const std::string& name, int height, int bold, int italic, int underline) {
    // Each flag adds its style bit; e.g. bold and underline give Bold | Underline.
    int style = (bold ? gxFont::Bold : 0) | (italic ? gxFont::Italic : 0) | (underline ? gxFont::Underline : 0);
    return static_cast<int>(Arena::addr(graphicsModule().graphics->loadFont(name, height, style)));
}

void SetFont(int font) {
    GraphicsModule& m = graphicsModule();
    m.font = fontFromHandle(font);
    m.buffer->setFont(m.font);
}

void FreeFont(int font) {
    GraphicsModule& m = graphicsModule();
    // No canvas may still name the font once it is freed: the current font, the front and back
    // buffers and every live canvas fall back to the default before freeFont.
    gxFont* f = fontFromHandle(font);
    if (f == m.font) {
        m.font = m.graphics->defaultFont();
        m.buffer->setFont(m.font);
    }
    // Canvases still naming the font fall back to the default.
    for (gxCanvas* c : {m.graphics->frontCanvas(), m.graphics->backCanvas()})
        if (c->font() == f) c->setFont(m.graphics->defaultFont());
    for (gxCanvas* c : m.graphics->canvases().live())
        if (c->font() == f) c->setFont(m.graphics->defaultFont());
    m.graphics->freeFont(f);
}

// 0 while no font is set.
int FontWidth() { return graphicsModule().font ? graphicsModule().font->width() : 0; }
int FontHeight() { return fontHeight(); }
int StringWidth(const std::string& text) { return stringWidth(text); }
// Every string is one font height tall; its text is not read.
int StringHeight(const std::string&) { return fontHeight(); }

void Text(int x, int y, const std::string& text, int centreX, int centreY) {
    // Centring subtracts half the width or height; e.g. text 80 pixels wide at x 100 is drawn from
    // x 60.
    if (centreX) x -= stringWidth(text) / 2;
    if (centreY) y -= fontHeight() / 2;
    graphicsModule().buffer->text(x, y, text);
}

void ShowPointer() { rt().setPointerVisible(true); }
void HidePointer() { rt().setPointerVisible(false); }

}  // namespace

// Stored in the static hooks and not in GraphicsModule, so the resets in graphics_create and
// graphics_destroy keep them.
void setWorld3DHooks(void (*open)(), void (*close)()) {
    world3DHooks().open = open;
    world3DHooks().close = close;
}

// A function-local static; graphics_create and graphics_destroy reset it by assigning a fresh
// GraphicsModule.
GraphicsModule& graphicsModule() {
    static GraphicsModule module;
    return module;
}

// Ends the program quietly when the runtime's poll reports false.
void pollOrEnd() {
    if (!rt().poll()) endQuietly();
}

// 0 with no font, so console lines and centred text do not move.
int fontHeight() {
    gxFont* font = graphicsModule().font;
    return font ? font->height() : 0;
}

int stringWidth(const std::string& text) {
    gxFont* font = graphicsModule().font;
    return font ? font->stringWidth(text) : 0;
}

// Raises "Buffer does not exist" for a handle the display does not know and also when no display
// is open.
gxCanvas* bufferFromHandle(int handle) {
    GraphicsModule& m = graphicsModule();
    gxCanvas* c = m.graphics ? m.graphics->verifyCanvas(static_cast<uint32_t>(handle)) : nullptr;
    if (!c) raiseError("Buffer does not exist");
    return c;
}

// Selecting moves the console cursor to 0,0, resets origin and viewport to the whole buffer and
// gives it the module's font and colours, so Origin or Viewport settings on a buffer are lost when
// it is selected again.
void selectBuffer(gxCanvas* c) {
    GraphicsModule& m = graphicsModule();
    m.buffer = c;
    m.cursorX = m.cursorY = 0;
    c->setFont(m.font);
    c->setOrigin(0, 0);
    c->setViewport(0, 0, c->width(), c->height());
    c->setColor(m.color);
    c->setClsColor(m.clsColor);
}

void graphics_link() {
    // The first character gives the return type (% int, $ string, # float), and each parameter
    // name is led by its type the same way, with =value as its default; e.g.
    // "$GfxDriverName%driver" takes an int and returns a string.
    registerCommand("%CountGfxDrivers", &CountGfxDrivers);
    registerCommand("$GfxDriverName%driver", &GfxDriverName);
    registerCommand("SetGfxDriver%driver", &SetGfxDriver);
    registerCommand("%CountGfxModes", &CountGfxModes);
    registerCommand("%GfxModeExists%width%height%depth", &GfxModeExists);
    registerCommand("%GfxModeWidth%mode", &GfxModeWidth);
    registerCommand("%GfxModeHeight%mode", &GfxModeHeight);
    registerCommand("%GfxModeDepth%mode", &GfxModeDepth);
    registerCommand("%AvailVidMem", &AvailVidMem);
    registerCommand("%TotalVidMem", &TotalVidMem);
    registerCommand("%GfxDriver3D%driver", &GfxDriver3D);
    registerCommand("%CountGfxModes3D", &CountGfxModes3D);
    registerCommand("%GfxMode3DExists%width%height%depth", &GfxMode3DExists);
    registerCommand("%GfxMode3D%mode", &GfxMode3D);
    registerCommand("%Windowed3D", &Windowed3D);
    registerCommand("Graphics%width%height%depth=0%mode=0", &Graphics);
    registerCommand("Graphics3D%width%height%depth=0%mode=0", &Graphics3D);
    registerCommand("EndGraphics", &EndGraphics);
    registerCommand("%GraphicsLost", &GraphicsLost);
    registerCommand("SetGamma%src_red%src_green%src_blue#dest_red#dest_green#dest_blue", &SetGamma);
    registerCommand("UpdateGamma%calibrate=0", &UpdateGamma);
    registerCommand("#GammaRed%red", &GammaRed);
    registerCommand("#GammaGreen%green", &GammaGreen);
    registerCommand("#GammaBlue%blue", &GammaBlue);
    registerCommand("%FrontBuffer", &FrontBuffer);
    registerCommand("%BackBuffer", &BackBuffer);
    registerCommand("%ScanLine", &ScanLine);
    registerCommand("VWait%frames=1", &VWait);
    registerCommand("Flip%vwait=1", &Flip);
    registerCommand("%GraphicsWidth", &GraphicsWidth);
    registerCommand("%GraphicsHeight", &GraphicsHeight);
    registerCommand("%GraphicsDepth", &GraphicsDepth);
    registerCommand("SetBuffer%buffer", &SetBuffer);
    registerCommand("%GraphicsBuffer", &GraphicsBuffer);
    registerCommand("%LoadBuffer%buffer$bmpfile", &LoadBuffer);
    registerCommand("%SaveBuffer%buffer$bmpfile", &SaveBuffer);
    registerCommand("BufferDirty%buffer", &BufferDirty);
    registerCommand("LockBuffer%buffer=0", &LockBuffer);
    registerCommand("UnlockBuffer%buffer=0", &UnlockBuffer);
    registerCommand("%ReadPixel%x%y%buffer=0", &ReadPixel);
    registerCommand("WritePixel%x%y%argb%buffer=0", &WritePixel);
    registerCommand("%ReadPixelFast%x%y%buffer=0", &ReadPixelFast);
    registerCommand("WritePixelFast%x%y%argb%buffer=0", &WritePixelFast);
    registerCommand("CopyPixel%src_x%src_y%src_buffer%dest_x%dest_y%dest_buffer=0", &CopyPixel);
    registerCommand("CopyPixelFast%src_x%src_y%src_buffer%dest_x%dest_y%dest_buffer=0", &CopyPixelFast);
    registerCommand("Origin%x%y", &Origin);
    registerCommand("Viewport%x%y%width%height", &Viewport);
    registerCommand("Color%red%green%blue", &Color);
    registerCommand("GetColor%x%y", &GetColor);
    registerCommand("%ColorRed", &ColorRed);
    registerCommand("%ColorGreen", &ColorGreen);
    registerCommand("%ColorBlue", &ColorBlue);
    registerCommand("ClsColor%red%green%blue", &ClsColor);
    registerCommand("Cls", &Cls);
    registerCommand("Plot%x%y", &Plot);
    registerCommand("Line%x1%y1%x2%y2", &Line);
    registerCommand("Rect%x%y%width%height%solid=1", &Rect);
    registerCommand("Oval%x%y%width%height%solid=1", &Oval);
    registerCommand("CopyRect%source_x%source_y%width%height%dest_x%dest_y%src_buffer=0%dest_buffer=0", &CopyRect);
    registerCommand("SetFont%font", &SetFont);
    registerCommand("Text%x%y$text%centre_x=0%centre_y=0", &Text);
    registerCommand("%LoadFont$fontname%height=12%bold=0%italic=0%underline=0", &LoadFont);
    registerCommand("FreeFont%font", &FreeFont);
    registerCommand("%FontWidth", &FontWidth);
    registerCommand("%FontHeight", &FontHeight);
    registerCommand("%StringWidth$string", &StringWidth);
    registerCommand("%StringHeight$string", &StringHeight);
    // Movies, the console and images register their commands from their own files.
    movieCommandsLink();
    consoleCommandsLink();
    registerCommand("ShowPointer", &ShowPointer);
    registerCommand("HidePointer", &HidePointer);
    imageCommandsLink();
}

// The world and images are closed first because they belong to the previous display; then the
// state is reset and the start window opened. False when no runtime is current or the window does
// not open.
bool graphics_create() {
    closeWorld3DHook();
    freeAllImages();
    graphicsModule() = GraphicsModule{};
    return gxRuntime::current() && openStartWindow();
}

void graphics_destroy() {
    GraphicsModule& m = graphicsModule();
    closeWorld3DHook();
    freeAllImages();
    // The display is closed only while a runtime is still current; the state is reset either way.
    if (m.graphics && gxRuntime::current()) rt().closeGraphics(m.graphics);
    m = GraphicsModule{};
}

}  // namespace vantor
