// The network modules, not built yet: their create and destroy do nothing and
// they register no command, so a program that calls one of their commands
// fails to link with "Can't find symbol: ...".
#include "io/modules.h"

namespace vantor {

void sockets_link() {}
bool sockets_create() { return true; }
void sockets_destroy() {}

void multiplay_link() {}
bool multiplay_create() { return true; }
void multiplay_destroy() {}

}  // namespace vantor
