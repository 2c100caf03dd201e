// AppRunner: the game binary's own loop around the engine. It sets up what the command line
// asks (resources, writable folder, seed, audio back end and log, configuration server, the
// desktop host with its overlays), hands control to the application object, then runs frames:
// window events or the input script, the host's step, the director's frame, the script's
// screenshots and dumps. Every application frame is one step of exactly 1/60 s. Headless, a step
// is run per loop and drawn in pixels only when a screenshot needs it; windowed, real time sets
// how many steps each present carries (FrameClock), the present shows the last of them, the mouse
// or a finger is the touch, and the window going away (WindowInput) sends the application to the
// background. With --record, a SessionRecorder writes the session's input as it reaches the game
// (see SessionRecorder.h); a script with http lines holds every HTTP answer in the client until
// its line hands it over. On exit it cancels HTTP requests, shuts the audio down and drains the
// engine.
#pragma once

#include <memory>

#include "desktop/CommandLine.h"
#include "desktop/FrameTimes.h"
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
class FrameClock;
class ScriptPlayer;
class SessionRecorder;
class WindowInput;
class DesktopLog;

class AppRunner {
public:
    AppRunner(RunOptions options, InputScript script, AppDelegate::SceneFactory firstScene);
    ~AppRunner();
    AppRunner(const AppRunner&) = delete;
    AppRunner& operator=(const AppRunner&) = delete;

    // Runs the application to its end; the exit status: 0 done; 1 it could not start (no
    // display, no resources, no window) or a script command failed; 2 the data folder, a log or
    // a script's output file cannot be made. A start that fails logs one line naming the cause.
    int run();

    // The same run for a platform whose own event loop calls back once per display frame (the
    // browser): begin() starts it (false when the start failed), then pass() runs once per
    // display frame until it returns false, then finish() ends the run with its exit status.
    bool begin();
    bool pass();
    int finish();

    // The page's visibility where the platform reports it apart from the window's events: a
    // hidden page sends the application to the background, as a minimised window does.
    void setPageHidden(bool hidden) { setBackground(kPageHidden, hidden); }
    // The application frames run so far.
    unsigned framesRun() const { return _lastFrame; }
    // Whether the window has shown its first picture.
    bool hasPresented() const { return _presented; }

private:
    // What keeps the application in the background; it comes back when none is left.
    enum Cause : unsigned { kWindowAway = 1, kFullScreenAd = 2, kScript = 4, kPageHidden = 8 };
    // What one pass of the windowed loop did.
    enum class Pass { Stepped, Idle, Over };

    // Each false after refuse() has named the cause.
    bool start();
    bool checkOutputFiles();
    // Seeds the random source (--seed, else the fixed first seed headless and a random one in a
    // window) and, with --record, opens the record naming that seed.
    bool seedAndRecord();
    // The HTTP client's gate: answers held for the script's http lines, completions recorded.
    void gateHttp();
    bool openWindow();
    // The pictures the first scene shows from its first frame.
    const std::vector<std::string>& firstPictures() const;
    // Logs the cause of a failed start ("gyrolume: ..."), keeps its exit status; false.
    bool refuse(int status, const std::string& cause);
    void makePlayer();
    void runHeadless();
    void runWindowed();
    // Window events, then the steps that real time asks for, the last of them drawn.
    Pass windowedPass();
    // The loop's own outputs (frame times, the record) and the script's failures, once it is over.
    void endLoop();
    // One application frame: the script's input, the host, the director, the script's output.
    void step(unsigned frame);
    bool isPastLastFrame(unsigned frame) const;
    // False when the window was closed.
    bool pollWindowEvents();
    void setBackground(Cause cause, bool on);
    void shutdown();

    // First, so that it takes the lines logged while everything else is torn down.
    std::unique_ptr<DesktopLog> _log;
    RunOptions _options;
    InputScript _script;
    AppDelegate _app;
    TouchInput _touch;
    FrameTimes _frameTimes;
    std::unique_ptr<host::DesktopHost> _host;
    // The director's renderer: a null renderer headless, the window otherwise; headless frames
    // with a screenshot are drawn by the offscreen renderer, made on first need.
    std::unique_ptr<gx::Renderer> _nullRenderer;
    std::unique_ptr<gx::Renderer> _offscreen;
    std::unique_ptr<gx::SdlWindowRenderer> _window;
    std::unique_ptr<WindowInput> _windowInput;
    std::unique_ptr<SessionRecorder> _recorder;
    std::unique_ptr<ScriptPlayer> _player;
    std::unique_ptr<FrameClock> _clock;
    unsigned _nextFrame = 1;
    bool _presented = false;
    unsigned _lastFrame = 0;
    unsigned _backgroundCauses = 0;
    int _failures = 0;
    int _startStatus = 0;
};
