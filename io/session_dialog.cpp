// The StartNetGame dialog.
#include "io/session_dialog.h"

#include "gx/messagebox.h"

namespace vantor {

SessionChoice chooseSession() {
    if (headlessMode()) return {};
    return {};
}

}  // namespace vantor
