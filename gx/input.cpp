// The input devices: state changes, lazy updates, the runtime's keyboard and
// mouse events translated to the devices, the input script's events made into
// the window's, the SDL scan code table, the character translation of key
// numbers and the joysticks read through SDL.
// Key numbers are PC set-1 scan codes, plus 128 for the extended keys.
#include "gx/input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "gx/graphics.h"
#include "gx/gxruntime.h"
#include "gx/harness.h"
#include "gx/sdl/sdl_window.h"

namespace vantor {

void gxInputDevice::press(int key) {
    if (key < 0 || key >= kKeys) return;
    down_[key] = true;
    ++hits_[key];
    // A full queue drops the press; the hit still counts.
    if (put_ - get_ < kQueue) queue_[put_++ % kQueue] = key;
}

void gxInputDevice::release(int key) {
    if (key < 0 || key >= kKeys) return;
    down_[key] = false;
}

void gxInputDevice::setDown(int key, bool down) {
    if (key < 0 || key >= kKeys || down_[key] == down) return;
    if (down)
        press(key);
    else
        release(key);
}

void gxInputDevice::setAxis(int index, float value) {
    if (index >= 0 && index < kAxes) axes_[index] = value;
}

void gxInputDevice::reset() {
    for (float& a : axes_) a = 0;
    for (int32_t& h : hits_) h = 0;
    for (bool& d : down_) d = false;
    put_ = get_ = 0;
}

// A flush takes in what the window system has sent and drops it, but leaves
// an input script's due lines for the next query: a scripted press stands
// for one made after the program's flush, as a player's press would be.
void gxInputDevice::flush() {
    if (runtime_) runtime_->poll(false);
    for (int32_t& h : hits_) h = 0;
    put_ = get_ = 0;
}

bool gxInputDevice::keyDown(int key) {
    update();
    if (key >= 0 && key < kKeys) ++looks_[key];
    return isDown(key);
}

int gxInputDevice::keyHit(int key) {
    update();
    if (key < 0 || key >= kKeys) return 0;
    ++looks_[key];
    int n = hits_[key];
    hits_[key] = 0;
    return n;
}

int gxInputDevice::getKey() {
    update();
    ++queueLooks_;
    if (get_ >= put_) return 0;
    return queue_[get_++ % kQueue];
}

float gxInputDevice::getAxis(int index) {
    update();
    return axis(index);
}

// Events only arrive when someone pumps; every query pumps for itself. A
// program that must end is noticed by the caller's own next poll.
void gxInputDevice::update() {
    if (runtime_) runtime_->poll();
}

struct gxJoystick::Device {
    SDL_Joystick* joystick;
};

gxJoystick::gxJoystick(gxRuntime* runtime, Device* device, int type)
    : gxInputDevice(runtime), device_(device), type_(type) {}

gxJoystick::~gxJoystick() {
    SDL_JoystickClose(device_->joystick);
    delete device_;
}

// Axes come in the order x, y, z, rx, ry, rz, slider 0, slider 1; the device's
// axes are x, y, z, u (slider 0), v (slider 1), pitch (rx), yaw (ry), roll (rz).
// An axis the stick lacks reads as its minimum, as an unreadable range would.
void gxJoystick::update() {
    int32_t now = systemMillisecs();
    if (read_ && now - lastRead_ < 3) return;
    read_ = true;
    lastRead_ = now;
    SDL_Joystick* joystick = device_->joystick;
    SDL_JoystickUpdate();
    if (!SDL_JoystickGetAttached(joystick)) {
        acquired = false;
        if (runtime_) runtime_->poll();
        SDL_JoystickUpdate();
        if (!SDL_JoystickGetAttached(joystick)) return;  // the previous state stays
    }
    acquired = true;
    static const int source[8] = {0, 1, 2, 6, 7, 3, 4, 5};
    int axes = SDL_JoystickNumAxes(joystick);
    for (int i = 0; i < 8; ++i) {
        float v = -1.0f;
        if (source[i] < axes) {
            int raw = SDL_JoystickGetAxis(joystick, source[i]) + 32768;
            v = 2.0f * static_cast<float>(raw) / 65535.0f - 1.0f;
        }
        setAxis(i, v);
    }
    float hat = -1.0f;
    if (SDL_JoystickNumHats(joystick) > 0) {
        static const int degrees[16] = {-1, 0, 90, 45, 180, -1, 135, 90, 270, 315, -1, 0, 225, 270, 180, -1};
        hat = static_cast<float>(degrees[SDL_JoystickGetHat(joystick, 0) & 15]);
    }
    setAxis(AxisHat, hat);
    int buttons = SDL_JoystickNumButtons(joystick);
    for (int b = 0; b < kButtons; ++b) setDown(b + 1, b < buttons && SDL_JoystickGetButton(joystick, b));
}

gxInput::gxInput(gxRuntime* runtime) : runtime_(runtime), keyboard_(runtime), mouse_(runtime) {
    // Joysticks are read whichever window has the focus, like the other devices
    // that the program asks on its own. Joysticks that cannot be opened are
    // skipped without a word.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) {
        joystickSystem_ = true;
        // The devices are read on demand; their events would only fill the queue.
        SDL_JoystickEventState(SDL_IGNORE);
        for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
            SDL_Joystick* j = SDL_JoystickOpen(i);
            if (!j) continue;
            SDL_JoystickType t = SDL_JoystickGetType(j);
            int type = t == SDL_JOYSTICK_TYPE_GAMECONTROLLER || SDL_IsGameController(i) ? 1 : 2;
            joysticks_.push_back(new gxJoystick(runtime, new gxJoystick::Device{j}, type));
        }
    }
    resetAll();
}

gxInput::~gxInput() {
    for (gxJoystick* j : joysticks_) delete j;
    joysticks_.clear();
    if (joystickSystem_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

gxJoystick* gxInput::joystick(int index) const {
    return index >= 0 && index < joystickCount() ? joysticks_[static_cast<size_t>(index)] : nullptr;
}

int gxInput::joystickType(int index) const {
    gxJoystick* j = joystick(index);
    return j ? j->type() : 0;
}

void gxInput::setMousePosition(int x, int y) {
    mouse_.setAxis(0, static_cast<float>(x));
    mouse_.setAxis(1, static_cast<float>(y));
    if (runtime_) runtime_->moveMouse(x, y);
}

bool gxInput::acquire() {
    keyboard_.acquired = mouse_.acquired = true;
    return true;
}

void gxInput::unacquire() { keyboard_.acquired = mouse_.acquired = false; }

void gxInput::resetAll() {
    mouse_.reset();
    keyboard_.reset();
    for (gxJoystick* j : joysticks_) j->reset();
}

// ---- the runtime's input events ----

// Window coordinates to display coordinates: a scaled window (and the full
// screen, which shows the display stretched over the desktop) maps the client
// area onto the display; the result is clamped to the display.
void gxRuntime::setMouseFromWindow(int x, int y) {
    if (!graphics_) return;
    int dw = graphics_->width(), dh = graphics_->height();
    if (displayMode_ != FixedWindow && sdl_->window) {
        int cw = 0, ch = 0;
        SDL_GetWindowSize(sdl_->window, &cw, &ch);
        if (cw > 0 && ch > 0) {
            x = static_cast<int>(static_cast<int64_t>(x) * dw / cw);
            y = static_cast<int>(static_cast<int64_t>(y) * dh / ch);
        }
    }
    gxInputDevice* mouse = input_->mouse();
    mouse->setAxis(gxInput::MouseAxisX, static_cast<float>(std::clamp(x, 0, dw - 1)));
    mouse->setAxis(gxInput::MouseAxisY, static_cast<float>(std::clamp(y, 0, dh - 1)));
}

// Keyboard and mouse events feed the devices. A held key's repeats are not
// presses. In full screen with the flag set the mouse follows relative motion,
// as a device read directly would.
void gxRuntime::Sdl::handleInputEvent(const SDL_Event& e) {
    gxInputDevice* keyboard = rt.input_->keyboard();
    gxInputDevice* mouse = rt.input_->mouse();
    gxGraphics* graphics = rt.graphics_;
    bool direct = rt.displayMode_ == FullScreen && rt.directInput_;
    switch (e.type) {
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            if (int key = gxInput::keyFromScancode(e.key.keysym.scancode)) keyboard->press(key);
            break;
        case SDL_KEYUP:
            if (int key = gxInput::keyFromScancode(e.key.keysym.scancode)) keyboard->release(key);
            break;
        case SDL_MOUSEMOTION:
            if (!graphics) break;
            if (direct) {
                int x = static_cast<int>(mouse->axis(gxInput::MouseAxisX)) + e.motion.xrel;
                int y = static_cast<int>(mouse->axis(gxInput::MouseAxisY)) + e.motion.yrel;
                mouse->setAxis(gxInput::MouseAxisX, static_cast<float>(std::clamp(x, 0, graphics->width() - 1)));
                mouse->setAxis(gxInput::MouseAxisY, static_cast<float>(std::clamp(y, 0, graphics->height() - 1)));
            } else {
                rt.setMouseFromWindow(e.motion.x, e.motion.y);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int button = e.button.button == SDL_BUTTON_LEFT     ? gxInput::MouseLeft
                         : e.button.button == SDL_BUTTON_RIGHT  ? gxInput::MouseRight
                         : e.button.button == SDL_BUTTON_MIDDLE ? gxInput::MouseMiddle
                                                                : 0;
            if (!button) break;
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                mouse->press(button);
                if (window) SDL_CaptureMouse(SDL_TRUE);
            } else {
                mouse->release(button);
                if (window && !mouse->isDown(gxInput::MouseLeft) && !mouse->isDown(gxInput::MouseRight) &&
                    !mouse->isDown(gxInput::MouseMiddle))
                    SDL_CaptureMouse(SDL_FALSE);
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            float wheel = mouse->axis(gxInput::MouseAxisWheel);
            mouse->setAxis(gxInput::MouseAxisWheel, wheel + static_cast<float>(notches * gxInput::kWheelNotch));
            break;
        }
        default: break;
    }
}

// The script's events are made into the events the window system sends and
// handled as those are, so every query sees them as real presses. A mouse
// position in display pixels becomes the window point that maps back onto it
// (exactly, when the window is at least the display's size).
void gxRuntime::feedScript() {
    // A press fed earlier in this frame holds the lines after it until the
    // program has taken it: asked about that key or button, read the key
    // queue, counted its hit off or flushed it.
    if (harness_->holding() && input_) {
        gxInputDevice* device = heldMouse_ ? input_->mouse() : input_->keyboard();
        if (!device || device->hits(heldKey_) == 0 || device->looks(heldKey_) != heldLooks_) harness_->hold(false);
    }
    gxHarness::Event ev;
    while (harness_->nextDue(ev)) {
        SDL_Event e{};
        switch (ev.kind) {
            case gxHarness::Event::Key:
                e.type = ev.down ? SDL_KEYDOWN : SDL_KEYUP;
                e.key.state = ev.down ? SDL_PRESSED : SDL_RELEASED;
                e.key.keysym.scancode = static_cast<SDL_Scancode>(gxInput::scancodeFromKey(ev.a));
                break;
            case gxHarness::Event::Button:
                e.type = ev.down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                e.button.state = ev.down ? SDL_PRESSED : SDL_RELEASED;
                e.button.button = ev.a == gxInput::MouseLeft    ? SDL_BUTTON_LEFT
                                  : ev.a == gxInput::MouseRight ? SDL_BUTTON_RIGHT
                                                                : SDL_BUTTON_MIDDLE;
                break;
            case gxHarness::Event::Mouse: {
                if (!graphics_ || !input_) continue;
                int dw = graphics_->width(), dh = graphics_->height();
                int x = std::clamp(ev.a, 0, dw - 1), y = std::clamp(ev.b, 0, dh - 1);
                e.type = SDL_MOUSEMOTION;
                if (displayMode_ == FullScreen && directInput_) {
                    gxInputDevice* mouse = input_->mouse();
                    e.motion.xrel = x - static_cast<int>(mouse->axis(gxInput::MouseAxisX));
                    e.motion.yrel = y - static_cast<int>(mouse->axis(gxInput::MouseAxisY));
                    break;
                }
                int cw = 0, ch = 0;
                if (displayMode_ != FixedWindow && sdl_->window) SDL_GetWindowSize(sdl_->window, &cw, &ch);
                if (cw > 0 && ch > 0) {
                    x = static_cast<int>((static_cast<int64_t>(x) * cw + dw - 1) / dw);
                    y = static_cast<int>((static_cast<int64_t>(y) * ch + dh - 1) / dh);
                }
                e.motion.x = x;
                e.motion.y = y;
                break;
            }
            case gxHarness::Event::End:
                e.type = SDL_WINDOWEVENT;
                e.window.event = SDL_WINDOWEVENT_CLOSE;
                break;
        }
        feeding_ = true;
        sdl_->handleEvent(e);
        feeding_ = false;
        if (ev.down && (ev.kind == gxHarness::Event::Key || ev.kind == gxHarness::Event::Button) && input_) {
            heldMouse_ = ev.kind == gxHarness::Event::Button;
            heldKey_ = ev.a;
            gxInputDevice* device = heldMouse_ ? input_->mouse() : input_->keyboard();
            heldLooks_ = device->looks(heldKey_);
            harness_->hold(true);
            break;
        }
    }
}

void gxRuntime::moveMouse(int x, int y) {
    SDL_Window* window = sdl_->window;
    if (!graphics_ || !window) return;
    if (displayMode_ == FullScreen && directInput_) return;
    if (displayMode_ != FixedWindow) {
        int cw = 0, ch = 0;
        SDL_GetWindowSize(window, &cw, &ch);
        int dw = graphics_->width(), dh = graphics_->height();
        x = static_cast<int>(static_cast<int64_t>(x) * cw / dw);
        y = static_cast<int>(static_cast<int64_t>(y) * ch / dh);
    }
    SDL_WarpMouseInWindow(window, x, y);
}

namespace {

// Characters of scan codes 0..127 on a US keyboard, without and with shift.
// Keypad digits give none: the key number alone does not say which of the
// digit and the navigation key was meant.
struct Chars {
    char plain, shifted;
};
constexpr Chars kChars[128] = {
    {0, 0},     {27, 27},   {'1', '!'}, {'2', '@'}, {'3', '#'},   {'4', '$'}, {'5', '%'}, {'6', '^'},
    {'7', '&'}, {'8', '*'}, {'9', '('}, {'0', ')'}, {'-', '_'},   {'=', '+'}, {8, 8},     {9, 9},
    {'q', 'Q'}, {'w', 'W'}, {'e', 'E'}, {'r', 'R'}, {'t', 'T'},   {'y', 'Y'}, {'u', 'U'}, {'i', 'I'},
    {'o', 'O'}, {'p', 'P'}, {'[', '{'}, {']', '}'}, {13, 13},     {0, 0},     {'a', 'A'}, {'s', 'S'},
    {'d', 'D'}, {'f', 'F'}, {'g', 'G'}, {'h', 'H'}, {'j', 'J'},   {'k', 'K'}, {'l', 'L'}, {';', ':'},
    {'\'', '"'}, {'`', '~'}, {0, 0},    {'\\', '|'}, {'z', 'Z'},  {'x', 'X'}, {'c', 'C'}, {'v', 'V'},
    {'b', 'B'}, {'n', 'N'}, {'m', 'M'}, {',', '<'}, {'.', '>'},   {'/', '?'}, {0, 0},     {'*', '*'},
    {0, 0},     {' ', ' '}, {0, 0},     {0, 0},     {0, 0},       {0, 0},     {0, 0},     {0, 0},
    {0, 0},     {0, 0},     {0, 0},     {0, 0},     {0, 0},       {0, 0},     {0, 0},     {0, 0},
    {0, 0},     {0, 0},     {'-', '-'}, {0, 0},     {0, 0},       {0, 0},     {'+', '+'}, {0, 0},
    {0, 0},     {0, 0},     {0, 0},     {0, 0},     {0, 0},       {0, 0},     {'\\', '|'},
};

// With control held, letters and a few punctuation keys give control codes.
int controlChar(int code, bool shift, int plain) {
    if (plain >= 'a' && plain <= 'z') return plain - 'a' + 1;
    switch (code) {
        case 1: return 27;     // Escape
        case 14: return 127;   // Backspace
        case 28: return 10;    // Enter
        case 57: return 32;    // Space
        case 26: return 27;    // [
        case 27: return 29;    // ]
        case 43: return 28;    // backslash
        case 86: return 28;
        case 7: return shift ? 30 : 0;   // 6 with shift: ^
        case 12: return shift ? 31 : 0;  // - with shift: _
        default: return 0;
    }
}

}  // namespace

int gxInput::toAscii(int key) {
    switch (key) {
        case KeyHome: return CharHome;
        case KeyUp: return CharUp;
        case KeyPageUp: return CharPageUp;
        case KeyLeft: return CharLeft;
        case KeyRight: return CharRight;
        case KeyEnd: return CharEnd;
        case KeyDown: return CharDown;
        case KeyPageDown: return CharPageDown;
        case KeyInsert: return CharInsert;
        case KeyDelete: return CharDelete;
        default: break;
    }
    if (key < 0 || key >= gxInputDevice::kKeys) return 0;
    int code = key & 127;
    const Chars& c = kChars[code];
    if (!c.plain) return 0;
    bool shift = keyboard_.isDown(KeyLeftShift) || keyboard_.isDown(KeyRightShift);
    bool control = keyboard_.isDown(KeyLeftControl) || keyboard_.isDown(KeyRightControl);
    bool alt = keyboard_.isDown(KeyLeftAlt) || keyboard_.isDown(KeyRightAlt);
    if (control && alt) return 0;  // no character on a US layout
    if (control) return controlChar(code, shift, static_cast<unsigned char>(c.plain));
    return static_cast<unsigned char>(shift ? c.shifted : c.plain);
}

int gxInput::scancodeFromKey(int key) {
    static const auto table = [] {
        std::array<int, gxInputDevice::kKeys> t{};
        for (int sc = SDL_NUM_SCANCODES - 1; sc > 0; --sc)
            if (int k = keyFromScancode(sc)) t[static_cast<size_t>(k)] = sc;
        return t;
    }();
    return key > 0 && key < gxInputDevice::kKeys ? table[static_cast<size_t>(key)] : 0;
}

int gxInput::keyFromScancode(int sc) {
    switch (sc) {
        case SDL_SCANCODE_ESCAPE: return 1;
        case SDL_SCANCODE_1: return 2;
        case SDL_SCANCODE_2: return 3;
        case SDL_SCANCODE_3: return 4;
        case SDL_SCANCODE_4: return 5;
        case SDL_SCANCODE_5: return 6;
        case SDL_SCANCODE_6: return 7;
        case SDL_SCANCODE_7: return 8;
        case SDL_SCANCODE_8: return 9;
        case SDL_SCANCODE_9: return 10;
        case SDL_SCANCODE_0: return 11;
        case SDL_SCANCODE_MINUS: return 12;
        case SDL_SCANCODE_EQUALS: return 13;
        case SDL_SCANCODE_BACKSPACE: return 14;
        case SDL_SCANCODE_TAB: return 15;
        case SDL_SCANCODE_Q: return 16;
        case SDL_SCANCODE_W: return 17;
        case SDL_SCANCODE_E: return 18;
        case SDL_SCANCODE_R: return 19;
        case SDL_SCANCODE_T: return 20;
        case SDL_SCANCODE_Y: return 21;
        case SDL_SCANCODE_U: return 22;
        case SDL_SCANCODE_I: return 23;
        case SDL_SCANCODE_O: return 24;
        case SDL_SCANCODE_P: return 25;
        case SDL_SCANCODE_LEFTBRACKET: return 26;
        case SDL_SCANCODE_RIGHTBRACKET: return 27;
        case SDL_SCANCODE_RETURN: return 28;
        case SDL_SCANCODE_LCTRL: return 29;
        case SDL_SCANCODE_A: return 30;
        case SDL_SCANCODE_S: return 31;
        case SDL_SCANCODE_D: return 32;
        case SDL_SCANCODE_F: return 33;
        case SDL_SCANCODE_G: return 34;
        case SDL_SCANCODE_H: return 35;
        case SDL_SCANCODE_J: return 36;
        case SDL_SCANCODE_K: return 37;
        case SDL_SCANCODE_L: return 38;
        case SDL_SCANCODE_SEMICOLON: return 39;
        case SDL_SCANCODE_APOSTROPHE: return 40;
        case SDL_SCANCODE_GRAVE: return 41;
        case SDL_SCANCODE_LSHIFT: return 42;
        case SDL_SCANCODE_BACKSLASH: return 43;
        case SDL_SCANCODE_NONUSHASH: return 43;
        case SDL_SCANCODE_Z: return 44;
        case SDL_SCANCODE_X: return 45;
        case SDL_SCANCODE_C: return 46;
        case SDL_SCANCODE_V: return 47;
        case SDL_SCANCODE_B: return 48;
        case SDL_SCANCODE_N: return 49;
        case SDL_SCANCODE_M: return 50;
        case SDL_SCANCODE_COMMA: return 51;
        case SDL_SCANCODE_PERIOD: return 52;
        case SDL_SCANCODE_SLASH: return 53;
        case SDL_SCANCODE_RSHIFT: return 54;
        case SDL_SCANCODE_KP_MULTIPLY: return 55;
        case SDL_SCANCODE_LALT: return 56;
        case SDL_SCANCODE_SPACE: return 57;
        case SDL_SCANCODE_CAPSLOCK: return 58;
        case SDL_SCANCODE_F1: return 59;
        case SDL_SCANCODE_F2: return 60;
        case SDL_SCANCODE_F3: return 61;
        case SDL_SCANCODE_F4: return 62;
        case SDL_SCANCODE_F5: return 63;
        case SDL_SCANCODE_F6: return 64;
        case SDL_SCANCODE_F7: return 65;
        case SDL_SCANCODE_F8: return 66;
        case SDL_SCANCODE_F9: return 67;
        case SDL_SCANCODE_F10: return 68;
        case SDL_SCANCODE_NUMLOCKCLEAR: return 69;
        case SDL_SCANCODE_SCROLLLOCK: return 70;
        case SDL_SCANCODE_KP_7: return 71;
        case SDL_SCANCODE_KP_8: return 72;
        case SDL_SCANCODE_KP_9: return 73;
        case SDL_SCANCODE_KP_MINUS: return 74;
        case SDL_SCANCODE_KP_4: return 75;
        case SDL_SCANCODE_KP_5: return 76;
        case SDL_SCANCODE_KP_6: return 77;
        case SDL_SCANCODE_KP_PLUS: return 78;
        case SDL_SCANCODE_KP_1: return 79;
        case SDL_SCANCODE_KP_2: return 80;
        case SDL_SCANCODE_KP_3: return 81;
        case SDL_SCANCODE_KP_0: return 82;
        case SDL_SCANCODE_KP_PERIOD: return 83;
        case SDL_SCANCODE_NONUSBACKSLASH: return 86;
        case SDL_SCANCODE_F11: return 87;
        case SDL_SCANCODE_F12: return 88;
        case SDL_SCANCODE_F13: return 100;
        case SDL_SCANCODE_F14: return 101;
        case SDL_SCANCODE_F15: return 102;
        case SDL_SCANCODE_LANG3: return 112;  // kana
        case SDL_SCANCODE_INTERNATIONAL1: return 115;
        case SDL_SCANCODE_INTERNATIONAL4: return 121;  // convert
        case SDL_SCANCODE_INTERNATIONAL5: return 123;  // no convert
        case SDL_SCANCODE_INTERNATIONAL3: return 125;  // yen
        case SDL_SCANCODE_KP_EQUALS: return 141;
        case SDL_SCANCODE_AUDIOPREV: return 144;
        case SDL_SCANCODE_STOP: return 149;
        case SDL_SCANCODE_AUDIONEXT: return 153;
        case SDL_SCANCODE_KP_ENTER: return 156;
        case SDL_SCANCODE_RCTRL: return 157;
        case SDL_SCANCODE_AUDIOMUTE: return 160;
        case SDL_SCANCODE_MUTE: return 160;
        case SDL_SCANCODE_CALCULATOR: return 161;
        case SDL_SCANCODE_AUDIOPLAY: return 162;
        case SDL_SCANCODE_AUDIOSTOP: return 164;
        case SDL_SCANCODE_VOLUMEDOWN: return 174;
        case SDL_SCANCODE_VOLUMEUP: return 176;
        case SDL_SCANCODE_AC_HOME: return 178;
        case SDL_SCANCODE_KP_COMMA: return 179;
        case SDL_SCANCODE_KP_DIVIDE: return 181;
        case SDL_SCANCODE_PRINTSCREEN: return 183;
        case SDL_SCANCODE_SYSREQ: return 183;
        case SDL_SCANCODE_RALT: return 184;
        case SDL_SCANCODE_PAUSE: return 197;
        case SDL_SCANCODE_HOME: return 199;
        case SDL_SCANCODE_UP: return 200;
        case SDL_SCANCODE_PAGEUP: return 201;
        case SDL_SCANCODE_LEFT: return 203;
        case SDL_SCANCODE_RIGHT: return 205;
        case SDL_SCANCODE_END: return 207;
        case SDL_SCANCODE_DOWN: return 208;
        case SDL_SCANCODE_PAGEDOWN: return 209;
        case SDL_SCANCODE_INSERT: return 210;
        case SDL_SCANCODE_DELETE: return 211;
        case SDL_SCANCODE_LGUI: return 219;
        case SDL_SCANCODE_RGUI: return 220;
        case SDL_SCANCODE_APPLICATION: return 221;
        case SDL_SCANCODE_POWER: return 222;
        case SDL_SCANCODE_SLEEP: return 223;
        case SDL_SCANCODE_AC_SEARCH: return 229;
        case SDL_SCANCODE_AC_BOOKMARKS: return 230;
        case SDL_SCANCODE_AC_REFRESH: return 231;
        case SDL_SCANCODE_AC_STOP: return 232;
        case SDL_SCANCODE_AC_FORWARD: return 233;
        case SDL_SCANCODE_AC_BACK: return 234;
        case SDL_SCANCODE_COMPUTER: return 235;
        case SDL_SCANCODE_MAIL: return 236;
        case SDL_SCANCODE_MEDIASELECT: return 237;
        default: return 0;
    }
}

}  // namespace vantor
