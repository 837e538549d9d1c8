// The bundler: a runtime executable with a module appended and the trailer the
// process entry looks for (startup/bundle_reader.h), or a Windows executable
// carrying the module as a resource (startup/pe_resource.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "startup/bundle_reader.h"
#include "startup/pe_resource.h"

namespace vantor {

// Writes `runtimeExe` followed by `modulePath`'s bytes and the trailer to `outExe`,
// and makes it executable (0755). Throws std::runtime_error on I/O failure.
void bundleExecutable(const std::string& runtimeExe, const std::string& modulePath, const std::string& outExe);

// Writes a minimal Windows executable carrying `modulePath`'s bytes as the
// module resource (startup/pe_resource.h) to `outExe`. Throws
// std::runtime_error on I/O failure.
void bundlePeExecutable(const std::string& modulePath, const std::string& outExe);

}  // namespace vantor
