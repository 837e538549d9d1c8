// gxInput and gxInputDevice: the keyboard, the mouse and the joysticks, each a
// set of down states, hit counters, a short press queue and float axes. Keyboard
// and mouse are fed from the runtime's SDL events; joysticks are read from SDL.
#pragma once
#include <cstdint>
#include <vector>

namespace vantor {

class gxRuntime;

class gxInputDevice {
public:
    static constexpr int kKeys = 256, kAxes = 32, kQueue = 32;

    explicit gxInputDevice(gxRuntime* runtime) : runtime_(runtime) {}
    virtual ~gxInputDevice() = default;

    // State changes: key numbers outside 0..255 are ignored.
    void press(int key);
    void release(int key);
    void setDown(int key, bool down);
    void setAxis(int index, float value);

    void reset();
    // Brings the device up to date, then clears hit counts and the queue.
    void flush();
    bool keyDown(int key);
    int keyHit(int key);
    int getKey();
    float getAxis(int index);

    // The state as it is, without updating (for the runtime and the tests).
    bool isDown(int key) const { return key >= 0 && key < kKeys && down_[key]; }
    int hits(int key) const { return key >= 0 && key < kKeys ? hits_[key] : 0; }
    // How often the program has asked about `key` (KeyDown, KeyHit) and read
    // the queue (GetKey): an input script holds its lines after a press until
    // the program has looked at it.
    uint32_t looks(int key) const { return (key >= 0 && key < kKeys ? looks_[key] : 0) + queueLooks_; }
    float axis(int index) const { return index >= 0 && index < kAxes ? axes_[index] : 0.0f; }

    bool acquired = false;

protected:
    // Keyboard and mouse: the runtime's events are pumped.
    virtual void update();
    gxRuntime* runtime_;

private:
    float axes_[kAxes] = {};
    int32_t hits_[kKeys] = {};
    uint32_t looks_[kKeys] = {};
    uint32_t queueLooks_ = 0;
    bool down_[kKeys] = {};
    int32_t queue_[kQueue] = {};
    int32_t put_ = 0, get_ = 0;
};

// A joystick or game pad read from SDL at most every 3 ms.
class gxJoystick : public gxInputDevice {
public:
    // The axes in device order (each -1..1, the hat in degrees or -1), and the
    // buttons, numbered from 1.
    enum Axis { AxisX, AxisY, AxisZ, AxisU, AxisV, AxisPitch, AxisYaw, AxisRoll, AxisHat };
    static constexpr int kButtons = 31;

    // The SDL joystick behind the device, known to gx/input.cpp only.
    struct Device;
    gxJoystick(gxRuntime* runtime, Device* device, int type);
    ~gxJoystick() override;
    int type() const { return type_; }  // 1 game pad, 2 joystick

protected:
    void update() override;

private:
    Device* device_;
    int type_;
    int32_t lastRead_ = 0;
    bool read_ = false;
};

class gxInput {
public:
    // Key numbers the runtime itself reads (the modifiers and the editing keys).
    enum Key {
        KeyLeftControl = 29, KeyLeftShift = 42, KeyRightShift = 54, KeyLeftAlt = 56,
        KeyRightControl = 157, KeyRightAlt = 184, KeyHome = 199, KeyUp = 200, KeyPageUp = 201, KeyLeft = 203,
        KeyRight = 205, KeyEnd = 207, KeyDown = 208, KeyPageDown = 209, KeyInsert = 210, KeyDelete = 211,
    };
    // The control characters toAscii gives for keys that print nothing.
    enum Char {
        CharHome = 1, CharEnd = 2, CharInsert = 3, CharDelete = 4, CharPageUp = 5, CharPageDown = 6,
        CharBackspace = 8, CharTab = 9, CharEnter = 13, CharEscape = 27, CharUp = 28, CharDown = 29,
        CharRight = 30, CharLeft = 31,
    };
    // Mouse buttons and axes as the mouse device numbers them; the wheel axis
    // counts 120 for each notch.
    enum MouseButton { MouseLeft = 1, MouseRight = 2, MouseMiddle = 3 };
    enum MouseAxis { MouseAxisX = 0, MouseAxisY = 1, MouseAxisWheel = 2 };
    static constexpr int kWheelNotch = 120;

    // Opens the keyboard, the mouse and every attached joystick.
    explicit gxInput(gxRuntime* runtime);
    ~gxInput();
    gxInput(const gxInput&) = delete;
    gxInput& operator=(const gxInput&) = delete;

    gxInputDevice* keyboard() { return &keyboard_; }
    gxInputDevice* mouse() { return &mouse_; }
    int joystickCount() const { return static_cast<int>(joysticks_.size()); }
    gxJoystick* joystick(int index) const;
    int joystickType(int index) const;

    // Sets the mouse axes and moves the system pointer.
    void setMousePosition(int x, int y);
    // The character a key gives with the shift, control and alt keys as the
    // keyboard holds them now (US layout); 0 when it gives none.
    int toAscii(int key);

    bool acquire();
    void unacquire();
    void resetAll();

    // The key number of an SDL scan code, 0 for keys that have none.
    static int keyFromScancode(int sdlScancode);
    // The SDL scan code that gives a key number (the first, for keys two
    // codes give), 0 for numbers no key has.
    static int scancodeFromKey(int key);

private:
    gxRuntime* runtime_;
    gxInputDevice keyboard_;
    gxInputDevice mouse_;
    std::vector<gxJoystick*> joysticks_;
    bool joystickSystem_ = false;
};

}  // namespace vantor
