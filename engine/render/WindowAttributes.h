// WindowAttributes: the pixel format the application asks of its window before the view is
// made: bits per colour channel and for alpha, and the depth and stencil buffer bits. The request
// is kept here until a window is made; applyWindowAttributes() hands it to SDL for the GL
// contexts of the windows made after it. Depends on SDL2 only.
#pragma once

namespace gx {

struct WindowAttributes {
    // Bits; 0 asks for nothing (the driver's default).
    int redBits = 0;
    int greenBits = 0;
    int blueBits = 0;
    int alphaBits = 0;
    int depthBits = 0;
    int stencilBits = 0;

    bool operator==(const WindowAttributes&) const = default;
};

// Records the request (replacing an earlier one).
void requestWindowAttributes(const WindowAttributes& attributes);
// The request so far; all zero until one is made.
const WindowAttributes& requestedWindowAttributes();
// Sets SDL's GL attributes from the request, for the windows made afterwards. SDL video must be
// up; false, with one logged line ("render: ..."), when SDL refuses a value.
bool applyWindowAttributes();

}  // namespace gx
