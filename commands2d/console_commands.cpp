// The console of the graphics module: Write, Print, Locate and Input write on
// the front buffer at the console cursor, in the front buffer's own
// coordinates, whatever buffer the program draws on. Input edits its line
// there with a blinking cursor and key repeat of its own.
#include <algorithm>

#include "commands2d/graphics_module.h"
#include "core/errors.h"
#include "core/registry.h"
#include "gx/font.h"
#include "gx/graphics.h"
#include "gx/gxruntime.h"
#include "gx/harness.h"
#include "gx/input.h"

namespace vantor {

namespace {

// The line editor's timing, in milliseconds: the cursor's blink (shown for the
// first half of each period), the key repeat, and the wait between looks at
// the keyboard while no key comes.
constexpr int32_t kBlinkPeriod = 640, kBlinkOn = 320;
constexpr int32_t kRepeatDelay = 280, kRepeatInterval = 40;
constexpr int kIdleWait = 20;

gxRuntime& rt() { return *gxRuntime::current(); }

// The cursor blinks and keys repeat on the program's clock (the harness's
// virtual one when that is on, so the line editor draws the same each run).
int32_t clockMs() { return static_cast<int32_t>(static_cast<uint64_t>(rt().harness().nowUs() / 1000)); }

// Scrolls the front buffer up when a line would pass the bottom.
void console(const std::string& text, bool newline) {
    GraphicsModule& m = graphicsModule();
    gxCanvas* front = m.graphics->frontCanvas();
    front->lock();
    front->unlock();
    int ox, oy, hx, hy, vx, vy, vw, vh;
    front->getOrigin(&ox, &oy);
    front->getHandle(&hx, &hy);
    front->getViewport(&vx, &vy, &vw, &vh);
    front->setOrigin(0, 0);
    front->setHandle(0, 0);
    front->setViewport(0, 0, front->width(), front->height());
    if (front != m.buffer) {
        front->setFont(m.font);
        front->setColor(m.color);
    }
    int fh = fontHeight();
    int over = m.cursorY + fh - front->height();
    if (over > 0) {
        front->blit(0, 0, front, 0, over, front->width(), front->height() - over, true);
        uint32_t colour = front->getColor();
        front->setColor(front->getClsColor());
        front->rect(0, front->height() - over, front->width(), over, true);
        front->setColor(colour);
        m.cursorY = front->height() - fh;
    }
    front->text(m.cursorX, m.cursorY, text);
    if (newline) {
        m.cursorX = 0;
        m.cursorY += fh;
    } else {
        m.cursorX += stringWidth(text);
    }
    front->setViewport(vx, vy, vw, vh);
    front->setHandle(hx, hy);
    front->setOrigin(ox, oy);
    if (front == m.buffer) front->setColor(m.color);
    pollOrEnd();
}

void Print(const std::string& text) { console(text, true); }
void Write(const std::string& text) { console(text, false); }

void Locate(int x, int y) {
    GraphicsModule& m = graphicsModule();
    m.cursorX = std::clamp(x, 0, m.graphics->width());
    m.cursorY = std::clamp(y, 0, m.graphics->height());
}

// Input edits one line at the console cursor on the front buffer. The area under
// the line is kept in a canvas and put back under every redraw, so the line can
// shrink and the blinking cursor leaves no trace.
class LineEditor {
public:
    LineEditor() : front_(graphicsModule().graphics->frontCanvas()) {
        GraphicsModule& m = graphicsModule();
        front_->getOrigin(&ox_, &oy_);
        front_->getHandle(&hx_, &hy_);
        front_->getViewport(&vx_, &vy_, &vw_, &vh_);
        front_->setOrigin(0, 0);
        front_->setHandle(0, 0);
        front_->setViewport(0, 0, front_->width(), front_->height());
        if (front_ != m.buffer) {
            front_->setFont(m.font);
            front_->setColor(m.color);
        }
        under_ = m.graphics->createCanvas(front_->width(), 2 * std::max(fontHeight(), 1), 0);
        under_->blit(0, 0, front_, 0, m.cursorY, under_->width(), under_->height(), true);
    }
    ~LineEditor() {
        GraphicsModule& m = graphicsModule();
        restoreUnder();
        m.graphics->freeCanvas(under_);
        front_->setViewport(vx_, vy_, vw_, vh_);
        front_->setHandle(hx_, hy_);
        front_->setOrigin(ox_, oy_);
        front_->setColor(m.color);
    }
    void draw(const std::string& line, size_t pos, bool cursorOn) {
        GraphicsModule& m = graphicsModule();
        restoreUnder();
        front_->text(m.cursorX, m.cursorY, line);
        if (!cursorOn) return;
        int x = m.cursorX + stringWidth(line.substr(0, pos));
        int w = stringWidth(pos < line.size() ? line.substr(pos, 1) : std::string("X"));
        front_->setColor(m.color ^ 0xffffff);
        front_->rect(x, m.cursorY, w, fontHeight(), true);
        front_->setColor(m.color);
    }

private:
    void restoreUnder() {
        front_->blit(0, graphicsModule().cursorY, under_, 0, 0, under_->width(), under_->height(), true);
    }
    gxCanvas* front_;
    gxCanvas* under_ = nullptr;
    int ox_, oy_, hx_, hy_, vx_, vy_, vw_, vh_;
};

// Applies one character to the line; false for the one that ends the input.
bool editLine(std::string& line, size_t& pos, int c) {
    switch (c) {
        case gxInput::CharEnter: return false;
        case gxInput::CharHome: pos = 0; break;
        case gxInput::CharEnd: pos = line.size(); break;
        case gxInput::CharDelete:
            if (pos < line.size()) line.erase(pos, 1);
            break;
        case gxInput::CharBackspace:
            if (pos > 0) line.erase(--pos, 1);
            break;
        case gxInput::CharEscape:
            line.clear();
            pos = 0;
            break;
        case gxInput::CharRight:
            if (pos < line.size()) ++pos;
            break;
        case gxInput::CharLeft:
            if (pos > 0) --pos;
            break;
        default: {
            gxFont* font = graphicsModule().font;
            if (c >= ' ' && font && font->isPrintable(c)) line.insert(pos++, 1, static_cast<char>(c));
            break;
        }
    }
    return true;
}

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
        int32_t blinkStart = clockMs();
        bool drawn = false, lastOn = false;
        std::string lastLine;
        size_t lastPos = 0;
        while (true) {
            int32_t now = clockMs();
            bool on = static_cast<uint32_t>(now - blinkStart) % kBlinkPeriod < kBlinkOn;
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
                repeatAt = now + kRepeatDelay;
            } else if (repeatKey) {
                if (!keyboard->keyDown(repeatKey)) {
                    repeatKey = 0;
                } else if (now - repeatAt >= 0) {
                    c = input->toAscii(repeatKey);
                    repeatAt = now + kRepeatInterval;
                }
            }
            if (!c) {
                if (!rt().delay(kIdleWait)) endQuietly();
                continue;
            }
            if (!editLine(line, pos, c)) break;
            blinkStart = now;  // the cursor shows at once where it moved
        }
    }
    console(line, true);
    return line;
}

}  // namespace

void consoleCommandsLink() {
    registerCommand("Write$string", &Write);
    registerCommand("Print$string=\"\"", &Print);
    registerCommand("Locate%x%y", &Locate);
    registerCommand("$Input$prompt=\"\"", &Input);
}

}  // namespace vantor
