// User libraries: module-format files named by the program's import list,
// loaded into the arena and linked like the program; their slots in the
// program are filled with export addresses or stand-by routines.
#pragma once
#include <cstddef>
#include <cstdint>

namespace vantor {

// _kzLoadLibs: loads every library of the import list at `list` and fills the slots.
void loadUserLibs(uint32_t list);
// Libraries on the loaded list (for tests).
size_t loadedUserLibCount();
// The stand-by routines stored in slots that cannot be served: calling one ends
// the program with "User lib not found" or "User lib function not found".
uint32_t userLibNotFoundRoutine();
uint32_t userLibFunctionNotFoundRoutine();

}  // namespace vantor
