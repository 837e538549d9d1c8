// The bundler: a runtime executable with a module appended and the trailer the
// process entry looks for (startup/bundle_reader.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "startup/bundle_reader.h"

namespace vantor {

// Writes `runtimeExe` followed by `modulePath`'s bytes and the trailer to `outExe`,
// and makes it executable (0755). Throws std::runtime_error on I/O failure.
void bundleExecutable(const std::string& runtimeExe, const std::string& modulePath, const std::string& outExe);

}  // namespace vantor
