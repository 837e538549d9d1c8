// The basic module: the home of the language helpers. It owns the string pool
// and the object tables for a run and reports the live counters with RuntimeStats.
#include "language/basic.h"

#include <string>

#include "gx/gxruntime.h"
#include "language/kzstr.h"
#include "startup/modules.h"
#include "startup/registry.h"

namespace vantor {

namespace {

void RuntimeStats() {
    gxRuntime* rt = gxRuntime::current();
    if (!rt) return;
    rt->debugLog(("Active strings :" + std::to_string(strpool::liveCount())).c_str());
    rt->debugLog(("Active objects :" + std::to_string(activeObjects())).c_str());
    rt->debugLog(("Unreleased objs:" + std::to_string(unreleasedObjects())).c_str());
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
