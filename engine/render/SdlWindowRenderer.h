// SdlWindowRenderer: draws frames into an SDL2 window titled by the view. The window starts at
// the view's frame size scaled down to fit the desktop, may be resized, and shows the frame
// letterboxed to keep its aspect. Each endFrame presents. Input is not read here: the
// application polls SDL events itself (getWindow, getSdlRenderer and windowToFrame give it
// what it needs).
#pragma once

#include <memory>

#include "engine/render/SdlRenderTarget.h"
#include "engine/scene/View.h"

namespace gx {

class SdlWindowRenderer : public SdlRenderTarget {
public:
    // A window for the view (its title and frame size); null and one logged line ("render:
    // ...") when SDL video, the window or the renderer cannot be made.
    static std::unique_ptr<SdlWindowRenderer> create(const View& view);
    ~SdlWindowRenderer() override;

    // Follows a change of the view's frame size, then begins as usual.
    void beginFrame() override;

    SDL_Window* getWindow() const { return _window; }
    // Where the frame shows in the window now, in window pixels (the letterbox).
    Rect getFrameRectInWindow() const;
    // Converts a window pixel (y down, as SDL reports the mouse) to frame pixels (y down).
    Point windowToFrame(Point windowPixel) const;

private:
    SdlWindowRenderer() = default;
    void presentTarget() override;

    SDL_Window* _window = nullptr;
};

}  // namespace gx
