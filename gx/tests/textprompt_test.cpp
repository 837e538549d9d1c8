// The one-line text prompt in a real window on a private X server, fed the
// events typing makes.
#include <gtest/gtest.h>
#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gx/textprompt.h"
#include "tests/xserver.h"

namespace vantor {
namespace {

// The event is zeroed first and strncpy leaves its last byte alone, so the text stays terminated
// even when cut short.
SDL_Event typed(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    return e;
}

// Only keysym.sym is set, since the prompt looks at nothing else.
SDL_Event key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    return e;
}

SDL_Event quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

// Runs on a private X server. VANTOR_HEADLESS is unset because a headless mode makes textPrompt
// return false at once. Video is initialised here, so the prompt finds it running and leaves it
// running.
TEST(TextPrompt, TypingEditsTheLineAndEnterOrEscapeEndsIt) {
    test::XServer x;
    ASSERT_TRUE(x.ok) << "no Xvfb";
    setenv("DISPLAY", x.display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("VANTOR_HEADLESS");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    struct Case {
        const char* name;
        std::string start;
        std::vector<SDL_Event> events;
        bool accepted;
        std::string result;
    };
    const std::string longLine(70, 'x');
    // The limit case types 31 + 31 = 62 x's; of "yyyy" only 2 fit, giving 64. In the empty-line
    // case, Return on an empty line is ignored, so the following Escape ends the prompt and "x" is
    // kept.
    const Case cases[] = {
        {"typed and corrected", "", {typed("ab"), typed("c"), key(SDLK_BACKSPACE), typed("d"), key(SDLK_RETURN)}, true, "abd"},
        {"the given text is kept", "Game", {typed(" 2"), key(SDLK_KP_ENTER)}, true, "Game 2"},
        {"only printable characters", "", {typed("a\tb\x7f" "c"), key(SDLK_RETURN)}, true, "abc"},
        {"an empty line is not accepted", "x", {key(SDLK_BACKSPACE), key(SDLK_RETURN), key(SDLK_ESCAPE)}, false, "x"},
        {"escape cancels", "keep", {typed("zz"), key(SDLK_ESCAPE)}, false, "keep"},
        {"at most 64 characters", "", {typed(longLine.substr(0, 31).c_str()), typed(longLine.substr(0, 31).c_str()),
                                       typed("yyyy"), key(SDLK_RETURN)}, true, std::string(62, 'x') + "yy"},
        {"a quit request cancels", "keep", {typed("zz"), quit()}, false, "keep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears leftovers, including the SDL_QUIT the prompt pushes back after the quit case
        // because video was already running.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // All events are queued before the call, and the prompt's loop consumes them in order.
        for (SDL_Event e : c.events) SDL_PushEvent(&e);
        std::string text = c.start;
        EXPECT_EQ(textPrompt("Create New Game", "Session name:", text), c.accepted);
        EXPECT_EQ(text, c.result);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace vantor
