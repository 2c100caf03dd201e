// Renderer: the interface every drawing back end implements (an SDL2 window, an offscreen
// surface for screenshots, a null renderer for tests). The director brackets each frame with
// beginFrame/endFrame and visits the running scene in between; nodes draw themselves through it.
#pragma once

namespace gx {

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;
};

}  // namespace gx
