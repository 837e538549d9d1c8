// The runtime window and event pump on SDL2, with suspend and resume, the
// displays it opens, the timers and the debugger's reports. Suspend, resume and
// end requests are SDL user events, so any thread may post them; the program's
// thread acts on them at its next pump. ExecFile and SystemProperty are in
// system.cpp, the input events (and the input script's) in input.cpp, CallDLL
// in calldll.cpp and the test harness's clock and logs in harness.cpp.
#include "gx/gxruntime.h"

#include <dlfcn.h>
#include <link.h>
#include <time.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/debugger.h"
#include "gx/audio.h"
#include "gx/filesystem.h"
#include "gx/font.h"
#include "gx/graphics.h"
#include "gx/gxtimer.h"
#include "gx/harness.h"
#include "gx/input.h"
#include "gx/messagebox.h"
#include "gx/sdl/sdl_window.h"

namespace vantor {

namespace {

gxRuntime* g_runtime = nullptr;
std::atomic<uint32_t> g_requestEvent{0};  // first of three user event types
enum Request { kSuspend = 0, kResume = 1, kEnd = 2 };

// The runtime's hidden start window, OpenGL-capable so that a 3D display can
// render on it later. A 24-bit depth buffer lets the 3D device render
// straight into the window; without one it renders off screen and copies.
SDL_Window* openStartWindow() {
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* w = SDL_CreateWindow(" ", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!w) {
        SDL_GL_ResetAttributes();
        w = SDL_CreateWindow(" ", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    }
    return w ? w : SDL_CreateWindow(" ", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
}

int collectDriver(dl_phdr_info* info, size_t, void* found) {
    if (info->dlpi_name && std::strstr(info->dlpi_name, "/dri/"))
        static_cast<std::vector<std::string>*>(found)->push_back(info->dlpi_name);
    return 0;
}

// The GL libraries and the driver they loaded (for the start window or a 3D
// display) stay loaded until the process ends. The driver keeps state of its
// own (its display, parts of its screen) for the life of the process and
// frees it only then; unloading it when SDL lets the window's GL go would
// leave that memory lost.
void keepGLLoaded() {
    std::vector<std::string> libraries{"libEGL.so.1", "libGL.so.1"};
    dl_iterate_phdr(&collectDriver, &libraries);
    for (const std::string& name : libraries) dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

uint32_t requestEventBase() {
    uint32_t base = g_requestEvent.load();
    if (!base) {
        uint32_t got = SDL_RegisterEvents(3);
        uint32_t expected = 0;
        if (!g_requestEvent.compare_exchange_strong(expected, got)) got = expected;
        base = got;
    }
    return base;
}

void postRequest(Request r) {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event e{};
    e.type = requestEventBase() + r;
    SDL_PushEvent(&e);
}

}  // namespace

int32_t systemMillisecs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<int32_t>(static_cast<uint32_t>(ms));
}

gxRuntime* gxRuntime::current() { return g_runtime; }

void gxRuntime::postSuspendRequest() { postRequest(kSuspend); }
void gxRuntime::postResumeRequest() { postRequest(kResume); }
void gxRuntime::postEndRequest() { postRequest(kEnd); }

gxRuntime* gxRuntime::openRuntime(void* instance, const std::string& commandLine, Debugger* debugger) {
    if (g_runtime) return nullptr;
    g_runtime = new gxRuntime(instance, commandLine, debugger);
    return g_runtime;
}

void gxRuntime::closeRuntime(gxRuntime* runtime) {
    if (!runtime || runtime != g_runtime) return;
    delete runtime;
    g_runtime = nullptr;
}

gxRuntime::gxRuntime(void* instance, const std::string& commandLine, Debugger* debugger)
    : instance_(instance),
      harness_(new gxHarness),
      sdl_(new Sdl(*this)),
      debugger_(debugger),
      commandLine_(commandLine) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // 2D displays present through a plain CPU framebuffer; a GL renderer behind
    // the window surface would only add start-up time.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Without a reachable display the runtime still runs, with events but no window.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        sdl_->window = openStartWindow();
    } else {
        SDL_InitSubSystem(SDL_INIT_EVENTS);
    }
    requestEventBase();
    // Requests left over from an earlier run must not act on this one.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

gxRuntime::~gxRuntime() {
    closeLibraries();
    std::vector<gxTimer*> timers(timers_.live().begin(), timers_.live().end());
    for (gxTimer* t : timers) freeTimer(t);
    closeFileSystem(fileSystem_);
    closeAudio(audio_);
    keepGLLoaded();
    closeGraphics(graphics_);
    gxFont::releaseFaceLookup();
    closeInput(input_);
    if (sdl_->window) SDL_DestroyWindow(sdl_->window);
    delete sdl_;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    delete harness_;
}

namespace {

bool isUserInput(uint32_t type) {
    switch (type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL: return true;
        default: return false;
    }
}

}  // namespace

void gxRuntime::Sdl::handleEvent(const SDL_Event& e) {
    uint32_t base = requestEventBase();
    if (e.type == base + kSuspend) {
        rt.suspend();
        return;
    }
    if (e.type == base + kResume) {
        rt.resume();
        return;
    }
    if (e.type == base + kEnd) {
        rt.debugger_ = nullptr;
        rt.running_ = false;
        return;
    }
    if (rt.busy_) return;
    // Under an input script the window system's keyboard and mouse are not
    // heard, nor focus changes, which would suspend the program at a moment
    // the script does not know.
    bool script = rt.harness_->scripted() && !rt.feeding_;
    if (script && isUserInput(e.type)) return;
    if (rt.input_ && !rt.suspended_) handleInputEvent(e);
    switch (e.type) {
        case SDL_QUIT: rt.requestClose(); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: rt.requestClose(); break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (rt.autoSuspend_ && !script) rt.suspend();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (rt.autoSuspend_ && !script) rt.resume();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (rt.graphics_ && rt.displayMode_ != FullScreen) rt.graphics_->refresh(true);
                    break;
                default: break;
            }
            break;
        default: break;
    }
}

// Closing asks the close prompt's question, if there is one; OK (or no
// question) posts the end request. The window itself stays.
void gxRuntime::requestClose() {
    if (!closePrompt_.empty() && !confirmBox(title_.c_str(), closePrompt_.c_str())) return;
    postEndRequest();
}

bool gxRuntime::poll(bool script) {
    if (script) feedScript();
    SDL_Event e;
    while (true) {
        bool got = (suspended_ && running_) ? SDL_WaitEvent(&e) != 0 : SDL_PollEvent(&e) != 0;
        if (!got) break;
        sdl_->handleEvent(e);
    }
    refreshIfDue();
    return running_;
}

// A window shows drawing into its front buffer within about 100 ms, Flip or not.
void gxRuntime::refreshIfDue() {
    if (!graphics_ || displayMode_ == FullScreen) return;
    int32_t now = systemMillisecs();
    if (now - lastRefresh_ >= 100) {
        lastRefresh_ = now;
        graphics_->refresh();
    }
}

bool gxRuntime::delay(int milliseconds) {
    if (harness_->virtualClock()) {
        harness_->advance(static_cast<int64_t>(std::max(milliseconds, 0)) * 1000);
        return poll();
    }
    int32_t start = systemMillisecs();
    SDL_Event e;
    while (true) {
        feedScript();
        if (suspended_ && running_) {
            if (SDL_WaitEvent(&e)) sdl_->handleEvent(e);
            continue;
        }
        if (SDL_PollEvent(&e)) {
            sdl_->handleEvent(e);
            continue;
        }
        if (!running_) return false;
        refreshIfDue();
        int32_t remaining = static_cast<int32_t>(static_cast<uint32_t>(start) + static_cast<uint32_t>(milliseconds) -
                                                 static_cast<uint32_t>(systemMillisecs()));
        if (remaining < 1) return true;
        if (SDL_WaitEventTimeout(&e, std::min(remaining, 50))) sdl_->handleEvent(e);
    }
}

void gxRuntime::suspend() {
    if (suspended_) return;
    busy_ = true;
    if (input_ && displayMode_ == FullScreen && directInput_) input_->unacquire();
    resetInput();
    suspended_ = true;
    busy_ = false;
    if (debugger_) debugger_->onStop();
}

void gxRuntime::resume() {
    if (!suspended_) return;
    busy_ = true;
    if (input_ && displayMode_ == FullScreen && directInput_ && !input_->acquire()) directInput_ = false;
    resetInput();
    suspended_ = false;
    busy_ = false;
    if (debugger_) debugger_->onRun();
}

void gxRuntime::setTitle(const std::string& title, const std::string& closePrompt) {
    title_ = title;
    closePrompt_ = closePrompt;
    if (sdl_->window) SDL_SetWindowTitle(sdl_->window, title.c_str());
}

void gxRuntime::setPointerVisible(bool visible) {
    if (visible == pointerVisible_) return;
    pointerVisible_ = visible;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool gxRuntime::graphicsLost() const { return false; }

gxTimer* gxRuntime::createTimer(int hertz) {
    // A rate outside 1..1000 would give a period the system refuses; clamp it.
    hertz = std::clamp(hertz, 1, 1000);
    gxTimer* t = Arena::get().create<gxTimer>(1000 / hertz, harness_->virtualClock() ? harness_ : nullptr);
    timers_.toHandle(t);
    return t;
}

void gxRuntime::freeTimer(gxTimer* timer) {
    if (!timers_.find(Arena::addr(timer))) return;
    timers_.remove(timer);
    Arena::get().destroy(timer);
}

int gxRuntime::waitTimer(gxTimer* timer) { return timer->wait(); }

int gxRuntime::countGraphicsDrivers() { return 1; }

std::string gxRuntime::graphicsDriverName(int index) { return index == 0 ? "Primary Display Driver" : ""; }

bool gxRuntime::graphicsDriver3D(int index) { return index == 0; }

const std::vector<gxDisplayMode>& gxRuntime::graphicsModes(int driver) {
    static const std::vector<gxDisplayMode> none;
    if (driver != 0) return none;
    if (!modes_.empty()) return modes_;
    std::vector<std::pair<int, int>> sizes;
    int desktopW = 1920, desktopH = 1080;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_DisplayMode desktop;
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) desktopW = desktop.w, desktopH = desktop.h;
        for (int i = 0, n = SDL_GetNumDisplayModes(0); i < n; ++i) {
            SDL_DisplayMode m;
            if (SDL_GetDisplayMode(0, i, &m) == 0) sizes.emplace_back(m.w, m.h);
        }
    }
    // Virtual displays list one size; offer the usual ones that fit the desktop.
    for (auto [w, h] : {std::pair{640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1280, 1024}, {1920, 1080}})
        if (w <= desktopW && h <= desktopH) sizes.emplace_back(w, h);
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    for (auto [w, h] : sizes)
        for (int depth : {16, 24, 32}) modes_.push_back({w, h, depth, true});
    return modes_;
}

gxGraphics* gxRuntime::openGraphics(int width, int height, int depth, int driver, int flags) {
    if (graphics_ || width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
    (void)driver;
    busy_ = true;
    bool windowed = flags & gxGraphics::Windowed;
    bool scaled = flags & gxGraphics::Scaled;
    if (SDL_Window* window = sdl_->window) {
        if (windowed) {
            SDL_SetWindowFullscreen(window, 0);
            SDL_SetWindowResizable(window, scaled ? SDL_TRUE : SDL_FALSE);
            bool shown = SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN;
            int cw = width, ch = height;
            if (scaled && shown) SDL_GetWindowSize(window, &cw, &ch);
            SDL_SetWindowSize(window, cw, ch);
            SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        } else {
            SDL_SetWindowSize(window, width, height);
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        SDL_ShowWindow(window);
        SDL_SetWindowTitle(window, title_.empty() ? " " : title_.c_str());
    }
    graphics_ = new gxGraphics(this, sdl_->window, width, height, depth, flags);
    displayMode_ = windowed ? (scaled ? ScaledWindow : FixedWindow) : FullScreen;
    autoSuspend_ = windowed ? (flags & gxGraphics::AutoSuspend) != 0 : true;
    if (!windowed && SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_DISABLE);
    graphics_->refresh(true);
    resetInput();
    busy_ = false;
    return graphics_;
}

void gxRuntime::closeGraphics(gxGraphics* graphics) {
    if (!graphics || graphics != graphics_) return;
    autoSuspend_ = false;
    busy_ = true;
    bool fullScreen = displayMode_ == FullScreen;
    delete graphics_;
    graphics_ = nullptr;
    if (fullScreen && sdl_->window) {
        SDL_SetWindowFullscreen(sdl_->window, 0);
        SDL_ShowCursor(pointerVisible_ ? SDL_ENABLE : SDL_DISABLE);
    }
    displayMode_ = NoDisplay;
    resetInput();
    busy_ = false;
}

gxInput* gxRuntime::openInput() {
    if (input_) return nullptr;
    input_ = new gxInput(this);
    if (displayMode_ == FullScreen && directInput_ && !input_->acquire()) directInput_ = false;
    input_->resetAll();
    return input_;
}

void gxRuntime::closeInput(gxInput* input) {
    if (!input || input != input_) return;
    if (displayMode_ == FullScreen && directInput_) input_->unacquire();
    if (sdl_->window && SDL_GetRelativeMouseMode()) SDL_SetRelativeMouseMode(SDL_FALSE);
    delete input_;
    input_ = nullptr;
}

void gxRuntime::resetInput() {
    if (input_) input_->resetAll();
}

gxAudio* gxRuntime::openAudio() {
    if (audio_) return nullptr;
    audio_ = gxAudio::open();
    return audio_;
}

void gxRuntime::closeAudio(gxAudio* audio) {
    if (!audio || audio != audio_) return;
    gxAudio::close(audio_);
    audio_ = nullptr;
}

gxFileSystem* gxRuntime::openFileSystem() {
    if (fileSystem_) return nullptr;
    fileSystem_ = new gxFileSystem;
    return fileSystem_;
}

void gxRuntime::closeFileSystem(gxFileSystem* fs) {
    if (!fs || fs != fileSystem_) return;
    delete fileSystem_;
    fileSystem_ = nullptr;
}

void gxRuntime::debugLog(const char* text) {
    if (debugger_) debugger_->onLog(text);
}

void gxRuntime::reportError(const char* text) {
    if (!debugger_) return;
    postEndRequest();
    suspend();
    if (debugger_) debugger_->onMessage(text, true);
}

void gxRuntime::reportInfo(const char* text) {
    if (!debugger_) return;
    postEndRequest();
    suspend();
    if (debugger_) debugger_->onMessage(text, false);
}

void gxRuntime::debugStatement(int a, int b) {
    if (debugger_) debugger_->onStatement(a, b);
}
void gxRuntime::debugEnter(int a, int b, int c) {
    if (debugger_) debugger_->onEnter(a, b, c);
}
void gxRuntime::debugLeave() {
    if (debugger_) debugger_->onLeave();
}

}  // namespace vantor
