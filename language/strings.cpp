// The string module: the string functions and the current date and time.
#include "startup/modules.h"

namespace vantor {

void string_link() {}
bool string_create() { return true; }
void string_destroy() {}

}  // namespace vantor
