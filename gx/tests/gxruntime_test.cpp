// The platform runtime on a real SDL event queue (offscreen driver): requests
// posted from other threads, closing the window, suspending, delays, timers,
// system properties and starting programs.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "core/debugger.h"
#include "gx/gxruntime.h"
#include "gx/gxtimer.h"

using namespace vantor;
using namespace std::chrono;

namespace {

// A debugger that turns each callback into one line of text, so tests can check both which
// notifications arrived and in what order.
class Recorder : public Debugger {
public:
    std::vector<std::string> lines;
    void onMessage(const char* text, bool serious) override {
        lines.push_back(std::string(serious ? "error: " : "info: ") + text);
    }
    void onStop() override { lines.push_back("stop"); }
    void onRun() override { lines.push_back("run"); }
    void onLog(const char* text) override { lines.push_back(std::string("log: ") + text); }
};

// Each test opens a runtime with the recorder as its debugger and closes it afterwards. The helper
// thread started by pushLater must be joined before the fixture is destroyed, because destroying a
// joinable std::thread calls std::terminate.
class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override { rt = gxRuntime::openRuntime(nullptr, "args here", &dbg); }
    void TearDown() override { gxRuntime::closeRuntime(rt); }
    void pushLater(int ms, uint32_t type, uint8_t windowEvent = 0) {
        // Captures by value, so the event type and window event are still valid when the thread
        // runs after the delay.
        helper = std::thread([=] {
            std::this_thread::sleep_for(milliseconds(ms));
            // Zero-initialised, so every field of the event other than the two set below is zero.
            SDL_Event e{};
            e.type = type;
            e.window.event = windowEvent;
            SDL_PushEvent(&e);
        });
    }
    Recorder dbg;
    gxRuntime* rt = nullptr;
    std::thread helper;
};

TEST_F(RuntimeTest, OnlyOneRuntimeAtATime) {
    ASSERT_NE(rt, nullptr);
    // A second open while one runtime is live returns null and leaves current() pointing at the
    // first.
    EXPECT_EQ(gxRuntime::openRuntime(nullptr, "", nullptr), nullptr);
    EXPECT_EQ(gxRuntime::current(), rt);
    EXPECT_EQ(rt->commandLine(), "args here");
}

TEST_F(RuntimeTest, EndRequestFromAnotherThreadEndsAtTheNextPump) {
    EXPECT_TRUE(rt->poll());
    // Joining before polling guarantees the request is already posted when the pump runs.
    std::thread([] { gxRuntime::postEndRequest(); }).join();
    EXPECT_FALSE(rt->poll());
    EXPECT_FALSE(rt->poll());  // and stays ended
    EXPECT_FALSE(rt->delay(1000));
}

TEST_F(RuntimeTest, EndRequestCutsALongDelayShort) {
    auto start = steady_clock::now();
    std::thread t([] {
        std::this_thread::sleep_for(milliseconds(100));
        gxRuntime::postEndRequest();
    });
    // The request arrives after about 100 ms; the 2000 ms bound only shows that the 5000 ms wait
    // was not served in full.
    EXPECT_FALSE(rt->delay(5000));
    t.join();
    EXPECT_LT(steady_clock::now() - start, milliseconds(2000));
}

TEST_F(RuntimeTest, DelayWaitsAtLeastItsTime) {
    auto start = steady_clock::now();
    EXPECT_TRUE(rt->delay(120));
    // Accepts one millisecond less than requested.
    EXPECT_GE(steady_clock::now() - start, milliseconds(119));
}

TEST_F(RuntimeTest, ClosingTheWindowEndsTheProgram) {
    pushLater(0, SDL_QUIT);
    helper.join();
    // The close posts the end request; the pump after that one says end.
    rt->poll();
    EXPECT_FALSE(rt->poll());
}

TEST_F(RuntimeTest, ClosePromptIsAskedAndOkEnds) {
    rt->setTitle("My Game", "Really quit?");
    // The close prompt is written to stderr as "title: prompt" plus a newline, and the test
    // expects the answer to end the program.
    testing::internal::CaptureStderr();
    pushLater(0, SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE);
    helper.join();
    rt->poll();
    bool running = rt->poll();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(running);
    EXPECT_EQ(err, "My Game: Really quit?\n");
}

TEST_F(RuntimeTest, SuspendBlocksThePumpUntilResumed) {
    // Posted before the poll, so that poll blocks until the other thread resumes about 200 ms
    // later. The debugger is told stop and then run, and the 150 ms bound leaves slack for timing.
    gxRuntime::postSuspendRequest();
    std::thread t([] {
        std::this_thread::sleep_for(milliseconds(200));
        gxRuntime::postResumeRequest();
    });
    auto start = steady_clock::now();
    EXPECT_TRUE(rt->poll());
    t.join();
    EXPECT_GE(steady_clock::now() - start, milliseconds(150));
    EXPECT_EQ(dbg.lines, (std::vector<std::string>{"stop", "run"}));
}

TEST_F(RuntimeTest, FocusLossSuspendsOnlyWithAutoSuspend) {
    pushLater(0, SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    helper.join();
    // Without auto suspend, losing focus does not suspend the runtime.
    EXPECT_TRUE(rt->poll());
    EXPECT_FALSE(rt->suspended());

    rt->setAutoSuspend(true);
    pushLater(0, SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    helper.join();
    // Focus comes back after about 150 ms; the check below uses 100 ms to leave slack.
    std::thread back([] {
        std::this_thread::sleep_for(milliseconds(150));
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        SDL_PushEvent(&e);
    });
    auto start = steady_clock::now();
    EXPECT_TRUE(rt->delay(10));  // does not return while the window is inactive
    back.join();
    EXPECT_GE(steady_clock::now() - start, milliseconds(100));
    EXPECT_FALSE(rt->suspended());
}

TEST_F(RuntimeTest, ReportsEndTheProgramAfterTellingTheDebugger) {
    rt->reportError("Something broke");
    // A reported error ends the program at the next poll. The debugger receives stop before the
    // error message.
    EXPECT_FALSE(rt->poll());
    EXPECT_EQ(dbg.lines, (std::vector<std::string>{"stop", "error: Something broke"}));
    // After the end request the debugger is gone: later reports go nowhere.
    rt->debugLog("ignored");
    EXPECT_EQ(dbg.lines.size(), 2u);
}

TEST_F(RuntimeTest, TimersCountPeriodsAndRejectDeadHandles) {
    gxTimer* t = rt->createTimer(60);
    // 60 per second gives 1000 / 60 = 16.67 ms, truncated to 16.
    EXPECT_EQ(t->periodMs(), 16);
    // This first wait absorbs the periods counted since creation. After 100 ms about 6 periods of
    // 16 ms pass, and 5 to 12 allows for scheduling jitter.
    rt->waitTimer(t);
    std::this_thread::sleep_for(milliseconds(100));
    int ticks = rt->waitTimer(t);
    EXPECT_GE(ticks, 5);
    EXPECT_LE(ticks, 12);
    // The handle is looked up in the runtime's timer set and is gone once the timer is freed.
    uint32_t h = Arena::addr(t);
    EXPECT_TRUE(rt->timers().contains(h));
    rt->freeTimer(t);
    EXPECT_FALSE(rt->timers().contains(h));
    rt->freeTimer(t);  // a dead timer: nothing happens
    // Rates the system cannot honour are clamped.
    gxTimer* fast = rt->createTimer(5000);
    gxTimer* slow = rt->createTimer(0);
    EXPECT_EQ(fast->periodMs(), 1);
    EXPECT_EQ(slow->periodMs(), 1000);
    // Timers still live are freed with the runtime.
}

TEST_F(RuntimeTest, SystemProperties) {
    // The value is fixed, and property names match regardless of case.
    EXPECT_EQ(rt->systemProperty("cpu"), "Intel");
    EXPECT_EQ(rt->systemProperty("OS"), rt->systemProperty("os"));
    // rfind with position 0 is a starts-with test.
    EXPECT_EQ(rt->systemProperty("os").rfind("Linux", 0), 0u);
    std::string appdir = rt->systemProperty("AppDir");
    EXPECT_EQ(appdir.back(), '/');
    char exe[4096];
    // readlink does not add a terminator, so one byte is kept free for it.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    exe[n] = 0;
    // The executable's path must begin with AppDir.
    EXPECT_EQ(std::string(exe).rfind(appdir, 0), 0u);
    std::string temp = rt->systemProperty("tempdir");
    EXPECT_EQ(temp.back(), '/');
    struct stat st;
    EXPECT_EQ(stat(temp.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    for (const char* dir : {"windowsdir", "systemdir"}) {
        std::string d = rt->systemProperty(dir);
        EXPECT_EQ(d.back(), '/');
        EXPECT_EQ(stat(d.c_str(), &st), 0) << d;
    }
    std::string hwnd = rt->systemProperty("APPHWND");
    EXPECT_FALSE(hwnd.empty());
    // The window handle is reported as decimal digits only.
    EXPECT_EQ(hwnd.find_first_not_of("0123456789"), std::string::npos);
    for (const char* none : {"direct3d7", "direct3ddevice7", "directdraw7", "directinput7", "no such property"})
        EXPECT_EQ(rt->systemProperty(none), "") << none;
}

TEST_F(RuntimeTest, ExecFileStartsProgramsWithoutAShell) {
    // Blanks in the directory name exercise quoting, and the pid keeps concurrent runs from
    // sharing a directory.
    std::string dir = ::testing::TempDir() + "exec test " + std::to_string(getpid());
    mkdir(dir.c_str(), 0755);
    std::string script = dir + "/print args.sh";
    std::string out = dir + "/out.txt";
    // The script writes each argument it receives on its own line in brackets to out.txt.
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > \"" << out << "\"\n";
    chmod(script.c_str(), 0755);

    // Blanks, a quoted file name with blanks, blanks, two switches, trailing blanks;
    // a shell character stays a literal argument.
    EXPECT_TRUE(rt->execute("   \"" + script + "\"   -a  -b;rm  "));
    // execute does not wait for the program, so this polls for up to 100 × 20 ms = 2 s for the
    // file to appear, then waits 50 ms more for the writing to finish.
    for (int i = 0; i < 100 && access(out.c_str(), F_OK) != 0; ++i) std::this_thread::sleep_for(milliseconds(20));
    std::this_thread::sleep_for(milliseconds(50));
    std::ifstream in(out);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only the two switches arrive, and ";rm" stays part of the second one.
    EXPECT_EQ(all, "[-a]\n[-b;rm]\n");

    // A missing program and a command of only blanks both return false.
    EXPECT_FALSE(rt->execute("\"" + dir + "/no such program\" x"));
    EXPECT_FALSE(rt->execute("   "));
    std::remove(out.c_str());
    std::remove(script.c_str());
    rmdir(dir.c_str());
}

}  // namespace
