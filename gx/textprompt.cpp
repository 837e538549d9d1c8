// The one-line text prompt: an SDL window drawn in software, its text set in
// the system's monospaced font through FreeType.
#include "gx/textprompt.h"

#include <SDL2/SDL.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "gx/messagebox.h"

namespace vantor {

namespace {

// The window's size and the font's pixel height; draw also uses kTextSize to estimate how many
// characters fit.
constexpr int kWidth = 440, kHeight = 120, kTextSize = 16;

// The monospaced face, or null (the prompt then shows no text, but works).
FT_Face monospaceFace(FT_Library library) {
    // fontconfig resolves the generic "monospace" name to a font file, which FreeType then opens.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("monospace"));
    if (!pattern) return nullptr;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FT_Face face = nullptr;
    FcChar8* file = nullptr;
    // The face stays null when there is no match, the match names no file, or FreeType cannot open
    // it.
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FT_New_Face(library, reinterpret_cast<const char*>(file), 0, &face) != 0)
        face = nullptr;
    if (match) FcPatternDestroy(match);
    if (face) FT_Set_Pixel_Sizes(face, 0, kTextSize);
    return face;
}

// Draws into a surface the caller has locked, treating each pixel as 32 bits.
class Painter {
public:
    Painter(SDL_Surface* surface, FT_Face face) : s_(surface), face_(face) {}

    // rgb is 0xRRGGBB, split into channels and mapped to the surface's format.
    void fill(int x, int y, int w, int h, uint32_t rgb) {
        SDL_Rect r{x, y, w, h};
        SDL_FillRect(s_, &r, SDL_MapRGB(s_->format, rgb >> 16 & 255, rgb >> 8 & 255, rgb & 255));
    }

    // Text with its baseline at y; each glyph's coverage mixes `rgb` over
    // what is there.
    void text(int x, int y, const std::string& t, uint32_t rgb) {
        if (!face_) return;
        for (unsigned char c : t) {
            // A glyph that fails to load or render is skipped without advancing the pen.
            if (FT_Load_Char(face_, c, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot g = face_->glyph;
            for (unsigned row = 0; row < g->bitmap.rows; ++row)
                for (unsigned col = 0; col < g->bitmap.width; ++col)
                    blend(x + g->bitmap_left + static_cast<int>(col), y - g->bitmap_top + static_cast<int>(row),
                          g->bitmap.buffer[row * static_cast<unsigned>(g->bitmap.pitch) + col], rgb);
            // The advance is in 26.6 fixed point; shifting by 6 gives whole pixels.
            x += static_cast<int>(g->advance.x >> 6);
        }
    }

private:
    // Clips to the surface and skips zero coverage. The mix is linear in coverage: coverage 128 of
    // black over white gives (255 * 127 + 0) / 255 = 127.
    void blend(int x, int y, unsigned coverage, uint32_t rgb) {
        if (x < 0 || y < 0 || x >= s_->w || y >= s_->h || coverage == 0) return;
        uint32_t* p = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s_->pixels) + y * s_->pitch) + x;
        uint8_t r, g, b;
        SDL_GetRGB(*p, s_->format, &r, &g, &b);
        auto mix = [&](unsigned under, unsigned over) { return static_cast<uint8_t>((under * (255 - coverage) + over * coverage) / 255); };
        *p = SDL_MapRGB(s_->format, mix(r, rgb >> 16 & 255), mix(g, rgb >> 8 & 255), mix(b, rgb & 255));
    }

    SDL_Surface* s_;
    FT_Face face_;
};

// Repaints the whole window on each call: background, prompt, framed field, the line with its
// caret, and the key hint.
void draw(SDL_Window* window, FT_Face face, const char* prompt, const std::string& text, bool caret) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    // Painter reads pixels as 32-bit words, so any other surface is left undrawn.
    if (!surface || surface->format->BytesPerPixel != 4) return;
    SDL_LockSurface(surface);
    Painter p(surface, face);
    p.fill(0, 0, surface->w, surface->h, 0xE8E8E8);
    p.text(16, 28, prompt ? prompt : "", 0x202020);
    p.fill(14, 42, kWidth - 28, 30, 0x808080);
    p.fill(15, 43, kWidth - 30, 28, 0xFFFFFF);
    // The end of a long line stays in view.
    const size_t shown = (kWidth - 44) / (kTextSize * 6 / 10);
    const std::string visible = text.size() > shown ? text.substr(text.size() - shown) : text;
    // A space stands in for the caret when it is off, so the line's width does not change as it
    // blinks.
    p.text(20, 63, visible + (caret ? "_" : " "), 0x000000);
    p.text(16, 104, "Enter: accept     Esc: cancel", 0x505050);
    SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window);
}

}  // namespace

// Returns true only on Enter with a non-empty line, and only then writes text. Video is
// initialised only if it was not already running, and is quit at the end only in that case.
bool textPrompt(const char* caption, const char* prompt, std::string& text, size_t limit) {
    if (headlessMode()) return false;
    const bool started = SDL_WasInit(SDL_INIT_VIDEO) == 0;
    if (started && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_Window* window = SDL_CreateWindow(caption ? caption : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kWidth, kHeight, SDL_WINDOW_SHOWN);
    if (!window) {
        if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    FT_Library library = nullptr;
    // Both FreeType and fontconfig must start; otherwise there is no face and the prompt works
    // without showing any text.
    FT_Face face = FT_Init_FreeType(&library) == 0 && FcInit() ? monospaceFace(library) : nullptr;

    // Edits a copy, so a cancelled prompt leaves text untouched.
    std::string line = text;
    bool accepted = false, done = false, quit = false;
    // Text input must be on for SDL_TEXTINPUT events to arrive.
    SDL_StartTextInput();
    const Uint32 id = SDL_GetWindowID(window);
    while (!done) {
        // The caret is on for 500 ms and off for 500 ms; the 250 ms wait forces a redraw at least
        // that often, so it blinks even when no events arrive.
        draw(window, face, prompt, line, SDL_GetTicks() / 500 % 2 == 0);
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, 250)) continue;
        // Takes every pending event before the next redraw, stopping as soon as one ends the
        // prompt so later events stay queued.
        do {
            if (e.type == SDL_QUIT) {
                quit = done = true;
            } else if (e.type == SDL_WINDOWEVENT && e.window.windowID == id &&
                       e.window.event == SDL_WINDOWEVENT_CLOSE) {
                // Only a close of this window ends the prompt, as a cancel.
                done = true;
            } else if (e.type == SDL_TEXTINPUT) {
                // Only bytes 32..126 are appended, up to the limit: tabs, DEL and every byte of a
                // non-ASCII character are dropped.
                for (const char* c = e.text.text; *c; ++c)
                    if (*c >= 32 && *c < 127 && line.size() < limit) line += *c;
            } else if (e.type == SDL_KEYDOWN) {
                const SDL_Keycode k = e.key.keysym.sym;
                if (k == SDLK_BACKSPACE && !line.empty()) line.pop_back();
                if (k == SDLK_ESCAPE) done = true;
                // Enter on an empty line is ignored, so only Escape or a close can leave an empty
                // prompt.
                if ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && !line.empty()) accepted = done = true;
            }
        } while (!done && SDL_PollEvent(&e));
    }
    SDL_StopTextInput();
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
    SDL_DestroyWindow(window);
    if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // A request to end the program cancels the prompt and stays for the program.
    if (quit && !started) {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
    if (accepted) text = line;
    return accepted;
}

}  // namespace vantor
