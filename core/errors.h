// The runtime-wide ways to stop a program: an error (reported, then kzEx with
// the text) or a quiet end (kzEx without text); and the debug flag and log.
// Reporting goes through functions the run frame installs, so every subsystem
// can fail or log without knowing who shows the message.
#pragma once
#include "cpu/kzex.h"

namespace vantor {

[[noreturn]] void raiseError(const char* message);
[[noreturn]] void endQuietly();
// Whether the run has a host debugger (debug-only checks run when it does).
bool debugMode();
void setDebugMode(bool debug);
// A log line for the debugger (DebugLog, RuntimeStats); dropped when none listens.
void debugLog(const char* text);

// Where error messages and log lines go; null drops them. raiseError reports
// before it throws.
using MessageSink = void (*)(const char* text);
void setErrorReporter(MessageSink reporter);
void setLogReporter(MessageSink logger);

}  // namespace vantor
