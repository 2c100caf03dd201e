// SdlWindowRenderer: draws frames into an SDL2 window titled by the view. The window starts at
// the view's frame size scaled down to fit the desktop, may be resized or made full screen, and
// shows the frame letterboxed (black bars) to keep its aspect. Each endFrame presents. Input is
// not read here: the application polls SDL events itself and maps window pixels to the frame
// with getFrameRectInWindow and windowPixelToFrame.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/render/SdlRenderTarget.h"
#include "engine/scene/View.h"

namespace gx {

class SdlWindowRenderer : public SdlRenderTarget {
public:
    // A window for the view (its title and frame size) in the pixel format the application
    // asked for (WindowAttributes), with the picture at `iconPath` as its icon ("" for none; a
    // picture that cannot be read is logged and the window opens without it). Null and one
    // logged line ("render: ...") when SDL video, the window or the renderer cannot be made.
    static std::unique_ptr<SdlWindowRenderer> create(const View& view, const std::string& iconPath = "");
    ~SdlWindowRenderer() override;

    // Follows a change of the view's frame size, then begins as usual.
    void beginFrame() override;

    SDL_Window* getWindow() const { return _window; }
    // The window's size in window pixels (the units of SDL's mouse positions).
    Size getWindowSize() const;
    // Where the frame shows in the window now, in window pixels (the letterbox).
    Rect getFrameRectInWindow() const;

    // Between a window and the desktop's full screen (at the desktop's resolution).
    void toggleFullscreen();
    bool isFullscreen() const;

private:
    SdlWindowRenderer() = default;
    void presentTarget() override;
    void setIcon(const std::string& path);

    SDL_Window* _window = nullptr;
};

// The frame pixel (y down) under a window pixel (y down, as SDL reports the mouse) when the frame
// of `framePixels` shows in `frameRect` of the window (see fitFrameInWindow); none in the bars
// around it.
std::optional<Point> windowPixelToFrame(const Rect& frameRect, Size framePixels, Point windowPixel);
// The same, taking a point in the bars to the nearest edge of the frame (a drag that leaves it).
Point windowPixelToFrameClamped(const Rect& frameRect, Size framePixels, Point windowPixel);

}  // namespace gx
