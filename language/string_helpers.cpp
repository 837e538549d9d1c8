// The string helpers that compiled code calls (_kzStr...).
#include "cpu/arena.h"
#include "language/basic.h"
#include "language/kzstr.h"
#include "startup/registry.h"

namespace vantor {

namespace {

// A string literal evaluated by compiled code: a new value with the bytes up to the NUL.
uint32_t kzStrConst(uint32_t text) {
    return kzStr::create(std::string_view(static_cast<const char*>(Arena::ptr(text))))->handle();
}

void kzStrRelease(uint32_t s) { kzStr::release(kzStr::fromHandle(s)); }

}  // namespace

void stringHelpersLink() {
    registerRaw("_kzStrConst", &kzStrConst, {"kzStr*", "const char*"});
    registerRaw("_kzStrRelease", &kzStrRelease, {"void", "kzStr*"});
}

uint32_t kzStrToCStr(uint32_t) { return 0; }
uint32_t kzCStrToStr(uint32_t) { return 0; }

}  // namespace vantor
