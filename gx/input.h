// gxInput and gxInputDevice: the keyboard, the mouse and the joysticks, each a
// set of down states, hit counters, a short press queue and float axes. Keyboard
// and mouse are fed from the runtime's SDL events; joysticks are read from SDL.
#pragma once
#include <cstdint>
#include <vector>

struct _SDL_Joystick;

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
    float axis(int index) const { return index >= 0 && index < kAxes ? axes_[index] : 0.0f; }

    bool acquired = false;

protected:
    // Keyboard and mouse: the runtime's events are pumped.
    virtual void update();
    gxRuntime* runtime_;

private:
    float axes_[kAxes] = {};
    int32_t hits_[kKeys] = {};
    bool down_[kKeys] = {};
    int32_t queue_[kQueue] = {};
    int32_t put_ = 0, get_ = 0;
};

// A joystick or game pad read from SDL at most every 3 ms.
class gxJoystick : public gxInputDevice {
public:
    gxJoystick(gxRuntime* runtime, _SDL_Joystick* joystick, int type);
    ~gxJoystick() override;
    int type() const { return type_; }  // 1 game pad, 2 joystick

protected:
    void update() override;

private:
    _SDL_Joystick* joystick_;
    int type_;
    int32_t lastRead_ = 0;
    bool read_ = false;
};

class gxInput {
public:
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

private:
    gxRuntime* runtime_;
    gxInputDevice keyboard_;
    gxInputDevice mouse_;
    std::vector<gxJoystick*> joysticks_;
    bool joystickSystem_ = false;
};

}  // namespace vantor
