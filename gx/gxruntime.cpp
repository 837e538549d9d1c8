// The runtime window and event pump on SDL2. Suspend, resume and end requests
// are SDL user events, so any thread may post them; the program's thread acts on
// them at its next pump.
#include "gx/gxruntime.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "gx/audio.h"
#include "gx/filesystem.h"
#include "gx/graphics.h"
#include "gx/gxtimer.h"
#include "gx/input.h"
#include "gx/messagebox.h"
#include "core/path.h"
#include "core/debugger.h"

extern char** environ;

namespace vantor {

namespace {

gxRuntime* g_runtime = nullptr;
std::atomic<uint32_t> g_requestEvent{0};  // first of three user event types
enum Request { kSuspend = 0, kResume = 1, kEnd = 2 };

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

std::string withSlash(std::string s) {
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void makeDirs(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
    }
}

// Splits ExecFile parameters at blanks; double quotes group blanks into one.
std::vector<std::string> splitParameters(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false, any = false;
    for (char c : s) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any) out.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    if (any) out.push_back(cur);
    return out;
}

bool isExecutableFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Starts a process without a shell and reaps it in the background.
bool spawn(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    std::thread([pid] {
        int status;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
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
    : instance_(instance), debugger_(debugger), commandLine_(commandLine) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // 2D displays present through a plain CPU framebuffer; a GL renderer behind
    // the window surface would only add start-up time.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Without a reachable display the runtime still runs, with events but no window.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        // OpenGL-capable, so a 3D display can render on it later.
        window_ = SDL_CreateWindow(" ", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (!window_) window_ = SDL_CreateWindow(" ", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    } else {
        SDL_InitSubSystem(SDL_INIT_EVENTS);
    }
    requestEventBase();
    // Requests left over from an earlier run must not act on this one.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

gxRuntime::~gxRuntime() {
    for (auto& [name, lib] : libraries_) dlclose(lib.handle);
    libraries_.clear();
    std::vector<gxTimer*> timers(timers_.live().begin(), timers_.live().end());
    for (gxTimer* t : timers) freeTimer(t);
    closeFileSystem(fileSystem_);
    closeAudio(audio_);
    closeGraphics(graphics_);
    closeInput(input_);
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void gxRuntime::handleEvent(const SDL_Event& e) {
    uint32_t base = requestEventBase();
    if (e.type == base + kSuspend) {
        suspend();
        return;
    }
    if (e.type == base + kResume) {
        resume();
        return;
    }
    if (e.type == base + kEnd) {
        debugger_ = nullptr;
        running_ = false;
        return;
    }
    if (busy_) return;
    if (input_ && !suspended_) handleInputEvent(e);
    switch (e.type) {
        case SDL_QUIT: requestClose(); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: requestClose(); break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (autoSuspend_) suspend();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (autoSuspend_) resume();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (graphics_ && displayMode_ != 3) graphics_->refresh(true);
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

bool gxRuntime::poll() {
    SDL_Event e;
    while (true) {
        bool got = (suspended_ && running_) ? SDL_WaitEvent(&e) != 0 : SDL_PollEvent(&e) != 0;
        if (!got) break;
        handleEvent(e);
    }
    refreshIfDue();
    return running_;
}

// A window shows drawing into its front buffer within about 100 ms, Flip or not.
void gxRuntime::refreshIfDue() {
    if (!graphics_ || displayMode_ == 3) return;
    int32_t now = systemMillisecs();
    if (now - lastRefresh_ >= 100) {
        lastRefresh_ = now;
        graphics_->refresh();
    }
}

bool gxRuntime::delay(int milliseconds) {
    int32_t start = systemMillisecs();
    SDL_Event e;
    while (true) {
        if (suspended_ && running_) {
            if (SDL_WaitEvent(&e)) handleEvent(e);
            continue;
        }
        if (SDL_PollEvent(&e)) {
            handleEvent(e);
            continue;
        }
        if (!running_) return false;
        refreshIfDue();
        int32_t remaining = static_cast<int32_t>(static_cast<uint32_t>(start) + static_cast<uint32_t>(milliseconds) -
                                                 static_cast<uint32_t>(systemMillisecs()));
        if (remaining < 1) return true;
        if (SDL_WaitEventTimeout(&e, std::min(remaining, 50))) handleEvent(e);
    }
}

void gxRuntime::suspend() {
    if (suspended_) return;
    busy_ = true;
    if (input_ && displayMode_ == 3 && directInput_) input_->unacquire();
    resetInput();
    suspended_ = true;
    busy_ = false;
    if (debugger_) debugger_->onStop();
}

void gxRuntime::resume() {
    if (!suspended_) return;
    busy_ = true;
    if (input_ && displayMode_ == 3 && directInput_ && !input_->acquire()) directInput_ = false;
    resetInput();
    suspended_ = false;
    busy_ = false;
    if (debugger_) debugger_->onRun();
}

void gxRuntime::setTitle(const std::string& title, const std::string& closePrompt) {
    title_ = title;
    closePrompt_ = closePrompt;
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void gxRuntime::setPointerVisible(bool visible) {
    if (visible == pointerVisible_) return;
    pointerVisible_ = visible;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool gxRuntime::graphicsLost() const { return false; }

// ExecFile: a quoted or blank-ended file name, then parameters. Programs are
// started directly and documents opened with the desktop's opener; the text never
// passes through a shell, so blanks and shell characters stay literal.
bool gxRuntime::execute(const std::string& command) {
    size_t i = command.find_first_not_of(' ');
    std::string cmd = i == std::string::npos ? std::string() : command.substr(i);
    std::string file, params;
    if (!cmd.empty() && cmd[0] == '"') {
        size_t close = cmd.find('"', 1);
        if (close == std::string::npos) {
            file = cmd.substr(1);
        } else {
            file = cmd.substr(1, close - 1);
            params = cmd.substr(close + 1);
        }
    } else {
        size_t blank = cmd.find(' ');
        file = cmd.substr(0, blank);
        if (blank != std::string::npos) params = cmd.substr(blank + 1);
    }
    size_t a = params.find_first_not_of(' ');
    params = a == std::string::npos ? std::string() : params.substr(a, params.find_last_not_of(' ') - a + 1);
    if (file.empty()) return false;

    if (file.find("://") != std::string::npos) return spawn({"xdg-open", file});
    std::string path = translatePath(file);
    struct stat st;
    bool present = stat(path.c_str(), &st) == 0;
    if (!present && path.find('/') == std::string::npos) {
        // A bare name that is not here: a program on the search path.
        std::vector<std::string> argv{path};
        for (std::string& p : splitParameters(params)) argv.push_back(std::move(p));
        return spawn(argv);
    }
    if (!present) return false;
    if (isExecutableFile(path)) {
        std::vector<std::string> argv{path.find('/') == std::string::npos ? "./" + path : path};
        for (std::string& p : splitParameters(params)) argv.push_back(std::move(p));
        return spawn(argv);
    }
    return spawn({"xdg-open", path});
}

std::string gxRuntime::systemProperty(const std::string& name) {
    std::string n = lower(name);
    if (n == "cpu") return "Intel";
    if (n == "os") {
        utsname u;
        if (uname(&u) != 0) return "";
        return std::string(u.sysname) + " " + u.release;
    }
    if (n == "appdir") {
        char buf[4096];
        ssize_t len = readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (len <= 0) return "";
        std::string exe(buf, static_cast<size_t>(len));
        return exe.substr(0, exe.rfind('/') + 1);
    }
    if (n == "apphwnd") {
        if (!window_) return "";
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11)
            return std::to_string(static_cast<unsigned long>(info.info.x11.window));
        return std::to_string(SDL_GetWindowID(window_));
    }
    if (n == "apphinstance") return std::to_string(reinterpret_cast<uintptr_t>(instance_));
    if (n == "windowsdir") return "/usr/share/";
    if (n == "systemdir") return "/usr/lib/";
    if (n == "tempdir") {
        std::string data;
        const char* xdg = std::getenv("XDG_DATA_HOME");
        if (xdg && *xdg) {
            data = xdg;
        } else {
            const char* home = std::getenv("HOME");
            if (!home || !*home) return "";
            data = std::string(home) + "/.local/share";
        }
        std::string temp = withSlash(data) + "vantor/temp/";
        makeDirs(temp);
        return temp;
    }
    if (n == "directinput7" && input_) return std::to_string(reinterpret_cast<uintptr_t>(input_));
    if (n == "directdraw7" && graphics_) return std::to_string(reinterpret_cast<uintptr_t>(graphics_));
    // The 3D device answers its names once it exists.
    return "";
}

gxTimer* gxRuntime::createTimer(int hertz) {
    // A rate outside 1..1000 would give a period the system refuses; clamp it.
    hertz = std::clamp(hertz, 1, 1000);
    gxTimer* t = Arena::get().create<gxTimer>(1000 / hertz);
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
    bool windowed = flags & 1;
    if (window_) {
        if (windowed) {
            SDL_SetWindowFullscreen(window_, 0);
            SDL_SetWindowResizable(window_, (flags & 2) ? SDL_TRUE : SDL_FALSE);
            bool shown = SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN;
            int cw = width, ch = height;
            if ((flags & 2) && shown) SDL_GetWindowSize(window_, &cw, &ch);
            SDL_SetWindowSize(window_, cw, ch);
            SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        } else {
            SDL_SetWindowSize(window_, width, height);
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        SDL_ShowWindow(window_);
        SDL_SetWindowTitle(window_, title_.empty() ? " " : title_.c_str());
    }
    graphics_ = new gxGraphics(this, window_, width, height, depth, flags);
    displayMode_ = windowed ? ((flags & 2) ? 1 : 2) : 3;
    autoSuspend_ = windowed ? (flags & 8) != 0 : true;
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
    bool fullScreen = displayMode_ == 3;
    delete graphics_;
    graphics_ = nullptr;
    if (fullScreen && window_) {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_ShowCursor(pointerVisible_ ? SDL_ENABLE : SDL_DISABLE);
    }
    displayMode_ = 0;
    resetInput();
    busy_ = false;
}

gxInput* gxRuntime::openInput() {
    if (input_) return nullptr;
    input_ = new gxInput(this);
    if (displayMode_ == 3 && directInput_ && !input_->acquire()) directInput_ = false;
    input_->resetAll();
    return input_;
}

void gxRuntime::closeInput(gxInput* input) {
    if (!input || input != input_) return;
    if (displayMode_ == 3 && directInput_) input_->unacquire();
    if (window_ && SDL_GetRelativeMouseMode()) SDL_SetRelativeMouseMode(SDL_FALSE);
    delete input_;
    input_ = nullptr;
}

void gxRuntime::resetInput() {
    if (input_) input_->resetAll();
}

// Window coordinates to display coordinates: a scaled window (and the full
// screen, which shows the display stretched over the desktop) maps the client
// area onto the display; the result is clamped to the display.
void gxRuntime::setMouseFromWindow(int x, int y) {
    if (!graphics_) return;
    int dw = graphics_->width(), dh = graphics_->height();
    if (displayMode_ != 2 && window_) {
        int cw = 0, ch = 0;
        SDL_GetWindowSize(window_, &cw, &ch);
        if (cw > 0 && ch > 0) {
            x = static_cast<int>(static_cast<int64_t>(x) * dw / cw);
            y = static_cast<int>(static_cast<int64_t>(y) * dh / ch);
        }
    }
    gxInputDevice* mouse = input_->mouse();
    mouse->setAxis(0, static_cast<float>(std::clamp(x, 0, dw - 1)));
    mouse->setAxis(1, static_cast<float>(std::clamp(y, 0, dh - 1)));
}

// Keyboard and mouse events feed the devices. A held key's repeats are not
// presses. In full screen with the flag set the mouse follows relative motion,
// as a device read directly would.
void gxRuntime::handleInputEvent(const SDL_Event& e) {
    gxInputDevice* keyboard = input_->keyboard();
    gxInputDevice* mouse = input_->mouse();
    bool direct = displayMode_ == 3 && directInput_;
    switch (e.type) {
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            if (int key = gxInput::keyFromScancode(e.key.keysym.scancode)) keyboard->press(key);
            break;
        case SDL_KEYUP:
            if (int key = gxInput::keyFromScancode(e.key.keysym.scancode)) keyboard->release(key);
            break;
        case SDL_MOUSEMOTION:
            if (!graphics_) break;
            if (direct) {
                int x = static_cast<int>(mouse->axis(0)) + e.motion.xrel;
                int y = static_cast<int>(mouse->axis(1)) + e.motion.yrel;
                mouse->setAxis(0, static_cast<float>(std::clamp(x, 0, graphics_->width() - 1)));
                mouse->setAxis(1, static_cast<float>(std::clamp(y, 0, graphics_->height() - 1)));
            } else {
                setMouseFromWindow(e.motion.x, e.motion.y);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int button = e.button.button == SDL_BUTTON_LEFT    ? 1
                         : e.button.button == SDL_BUTTON_RIGHT ? 2
                         : e.button.button == SDL_BUTTON_MIDDLE ? 3
                                                                 : 0;
            if (!button) break;
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                mouse->press(button);
                if (window_) SDL_CaptureMouse(SDL_TRUE);
            } else {
                mouse->release(button);
                if (window_ && !mouse->isDown(1) && !mouse->isDown(2) && !mouse->isDown(3))
                    SDL_CaptureMouse(SDL_FALSE);
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            mouse->setAxis(2, mouse->axis(2) + static_cast<float>(notches * 120));
            break;
        }
        default: break;
    }
}

void gxRuntime::moveMouse(int x, int y) {
    if (!graphics_ || !window_) return;
    if (displayMode_ == 3 && directInput_) return;
    if (displayMode_ != 2) {
        int cw = 0, ch = 0;
        SDL_GetWindowSize(window_, &cw, &ch);
        int dw = graphics_->width(), dh = graphics_->height();
        x = static_cast<int>(static_cast<int64_t>(x) * cw / dw);
        y = static_cast<int>(static_cast<int64_t>(y) * ch / dh);
    }
    SDL_WarpMouseInWindow(window_, x, y);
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

// A library named with a folder, or present in the current folder, is opened
// from there; a bare name that is not here goes to the system's search.
int gxRuntime::callDll(const std::string& library, const std::string& function, void* in, int inSize, void* out,
                       int outSize) {
    auto lib = libraries_.find(library);
    if (lib == libraries_.end()) {
        std::string path = translatePath(library);
        struct stat st;
        if (path.find('/') == std::string::npos && stat(path.c_str(), &st) == 0) path = "./" + path;
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) return 0;
        lib = libraries_.emplace(library, Library{handle, {}}).first;
    }
    auto fn = lib->second.functions.find(function);
    if (fn == lib->second.functions.end()) {
        void* address = dlsym(lib->second.handle, function.c_str());
        if (!address) return 0;
        fn = lib->second.functions.emplace(function, address).first;
    }
    using Entry = int (*)(void*, int, void*, int);
    return reinterpret_cast<Entry>(fn->second)(in, inSize, out, outSize);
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
