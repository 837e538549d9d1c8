// The built-in debugger and the standard-error debugger used by `--debug`.
#include "startup/debugger.h"

#include <cstdio>

#include "gx/messagebox.h"

namespace vantor {

namespace {

class BuiltinDebugger final : public Debugger {
public:
    void onMessage(const char* text, bool serious) override {
        // Only serious messages are shown; every other message is ignored here.
        if (serious) messageBox("Error!", text);
    }
};

class StderrDebugger final : public Debugger {
public:
    void onLog(const char* text) override { line(text); }
    void onMessage(const char* text, bool) override { line(text); }

private:
    static void line(const char* text) {
        // A null text prints as an empty line. The flush after each line makes it appear at once,
        // even if the process ends abruptly.
        std::fprintf(stderr, "%s\n", text ? text : "");
        std::fflush(stderr);
    }
};

}  // namespace

Debugger& builtinDebugger() {
    // A function-local static creates one instance per process on first use, with thread-safe
    // initialisation.
    static BuiltinDebugger d;
    return d;
}

Debugger& stderrDebugger() {
    static StderrDebugger d;
    return d;
}

}  // namespace vantor
