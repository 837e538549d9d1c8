// The basic module: the language helpers' home. It owns the string pool for a
// run and reports the live counters with RuntimeStats.
#include <string>

#include "cpu/arena.h"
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
    rt->debugLog("Active objects :0");
    rt->debugLog("Unreleased objs:0");
}

// A string literal evaluated by compiled code: a new value with the bytes up to the NUL.
uint32_t kzStrConst(uint32_t text) { return kzStr::create(std::string_view(static_cast<const char*>(Arena::ptr(text))))->handle(); }

void kzStrRelease(uint32_t s) { kzStr::release(kzStr::fromHandle(s)); }

}  // namespace

void basic_link() {
    registerRaw("_kzStrConst", &kzStrConst);
    registerRaw("_kzStrRelease", &kzStrRelease);
    registerCommand("RuntimeStats", &RuntimeStats);
}

bool basic_create() {
    strpool::reset();
    return true;
}

void basic_destroy() { strpool::releaseAll(); }

}  // namespace vantor
