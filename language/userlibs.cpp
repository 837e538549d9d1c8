// The user-library module: loads the libraries of the program's import list and
// fills its slots.
#include "startup/modules.h"

namespace vantor {

void userlibs_link() {}
bool userlibs_create() { return true; }
void userlibs_destroy() {}

}  // namespace vantor
