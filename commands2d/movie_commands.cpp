// The movie commands of the graphics module: movies open on the display and
// are drawn into the current buffer. Handles that are not open movies give 0
// or do nothing, in every mode.
#include "commands2d/graphics_module.h"
#include "core/registry.h"
#include "cpu/arena.h"
#include "gx/graphics.h"
#include "gx/movie.h"

namespace vantor {

namespace {

gxMovie* movieOf(int movie) { return graphicsModule().graphics->verifyMovie(static_cast<uint32_t>(movie)); }

int OpenMovie(const std::string& file) {
    return static_cast<int>(Arena::addr(graphicsModule().graphics->openMovie(file)));
}

int DrawMovie(int movie, int x, int y, int w, int h) {
    gxMovie* mv = movieOf(movie);
    if (!mv || !mv->playing()) return 0;
    if (w < 0) w = mv->width();
    if (h < 0) h = mv->height();
    if (!mv->update()) return 0;
    graphicsModule().buffer->stretchBlit(x, y, w, h, mv->canvas());
    pollOrEnd();
    return 1;
}

int MovieWidth(int movie) {
    gxMovie* mv = movieOf(movie);
    return mv ? mv->width() : 0;
}
int MovieHeight(int movie) {
    gxMovie* mv = movieOf(movie);
    return mv ? mv->height() : 0;
}
int MoviePlaying(int movie) {
    gxMovie* mv = movieOf(movie);
    return mv && mv->playing() ? 1 : 0;
}
void CloseMovie(int movie) {
    if (gxMovie* mv = movieOf(movie)) graphicsModule().graphics->closeMovie(mv);
}

}  // namespace

void movieCommandsLink() {
    registerCommand("%OpenMovie$file", &OpenMovie);
    registerCommand("%DrawMovie%movie%x=0%y=0%w=-1%h=-1", &DrawMovie);
    registerCommand("%MovieWidth%movie", &MovieWidth);
    registerCommand("%MovieHeight%movie", &MovieHeight);
    registerCommand("%MoviePlaying%movie", &MoviePlaying);
    registerCommand("CloseMovie%movie", &CloseMovie);
}

}  // namespace vantor
