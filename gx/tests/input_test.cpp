// The input devices in process: the device model on its own, keyboard and mouse
// fed by real SDL events through the runtime's pump (scan codes, repeats, the
// scaled window, suspend), the character translation, and virtual joysticks.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "gx/graphics.h"
#include "gx/gxruntime.h"
#include "gx/input.h"
#include "gx/sdl/sdl_window.h"

using namespace vantor;

namespace {

// Hits, the key queue and down states are separate: a press adds a hit, queues the key (up to 32)
// and marks it down; keyHit hands back the count and clears it; setDown counts a hit only on an
// up-to-down change.
TEST(InputDevice, QueueHitsAndDownStates) {
    gxInputDevice d(nullptr);
    // 33 distinct keys: the queue keeps the first 32, and every one of them still gets a hit.
    for (int i = 0; i < 33; ++i) d.press(i + 1);
    EXPECT_EQ(d.keyHit(33), 1);  // the 33rd press was dropped from the queue but counted
    for (int i = 0; i < 32; ++i) EXPECT_EQ(d.getKey(), i + 1);
    EXPECT_EQ(d.getKey(), 0);

    d.press(100);
    d.press(100);
    d.press(100);
    EXPECT_EQ(d.keyHit(100), 3);
    EXPECT_EQ(d.keyHit(100), 0);

    d.setDown(7, true);
    d.setDown(7, true);  // no change: not a second press
    EXPECT_EQ(d.keyHit(7), 1);
    EXPECT_TRUE(d.keyDown(7));
    d.setDown(7, false);
    EXPECT_FALSE(d.keyDown(7));

    // press alone leaves key 9 down, which flush keeps and reset clears together with the axes.
    d.press(9);
    d.setAxis(1, 4.5f);
    d.flush();  // hits and queue go, down states stay
    EXPECT_EQ(d.getKey(), 0);
    EXPECT_EQ(d.keyHit(9), 0);
    EXPECT_TRUE(d.keyDown(9));
    d.reset();
    EXPECT_FALSE(d.keyDown(9));
    EXPECT_EQ(d.getAxis(1), 0.0f);
}

// Values just outside each end (-1 and 256) are ignored by every setter and read back as zero;
// getKey stays empty, so such presses never reach the queue.
TEST(InputDevice, NumbersOutsideTheDeviceAnswerZero) {
    gxInputDevice d(nullptr);
    for (int key : {-1, 256, 100000, -100000}) {
        d.press(key);
        d.setDown(key, true);
        d.setAxis(key, 3.0f);
        EXPECT_EQ(d.keyHit(key), 0) << key;
        EXPECT_FALSE(d.keyDown(key)) << key;
        EXPECT_EQ(d.getAxis(key), 0.0f) << key;
    }
    EXPECT_EQ(d.getKey(), 0);
}

// Each test gets a runtime and its single input. TearDown closes any display a test opened, then
// the input, and closes the runtime last.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt = gxRuntime::openRuntime(nullptr, "", nullptr);
        ASSERT_NE(rt, nullptr);
        input = rt->openInput();
        ASSERT_NE(input, nullptr);
    }
    void TearDown() override {
        if (rt->graphics()) rt->closeGraphics(rt->graphics());
        rt->closeInput(input);
        gxRuntime::closeRuntime(rt);
    }
    // No poll follows most pushes: the tests expect a device read to see the event already
    // applied, so they rely on reads taking in pending SDL events.
    static void key(SDL_Scancode sc, bool down, int repeat = 0) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = sc;
        // A nonzero repeat marks an auto-repeat of a key already held.
        e.key.repeat = static_cast<Uint8>(repeat);
        SDL_PushEvent(&e);
    }
    static void motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }
    static void button(int sdlButton, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = static_cast<Uint8>(sdlButton);
        SDL_PushEvent(&e);
    }
    static void wheel(int notches) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = notches;
        SDL_PushEvent(&e);
    }
    gxRuntime* rt = nullptr;
    gxInput* input = nullptr;
};

// A second openInput while one is open gives null.
TEST_F(InputTest, OnlyOneInputAtATime) { EXPECT_EQ(rt->openInput(), nullptr); }

// SDL scan codes map to PC scan codes, with the extended duplicates 128 higher: Return is 28 and
// keypad Enter 156, left Ctrl is 29 and right Ctrl 157.
TEST_F(InputTest, ScanCodesOfTheKeys) {
    const std::pair<SDL_Scancode, int> cases[] = {
        {SDL_SCANCODE_ESCAPE, 1},  {SDL_SCANCODE_1, 2},       {SDL_SCANCODE_0, 11},         {SDL_SCANCODE_RETURN, 28},
        {SDL_SCANCODE_LCTRL, 29},  {SDL_SCANCODE_A, 30},      {SDL_SCANCODE_LSHIFT, 42},    {SDL_SCANCODE_Z, 44},
        {SDL_SCANCODE_SPACE, 57},  {SDL_SCANCODE_F1, 59},     {SDL_SCANCODE_F12, 88},       {SDL_SCANCODE_KP_7, 71},
        {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_RCTRL, 157}, {SDL_SCANCODE_KP_DIVIDE, 181}, {SDL_SCANCODE_RALT, 184},
        {SDL_SCANCODE_HOME, 199},  {SDL_SCANCODE_UP, 200},    {SDL_SCANCODE_LEFT, 203},     {SDL_SCANCODE_RIGHT, 205},
        {SDL_SCANCODE_DOWN, 208},  {SDL_SCANCODE_DELETE, 211}, {SDL_SCANCODE_LGUI, 219},
    };
    gxInputDevice* kb = input->keyboard();
    for (auto [sc, expected] : cases) {
        key(sc, true);
        EXPECT_EQ(kb->keyHit(expected), 1) << SDL_GetScancodeName(sc);
        EXPECT_TRUE(kb->keyDown(expected)) << SDL_GetScancodeName(sc);
        key(sc, false);
        EXPECT_FALSE(kb->keyDown(expected)) << SDL_GetScancodeName(sc);
    }
    EXPECT_EQ(gxInput::keyFromScancode(SDL_SCANCODE_UNKNOWN), 0);
}

// The two repeat events add neither hits nor queue entries: one hit and one queued 30.
TEST_F(InputTest, AHeldKeyIsOnePressNotOnePerRepeat) {
    key(SDL_SCANCODE_A, true);
    key(SDL_SCANCODE_A, true, 1);
    key(SDL_SCANCODE_A, true, 1);
    gxInputDevice* kb = input->keyboard();
    EXPECT_EQ(kb->keyHit(30), 1);
    EXPECT_EQ(kb->getKey(), 30);
    EXPECT_EQ(kb->getKey(), 0);
}

// toAscii reads the modifiers from the keyboard's down states. Either shift (42, 54) gives
// capitals, either Ctrl (29, 157) turns a letter into its control code (A to 1, Z to 26), Alt (56)
// is ignored, and right Alt with Ctrl gives 0. Cursor and editing keys give small codes, and
// modifiers, F1 and keypad 7 give 0.
TEST_F(InputTest, CharactersOfKeys) {
    struct Case {
        int key;
        std::vector<int> held;
        int expected;
    };
    const Case cases[] = {
        {30, {}, 'a'},        {30, {42}, 'A'},      {30, {54}, 'A'},     {2, {42}, '!'},   {40, {42}, '"'},
        {200, {}, 28},        {199, {42}, 1},       {211, {}, 4},        {209, {}, 6},     {28, {}, 13},
        {156, {}, 13},        {181, {}, '/'},       {14, {}, 8},         {1, {}, 27},      {57, {42}, ' '},
        {30, {29}, 1},        {44, {157}, 26},      {14, {29}, 127},     {30, {56}, 'a'},  {30, {29, 184}, 0},
        {42, {}, 0},          {59, {}, 0},          {71, {}, 0},         {55, {}, '*'},    {157, {}, 0},
        {-1, {}, 0},          {256, {}, 0},         {1000000, {}, 0},
    };
    gxInputDevice* kb = input->keyboard();
    for (const Case& c : cases) {
        // Cleared first so keys held for one case do not shift the next; setDown alone sets up the
        // modifiers, with no SDL event.
        kb->reset();
        for (int h : c.held) kb->setDown(h, true);
        EXPECT_EQ(input->toAscii(c.key), c.expected) << "key " << c.key << " with " << c.held.size() << " held";
    }
}

// Suspending and resuming, handled in one poll, drops held keys, held buttons and the queue.
TEST_F(InputTest, SuspendAndResumeReleaseEverything) {
    key(SDL_SCANCODE_A, true);
    button(SDL_BUTTON_LEFT, true);
    EXPECT_TRUE(input->keyboard()->keyDown(30));
    gxRuntime::postSuspendRequest();
    gxRuntime::postResumeRequest();
    EXPECT_TRUE(rt->poll());
    EXPECT_FALSE(input->keyboard()->keyDown(30));
    EXPECT_FALSE(input->mouse()->keyDown(1));
    EXPECT_EQ(input->keyboard()->getKey(), 0);
}

// The B press pushed between suspend and resume must leave no hit on key 48.
TEST_F(InputTest, EventsWhileSuspendedAreNotInput) {
    gxRuntime::postSuspendRequest();
    key(SDL_SCANCODE_B, true);
    gxRuntime::postResumeRequest();
    EXPECT_TRUE(rt->poll());
    EXPECT_EQ(input->keyboard()->keyHit(48), 0);
}

// Any display is closed first; with none, motion events leave the mouse axes at 0.
TEST_F(InputTest, MouseWithoutADisplayStaysPut) {
    if (rt->graphics()) rt->closeGraphics(rt->graphics());
    motion(50, 60);
    EXPECT_EQ(input->mouse()->getAxis(0), 0.0f);
    EXPECT_EQ(input->mouse()->getAxis(1), 0.0f);
}

// In a 320x240 window, positions are clamped to 0..319 and 0..239, so (400, 500) reads as (319,
// 239) and (-5, -7) as (0, 0).
TEST_F(InputTest, MouseInAFixedWindow) {
    ASSERT_NE(rt->openGraphics(320, 240, 0, 0, gxGraphics::Windowed), nullptr);
    gxInputDevice* mouse = input->mouse();
    const std::tuple<int, int, float, float> moves[] = {
        {10, 20, 10, 20}, {319, 239, 319, 239}, {400, 500, 319, 239}, {-5, -7, 0, 0}};
    for (auto [x, y, ex, ey] : moves) {
        motion(x, y);
        EXPECT_EQ(mouse->getAxis(0), ex) << x;
        EXPECT_EQ(mouse->getAxis(1), ey) << y;
    }
    button(SDL_BUTTON_LEFT, true);
    button(SDL_BUTTON_RIGHT, true);
    button(SDL_BUTTON_MIDDLE, true);
    // Only left, right and middle queue as buttons 1, 2 and 3, so the queue ends after three.
    button(SDL_BUTTON_X1, true);  // no number of its own
    EXPECT_EQ(mouse->getKey(), 1);
    EXPECT_EQ(mouse->getKey(), 2);
    EXPECT_EQ(mouse->getKey(), 3);
    EXPECT_EQ(mouse->getKey(), 0);
    button(SDL_BUTTON_RIGHT, false);
    EXPECT_FALSE(mouse->keyDown(2));
    EXPECT_TRUE(mouse->keyDown(1));
    // Axis 2 adds 120 per notch: 2 notches give 240, then -3 notches take it to 240 - 360 = -120.
    wheel(2);
    EXPECT_EQ(mouse->getAxis(2), 240.0f);
    wheel(-3);
    EXPECT_EQ(mouse->getAxis(2), -120.0f);
}

// Scaled mode maps the resized 640x480 client area onto the 320x240 display, halving coordinates:
// y 301 gives 150.5 and reads as 150, and 639 reads as 319. The test is skipped when the driver
// will not resize the window.
TEST_F(InputTest, ScaledWindowMapsTheClientAreaOntoTheDisplay) {
    ASSERT_NE(rt->openGraphics(320, 240, 0, 0, gxGraphics::Windowed | gxGraphics::Scaled), nullptr);
    ASSERT_EQ(rt->displayMode(), 1);
    if (!sdlWindow(*rt)) GTEST_SKIP() << "no window";
    SDL_SetWindowSize(sdlWindow(*rt), 640, 480);
    int cw = 0, ch = 0;
    SDL_GetWindowSize(sdlWindow(*rt), &cw, &ch);
    if (cw != 640 || ch != 480) GTEST_SKIP() << "the video driver kept the window at " << cw << "x" << ch;
    motion(100, 301);
    EXPECT_EQ(input->mouse()->getAxis(0), 50.0f);
    EXPECT_EQ(input->mouse()->getAxis(1), 150.0f);
    motion(639, 479);
    EXPECT_EQ(input->mouse()->getAxis(0), 319.0f);
    EXPECT_EQ(input->mouse()->getAxis(1), 239.0f);
}

// Opening a display clears the down state of a key held before it.
TEST_F(InputTest, OpeningADisplayReleasesKeys) {
    key(SDL_SCANCODE_A, true);
    EXPECT_TRUE(input->keyboard()->keyDown(30));
    ASSERT_NE(rt->openGraphics(320, 240, 0, 0, gxGraphics::Windowed), nullptr);
    EXPECT_FALSE(input->keyboard()->isDown(30));
}

// setMousePosition writes the axes directly, read back through axis().
TEST_F(InputTest, SetMousePositionSetsTheAxes) {
    ASSERT_NE(rt->openGraphics(320, 240, 0, 0, gxGraphics::Windowed), nullptr);
    input->setMousePosition(100, 120);
    EXPECT_EQ(input->mouse()->axis(0), 100.0f);
    EXPECT_EQ(input->mouse()->axis(1), 120.0f);
}

// SDL builds a pad with 6 axes, 12 buttons and 1 hat and a flight stick with 2 axes, 3 buttons and
// no hat. The input reports them as types 1 and 2, and indices outside the list give type 0 and a
// null joystick.
TEST(InputJoystick, VirtualSticksReadAsAxesHatAndButtons) {
    gxRuntime* rt = gxRuntime::openRuntime(nullptr, "", nullptr);
    ASSERT_NE(rt, nullptr);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    int pad = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 12, 1);
    int stick = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 2, 3, 0);
    ASSERT_GE(pad, 0) << SDL_GetError();
    ASSERT_GE(stick, 0) << SDL_GetError();
    gxInput* input = rt->openInput();
    ASSERT_NE(input, nullptr);
    ASSERT_EQ(input->joystickCount(), SDL_NumJoysticks());
    ASSERT_GE(input->joystickCount(), 2);
    EXPECT_EQ(input->joystickType(pad), 1);
    EXPECT_EQ(input->joystickType(stick), 2);
    EXPECT_EQ(input->joystickType(input->joystickCount()), 0);
    EXPECT_EQ(input->joystickType(-1), 0);
    EXPECT_EQ(input->joystick(input->joystickCount()), nullptr);

    // The virtual setters need an SDL handle, so the test opens the device itself.
    SDL_Joystick* j = SDL_JoystickOpen(pad);
    ASSERT_NE(j, nullptr);
    gxJoystick* joy = input->joystick(pad);
    // Axis 8 is the hat in degrees: centred reads -1, and right-down reads 135.
    EXPECT_EQ(joy->getAxis(8), -1.0f);  // centred hat
    // Raw -32768 and 32767 read as -1 and 1, and SDL axis 3 appears as axis 5.
    SDL_JoystickSetVirtualAxis(j, 0, -32768);
    SDL_JoystickSetVirtualAxis(j, 1, 32767);
    SDL_JoystickSetVirtualAxis(j, 3, 32767);  // rx: pitch
    SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_RIGHTDOWN);
    // SDL's zero-based button 2 is button 3 here.
    SDL_JoystickSetVirtualButton(j, 2, 1);
    SDL_Delay(5);
    EXPECT_EQ(joy->getAxis(0), -1.0f);
    EXPECT_EQ(joy->getAxis(1), 1.0f);
    EXPECT_EQ(joy->getAxis(5), 1.0f);
    EXPECT_EQ(joy->getAxis(8), 135.0f);
    EXPECT_TRUE(joy->keyDown(3));
    EXPECT_EQ(joy->getKey(), 3);
    SDL_JoystickSetVirtualButton(j, 2, 0);
    SDL_Delay(5);
    EXPECT_FALSE(joy->keyDown(3));
    // Releasing the button keeps the hit counted while it was down.
    EXPECT_EQ(joy->keyHit(3), 1);

    // Axes the stick lacks read as their minimum.
    SDL_Joystick* s = SDL_JoystickOpen(stick);
    ASSERT_NE(s, nullptr);
    // The stick has only axes 0 and 1 and no hat, so axis 2 and the hat both read -1.
    EXPECT_EQ(input->joystick(stick)->getAxis(2), -1.0f);
    EXPECT_EQ(input->joystick(stick)->getAxis(8), -1.0f);

    // Handles are closed before the input, and virtual devices detached before the joystick
    // subsystem is quit.
    SDL_JoystickClose(s);
    SDL_JoystickClose(j);
    rt->closeInput(input);
    SDL_JoystickDetachVirtual(stick);
    SDL_JoystickDetachVirtual(pad);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    gxRuntime::closeRuntime(rt);
}

}  // namespace
