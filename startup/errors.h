// The runtime-wide ways to stop a program: an error (reported, then kzEx with
// the text) or a quiet end (kzEx without text).
#pragma once
#include "startup/kzex.h"

namespace vantor {

[[noreturn]] void raiseError(const char* message);
[[noreturn]] void endQuietly();
// Whether the run has a host debugger (debug-only checks run when it does).
bool debugMode();

}  // namespace vantor
