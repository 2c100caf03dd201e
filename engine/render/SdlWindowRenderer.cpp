#include "engine/render/SdlWindowRenderer.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace gx {

std::unique_ptr<SdlWindowRenderer> SdlWindowRenderer::create(const View& view) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("render: cannot start SDL video: %s", SDL_GetError());
        return nullptr;
    }
    // Held for the process, so that closing the window does not unload the GL driver.
    static const bool glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)glLoaded;
    std::unique_ptr<SdlWindowRenderer> self(new SdlWindowRenderer());
    const Size frame = view.getFrameSize();
    // The frame scaled down (never up) to fit the desktop's usable area, keeping the aspect.
    float scale = 1.f;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 && frame.width > 0 &&
        frame.height > 0)
        scale = std::min({1.f, usable.w / frame.width, usable.h / frame.height});
    const int w = std::max(1, static_cast<int>(frame.width * scale));
    const int h = std::max(1, static_cast<int>(frame.height * scale));
    self->_window = SDL_CreateWindow(view.getTitle().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                     SDL_WINDOW_RESIZABLE);
    if (!self->_window) {
        log("render: cannot open a %dx%d window: %s", w, h, SDL_GetError());
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_Renderer* renderer =
        SDL_CreateRenderer(self->_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) renderer = SDL_CreateRenderer(self->_window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!self->attach(renderer, frame)) {
        log("render: cannot draw into the window: %s", SDL_GetError());
        return nullptr;
    }
    return self;
}

SdlWindowRenderer::~SdlWindowRenderer() {
    releaseRenderer();
    if (_window) SDL_DestroyWindow(_window);
    // SDL video stays up for the process (see OffscreenRenderer): the application's event loop
    // may still poll, and restarting video reloads the GL driver.
}

void SdlWindowRenderer::beginFrame() {
    // The frame follows the view's frame size.
    if (const View* view = Director::getInstance()->getView(); view && isReady()) {
        const Size frame = view->getFrameSize();
        if (static_cast<int>(frame.width + 0.5f) != static_cast<int>(_framePixels.width) ||
            static_cast<int>(frame.height + 0.5f) != static_cast<int>(_framePixels.height))
            resizeTarget(frame);
    }
    SdlRenderTarget::beginFrame();
}

Rect SdlWindowRenderer::getFrameRectInWindow() const {
    int w = 0, h = 0;
    if (_window) SDL_GetWindowSize(_window, &w, &h);
    return fitFrameInWindow(_framePixels, Size(static_cast<float>(w), static_cast<float>(h)));
}

Point SdlWindowRenderer::windowToFrame(Point windowPixel) const {
    const Rect r = getFrameRectInWindow();
    if (r.size.width <= 0 || r.size.height <= 0) return windowPixel;
    return {(windowPixel.x - r.origin.x) * _framePixels.width / r.size.width,
            (windowPixel.y - r.origin.y) * _framePixels.height / r.size.height};
}

void SdlWindowRenderer::presentTarget() {
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(_renderer, &outW, &outH);
    const Rect fit = fitFrameInWindow(_framePixels, Size(static_cast<float>(outW), static_cast<float>(outH)));
    SDL_SetRenderTarget(_renderer, nullptr);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
    const SDL_FRect dst{fit.origin.x, fit.origin.y, fit.size.width, fit.size.height};
    SDL_RenderCopyF(_renderer, _target, nullptr, &dst);
    SDL_RenderPresent(_renderer);
}

}  // namespace gx
