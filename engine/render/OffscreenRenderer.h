// OffscreenRenderer: draws frames without a display, for screenshots in headless runs and for
// pixel tests. Uses SDL2's OpenGL renderer through SDL's "offscreen" video driver and EGL (Mesa)
// when that works (a hidden window of the running video driver when SDL video is up already),
// otherwise SDL's software renderer on a surface. Each frame stays readable until the next one
// begins. SDL video, once started here, stays up with the offscreen driver for the process
// (a headless process opens no window afterwards).
#pragma once

#include <string>

#include "engine/render/SdlRenderTarget.h"

namespace gx {

class OffscreenRenderer : public SdlRenderTarget {
public:
    enum class Backend { Auto, Software };
    // A renderer for frames of that many pixels. Auto tries the OpenGL path first. Check
    // isReady(): false (one logged line) when not even the software renderer could be made.
    explicit OffscreenRenderer(Size framePixels, Backend backend = Backend::Auto);
    ~OffscreenRenderer() override;

    // Saves the last frame (PNG or JPEG by extension); false with one logged line on failure.
    bool capture(const std::string& pngOrJpgPath) { return captureScreen(pngOrJpgPath); }

private:
    bool initGl(Size framePixels);
    bool initSoftware(Size framePixels);

    SDL_Window* _window = nullptr;
    SDL_Surface* _surface = nullptr;
};

}  // namespace gx
