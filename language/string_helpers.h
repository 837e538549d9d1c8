// The string helpers compiled code calls, as native functions: each takes and
// gives 32-bit program values (string handles, addresses of string variables,
// addresses of C strings) exactly as the stubs pass them.
#pragma once
#include <cstdint>

namespace vantor {

uint32_t kzStrConst(uint32_t text);               // new value: the bytes up to the NUL
uint32_t kzStrLoad(uint32_t variable);            // new copy; the variable keeps its own
void kzStrRelease(uint32_t s);                    // null is ignored
void kzStrStore(uint32_t variable, uint32_t s);   // releases the old value, keeps s
int kzStrCompare(uint32_t a, uint32_t b);         // consumes both
uint32_t kzStrConcat(uint32_t a, uint32_t b);     // appends b to a, consumes b, returns a
int kzStrToInt(uint32_t s);                       // consumes s
uint32_t kzStrFromInt(int value);                 // new value
float kzStrToFloat(uint32_t s);                   // consumes s
uint32_t kzStrFromFloat(float value);             // new value
// kzStrToCStr and kzCStrToStr: language/basic.h.

}  // namespace vantor
