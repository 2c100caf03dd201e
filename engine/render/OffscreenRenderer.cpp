#include "engine/render/OffscreenRenderer.h"

#include "engine/base/Log.h"

namespace gx {

OffscreenRenderer::OffscreenRenderer(Size framePixels, Backend backend) {
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (backend == Backend::Auto && initGl(framePixels)) return;
    if (!initSoftware(framePixels)) log("render: no offscreen renderer could be made: %s", SDL_GetError());
}

OffscreenRenderer::~OffscreenRenderer() {
    // The renderer goes before its window and surface.
    releaseRenderer();
    if (_window) SDL_DestroyWindow(_window);
    if (_surface) SDL_FreeSurface(_surface);
    // SDL video stays up once started: starting it again for the next renderer would load the
    // GL driver again, and unloading a driver that keeps memory of its own loses track of it.
}

bool OffscreenRenderer::initGl(Size framePixels) {
    // Without a display in use yet, SDL's "offscreen" video driver gives an EGL (Mesa) context
    // with no window system at all; with one (a window is open), a hidden window of it.
    const bool videoWasUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!videoWasUp) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    const bool up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!videoWasUp) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!up) return false;
    // Held for the process, as SDL video is: otherwise the GL driver is unloaded with the last
    // window and loaded again with the next renderer.
    static const bool glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    if (!glLoaded) return false;
    _window = SDL_CreateWindow("offscreen", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = nullptr;
    if (_window) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    }
    if (renderer && attach(renderer, framePixels) && usesPremultipliedAlpha()) return true;
    releaseRenderer();
    if (_window) SDL_DestroyWindow(_window);
    _window = nullptr;
    return false;
}

bool OffscreenRenderer::initSoftware(Size framePixels) {
    // The software renderer draws into a surface; the frame itself is its target texture.
    _surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    if (!_surface) return false;
    return attach(SDL_CreateSoftwareRenderer(_surface), framePixels);
}

}  // namespace gx
