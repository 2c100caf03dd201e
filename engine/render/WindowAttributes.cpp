/*
 * Keeps one process-wide request for the window's pixel format and copies its six bit counts into
 * SDL's GL attributes on demand. Record and apply the request before making the window, because
 * SDL reads these attributes as the window and its context are created.
 */
#include "engine/render/WindowAttributes.h"

#include <SDL.h>

#include "engine/base/Log.h"

namespace gx {

namespace {

WindowAttributes& request() {
    static WindowAttributes attributes;
    return attributes;
}

}  // namespace

void requestWindowAttributes(const WindowAttributes& attributes) { request() = attributes; }

const WindowAttributes& requestedWindowAttributes() { return request(); }

bool applyWindowAttributes() {
    const WindowAttributes& a = request();
    const struct {
        SDL_GLattr attribute;
        int bits;
    } settings[] = {{SDL_GL_RED_SIZE, a.redBits},     {SDL_GL_GREEN_SIZE, a.greenBits},
                    {SDL_GL_BLUE_SIZE, a.blueBits},   {SDL_GL_ALPHA_SIZE, a.alphaBits},
                    {SDL_GL_DEPTH_SIZE, a.depthBits}, {SDL_GL_STENCIL_SIZE, a.stencilBits}};
    // Stops at the first value refused; the attributes set before it in the list stay set.
    for (const auto& s : settings) {
        if (SDL_GL_SetAttribute(s.attribute, s.bits) != 0) {
            log("render: cannot ask for the window's pixel format: %s", SDL_GetError());
            return false;
        }
    }
    return true;
}

}  // namespace gx
