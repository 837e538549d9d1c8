// The command modules in creation order. Registration runs the core commands'
// link first, then each module's link top to bottom; a run creates the modules
// top to bottom and destroys them bottom to top.
#pragma once
#include <vector>

#include "commands2d/modules.h"
#include "core/command_module.h"
#include "engine3d/commands/modules.h"
#include "io/modules.h"
#include "language/modules.h"

namespace vantor {

// Core commands first (no create or destroy), then the thirteen modules.
const std::vector<CommandModule>& commandModules();

// The core commands' link (program control, timing, environment, timers).
void core_link();

// For tests: replaces the module list (null restores the real one).
void setCommandModulesForTest(const std::vector<CommandModule>* modules);

}  // namespace vantor
