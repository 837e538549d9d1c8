// The basic module: the home of the language helpers. It owns the string pool
// and the object tables for a run and reports the live counters with RuntimeStats.
#include "language/basic.h"

#include <string>
#include <vector>

#include "core/errors.h"
#include "core/kzstr.h"
#include "core/registry.h"
#include "language/modules.h"

namespace vantor {

std::vector<std::string> runtimeStatsLines() {
    return {"Active strings :" + std::to_string(strpool::liveCount()),
            "Active objects :" + std::to_string(activeObjects()),
            "Unreleased objs:" + std::to_string(unreleasedObjects())};
}

namespace {

void RuntimeStats() {
    for (const std::string& line : runtimeStatsLines()) debugLog(line.c_str());
}

}  // namespace

void basic_link() {
    stringHelpersLink();
    arithmeticHelpersLink();
    objectHelpersLink();
    arrayHelpersLink();
    registerCommand("RuntimeStats", &RuntimeStats);
}

bool basic_create() {
    strpool::reset();
    objectsReset();
    arraysReset();
    return true;
}

void basic_destroy() {
    objectsShutdown();
    strpool::releaseAll();
}

}  // namespace vantor
