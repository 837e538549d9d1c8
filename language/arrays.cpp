// Dimensioned arrays, vectors and data statements.
#include "language/basic.h"

namespace vantor {

void arrayHelpersLink() {}

}  // namespace vantor
