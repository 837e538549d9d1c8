// The command modules in creation order. Registration runs the core commands'
// link first, then each module's link top to bottom; a run creates the modules
// top to bottom and destroys them bottom to top.
#pragma once
#include <vector>

namespace vantor {

struct CommandModule {
    const char* name;
    void (*link)();     // registers the module's declarations
    bool (*create)();   // false: the run does not start
    void (*destroy)();
    const char* failure;  // reported as "Startup Error: " + failure; null: cannot fail
};

// Core commands first (no create or destroy), then the thirteen modules.
const std::vector<CommandModule>& commandModules();

// Each module's operations, defined with the module's own code.
void core_link();
void basic_link();
bool basic_create();
void basic_destroy();
void math_link();
bool math_create();
void math_destroy();
void string_link();
bool string_create();
void string_destroy();
void stream_link();
bool stream_create();
void stream_destroy();
void sockets_link();
bool sockets_create();
void sockets_destroy();
void filesystem_link();
bool filesystem_create();
void filesystem_destroy();
void bank_link();
bool bank_create();
void bank_destroy();
void graphics_link();
bool graphics_create();
void graphics_destroy();
void input_link();
bool input_create();
void input_destroy();
void audio_link();
bool audio_create();
void audio_destroy();
void multiplay_link();
bool multiplay_create();
void multiplay_destroy();
void vantor3d_link();
bool vantor3d_create();
void vantor3d_destroy();
void userlibs_link();
bool userlibs_create();
void userlibs_destroy();

// For tests: replaces the module list (null restores the real one).
void setCommandModulesForTest(const std::vector<CommandModule>* modules);

}  // namespace vantor
