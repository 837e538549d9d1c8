// The math module: float functions in degrees and the random-number generator.
#include "startup/modules.h"

namespace vantor {

void math_link() {}
bool math_create() { return true; }
void math_destroy() {}

}  // namespace vantor
