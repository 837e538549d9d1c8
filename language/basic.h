// The basic module's parts: each part registers its internal helpers from
// basic_link and keeps its own state for a run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vantor {

// String helpers (_kzStr...): string values and their conversions.
void stringHelpersLink();
// Arithmetic helpers (_kzAbs, _kzMod, _kzFPow, ...).
void arithmeticHelpersLink();
// Typed-object helpers (_kzObj..., _kzNullObjEx, the four primitive type records).
void objectHelpersLink();
void objectsReset();         // basic_create: empty handle tables and counters
void objectsShutdown();      // basic_destroy
int activeObjects();         // "Active objects :"
int unreleasedObjects();     // "Unreleased objs:"
// Array, vector and data-statement helpers.
void arrayHelpersLink();
void arraysReset();  // basic_create: no data read position until the first Restore

// The three counter lines RuntimeStats writes to the debugger's log.
std::vector<std::string> runtimeStatsLines();

// C-string conversions for user-library calls (registered by the user-library module).
uint32_t kzStrToCStr(uint32_t str);
uint32_t kzCStrToStr(uint32_t cstr);

}  // namespace vantor
