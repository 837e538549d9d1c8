// execute and run: the frame around the compiled program. Every error, quiet end
// and CPU fault unwinds to run as kzEx, which destroys the modules in reverse.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cpu/arena.h"
#include "cpu/cpu.h"
#include "gx/gxruntime.h"
#include "language/basic.h"
#include "startup/modules.h"
#include "startup/runtime.h"

namespace vantor {

namespace {
uint32_t g_entry = 0;
void* g_instance = nullptr;
char g_errorText[256];

// x87 control words: 24-bit precision during a run, 53-bit after; round to
// nearest; every exception masked.
constexpr uint16_t kFpuSingle = 0x007f;
constexpr uint16_t kFpuDouble = 0x027f;

// Errors and log lines go to the open runtime's debugger.
void reportToRuntime(const char* message) {
    if (gxRuntime* rt = gxRuntime::current()) rt->reportError(message);
}
void logToRuntime(const char* text) {
    if (gxRuntime* rt = gxRuntime::current()) rt->debugLog(text);
}
}  // namespace

uint32_t programEntry() { return g_entry; }
void setProgramEntry(uint32_t entry) { g_entry = entry; }
void* runtimeInstance() { return g_instance; }
void setRuntimeInstance(void* instance) { g_instance = instance; }

const char* errorTextBuffer() { return g_errorText; }
void setErrorText(const std::string& text) {
    size_t n = std::min(text.size(), sizeof g_errorText - 1);
    std::memcpy(g_errorText, text.data(), n);
    g_errorText[n] = 0;
}

const char* run(gxRuntime* runtime, uint32_t entry, bool debug) {
    setDebugMode(debug);
    setErrorReporter(&reportToRuntime);
    setLogReporter(&logToRuntime);
    const auto& modules = commandModules();
    std::vector<const CommandModule*> created;
    for (const CommandModule& m : modules) {
        if (!m.create) continue;
        if (!m.create()) {
            std::string msg = std::string("Startup Error: ") + (m.failure ? m.failure : "");
            runtime->reportInfo(msg.c_str());
            for (auto it = created.rbegin(); it != created.rend(); ++it) (*it)->destroy();
            return "Unable to start program";
        }
        created.push_back(&m);
    }

    static std::string ending;
    const char* result = nullptr;
    try {
        if (!runtime->poll()) endQuietly();
        Cpu& cpu = Cpu::get();
        CpuStop stop = cpu.call(entry);
        if (stop == CpuStop::Returned) {
            runtime->reportInfo("Program has ended");
        } else if (stop == CpuStop::Exception) {
            if (cpu.pendingMessage()) {
                ending = cpu.pendingMessage();
                result = ending.c_str();
            }
        } else {
            raiseError(cpuStopMessage(stop));
        }
    } catch (const kzEx& ex) {
        if (ex.message) {
            ending = ex.message;
            result = ending.c_str();
        }
    }
    // VANTOR_END_STATS=1: the counters as the program left them, before the
    // modules free what it still holds, so a long run can be checked for
    // strings and objects it lost track of. Straight to standard error: an
    // end request (the window closed) has already let the debugger go.
    if (const char* v = std::getenv("VANTOR_END_STATS"); v && *v && std::strcmp(v, "0") != 0) {
        for (const std::string& line : runtimeStatsLines()) std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
    }
    for (auto it = created.rbegin(); it != created.rend(); ++it) (*it)->destroy();
    return result;
}

void executeProgram(uint32_t entry, const char* commandLine, Debugger* debugger) {
    bool debug = debugger != nullptr;
    Debugger* d = debugger ? debugger : &builtinDebugger();
    Cpu::installNativeFaultHandler();
    Cpu::get().setFpuControl(kFpuSingle);
    std::string line = commandLine ? commandLine : "";
    size_t a = line.find_first_not_of(' ');
    line = a == std::string::npos ? std::string() : line.substr(a, line.find_last_not_of(' ') - a + 1);
    if (gxRuntime* rt = gxRuntime::openRuntime(g_instance, line, d)) {
        run(rt, entry, debug);
        gxRuntime::closeRuntime(rt);
    }
    Cpu::get().setFpuControl(kFpuDouble);
    Cpu::removeNativeFaultHandler();
}

std::string splitCommandLine(const std::string& commandLine) {
    size_t i = commandLine.find_first_not_of(' ');
    if (i == std::string::npos) return {};
    std::string s = commandLine.substr(i);
    size_t cut;
    if (s[0] == '"') {
        cut = s.find('"', 1);
    } else {
        cut = s.find(' ');
    }
    return cut == std::string::npos ? std::string() : s.substr(cut + 1);
}

std::string joinArguments(int argc, const char* const* argv) {
    std::string out;
    for (int i = 0; i < argc; ++i) {
        if (i) out += ' ';
        std::string a = argv[i];
        if (a.find(' ') != std::string::npos) {
            out += '"' + a + '"';
        } else {
            out += a;
        }
    }
    return out;
}

}  // namespace vantor
