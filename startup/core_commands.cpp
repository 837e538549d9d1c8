// The core commands: program control, timing, environment, timers, logging and
// the debug hooks. They have no module object; they act on the platform runtime.
#include <cstdlib>

#include "core/registry.h"
#include "gx/gxruntime.h"
#include "gx/gxtimer.h"
#include "gx/harness.h"
#include "startup/modules.h"
#include "startup/runtime.h"

namespace vantor {

namespace {

// Each command reaches the platform through the current runtime instance, so one must exist
// whenever a command runs.
gxRuntime& rt() { return *gxRuntime::current(); }

// Called after commands that may block or hand control to the platform. When poll reports false,
// the program ends with no error text.
void pollOrEnd() {
    if (!rt().poll()) endQuietly();
}

void End() { endQuietly(); }

// Polling after the pause lets a quit request made during the pause end the program.
void Stop() {
    rt().pauseForDebugger();
    pollOrEnd();
}

void AppTitle(const std::string& title, const std::string& closePrompt) { rt().setTitle(title, closePrompt); }

// raiseError is given the runtime's error text buffer, which setErrorText has just filled with the
// message.
void RuntimeError(const std::string& message) {
    setErrorText(message);
    raiseError(errorTextBuffer());
}

void ExecFile(const std::string& command) {
    rt().execute(command);
    pollOrEnd();
}

void Delay(int millisecs) {
    // When delay reports false, the program ends quietly instead of returning.
    if (!rt().delay(millisecs)) endQuietly();
}

int MilliSecs() { return rt().harness().milliSecs(); }

std::string CommandLine() { return rt().commandLine(); }

std::string SystemProperty(const std::string& name) { return rt().systemProperty(name); }

std::string GetEnv(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    return v ? v : "";
}

// The last argument, 1, replaces any existing value of the variable.
void SetEnv(const std::string& name, const std::string& value) { setenv(name.c_str(), value.c_str(), 1); }

// The timer's arena address is the integer handle that script code holds and later passes back.
int CreateTimer(int hertz) { return static_cast<int>(Arena::addr(rt().createTimer(hertz))); }

int WaitTimer(int timer) {
    gxTimer* t = rt().timers().fromHandle(static_cast<uint32_t>(timer));
    int ticks = rt().waitTimer(t);
    pollOrEnd();
    return ticks;
}

void FreeTimer(int timer) {
    // A handle that find does not match frees nothing, unlike WaitTimer, which resolves its handle
    // through fromHandle.
    if (gxTimer* t = rt().timers().find(static_cast<uint32_t>(timer))) rt().freeTimer(t);
}

void DebugLog(const std::string& text) { rt().debugLog(text.c_str()); }

void kzDebugStmt(int a, int b) {
    rt().debugStatement(a, b);
    pollOrEnd();
}
void kzDebugEnter(int a, int b, int c) { rt().debugEnter(a, b, c); }
void kzDebugLeave() { rt().debugLeave(); }

}  // namespace

void core_link() {
    registerCommand("End", &End);
    registerCommand("Stop", &Stop);
    // In each spec, a sigil before the name marks the result ($ for a string, % for an integer),
    // and each parameter is a sigil followed by a name. These match the functions' signatures;
    // `=""` gives close_prompt an empty default.
    registerCommand("AppTitle$title$close_prompt=\"\"", &AppTitle);
    registerCommand("RuntimeError$message", &RuntimeError);
    registerCommand("ExecFile$command", &ExecFile);
    registerCommand("Delay%millisecs", &Delay);
    registerCommand("%MilliSecs", &MilliSecs);
    registerCommand("$CommandLine", &CommandLine);
    registerCommand("$SystemProperty$property", &SystemProperty);
    registerCommand("$GetEnv$env_var", &GetEnv);
    registerCommand("SetEnv$env_var$value", &SetEnv);
    registerCommand("%CreateTimer%hertz", &CreateTimer);
    registerCommand("%WaitTimer%timer", &WaitTimer);
    registerCommand("FreeTimer%timer", &FreeTimer);
    registerCommand("DebugLog$text", &DebugLog);
    // The debug hooks are registered raw under underscore names, with no parameter spec.
    registerRaw("_kzDebugStmt", &kzDebugStmt);
    registerRaw("_kzDebugEnter", &kzDebugEnter);
    registerRaw("_kzDebugLeave", &kzDebugLeave);
}

}  // namespace vantor
