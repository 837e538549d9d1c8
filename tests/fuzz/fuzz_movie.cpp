// Movies (gx/movie.*): the file opened as OpenMovie opens it, through a
// display with no window, and its first frames decoded into its canvas.
#include "fuzz_support.h"
#include "gx/graphics.h"
#include "gx/movie.h"

namespace {

vantor::gxGraphics& display() {
    static vantor::gxGraphics* g = new vantor::gxGraphics(nullptr, nullptr, 64, 64, 0, vantor::gxGraphics::Windowed);
    return *g;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vantor::fuzz::ArenaScan scan;
    const std::string path = vantor::fuzz::writeTemp("movie", data, size);
    vantor::gxMovie* movie = display().openMovie(path);
    if (!movie) return 0;
    for (int i = 0; i < 4 && movie->update(); ++i) {
    }
    display().closeMovie(movie);
    return 0;
}
