// The two debuggers the process entry chooses between.
#pragma once
#include "core/debugger.h"

namespace vantor {

// Shows only errors, in a box captioned "Error!"; everything else is invisible.
Debugger& builtinDebugger();
// For `vantor --debug`: writes log lines and every message to standard error.
Debugger& stderrDebugger();

}  // namespace vantor
