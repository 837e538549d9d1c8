// State the graphics command module shares between its files: the buffer
// commands, the console, the movie commands and the image commands.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gx/graphics.h"

namespace vantor {

class gxFont;

struct GraphicsModule {
    gxGraphics* graphics = nullptr;
    gxCanvas* buffer = nullptr;  // where drawing goes
    uint32_t color = 0xffffffff;
    uint32_t clsColor = 0;
    int driver = 0;
    std::vector<gxDisplayMode> modes;
    gxFont* font = nullptr;
    int cursorX = 0, cursorY = 0;  // the console's, on the front buffer
    bool filter = true;            // bilinear filtering for image transforms
    bool autoMidHandle = false;
};

GraphicsModule& graphicsModule();
// Pumps the runtime's events; ends the program quietly once it is to end.
void pollOrEnd();
// The current font's metrics, 0 without a font.
int fontHeight();
int stringWidth(const std::string& text);
// A buffer of the open display; ends the program with "Buffer does not exist".
gxCanvas* bufferFromHandle(int handle);
// Makes a buffer current: origin, viewport, colours, font and console cursor reset.
void selectBuffer(gxCanvas* canvas);

// The frame transformed by the 2x2 matrix about its handle, into a new canvas
// whose handle keeps the frame's handle point (null for a singular matrix).
gxCanvas* transformCanvas(gxCanvas* frame, float a, float b, float c, float d);

// The 3D world's open and close. The 3D module installs them so this module
// does not depend on the engine: every display change closes the world, and
// Graphics3D opens a new one once its display is up. Unset hooks do nothing.
void setWorld3DHooks(void (*open)(), void (*close)());

// The command groups of other files, registered by the graphics module in
// the order of its declarations.
void movieCommandsLink();
void consoleCommandsLink();
void imageCommandsLink();
void freeAllImages();

}  // namespace vantor
