// Typed objects: records, per-type lists and pools, reference counts, handles.
#include "language/basic.h"

namespace vantor {

void objectHelpersLink() {}
void objectsReset() {}
void objectsShutdown() {}
int activeObjects() { return 0; }
int unreleasedObjects() { return 0; }

}  // namespace vantor
