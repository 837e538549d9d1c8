// Debugger: the interface through which the runtime reports errors, informational
// messages, log lines and pauses, and the compiled program's debug hooks.
#pragma once

namespace vantor {

class Debugger {
public:
    virtual ~Debugger() = default;
    virtual void onRun() {}
    virtual void onStop() {}
    virtual void onStatement(int, int) {}
    virtual void onEnter(int, int, int) {}
    virtual void onLeave() {}
    virtual void onLog(const char*) {}
    virtual void onMessage(const char* text, bool serious) = 0;
    virtual void onSystemText(const char*) {}
};

}  // namespace vantor
