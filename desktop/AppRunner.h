// AppRunner: the game binary's own loop around the engine. It sets up what the command line
// asks (writable folder, seed, audio back end and log, configuration server, the desktop host
// with its overlays), hands control to the application object, then runs frames: window events
// or the input script, the host's step, the director's frame, the script's screenshots and
// dumps. Headless, every frame is exactly 1/60 s and is drawn in pixels only when a screenshot
// needs it; windowed, frames follow the display (vsync'd), the mouse is the touch, and
// minimising the window sends the application to the background. On exit it cancels HTTP
// requests, shuts the audio down and drains the engine.
#pragma once

#include <memory>

#include "desktop/CommandLine.h"
#include "desktop/InputScript.h"
#include "desktop/TouchInput.h"
#include "app/AppDelegate.h"

namespace host {
class DesktopHost;
}
namespace gx {
class Renderer;
class SdlWindowRenderer;
}  // namespace gx

class AppRunner {
public:
    AppRunner(RunOptions options, InputScript script, AppDelegate::SceneFactory firstScene);
    ~AppRunner();
    AppRunner(const AppRunner&) = delete;
    AppRunner& operator=(const AppRunner&) = delete;

    // Runs the application to its end; the exit status: 0 done, 1 it could not start or a script
    // command failed.
    int run();

private:
    bool start();
    void loop();
    // False when the window was closed.
    bool pollWindowEvents();
    void background();
    void foreground();
    void shutdown();

    RunOptions _options;
    InputScript _script;
    AppDelegate _app;
    TouchInput _touch;
    std::unique_ptr<host::DesktopHost> _host;
    // The director's renderer: a null renderer headless, the window otherwise; headless frames
    // with a screenshot are drawn by the offscreen renderer, made on first need.
    std::unique_ptr<gx::Renderer> _nullRenderer;
    std::unique_ptr<gx::Renderer> _offscreen;
    std::unique_ptr<gx::SdlWindowRenderer> _window;
    bool _minimised = false;
    int _failures = 0;
};
