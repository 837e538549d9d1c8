// The graphics command module: drivers and modes, opening displays, buffers,
// pixels, primitives and colours. Every drawing command goes to the current
// buffer. Buffer handles are checked in every mode (a made-up handle would be
// drawn through); driver and mode indices are checked in debug mode and read as
// 0 otherwise.
#include <algorithm>
#include <vector>

#include "commands2d/graphics_module.h"
#include "gx/font.h"
#include "gx/graphics.h"
#include "gx/movie.h"
#include "gx/gxruntime.h"
#include "gx/input.h"
#include "gx/imagefile.h"
#include "core/errors.h"
#include "commands2d/modules.h"
#include "core/registry.h"

namespace vantor {

namespace {

GraphicsModule& g = graphicsModule();

void (*g_openWorld3D)() = nullptr;
void (*g_closeWorld3D)() = nullptr;

void closeWorld3DHook() {
    if (g_closeWorld3D) g_closeWorld3D();
}

gxRuntime& rt() { return *gxRuntime::current(); }

void pollOrEnd() {
    if (!rt().poll()) endQuietly();
}

// 0 means the current buffer.
gxCanvas* bufferOrCurrent(int handle) { return handle ? bufferFromHandle(handle) : g.buffer; }

// After a display opens: colours reset and the given buffer selected.
void resetForDisplay(gxCanvas* buffer) {
    g.color = 0xffffffff;
    g.clsColor = 0;
    g.font = g.graphics->defaultFont();
    selectBuffer(buffer);
}

int CountGfxDrivers() { return rt().countGraphicsDrivers(); }

bool driverIndexOk(int driver) {
    if (driver >= 1 && driver <= rt().countGraphicsDrivers()) return true;
    if (debugMode()) raiseError("Illegal graphics driver index");
    return false;
}

std::string GfxDriverName(int driver) { return driverIndexOk(driver) ? rt().graphicsDriverName(driver - 1) : ""; }

void SetGfxDriver(int driver) {
    if (!driverIndexOk(driver)) return;
    g.driver = driver - 1;
    g.modes.clear();
}

int GfxDriver3D(int driver) { return driverIndexOk(driver) && rt().graphicsDriver3D(driver - 1) ? 1 : 0; }

int fillModes(bool only3D) {
    g.modes.clear();
    for (const gxDisplayMode& m : rt().graphicsModes(g.driver))
        if (!only3D || m.threeD) g.modes.push_back(m);
    return static_cast<int>(g.modes.size());
}
int CountGfxModes() { return fillModes(false); }
int CountGfxModes3D() { return fillModes(true); }

int modeExists(int w, int h, int d, bool only3D) {
    for (const gxDisplayMode& m : rt().graphicsModes(g.driver))
        if (m.width == w && m.height == h && m.depth == d && (!only3D || m.threeD)) return 1;
    return 0;
}
int GfxModeExists(int w, int h, int d) { return modeExists(w, h, d, false); }
int GfxMode3DExists(int w, int h, int d) { return modeExists(w, h, d, true); }

const gxDisplayMode* modeAt(int mode) {
    if (mode >= 1 && mode <= static_cast<int>(g.modes.size())) return &g.modes[static_cast<size_t>(mode - 1)];
    if (debugMode()) raiseError("Illegal graphics mode index");
    return nullptr;
}
int GfxModeWidth(int mode) { return modeAt(mode) ? modeAt(mode)->width : 0; }
int GfxModeHeight(int mode) { return modeAt(mode) ? modeAt(mode)->height : 0; }
int GfxModeDepth(int mode) { return modeAt(mode) ? modeAt(mode)->depth : 0; }
int GfxMode3D(int mode) { return modeAt(mode) && modeAt(mode)->threeD ? 1 : 0; }
int Windowed3D() { return rt().windowed3D() ? 1 : 0; }
int AvailVidMem() { return g.graphics ? g.graphics->availableVideoMemory() : 0; }
int TotalVidMem() { return g.graphics ? g.graphics->totalVideoMemory() : 0; }

void openDisplay(int width, int height, int depth, int flags) {
    closeWorld3DHook();
    freeAllImages();
    if (g.graphics) rt().closeGraphics(g.graphics);
    g.graphics = nullptr;
    g.buffer = nullptr;
    g.graphics = rt().openGraphics(width, height, depth, g.driver, flags);
    pollOrEnd();
    if (!g.graphics) raiseError("Unable to set graphics mode");
}

void Graphics(int width, int height, int depth, int mode) {
    int flags;
    switch (mode) {
        case 0: flags = debugMode() ? 1 : 0; break;
        case 1: flags = 0; break;
        case 2: flags = 1; break;
        case 3: flags = 3; break;
        case 6: flags = 9; break;
        case 7: flags = 11; break;
        default: raiseError("Illegal Graphics mode");
    }
    openDisplay(width, height, depth, flags);
    resetForDisplay(g.graphics->frontCanvas());
}

void Graphics3D(int width, int height, int depth, int mode) {
    int flags;
    switch (mode) {
        case 0: flags = debugMode() && rt().windowed3D() ? 5 : 4; break;
        case 1: flags = 4; break;
        case 2: flags = 5; break;
        case 3: flags = 7; break;
        case 6: flags = 13; break;
        case 7: flags = 15; break;
        default: raiseError("Illegal Graphics3D mode");
    }
    openDisplay(width, height, depth, flags);
    resetForDisplay(g.graphics->backCanvas());
    if (g_openWorld3D) g_openWorld3D();
    else raiseError("Unable to create 3D Scene");
}

bool openStartWindow() {
    g.graphics = rt().openGraphics(400, 300, 0, 0, 1);
    if (!g.graphics) return false;
    resetForDisplay(g.graphics->frontCanvas());
    return true;
}

void EndGraphics() {
    closeWorld3DHook();
    freeAllImages();
    if (g.graphics) rt().closeGraphics(g.graphics);
    g.graphics = nullptr;
    g.buffer = nullptr;
    g.driver = 0;
    bool ok = openStartWindow();
    pollOrEnd();
    if (!ok) raiseError("Unable to set graphics mode");
}

int GraphicsLost() { return rt().graphicsLost() ? 1 : 0; }

void SetGamma(int r, int gr, int b, float dr, float dg, float db) {
    g.graphics->setGamma(r, gr, b, std::clamp(dr, 0.0f, 255.0f), std::clamp(dg, 0.0f, 255.0f),
                         std::clamp(db, 0.0f, 255.0f));
}
void UpdateGamma(int calibrate) { g.graphics->updateGamma(calibrate != 0); }
float gammaOf(int channel, int index) {
    float c[3];
    g.graphics->getGamma(index, index, index, &c[0], &c[1], &c[2]);
    return c[channel];
}
float GammaRed(int i) { return gammaOf(0, i); }
float GammaGreen(int i) { return gammaOf(1, i); }
float GammaBlue(int i) { return gammaOf(2, i); }

int FrontBuffer() { return static_cast<int>(Arena::addr(g.graphics->frontCanvas())); }
int BackBuffer() { return static_cast<int>(Arena::addr(g.graphics->backCanvas())); }
int ScanLine() { return g.graphics->scanLine(); }

void VWait(int) {
    g.graphics->vwait();
    pollOrEnd();
}

void Flip(int vwait) {
    g.graphics->flip(vwait != 0);
    pollOrEnd();
}

int GraphicsWidth() { return g.graphics->width(); }
int GraphicsHeight() { return g.graphics->height(); }
int GraphicsDepth() { return g.graphics->depth(); }

void SetBuffer(int buffer) { selectBuffer(bufferFromHandle(buffer)); }
int GraphicsBuffer() { return static_cast<int>(Arena::addr(g.buffer)); }
void BufferDirty(int buffer) { bufferFromHandle(buffer); }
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
    gxCanvas* s = bufferFromHandle(src);
    bufferOrCurrent(dest)->copyPixel(dx, dy, s, sx, sy);
}
void CopyPixelFast(int sx, int sy, int src, int dx, int dy, int dest) {
    gxCanvas* s = bufferFromHandle(src);
    bufferOrCurrent(dest)->copyPixelFast(dx, dy, s, sx, sy);
}

void Origin(int x, int y) { g.buffer->setOrigin(x, y); }
void Viewport(int x, int y, int w, int h) { g.buffer->setViewport(x, y, w, h); }

// Only green is masked: red and blue spill over into the neighbouring byte, as
// the colour word is built.
uint32_t rgb(int r, int gr, int b) {
    return (static_cast<uint32_t>(r) << 16) | ((static_cast<uint32_t>(gr) << 8) & 0xffffff) | static_cast<uint32_t>(b);
}

void Color(int r, int gr, int b) {
    g.color = rgb(r, gr, b);
    g.buffer->setColor(g.color);
}
void GetColor(int x, int y) {
    g.color = g.buffer->getPixel(x, y);
    g.buffer->setColor(g.color);
}
int ColorRed() { return (g.buffer->getColor() >> 16) & 255; }
int ColorGreen() { return (g.buffer->getColor() >> 8) & 255; }
int ColorBlue() { return g.buffer->getColor() & 255; }
void ClsColor(int r, int gr, int b) {
    g.clsColor = rgb(r, gr, b);
    g.buffer->setClsColor(g.clsColor);
}

void Cls() { g.buffer->cls(); }
void Plot(int x, int y) { g.buffer->plot(x, y); }
void Line(int x1, int y1, int x2, int y2) { g.buffer->line(x1, y1, x2, y2); }
void Rect(int x, int y, int w, int h, int solid) { g.buffer->rect(x, y, w, h, solid != 0); }
void Oval(int x, int y, int w, int h, int solid) { g.buffer->oval(x, y, w, h, solid != 0); }

void CopyRect(int sx, int sy, int w, int h, int dx, int dy, int src, int dest) {
    gxCanvas* s = bufferOrCurrent(src);
    gxCanvas* d = bufferOrCurrent(dest);
    d->blit(dx, dy, s, sx, sy, w, h, true);
}

// The file is scaled to the buffer as an image transform would (filtered when
// the filter flag is on) and drawn solidly whatever the buffer's origin.
int LoadBuffer(int buffer, const std::string& file) {
    gxCanvas* c = bufferFromHandle(buffer);
    gxCanvas* loaded = g.graphics->loadCanvas(file, 0);
    if (!loaded) return 0;
    gxCanvas* scaled = transformCanvas(loaded, static_cast<float>(c->width()) / static_cast<float>(loaded->width()), 0, 0,
                                       static_cast<float>(c->height()) / static_cast<float>(loaded->height()));
    g.graphics->freeCanvas(loaded);
    if (!scaled) return 0;
    int ox, oy;
    c->getOrigin(&ox, &oy);
    c->setOrigin(0, 0);
    c->blit(0, 0, scaled, 0, 0, scaled->width(), scaled->height(), true);
    c->setOrigin(ox, oy);
    g.graphics->freeCanvas(scaled);
    return 1;
}

int SaveBuffer(int buffer, const std::string& file) { return saveCanvas(*bufferFromHandle(buffer), file) ? 1 : 0; }

gxFont* fontFromHandle(int handle) {
    gxFont* f = g.graphics->verifyFont(static_cast<uint32_t>(handle));
    if (!f) raiseError("Font does not exist");
    return f;
}

int LoadFont(const std::string& name, int height, int bold, int italic, int underline) {
    int style = (bold ? gxFont::Bold : 0) | (italic ? gxFont::Italic : 0) | (underline ? gxFont::Underline : 0);
    return static_cast<int>(Arena::addr(g.graphics->loadFont(name, height, style)));
}

void SetFont(int font) {
    g.font = fontFromHandle(font);
    g.buffer->setFont(g.font);
}

void FreeFont(int font) {
    gxFont* f = fontFromHandle(font);
    if (f == g.font) {
        g.font = g.graphics->defaultFont();
        g.buffer->setFont(g.font);
    }
    // Canvases still naming the font fall back to the default.
    for (gxCanvas* c : {g.graphics->frontCanvas(), g.graphics->backCanvas()})
        if (c->font() == f) c->setFont(g.graphics->defaultFont());
    for (gxCanvas* c : g.graphics->canvases().live())
        if (c->font() == f) c->setFont(g.graphics->defaultFont());
    g.graphics->freeFont(f);
}

int FontWidth() { return g.font ? g.font->width() : 0; }
int FontHeight() { return g.font ? g.font->height() : 0; }
int StringWidth(const std::string& text) { return g.font ? g.font->stringWidth(text) : 0; }
int StringHeight(const std::string&) { return FontHeight(); }

void Text(int x, int y, const std::string& text, int centreX, int centreY) {
    if (centreX) x -= StringWidth(text) / 2;
    if (centreY) y -= FontHeight() / 2;
    g.buffer->text(x, y, text);
}

// The console writes on the front buffer in its own coordinates, whatever the
// current buffer is, and scrolls it up when a line would pass the bottom.
void console(const std::string& text, bool newline) {
    gxCanvas* front = g.graphics->frontCanvas();
    front->lock();
    front->unlock();
    int ox, oy, hx, hy, vx, vy, vw, vh;
    front->getOrigin(&ox, &oy);
    front->getHandle(&hx, &hy);
    front->getViewport(&vx, &vy, &vw, &vh);
    front->setOrigin(0, 0);
    front->setHandle(0, 0);
    front->setViewport(0, 0, front->width(), front->height());
    if (front != g.buffer) {
        front->setFont(g.font);
        front->setColor(g.color);
    }
    int fh = FontHeight();
    int over = g.cursorY + fh - front->height();
    if (over > 0) {
        front->blit(0, 0, front, 0, over, front->width(), front->height() - over, true);
        uint32_t colour = front->getColor();
        front->setColor(front->getClsColor());
        front->rect(0, front->height() - over, front->width(), over, true);
        front->setColor(colour);
        g.cursorY = front->height() - fh;
    }
    front->text(g.cursorX, g.cursorY, text);
    if (newline) {
        g.cursorX = 0;
        g.cursorY += fh;
    } else {
        g.cursorX += StringWidth(text);
    }
    front->setViewport(vx, vy, vw, vh);
    front->setHandle(hx, hy);
    front->setOrigin(ox, oy);
    if (front == g.buffer) front->setColor(g.color);
    pollOrEnd();
}

void Print(const std::string& text) { console(text, true); }
void Write(const std::string& text) { console(text, false); }

void Locate(int x, int y) {
    g.cursorX = std::clamp(x, 0, g.graphics->width());
    g.cursorY = std::clamp(y, 0, g.graphics->height());
}

// Input edits one line at the console cursor on the front buffer. The area under
// the line is kept in a canvas and put back under every redraw, so the line can
// shrink and the blinking cursor leaves no trace.
class LineEditor {
public:
    LineEditor() : front_(g.graphics->frontCanvas()) {
        front_->getOrigin(&ox_, &oy_);
        front_->getHandle(&hx_, &hy_);
        front_->getViewport(&vx_, &vy_, &vw_, &vh_);
        front_->setOrigin(0, 0);
        front_->setHandle(0, 0);
        front_->setViewport(0, 0, front_->width(), front_->height());
        if (front_ != g.buffer) {
            front_->setFont(g.font);
            front_->setColor(g.color);
        }
        under_ = g.graphics->createCanvas(front_->width(), 2 * std::max(FontHeight(), 1), 0);
        under_->blit(0, 0, front_, 0, g.cursorY, under_->width(), under_->height(), true);
    }
    ~LineEditor() {
        restoreUnder();
        g.graphics->freeCanvas(under_);
        front_->setViewport(vx_, vy_, vw_, vh_);
        front_->setHandle(hx_, hy_);
        front_->setOrigin(ox_, oy_);
        front_->setColor(g.color);
    }
    void draw(const std::string& line, size_t pos, bool cursorOn) {
        restoreUnder();
        front_->text(g.cursorX, g.cursorY, line);
        if (!cursorOn) return;
        int x = g.cursorX + StringWidth(line.substr(0, pos));
        int w = StringWidth(pos < line.size() ? line.substr(pos, 1) : std::string("X"));
        front_->setColor(g.color ^ 0xffffff);
        front_->rect(x, g.cursorY, w, FontHeight(), true);
        front_->setColor(g.color);
    }

private:
    void restoreUnder() { front_->blit(0, g.cursorY, under_, 0, 0, under_->width(), under_->height(), true); }
    gxCanvas* front_;
    gxCanvas* under_ = nullptr;
    int ox_, oy_, hx_, hy_, vx_, vy_, vw_, vh_;
};

std::string Input(const std::string& prompt) {
    console(prompt, false);
    gxInput* input = rt().input();
    std::string line;
    if (!input) {
        console(line, true);
        return line;
    }
    gxInputDevice* keyboard = input->keyboard();
    {
        LineEditor editor;
        size_t pos = 0;
        int repeatKey = 0;
        int32_t repeatAt = 0;
        int32_t blinkStart = systemMillisecs();
        bool drawn = false, lastOn = false;
        std::string lastLine;
        size_t lastPos = 0;
        while (true) {
            int32_t now = systemMillisecs();
            bool on = static_cast<uint32_t>(now - blinkStart) % 640 < 320;
            if (!drawn || on != lastOn || line != lastLine || pos != lastPos) {
                editor.draw(line, pos, on);
                drawn = true;
                lastOn = on;
                lastLine = line;
                lastPos = pos;
            }
            int c = 0;
            if (int key = keyboard->getKey()) {
                c = input->toAscii(key);
                repeatKey = key;
                repeatAt = now + 280;
            } else if (repeatKey) {
                if (!keyboard->keyDown(repeatKey)) {
                    repeatKey = 0;
                } else if (now - repeatAt >= 0) {
                    c = input->toAscii(repeatKey);
                    repeatAt = now + 40;
                }
            }
            if (!c) {
                if (!rt().delay(20)) endQuietly();
                continue;
            }
            if (c == 13) break;
            switch (c) {
                case 1: pos = 0; break;
                case 2: pos = line.size(); break;
                case 4:
                    if (pos < line.size()) line.erase(pos, 1);
                    break;
                case 8:
                    if (pos > 0) line.erase(--pos, 1);
                    break;
                case 27:
                    line.clear();
                    pos = 0;
                    break;
                case 30:
                    if (pos < line.size()) ++pos;
                    break;
                case 31:
                    if (pos > 0) --pos;
                    break;
                default:
                    if (c >= 32 && g.font && g.font->isPrintable(c)) line.insert(pos++, 1, static_cast<char>(c));
                    break;
            }
            blinkStart = now;  // the cursor shows at once where it moved
        }
    }
    console(line, true);
    return line;
}

// Movie handles that are not open movies give 0 or do nothing.
int OpenMovie(const std::string& file) { return static_cast<int>(Arena::addr(g.graphics->openMovie(file))); }

int DrawMovie(int movie, int x, int y, int w, int h) {
    gxMovie* mv = g.graphics->verifyMovie(static_cast<uint32_t>(movie));
    if (!mv || !mv->playing()) return 0;
    if (w < 0) w = mv->width();
    if (h < 0) h = mv->height();
    if (!mv->update()) return 0;
    g.buffer->stretchBlit(x, y, w, h, mv->canvas());
    pollOrEnd();
    return 1;
}

int MovieWidth(int movie) {
    gxMovie* mv = g.graphics->verifyMovie(static_cast<uint32_t>(movie));
    return mv ? mv->width() : 0;
}
int MovieHeight(int movie) {
    gxMovie* mv = g.graphics->verifyMovie(static_cast<uint32_t>(movie));
    return mv ? mv->height() : 0;
}
int MoviePlaying(int movie) {
    gxMovie* mv = g.graphics->verifyMovie(static_cast<uint32_t>(movie));
    return mv && mv->playing() ? 1 : 0;
}
void CloseMovie(int movie) {
    if (gxMovie* mv = g.graphics->verifyMovie(static_cast<uint32_t>(movie))) g.graphics->closeMovie(mv);
}

void ShowPointer() { rt().setPointerVisible(true); }
void HidePointer() { rt().setPointerVisible(false); }

}  // namespace

void setWorld3DHooks(void (*open)(), void (*close)()) {
    g_openWorld3D = open;
    g_closeWorld3D = close;
}

GraphicsModule& graphicsModule() {
    static GraphicsModule module;
    return module;
}

gxCanvas* bufferFromHandle(int handle) {
    GraphicsModule& m = graphicsModule();
    gxCanvas* c = m.graphics ? m.graphics->verifyCanvas(static_cast<uint32_t>(handle)) : nullptr;
    if (!c) raiseError("Buffer does not exist");
    return c;
}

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
    registerCommand("%OpenMovie$file", &OpenMovie);
    registerCommand("%DrawMovie%movie%x=0%y=0%w=-1%h=-1", &DrawMovie);
    registerCommand("%MovieWidth%movie", &MovieWidth);
    registerCommand("%MovieHeight%movie", &MovieHeight);
    registerCommand("%MoviePlaying%movie", &MoviePlaying);
    registerCommand("CloseMovie%movie", &CloseMovie);
    registerCommand("Write$string", &Write);
    registerCommand("Print$string=\"\"", &Print);
    registerCommand("Locate%x%y", &Locate);
    registerCommand("$Input$prompt=\"\"", &Input);
    registerCommand("ShowPointer", &ShowPointer);
    registerCommand("HidePointer", &HidePointer);
    imageCommandsLink();
}

// Every program starts with a visible 400 x 300 window.
bool graphics_create() {
    closeWorld3DHook();
    freeAllImages();
    g = GraphicsModule{};
    return gxRuntime::current() && openStartWindow();
}

void graphics_destroy() {
    closeWorld3DHook();
    freeAllImages();
    if (g.graphics && gxRuntime::current()) rt().closeGraphics(g.graphics);
    g = GraphicsModule{};
}

}  // namespace vantor
