// The table of command modules: the one place that names every subsystem.
#include "startup/modules.h"

namespace vantor {

namespace {
// When set, this replaces the built-in table for every caller, so the vector it points to must
// outlive its use.
const std::vector<CommandModule>* g_override = nullptr;
}

const std::vector<CommandModule>& commandModules() {
    // Each entry gives a name, then the link, create and destroy functions, then a failure
    // message. Core has no create or destroy function, and neither core nor userlibs has a
    // message.
    static const std::vector<CommandModule> modules = {
        {"core", core_link, nullptr, nullptr, nullptr},
        {"basic", basic_link, basic_create, basic_destroy, "basic_create failed"},
        {"math", math_link, math_create, math_destroy, "math_create failed"},
        {"string", string_link, string_create, string_destroy, "string_create failed"},
        {"stream", stream_link, stream_create, stream_destroy, "stream_create failed"},
        {"sockets", sockets_link, sockets_create, sockets_destroy, "sockets_create failed"},
        {"filesystem", filesystem_link, filesystem_create, filesystem_destroy, "filesystem_create failed"},
        {"bank", bank_link, bank_create, bank_destroy, "bank_create failed"},
        {"graphics", graphics_link, graphics_create, graphics_destroy, "graphics_create failed"},
        {"input", input_link, input_create, input_destroy, "input_create failed"},
        {"audio", audio_link, audio_create, audio_destroy, "audio_create failed"},
        {"multiplay", multiplay_link, multiplay_create, multiplay_destroy, "multiplay_create failed"},
        {"3d", vantor3d_link, vantor3d_create, vantor3d_destroy, "vantor3d_create failed"},
        {"userlibs", userlibs_link, userlibs_create, userlibs_destroy, nullptr},
    };
    // The override is checked on every call, so a test can install or remove it at any time.
    return g_override ? *g_override : modules;
}

// Passing nullptr brings back the built-in table.
void setCommandModulesForTest(const std::vector<CommandModule>* modules) { g_override = modules; }

}  // namespace vantor
