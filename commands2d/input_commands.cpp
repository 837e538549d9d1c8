// The input command module: keyboard, mouse and joystick queries on the runtime's
// input object. Key, button, axis and port numbers outside their devices answer
// 0 in every mode; nothing here ever indexes past a device's arrays.
#include <cmath>
#include <vector>

#include "commands2d/modules.h"
#include "core/errors.h"
#include "core/registry.h"
#include "gx/gxruntime.h"
#include "gx/input.h"

namespace vantor {

namespace {

// The state every input command shares: the input object and the keyboard and mouse it hands out,
// joysticks held by port, and the mouse positions the speed commands count from. input_create
// fills it and input_destroy resets it to defaults; the commands use keyboard and mouse without a
// null check, and input_create only returns true once both are set.
struct InputModule {
    gxInput* input = nullptr;
    gxInputDevice* keyboard = nullptr;
    gxInputDevice* mouse = nullptr;
    std::vector<gxJoystick*> joysticks;
    int mouseX = 0, mouseY = 0, mouseZ = 0;  // as the speed commands last saw them
};

// A function-local static, so all commands see one module. Create and destroy reassign its
// contents rather than replacing it, so the references taken from it here stay valid.
InputModule& inputModule() {
    static InputModule module;
    return module;
}

gxRuntime& rt() { return *gxRuntime::current(); }

// Milliseconds between looks at a device while waiting for a press.
constexpr int kIdleWait = 20;

// Waits for the next queued press of a device; ends quietly when the program
// must end. With `translate` the press must give a character.
int waitFor(gxInputDevice* device, bool translate) {
    // Each round polls the runtime, then takes at most one queued press, then sleeps kIdleWait ms.
    // A false result from poll or delay ends the program quietly, so the wait never outlives the
    // program.
    while (true) {
        if (!rt().poll()) endQuietly();
        if (int key = device->getKey()) {
            if (!translate) return key;
            // A press whose toAscii gives 0 has still been taken from the queue; it is skipped and
            // the loop goes on to the next press.
            if (int c = inputModule().input->toAscii(key)) return c;
        }
        if (!rt().delay(kIdleWait)) endQuietly();
    }
}

int KeyDown(int key) { return inputModule().keyboard->keyDown(key) ? 1 : 0; }
int KeyHit(int key) { return inputModule().keyboard->keyHit(key); }
// Unlike WaitKey, a press with no character is consumed here and answers 0, the same as an empty
// queue, which returns 0 without calling toAscii.
int GetKey() {
    int key = inputModule().keyboard->getKey();
    return key ? inputModule().input->toAscii(key) : 0;
}
int WaitKey() { return waitFor(inputModule().keyboard, true); }
void FlushKeys() { inputModule().keyboard->flush(); }

// Mouse buttons are 1 to 3; the device's other slots are never pressed.
bool buttonOk(int button) { return button >= gxInput::MouseLeft && button <= gxInput::MouseMiddle; }
// buttonOk comes first in the && chain, so a button outside 1 to 3 never reaches the device.
int MouseDown(int button) { return buttonOk(button) && inputModule().mouse->keyDown(button) ? 1 : 0; }
int MouseHit(int button) { return buttonOk(button) ? inputModule().mouse->keyHit(button) : 0; }
// Mouse presses are returned as button numbers; WaitMouse also passes translate as false, so
// nothing goes through toAscii.
int GetMouse() { return inputModule().mouse->getKey(); }
int WaitMouse() { return waitFor(inputModule().mouse, false); }
int MouseX() { return static_cast<int>(inputModule().mouse->getAxis(gxInput::MouseAxisX)); }
int MouseY() { return static_cast<int>(inputModule().mouse->getAxis(gxInput::MouseAxisY)); }
// The wheel axis is counted in whole notches, and the cast truncates toward zero: two and a half
// notches gives 2, and minus two and a half gives -2.
int MouseZ() { return static_cast<int>(inputModule().mouse->getAxis(gxInput::MouseAxisWheel) / gxInput::kWheelNotch); }
// Returns the change since the last call and stores the new value. For example, a last value of
// 100 and a current value of 130 gives 30, and an immediate second call gives 0. The first call
// after create counts from 0, and each axis keeps its own last value.
int speed(int now, int& last) {
    int d = now - last;
    last = now;
    return d;
}
int MouseXSpeed() { return speed(MouseX(), inputModule().mouseX); }
int MouseYSpeed() { return speed(MouseY(), inputModule().mouseY); }
int MouseZSpeed() { return speed(MouseZ(), inputModule().mouseZ); }
void FlushMouse() { inputModule().mouse->flush(); }
// The target is stored as the last-seen position before the move, so the next MouseXSpeed and
// MouseYSpeed count from x, y and do not report the jump itself.
void MoveMouse(int x, int y) {
    inputModule().mouseX = x;
    inputModule().mouseY = y;
    inputModule().input->setMousePosition(x, y);
}

// Ports are indexes into the list input_create filled, so port n is joystick(n). A negative port
// or one past the count gives null, which every joystick command turns into 0.
gxJoystick* joy(int port) {
    std::vector<gxJoystick*>& joysticks = inputModule().joysticks;
    return port >= 0 && port < static_cast<int>(joysticks.size()) ? joysticks[static_cast<size_t>(port)] : nullptr;
}
// Joystick buttons run from 1 to kButtons inclusive.
bool joyButtonOk(int button) { return button >= 1 && button <= gxJoystick::kButtons; }

int JoyType(int port) { return joy(port) ? joy(port)->type() : 0; }
int JoyDown(int button, int port) { return joy(port) && joyButtonOk(button) && joy(port)->keyDown(button) ? 1 : 0; }
int JoyHit(int button, int port) { return joy(port) && joyButtonOk(button) ? joy(port)->keyHit(button) : 0; }
int GetJoy(int port) { return joy(port) ? joy(port)->getKey() : 0; }
// With no joystick on the port, WaitJoy answers 0 at once rather than waiting.
int WaitJoy(int port) { return joy(port) ? waitFor(joy(port), false) : 0; }

float axis(int port, int index) { return joy(port) ? joy(port)->getAxis(index) : 0.0f; }
float JoyX(int port) { return axis(port, gxJoystick::AxisX); }
float JoyY(int port) { return axis(port, gxJoystick::AxisY); }
float JoyZ(int port) { return axis(port, gxJoystick::AxisZ); }
float JoyU(int port) { return axis(port, gxJoystick::AxisU); }
float JoyV(int port) { return axis(port, gxJoystick::AxisV); }
// The axis value is scaled by 180, so 0.5 gives 90 and -0.25 gives -45.
float JoyPitch(int port) { return axis(port, gxJoystick::AxisPitch) * 180.0f; }
float JoyYaw(int port) { return axis(port, gxJoystick::AxisYaw) * 180.0f; }
float JoyRoll(int port) { return axis(port, gxJoystick::AxisRoll) * 180.0f; }
int JoyHat(int port) { return joy(port) ? static_cast<int>(axis(port, gxJoystick::AxisHat)) : 0; }

// The axis splits into thirds with strict comparisons: -0.5 gives -1, 0.2 gives 0 and 0.4 gives 1,
// while exactly ±0.33333334 gives 0. An absent port reads 0 and so also gives 0.
int direction(int port, int index) {
    float v = axis(port, index);
    return v < -0.33333334f ? -1 : v > 0.33333334f ? 1 : 0;
}
int JoyXDir(int port) { return direction(port, gxJoystick::AxisX); }
int JoyYDir(int port) { return direction(port, gxJoystick::AxisY); }
int JoyZDir(int port) { return direction(port, gxJoystick::AxisZ); }
int JoyUDir(int port) { return direction(port, gxJoystick::AxisU); }
int JoyVDir(int port) { return direction(port, gxJoystick::AxisV); }
// This takes no port and flushes every joystick found at create.
void FlushJoy() {
    for (gxJoystick* j : inputModule().joysticks) j->flush();
}

// Any non-zero value enables it.
void EnableDirectInput(int enable) { rt().enableDirectInput(enable != 0); }
int DirectInputEnabled() { return rt().directInputEnabled() ? 1 : 0; }

}  // namespace

void input_link() {
    registerCommand("%KeyDown%key", &KeyDown);
    registerCommand("%KeyHit%key", &KeyHit);
    registerCommand("%GetKey", &GetKey);
    registerCommand("%WaitKey", &WaitKey);
    registerCommand("FlushKeys", &FlushKeys);
    registerCommand("%MouseDown%button", &MouseDown);
    registerCommand("%MouseHit%button", &MouseHit);
    registerCommand("%GetMouse", &GetMouse);
    registerCommand("%WaitMouse", &WaitMouse);
    // MouseWait and, below, JoyWait are second names bound to the same functions as WaitMouse and
    // WaitJoy.
    registerCommand("%MouseWait", &WaitMouse);
    registerCommand("%MouseX", &MouseX);
    registerCommand("%MouseY", &MouseY);
    registerCommand("%MouseZ", &MouseZ);
    registerCommand("%MouseXSpeed", &MouseXSpeed);
    registerCommand("%MouseYSpeed", &MouseYSpeed);
    registerCommand("%MouseZSpeed", &MouseZSpeed);
    registerCommand("FlushMouse", &FlushMouse);
    registerCommand("MoveMouse%x%y", &MoveMouse);
    registerCommand("%JoyType%port=0", &JoyType);
    registerCommand("%JoyDown%button%port=0", &JoyDown);
    registerCommand("%JoyHit%button%port=0", &JoyHit);
    registerCommand("%GetJoy%port=0", &GetJoy);
    registerCommand("%WaitJoy%port=0", &WaitJoy);
    registerCommand("%JoyWait%port=0", &WaitJoy);
    registerCommand("#JoyX%port=0", &JoyX);
    registerCommand("#JoyY%port=0", &JoyY);
    registerCommand("#JoyZ%port=0", &JoyZ);
    registerCommand("#JoyU%port=0", &JoyU);
    registerCommand("#JoyV%port=0", &JoyV);
    registerCommand("#JoyPitch%port=0", &JoyPitch);
    registerCommand("#JoyYaw%port=0", &JoyYaw);
    registerCommand("#JoyRoll%port=0", &JoyRoll);
    registerCommand("%JoyHat%port=0", &JoyHat);
    registerCommand("%JoyXDir%port=0", &JoyXDir);
    registerCommand("%JoyYDir%port=0", &JoyYDir);
    registerCommand("%JoyZDir%port=0", &JoyZDir);
    registerCommand("%JoyUDir%port=0", &JoyUDir);
    registerCommand("%JoyVDir%port=0", &JoyVDir);
    registerCommand("FlushJoy", &FlushJoy);
    registerCommand("EnableDirectInput%enable", &EnableDirectInput);
    registerCommand("%DirectInputEnabled", &DirectInputEnabled);
}

// The module is reset first, so a failed create leaves only defaults. A missing runtime or input
// object gives false. If either the keyboard or the mouse is missing, the input object is closed
// again before the reset, so no half-open module remains.
bool input_create() {
    InputModule& m = inputModule();
    m = InputModule{};
    gxRuntime* runtime = gxRuntime::current();
    if (!runtime) return false;
    m.input = runtime->openInput();
    if (!m.input) return false;
    m.keyboard = m.input->keyboard();
    m.mouse = m.input->mouse();
    if (!m.keyboard || !m.mouse) {
        runtime->closeInput(m.input);
        m = InputModule{};
        return false;
    }
    for (int i = 0; i < m.input->joystickCount(); ++i) m.joysticks.push_back(m.input->joystick(i));
    return true;
}

// Joysticks are cleared before their input object is closed. Closing happens only when both the
// input object and a runtime exist. The final reset also zeroes the speed counters for the next
// create.
void input_destroy() {
    InputModule& m = inputModule();
    m.joysticks.clear();
    if (m.input && gxRuntime::current()) gxRuntime::current()->closeInput(m.input);
    m = InputModule{};
}

}  // namespace vantor
