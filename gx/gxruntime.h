// gxRuntime: the single platform object of a run. It owns the window and its
// event pump, suspends and resumes the program, serves the core commands that
// need the operating system (title, ExecFile, SystemProperty, delays, timers) and
// forwards reports and log lines to the debugger.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/handles.h"

namespace vantor {

class Debugger;
class gxAudio;
class gxFileSystem;
class gxGraphics;
class gxHarness;
class gxInput;
struct gxDisplayMode;
class gxTimer;

class gxRuntime {
public:
    // Null when a runtime already exists.
    static gxRuntime* openRuntime(void* instance, const std::string& commandLine, Debugger* debugger);
    static void closeRuntime(gxRuntime* runtime);
    // The runtime of the current run, or null.
    static gxRuntime* current();

    // Requests that any thread may post; they act at the program's next pump.
    static void postSuspendRequest();
    static void postResumeRequest();
    static void postEndRequest();

    // Pumps pending events (first the input script's events that are due,
    // unless `script` is false); false once the program is to end. Blocks
    // while the program is suspended and still running.
    bool poll(bool script = true);
    // Waits while pumping; false once the program is to end. Under the
    // virtual clock the clock moves on and nothing waits.
    bool delay(int milliseconds);

    // The test harness of this run (gx/harness.h): the program's clock, the
    // frame count, scripted input, frame pictures and logs.
    gxHarness& harness() const { return *harness_; }

    void setTitle(const std::string& title, const std::string& closePrompt);
    const std::string& title() const { return title_; }
    void setPointerVisible(bool visible);
    const std::string& commandLine() const { return commandLine_; }
    // ExecFile and SystemProperty (system.cpp).
    bool execute(const std::string& command);
    std::string systemProperty(const std::string& name);
    bool graphicsLost() const;

    gxTimer* createTimer(int hertz);
    void freeTimer(gxTimer* timer);
    int waitTimer(gxTimer* timer);
    HandleSet<gxTimer>& timers() { return timers_; }

    // Graphics drivers and their display modes. There is one driver, the
    // window system's display; every mode it lists is offered at 16, 24 and 32
    // bits and counts as 3D-capable.
    int countGraphicsDrivers();
    std::string graphicsDriverName(int index);
    bool graphicsDriver3D(int index);
    const std::vector<gxDisplayMode>& graphicsModes(int driver);
    bool windowed3D() const { return true; }
    // Opens a display (flags: gxGraphics::Flags); null when one is open or it
    // cannot be made.
    gxGraphics* openGraphics(int width, int height, int depth, int driver, int flags);
    void closeGraphics(gxGraphics* graphics);
    gxGraphics* graphics() const { return graphics_; }
    // What the open display shows on: a scaled window shows the display
    // stretched over its client area, a fixed window at its own size.
    enum DisplayMode { NoDisplay = 0, ScaledWindow = 1, FixedWindow = 2, FullScreen = 3 };
    int displayMode() const { return displayMode_; }

    // The audio object; null when it is open already or no output device
    // can be opened.
    gxAudio* openAudio();
    void closeAudio(gxAudio* audio);

    // The one file-system object; null when it exists already.
    gxFileSystem* openFileSystem();
    void closeFileSystem(gxFileSystem* fs);

    // The one input object; null when it exists already.
    gxInput* openInput();
    void closeInput(gxInput* input);
    gxInput* input() const { return input_; }
    // In full screen, the flag makes the mouse follow relative motion and keeps
    // the system pointer where it is.
    void enableDirectInput(bool enable) { directInput_ = enable; }
    bool directInputEnabled() const { return directInput_; }
    // Moves the system pointer to display coordinates (input.cpp).
    void moveMouse(int x, int y);

    // Calls `function` of the native shared library `library` with the four
    // values of CallDLL; 0 when either cannot be found. Libraries stay loaded
    // until the runtime closes (calldll.cpp).
    int callDll(const std::string& library, const std::string& function, void* in, int inSize, void* out,
                int outSize);

    void debugLog(const char* text);
    void reportError(const char* text);
    void reportInfo(const char* text);
    void pauseForDebugger() { suspend(); }
    void debugStatement(int a, int b);
    void debugEnter(int a, int b, int c);
    void debugLeave();

    bool suspended() const { return suspended_; }
    bool running() const { return running_; }
    // Suspend while the window is inactive (set by the display modes).
    void setAutoSuspend(bool on) { autoSuspend_ = on; }

    // The window and the event handlers, which need SDL types: gx/sdl/sdl_window.h.
    struct Sdl;
    Sdl& sdl() const { return *sdl_; }

private:
    // Presents the front buffer when it changed and the refresh period passed.
    void refreshIfDue();
    gxRuntime(void* instance, const std::string& commandLine, Debugger* debugger);
    ~gxRuntime();
    void suspend();
    void resume();
    void requestClose();
    void setMouseFromWindow(int x, int y);
    void resetInput();
    void closeLibraries();
    // Hands the script's due events to the event handler (input.cpp).
    void feedScript();
    // The press that holds the script's lines: mouse button or key number.
    bool heldMouse_ = false;
    int heldKey_ = 0;
    uint32_t heldLooks_ = 0;

    void* instance_;
    gxHarness* harness_;
    Sdl* sdl_;
    Debugger* debugger_;
    std::string commandLine_;
    std::string title_, closePrompt_;
    bool pointerVisible_ = true;
    bool suspended_ = false;
    bool busy_ = false;
    bool feeding_ = false;  // the event handled comes from the input script
    bool running_ = true;
    bool autoSuspend_ = false;
    HandleSet<gxTimer> timers_{"Timer does not exist"};
    gxFileSystem* fileSystem_ = nullptr;
    gxGraphics* graphics_ = nullptr;
    gxAudio* audio_ = nullptr;
    gxInput* input_ = nullptr;
    bool directInput_ = false;
    int displayMode_ = NoDisplay;
    int32_t lastRefresh_ = 0;
    std::vector<gxDisplayMode> modes_;
    struct Library {
        void* handle;
        std::map<std::string, void*> functions;
    };
    std::map<std::string, Library> libraries_;
};

// Milliseconds since system start, wrapping at 32 bits.
int32_t systemMillisecs();

}  // namespace vantor
