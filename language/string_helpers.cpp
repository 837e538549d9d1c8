// The string helpers that compiled code calls (_kzStr...), each with its own
// ownership rule, and the C-string conversions for user-library calls with their
// ring of 256 arena buffers.
#include "language/string_helpers.h"

#include <algorithm>
#include <cstring>

#include "core/kzstr.h"
#include "core/registry.h"
#include "cpu/arena.h"
#include "language/basic.h"
#include "language/number_text.h"

namespace vantor {

namespace {

kzStr* value(uint32_t h) { return kzStr::fromHandle(h); }

std::string_view cText(uint32_t address) {
    if (!address) return {};
    return std::string_view(static_cast<const char*>(Arena::ptr(address)));
}

// Buffers handed to library code: each grows when a longer text arrives and is
// never shrunk. They live in the arena because module code reads them.
struct CStrRing {
    static constexpr int kBuffers = 256;
    char* buffer[kBuffers] = {};
    size_t capacity[kBuffers] = {};
    unsigned counter = 0;

    char* hold(const std::string& text) {
        int i = static_cast<int>(counter++ % kBuffers);
        size_t need = text.size() + 1;
        if (need > capacity[i]) {
            Arena& arena = Arena::get();
            arena.free(buffer[i]);
            size_t size = std::max<size_t>(need, 64);
            buffer[i] = static_cast<char*>(arena.allocate(size, 16));
            capacity[i] = size;
        }
        std::memcpy(buffer[i], text.data(), text.size());
        buffer[i][text.size()] = 0;
        return buffer[i];
    }
};

CStrRing& ring() {
    static CStrRing r;
    return r;
}

}  // namespace

uint32_t kzStrConst(uint32_t text) { return kzStr::create(cText(text))->handle(); }

uint32_t kzStrLoad(uint32_t variable) {
    uint32_t held = *static_cast<const uint32_t*>(Arena::ptr(variable));
    return kzStr::create(kzStr::textOf(value(held)))->handle();
}

void kzStrRelease(uint32_t s) { kzStr::release(value(s)); }

void kzStrStore(uint32_t variable, uint32_t s) {
    auto* slot = static_cast<uint32_t*>(Arena::ptr(variable));
    uint32_t old = *slot;
    *slot = s;
    // Storing the value a variable already holds must not free it under the variable.
    if (old != s) kzStr::release(value(old));
}

int kzStrCompare(uint32_t a, uint32_t b) {
    const std::string& x = kzStr::textOf(value(a));
    const std::string& y = kzStr::textOf(value(b));
    size_t n = std::min(x.size(), y.size());
    int c = std::memcmp(x.data(), y.data(), n);  // memcmp compares bytes as unsigned
    int result = c < 0 ? -1 : c > 0 ? 1 : x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
    kzStr::release(value(a));
    if (b != a) kzStr::release(value(b));
    return result;
}

uint32_t kzStrConcat(uint32_t a, uint32_t b) {
    kzStr* x = value(a);
    kzStr* y = value(b);
    const std::string& tail = kzStr::textOf(y);
    uint64_t length = static_cast<uint64_t>(kzStr::textOf(x).size()) + tail.size();
    if (length > maxStringLength()) {
        kzStr::release(x);
        if (y != x) kzStr::release(y);
        checkStringLength(length);
    }
    // Compiled code always passes a value of its own as a, but a null a still
    // yields a value the caller can own.
    if (!x) x = kzStr::create();
    if (y == x) {
        x->text.append(std::string(x->text));
    } else {
        x->text.append(tail);
        kzStr::release(y);
    }
    return x->handle();
}

int kzStrToInt(uint32_t s) {
    int v = textToInt(kzStr::textOf(value(s)));
    kzStr::release(value(s));
    return v;
}

uint32_t kzStrFromInt(int v) { return kzStr::create(intToText(v))->handle(); }

float kzStrToFloat(uint32_t s) {
    float v = textToFloat(kzStr::textOf(value(s)));
    kzStr::release(value(s));
    return v;
}

uint32_t kzStrFromFloat(float v) { return kzStr::create(floatToText(v))->handle(); }

uint32_t kzStrToCStr(uint32_t s) {
    char* held = ring().hold(kzStr::textOf(value(s)));
    kzStr::release(value(s));
    return Arena::addr(held);
}

uint32_t kzCStrToStr(uint32_t cstr) { return kzStr::create(cText(cstr))->handle(); }

void stringHelpersLink() {
    registerRaw("_kzStrConst", &kzStrConst, {"kzStr*", "const char*"});
    registerRaw("_kzStrLoad", &kzStrLoad, {"kzStr*", "kzStr**"});
    registerRaw("_kzStrRelease", &kzStrRelease, {"void", "kzStr*"});
    registerRaw("_kzStrStore", &kzStrStore, {"void", "kzStr**", "kzStr*"});
    registerRaw("_kzStrCompare", &kzStrCompare, {"int", "kzStr*", "kzStr*"});
    registerRaw("_kzStrConcat", &kzStrConcat, {"kzStr*", "kzStr*", "kzStr*"});
    registerRaw("_kzStrToInt", &kzStrToInt, {"int", "kzStr*"});
    registerRaw("_kzStrFromInt", &kzStrFromInt, {"kzStr*", "int"});
    registerRaw("_kzStrToFloat", &kzStrToFloat, {"float", "kzStr*"});
    registerRaw("_kzStrFromFloat", &kzStrFromFloat, {"kzStr*", "float"});
}

}  // namespace vantor
