// Message boxes through SDL, or on standard error when headless.
#include "gx/messagebox.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vantor {

// Any non-empty VANTOR_HEADLESS other than "0" forces headless, as do the offscreen and dummy SDL
// video drivers; otherwise it is headless only when neither DISPLAY nor WAYLAND_DISPLAY is set and
// non-empty. The environment is read again on each call.
bool headlessMode() {
    const char* h = std::getenv("VANTOR_HEADLESS");
    if (h && *h && std::strcmp(h, "0") != 0) return true;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return true;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return !(display && *display) && !(wayland && *wayland);
}

namespace {
// The caption and its colon are left out when the caption is null or empty.
void printLine(const char* caption, const char* text) {
    if (caption && *caption) {
        std::fprintf(stderr, "%s: %s\n", caption, text ? text : "");
    } else {
        std::fprintf(stderr, "%s\n", text ? text : "");
    }
    std::fflush(stderr);
}
}  // namespace

void messageBox(const char* caption, const char* text) {
    // A box SDL fails to show is printed instead, so the text still reaches standard error.
    if (headlessMode() ||
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption ? caption : "", text ? text : "", nullptr) != 0) {
        printLine(caption, text);
    }
}

bool confirmBox(const char* caption, const char* text) {
    if (headlessMode()) {
        printLine(caption, text);
        return true;
    }
    // OK answers with id 1 and takes Enter; Cancel answers with id 0 and takes Escape.
    SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "OK"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Cancel"},
    };
    SDL_MessageBoxData data{SDL_MESSAGEBOX_WARNING, nullptr, caption ? caption : "", text ? text : "", 2, buttons,
                            nullptr};
    int pressed = 0;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        printLine(caption, text);
        return true;
    }
    // Any answer but OK's id, Cancel included, gives false.
    return pressed == 1;
}

int choiceBox(const char* caption, const char* text, const std::vector<std::string>& labels, int escape) {
    if (headlessMode()) {
        printLine(caption, text);
        return escape;
    }
    // Each button's id is its label's index, so the answer maps straight back to a label; only the
    // button at `escape` takes the Escape key, so an escape outside the labels marks none.
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < labels.size(); ++i) {
        Uint32 flags = static_cast<int>(i) == escape ? SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT : 0;
        buttons.push_back({flags, static_cast<int>(i), labels[i].c_str()});
    }
    SDL_MessageBoxData data{SDL_MESSAGEBOX_INFORMATION, nullptr, caption ? caption : "", text ? text : "",
                            static_cast<int>(buttons.size()), buttons.data(), nullptr};
    int pressed = escape;
    // A negative answer, or a box SDL cannot show, gives `escape`.
    if (SDL_ShowMessageBox(&data, &pressed) != 0 || pressed < 0) return escape;
    return pressed;
}

}  // namespace vantor
