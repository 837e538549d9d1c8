// The SDL side of gxRuntime, private to gx/: the runtime's window and the
// handlers of the events pumped from it. Code outside gx/ sees the runtime
// through gx/gxruntime.h only, which names no SDL type.
#pragma once
#include <SDL2/SDL.h>

#include "gx/gxruntime.h"

namespace vantor {

struct gxRuntime::Sdl {
    explicit Sdl(gxRuntime& runtime) : rt(runtime) {}
    gxRuntime& rt;
    // Null when no display is reachable: the runtime then runs with events only.
    SDL_Window* window = nullptr;

    // Requests, window events and, through handleInputEvent, the input devices
    // (gxruntime.cpp).
    void handleEvent(const SDL_Event& e);
    // Keyboard and mouse events to the input devices (input.cpp).
    void handleInputEvent(const SDL_Event& e);
};

// The runtime's window, for the displays and the 3D device that draw into it.
inline SDL_Window* sdlWindow(const gxRuntime& runtime) { return runtime.sdl().window; }

}  // namespace vantor
