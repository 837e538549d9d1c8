// The input commands through module programs: answers with nobody at the
// keyboard and no joystick, then keys, the console line editor and the mouse
// driven by real X events (xdotool against the window on a private Xvfb).
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "tests/output.h"
#include "tests/program.h"
#include "tests/xserver.h"

using namespace vantor::test;

namespace {

TEST(InputCommands, NobodyAtTheKeyboardAndNoJoystick) {
    ProcessResult r = runModule("input_idle");
    EXPECT_TRUE(hasLines(r.err, {"get key 0", "key hit out of range 0", "mouse hit out of range 0", "get mouse 0",
                                 "joy type 0", "joy x of port 5 0", "joy pitch of port -1 0", "joy hat 0",
                                 "joy down 0", "wait joy 0", "joy wait 0", "speed after move 0",
                                 "speed after second move 0", "mouse x 100", "mouse y 100", "speed again 0",
                                 "y speed 0", "z 0", "z speed 0", "direct input 0", "direct input after enable 1",
                                 "end", "Program has ended"}));
}

TEST(InputCommands, KeysConsoleLineAndMouseFromAnXServer) {
    XServer x;
    if (!x.ok) GTEST_SKIP() << "Xvfb could not be started";
    std::thread driver([&x] {
        std::string id = x.run("xdotool search --sync --onlyvisible --name 'input probe'");
        id = id.substr(0, id.find('\n'));
        if (id.empty()) return;
        std::string w = " --window " + id;
        x.run("xdotool windowfocus " + id + " sleep 0.3");
        x.run("xdotool key a sleep 0.2");
        x.run("xdotool keydown shift sleep 0.3 key a sleep 0.3 keyup shift sleep 0.2");
        x.run("xdotool key Up sleep 0.3");
        // "ello", Home, "h", End, "x", Backspace, Enter: the line is "hello".
        x.run("xdotool type ello");
        x.run("xdotool key Home sleep 0.1 type h");
        x.run("xdotool key End sleep 0.1 type x");
        x.run("xdotool key BackSpace sleep 0.1 key Return sleep 0.3");
        // "abc", Escape, "xyz", Left, Left, Delete, Enter: the line is "xz".
        x.run("xdotool type abc");
        x.run("xdotool key Escape sleep 0.1 type xyz");
        x.run("xdotool key Left sleep 0.1 key Left sleep 0.1 key Delete sleep 0.1 key Return sleep 0.3");
        // Held for 600 ms: one press and repeats every 40 ms after the first 280.
        x.run("xdotool keydown q sleep 0.6 keyup q sleep 0.1 key Return sleep 0.3");
        x.run("xdotool mousemove" + w + " 100 50 sleep 0.3 click 3 sleep 0.3");
        x.run("xdotool click 4 sleep 0.1 click 4");
    });
    ProcessResult r =
        runModule("input_xserver", {.env = {"DISPLAY=" + x.display, "SDL_VIDEODRIVER=x11"}, .timeoutMs = 30000});
    driver.join();
    EXPECT_TRUE(hasLines(r.err, {"wait key 97", "wait key 65", "wait key 28", "a hits 2", "hello", "xz",
                                 "held key repeats 1", "wait mouse 2", "mouse x 100", "mouse y 50", "mouse z 2",
                                 "mouse z speed 2", "end"}));
}

}  // namespace
