// The runtime's view of the operating system: ExecFile starts programs and
// opens documents without a shell, and SystemProperty answers the names a
// program may ask about with this system's folders and handles.
#include <SDL2/SDL_syswm.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/path.h"
#include "gx/gxruntime.h"
#include "gx/sdl/sdl_window.h"

extern char** environ;

namespace vantor {

namespace {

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
    if (n == "appdir") return programFolder();
    if (n == "apphwnd") {
        SDL_Window* window = sdl_->window;
        if (!window) return "";
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
            return std::to_string(static_cast<unsigned long>(info.info.x11.window));
        return std::to_string(SDL_GetWindowID(window));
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

}  // namespace vantor
