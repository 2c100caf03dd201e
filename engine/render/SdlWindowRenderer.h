// SdlWindowRenderer: draws frames into an SDL2 window titled by the view. The window starts at
// a size the application gives, else at the view's frame size scaled down to fit the desktop; it
// may be resized or made full screen. Each endFrame presents the whole frame scaled to fit the
// window's drawable area, centred, with black bars on the other axis. On a high-DPI display the
// drawable (renderer output) has more pixels than the window has units; SDL reports the mouse in
// window units, so getFrameRectInWindow gives the picture's place in those. Input is not read
// here: the application polls SDL events itself and maps window units to the frame with
// getFrameRectInWindow and windowPixelToFrame. Engine thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/render/SdlRenderTarget.h"

namespace gx {

class SdlWindowRenderer : public SdlRenderTarget {
public:
    // A window titled `title` for a frame of `frame` pixels, in the pixel format the application
    // asked for (WindowAttributes), with the picture at `iconPath` as its icon ("" for none; a
    // picture that cannot be read is logged and the window opens without it). Null and one
    // logged line ("render: ...") when SDL video, the window or the renderer cannot be made.
    // `windowSize` is the window's first size in window units; none: the frame scaled to fit.
    static std::unique_ptr<SdlWindowRenderer> create(const std::string& title, Size frame,
                                                     const std::string& iconPath = "",
                                                     std::optional<Size> windowSize = std::nullopt);
    ~SdlWindowRenderer() override;

    // Follows a change of its frame view's frame size, then begins as usual.
    void beginFrame() override;

    SDL_Window* getWindow() const { return _window; }
    // The window's size in window units (the units of SDL's mouse positions).
    Size getWindowSize() const;
    // The window's drawable area in pixels (larger than the window size on a high-DPI display).
    Size getDrawableSize() const;
    // Where the frame shows in the window now, in window units (the letterbox).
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

// Where a frame of `framePixels` shows in a window of `window` units whose drawable area is
// `drawable` pixels: fitted and centred in the drawable, then expressed in window units.
Rect frameRectInWindow(Size framePixels, Size drawable, Size window);

// The frame pixel (y down) under a window pixel (y down, as SDL reports the mouse) when the frame
// of `framePixels` shows in `frameRect` of the window (see fitFrameInWindow); none in the bars
// around it.
std::optional<Point> windowPixelToFrame(const Rect& frameRect, Size framePixels, Point windowPixel);
// The same, taking a point in the bars to the nearest edge of the frame (a drag that leaves it).
Point windowPixelToFrameClamped(const Rect& frameRect, Size framePixels, Point windowPixel);

}  // namespace gx
