// raiseError, endQuietly, the debug flag and the reporters the run frame installs.
#include "core/errors.h"

namespace vantor {

namespace {
bool g_debug = false;
MessageSink g_errorReporter = nullptr;
MessageSink g_logReporter = nullptr;
}  // namespace

bool debugMode() { return g_debug; }
void setDebugMode(bool debug) { g_debug = debug; }

void setErrorReporter(MessageSink reporter) { g_errorReporter = reporter; }
void setLogReporter(MessageSink logger) { g_logReporter = logger; }

void raiseError(const char* message) {
    if (message && g_errorReporter) g_errorReporter(message);
    throw kzEx{message};
}

void endQuietly() { throw kzEx{nullptr}; }

void debugLog(const char* text) {
    if (g_logReporter) g_logReporter(text);
}

}  // namespace vantor
