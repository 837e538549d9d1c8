// Module programs run by the runtime for tests and benchmarks: the module
// built into VANTOR_MODULE_DIR by name, run by build/vantor (or another host).
#pragma once
#include <string>
#include <vector>

#include "tests/process.h"

namespace vantor::test {

struct RunOptions {
    bool debug = true;                // --debug: the runtime's debugger prints the program's log
    std::vector<std::string> args{};  // the program's command line
    std::vector<std::string> env{};   // "NAME=value" entries over the inherited environment ("NAME": removed)
    std::string cwd{};                // working folder; empty: this process's
    int timeoutMs = 20000;
    std::string host = VANTOR_BIN;    // the executable that links and runs the module
    std::string mark{};               // a line of standard error to time (ProcessResult::markMs)
};

// What ctest's test environment sets, for programs run outside it (benchmarks).
inline const std::vector<std::string> kHeadless = {"VANTOR_HEADLESS=1", "SDL_VIDEODRIVER=offscreen",
                                                   "SDL_AUDIODRIVER=dummy"};

// The path of module NAME.mod in VANTOR_MODULE_DIR.
std::string modulePath(const std::string& name);

// Runs the module file at `path`.
ProcessResult runModuleFile(const std::string& path, const RunOptions& options = {});

// Runs module NAME from VANTOR_MODULE_DIR.
inline ProcessResult runModule(const std::string& name, const RunOptions& options = {}) {
    return runModuleFile(modulePath(name), options);
}

}  // namespace vantor::test
