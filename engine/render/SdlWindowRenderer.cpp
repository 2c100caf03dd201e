#include "engine/render/SdlWindowRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/WindowAttributes.h"

namespace gx {

namespace {

// How long after opening the window manager may still tell the window's decorations.
constexpr std::chrono::seconds kFitTime{1};

// The usable area of the display (without panels and docks), or none when SDL cannot tell it.
std::optional<SDL_Rect> usableBounds(int display) {
    SDL_Rect usable;
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        return std::nullopt;
    return usable;
}

}  // namespace

std::unique_ptr<SdlWindowRenderer> SdlWindowRenderer::create(const std::string& title, Size frame,
                                                             const std::string& iconPath,
                                                             std::optional<Size> windowSize) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("render: cannot start SDL video: %s", SDL_GetError());
        return nullptr;
    }
    // A refused pixel format is logged; the window still opens in the driver's default one.
    applyWindowAttributes();
    // Held for the process, so that closing the window does not unload the GL driver.
    static const bool glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    // A window made for GL at once: otherwise the GL renderer destroys it and makes another, and
    // the desktop briefly sees a window that then goes away.
    const Uint32 gl = glLoaded ? SDL_WINDOW_OPENGL : 0;
    std::unique_ptr<SdlWindowRenderer> self(new SdlWindowRenderer());
    // The default window first opens fitted as if it had no decorations, which are not known yet.
    SDL_Rect first{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, static_cast<int>(frame.width),
                   static_cast<int>(frame.height)};
    if (windowSize) {
        first.w = static_cast<int>(windowSize->width);
        first.h = static_cast<int>(windowSize->height);
    } else if (const std::optional<SDL_Rect> usable = usableBounds(0)) {
        first = fittedWindowPlace(frame, *usable, {});
    }
    const int w = std::max(1, first.w), h = std::max(1, first.h);
    self->_window =
        SDL_CreateWindow(title.c_str(), first.x, first.y, w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | gl);
    if (!self->_window) {
        log("render: cannot open a %dx%d window: %s", w, h, SDL_GetError());
        return nullptr;
    }
    if (!iconPath.empty()) self->setIcon(iconPath);
    if (!windowSize) {
        self->_fittedFrame = frame;
        self->_fitUntil = Clock::now() + kFitTime;
        // The window manager's answer to the new window (its decorations) reaches SDL's state.
        SDL_PumpEvents();
        self->fitToDisplay();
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

void SdlWindowRenderer::setIcon(const std::string& path) {
    Image icon;
    if (!icon.initWithFile(path)) {
        log("render: cannot read the window icon %s", path.c_str());
        return;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        icon.getPixels().data(), icon.getWidth(), icon.getHeight(), 32, icon.getWidth() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("render: cannot use the window icon %s: %s", path.c_str(), SDL_GetError());
        return;
    }
    // SDL copies the pixels.
    SDL_SetWindowIcon(_window, surface);
    SDL_FreeSurface(surface);
}

void SdlWindowRenderer::fitToDisplay() {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    // Resized since it was fitted (by the player, or to full screen): that size stays.
    if (_fittedBorders && (w != _fittedWidth || h != _fittedHeight)) {
        _fitUntil.reset();
        return;
    }
    WindowBorders borders;
    if (SDL_GetWindowBordersSize(_window, &borders.top, &borders.left, &borders.bottom, &borders.right) != 0)
        borders = {};
    if (_fittedBorders == borders) return;
    const std::optional<SDL_Rect> usable = usableBounds(SDL_GetWindowDisplayIndex(_window));
    if (!usable) return;
    const SDL_Rect place = fittedWindowPlace(_fittedFrame, *usable, borders);
    // Each change waits for the window manager to make it: only those needed.
    if (place.w != w || place.h != h) SDL_SetWindowSize(_window, place.w, place.h);
    int x = 0, y = 0;
    SDL_GetWindowPosition(_window, &x, &y);
    if (place.x != x || place.y != y) SDL_SetWindowPosition(_window, place.x, place.y);
    _fittedBorders = borders;
    // As the window manager made it, which may differ a little from what was asked.
    SDL_GetWindowSize(_window, &_fittedWidth, &_fittedHeight);
}

void SdlWindowRenderer::beginFrame() {
    if (_fitUntil) {
        if (Clock::now() < *_fitUntil)
            fitToDisplay();
        else
            _fitUntil.reset();
    }
    // The frame follows the view's frame size.
    if (const FrameView* view = getFrameView(); view && isReady()) {
        const Size frame = view->getFrameSize();
        if (static_cast<int>(frame.width + 0.5f) != static_cast<int>(_framePixels.width) ||
            static_cast<int>(frame.height + 0.5f) != static_cast<int>(_framePixels.height))
            resizeTarget(frame);
    }
    SdlRenderTarget::beginFrame();
}

Size SdlWindowRenderer::getWindowSize() const {
    int w = 0, h = 0;
    if (_window) SDL_GetWindowSize(_window, &w, &h);
    return Size(static_cast<float>(w), static_cast<float>(h));
}

Size SdlWindowRenderer::getDrawableSize() const {
    if (!_renderer) return {};
    // SDL gives the bound target's size instead of the window's while a target is bound.
    SDL_Texture* bound = SDL_GetRenderTarget(_renderer);
    if (bound) SDL_SetRenderTarget(_renderer, nullptr);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    if (bound) SDL_SetRenderTarget(_renderer, bound);
    return Size(static_cast<float>(w), static_cast<float>(h));
}

Rect SdlWindowRenderer::getFrameRectInWindow() const {
    return frameRectInWindow(_framePixels, getDrawableSize(), getWindowSize());
}

void SdlWindowRenderer::toggleFullscreen() {
    if (!_window) return;
    if (SDL_SetWindowFullscreen(_window, isFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        log("render: cannot change the window to or from full screen: %s", SDL_GetError());
}

bool SdlWindowRenderer::isFullscreen() const {
    return _window && (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlWindowRenderer::presentTarget() {
    // The window's own output size only reads true once the frame's target is unbound.
    SDL_SetRenderTarget(_renderer, nullptr);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(_renderer, &outW, &outH);
    const Rect fit = fitFrameInWindow(_framePixels, Size(static_cast<float>(outW), static_cast<float>(outH)));
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
    const SDL_FRect dst{fit.origin.x, fit.origin.y, fit.size.width, fit.size.height};
    SDL_RenderCopyF(_renderer, _target, nullptr, &dst);
    SDL_RenderPresent(_renderer);
}

SDL_Rect fittedWindowPlace(Size frame, const SDL_Rect& usable, const WindowBorders& borders) {
    const int roomW = std::max(1, usable.w - borders.left - borders.right);
    const int roomH = std::max(1, usable.h - borders.top - borders.bottom);
    double scale = 1;
    if (frame.width > 0 && frame.height > 0)
        scale = std::min({1.0, roomW / double(frame.width), roomH / double(frame.height)});
    const int w = std::clamp(static_cast<int>(std::lround(frame.width * scale)), 1, roomW);
    const int h = std::clamp(static_cast<int>(std::lround(frame.height * scale)), 1, roomH);
    // The outer box, borders included, is what sits in the middle of the usable area.
    const int x = usable.x + (usable.w - (borders.left + w + borders.right)) / 2 + borders.left;
    const int y = usable.y + (usable.h - (borders.top + h + borders.bottom)) / 2 + borders.top;
    return {x, y, w, h};
}

Rect frameRectInWindow(Size framePixels, Size drawable, Size window) {
    const Rect fit = fitFrameInWindow(framePixels, drawable);
    if (fit.size.width <= 0 || window.width <= 0 || window.height <= 0) return {};
    const float sx = window.width / drawable.width;
    const float sy = window.height / drawable.height;
    return {fit.origin.x * sx, fit.origin.y * sy, fit.size.width * sx, fit.size.height * sy};
}

std::optional<Point> windowPixelToFrame(const Rect& frameRect, Size framePixels, Point windowPixel) {
    const float right = frameRect.origin.x + frameRect.size.width;
    const float bottom = frameRect.origin.y + frameRect.size.height;
    if (frameRect.size.width <= 0 || frameRect.size.height <= 0 || windowPixel.x < frameRect.origin.x ||
        windowPixel.y < frameRect.origin.y || windowPixel.x >= right || windowPixel.y >= bottom)
        return std::nullopt;
    return windowPixelToFrameClamped(frameRect, framePixels, windowPixel);
}

Point windowPixelToFrameClamped(const Rect& frameRect, Size framePixels, Point windowPixel) {
    if (frameRect.size.width <= 0 || frameRect.size.height <= 0) return {};
    const float x = (windowPixel.x - frameRect.origin.x) * framePixels.width / frameRect.size.width;
    const float y = (windowPixel.y - frameRect.origin.y) * framePixels.height / frameRect.size.height;
    return {std::clamp(x, 0.f, framePixels.width), std::clamp(y, 0.f, framePixels.height)};
}

}  // namespace gx
