// A private X server (Xvfb) for tests of a real window.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

extern char** environ;

namespace vantor::test {

// A private X server for one test; `ok` is false when none could be started.
class XServer {
public:
    XServer() {
        for (int n = 87; n < 140 && !ok; ++n) {
            std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            struct stat st;
            if (stat(lock.c_str(), &st) == 0 || stat(socket.c_str(), &st) == 0) continue;
            std::string name = ":" + std::to_string(n);
            // -noreset: by default the server resets when its last client
            // leaves, and a client connecting during the reset is refused.
            const char* argv[] = {"Xvfb",  name.c_str(), "-screen", "0",      "1024x768x24",
                                  "-nolisten", "tcp", "-noreset", nullptr};
            posix_spawn_file_actions_t fa;
            posix_spawn_file_actions_init(&fa);
            posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
            int rc = posix_spawnp(&pid_, "Xvfb", &fa, nullptr, const_cast<char**>(argv), environ);
            posix_spawn_file_actions_destroy(&fa);
            if (rc != 0) return;
            for (int i = 0; i < 100 && !ok; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                if (stat(socket.c_str(), &st) == 0) ok = true;
                int status;
                if (waitpid(pid_, &status, WNOHANG) == pid_) {
                    pid_ = 0;
                    break;
                }
            }
            if (ok) display = name;
            else stop();
        }
    }
    ~XServer() { stop(); }
    // Runs a shell command with this server as the display; its output.
    std::string run(const std::string& command) const {
        std::string out;
        FILE* p = popen(("DISPLAY=" + display + " timeout 15 " + command).c_str(), "r");
        if (!p) return out;
        char buf[256];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
        return out;
    }
    bool ok = false;
    std::string display;

private:
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = 0;
    }
    pid_t pid_ = 0;
};

}  // namespace vantor::test
