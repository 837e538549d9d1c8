// kzEx: the one exception type that leaves compiled code. A null message is a
// quiet end; a message means an error that has already been reported.
#pragma once

namespace vantor {

struct kzEx {
    const char* message;
};

}  // namespace vantor
