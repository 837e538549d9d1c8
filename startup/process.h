// The process entry shared by the runtime executable and test hosts.
#pragma once

namespace vantor {

// Links the module (appended to the executable, or the file named by the
// arguments), runs it and returns the process exit code.
int vantorMain(int argc, char** argv);

}  // namespace vantor
