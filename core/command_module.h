// CommandModule: what every subsystem that owns commands hands to the run
// frame. Its link registers the declarations; a run creates the modules in
// table order and destroys them in reverse.
#pragma once

namespace vantor {

struct CommandModule {
    const char* name;
    void (*link)();     // registers the module's declarations
    bool (*create)();   // false: the run does not start
    void (*destroy)();
    const char* failure;  // reported as "Startup Error: " + failure; null: cannot fail
};

}  // namespace vantor
