// The arithmetic helpers compiled code calls for a few operators.
#include "language/basic.h"

namespace vantor {

void arithmeticHelpersLink() {}

}  // namespace vantor
