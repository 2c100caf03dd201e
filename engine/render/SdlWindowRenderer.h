// SdlWindowRenderer: draws frames into an SDL2 window titled by the view. The window starts at
// a size the application gives, else at the view's frame size scaled down so that the window with
// the window manager's decorations fits the display's usable area, centred there (a window
// manager tells its decorations only once the window shows: the window is fitted again when they
// become known within its first second, unless it was resized meanwhile); it may be resized or
// made full screen. Each endFrame presents the whole frame scaled to fit the window's drawable
// area, centred, with black bars on the other axis. On a high-DPI display the
// drawable (renderer output) has more pixels than the window has units; SDL reports the mouse in
// window units, so getFrameRectInWindow gives the picture's place in those. Input is not read
// here: the application polls SDL events itself and maps window units to the frame with
// getFrameRectInWindow and windowPixelToFrame. Engine thread only.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/SdlRenderTarget.h"

namespace gx {

// The decorations a window manager draws round a window, in window units.
struct WindowBorders {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;

    bool operator==(const WindowBorders&) const = default;
};

class SdlWindowRenderer : public SdlRenderTarget {
public:
    // A window titled `title` for a frame of `frame` pixels, in the pixel format the application
    // asked for (WindowAttributes), with the picture at `iconPath` as its icon ("" for none; a
    // picture that cannot be read is logged and the window opens without it). Null and one
    // logged line ("render: ...") when SDL video, the window or the renderer cannot be made.
    // `windowSize` is the window's first size in window units; none: the frame fitted to the display.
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
    using Clock = std::chrono::steady_clock;

    SdlWindowRenderer() = default;
    void presentTarget() override;
    void setIcon(const std::string& path);
    // Fits the window, with its decorations as SDL knows them now, to its display's usable area
    // (see fittedWindowPlace), when they differ from those it was last fitted with.
    void fitToDisplay();

    SDL_Window* _window = nullptr;
    // The default window's frame, fitted again while fitUntil has not passed; the borders it was
    // last fitted with and the size it then took.
    Size _fittedFrame;
    std::optional<Clock::time_point> _fitUntil;
    std::optional<WindowBorders> _fittedBorders;
    int _fittedWidth = 0;
    int _fittedHeight = 0;
};

// Where a default window opens for a frame of `frame` pixels: the frame scaled down (never up),
// keeping its aspect, so that the window with `borders` round it fits the display's `usable` area
// (window units, y down), and centred there. The client area's top-left corner and size, at least
// 1 x 1.
SDL_Rect fittedWindowPlace(Size frame, const SDL_Rect& usable, const WindowBorders& borders);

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
