#include "desktop/AppRunner.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "desktop/ResourceFolder.h"
#include "desktop/ScriptPlayer.h"
#include "desktop/WindowInput.h"
#include "app/ServerAddress.h"
#include "bridge/NDKHelper.h"
#include "engine/audio/Audio.h"
#include "engine/base/Random.h"
#include "engine/platform/FileLookup.h"
#include "engine/platform/HttpClient.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SdlWindowRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "host/DesktopHost.h"
#include "host/HostOverlays.h"

namespace {

constexpr float kHeadlessFrameSeconds = 1.f / 60;
// A windowed frame longer than this (a stall, a debugger) counts as this long.
constexpr float kMaxFrameSeconds = 0.25f;

using Clock = std::chrono::steady_clock;

// Prints why the run cannot start; false, for the start-up step that failed to return.
bool report(const char* message) {
    std::fprintf(stderr, "gyrolume: %s\n", message);
    return false;
}

}  // namespace

AppRunner::AppRunner(RunOptions options, InputScript script, AppDelegate::SceneFactory firstScene)
    : _options(std::move(options)), _script(std::move(script)), _app(std::move(firstScene)) {}

AppRunner::~AppRunner() = default;

int AppRunner::run() {
    if (!start()) {
        shutdown();
        return 1;
    }
    loop();
    shutdown();
    return _failures == 0 ? 0 : 1;
}

bool AppRunner::start() {
    auto& files = gx::FileLookup::getInstance();
    files.setResourceRoot(resourcesFolder());
    if (!_options.dataDir.empty()) files.setWritablePath(_options.dataDir);
    if (_options.seed)
        gx::Random::getInstance().seed(*_options.seed);
    else if (!_options.headless)
        gx::Random::getInstance().seed(std::random_device{}());

    if (_options.headless)
        gx::Audio::useRecordingBackend();
    else
        gx::Audio::useOpenAl();
    if (!_options.audioLog.empty() && !gx::Audio::setLogFile(_options.audioLog))
        return report("the audio log cannot be written");
    if (!_options.frameTimes.empty() && !_frameTimes.open(_options.frameTimes))
        return report("the frame times cannot be written");
    if (!_options.configServer.empty()) setServerBaseUrl(_options.configServer);
    gx::HttpClient::getInstance().setFrameTimeout(_options.httpTimeoutFrames);

    _host = std::make_unique<host::DesktopHost>(_options.host,
                                                &Java_com_tukgame_ndkwrapper_AndroidNDKHelper_CPPNativeCallHandler);
    _host->install();
    _host->setPresenter(std::make_unique<host::HostOverlays>());
    // A full-screen ad pauses the application as it does on a phone.
    _host->onBackground = [this] { setBackground(kFullScreenAd, true); };
    _host->onForeground = [this] { setBackground(kFullScreenAd, false); };

    auto* director = gx::Director::getInstance();
    _app.initGLContextAttrs();
    if (_options.frame) {
        // The platform's view, made before launching as on a phone.
        gx::View* view = gx::View::create("Gyrolume");
        view->setFrameSize(*_options.frame);
        director->setView(view);
    }
    if (!_app.applicationDidFinishLaunching()) return report("the first scene could not be built");

    if (_options.headless) {
        _nullRenderer = std::make_unique<gx::NullRenderer>();
        director->setRenderer(_nullRenderer.get());
        return true;
    }
    return openWindow();
}

bool AppRunner::openWindow() {
    auto* director = gx::Director::getInstance();
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
    _window = gx::SdlWindowRenderer::create(*director->getView(), resourcesFolder() + "desktop/gyrolume.png");
    if (!_window) return report("the window could not be opened: try --headless");
    director->setRenderer(_window.get());
    WindowInput::Hooks hooks;
    hooks.geometry = [this] {
        return WindowInput::Geometry{_window->getWindowSize(), _window->getFrameRectInWindow(),
                                     _window->getFramePixels()};
    };
    hooks.toggleFullscreen = [this] { _window->toggleFullscreen(); };
    hooks.awayChanged = [this](bool away) { setBackground(kWindowAway, away); };
    _windowInput = std::make_unique<WindowInput>(_touch, std::move(hooks));
    return true;
}

void AppRunner::loop() {
    auto* director = gx::Director::getInstance();
    ScriptPlayer player(_script, _touch,
                        {[this] { setBackground(kScript, true); }, [this] { setBackground(kScript, false); },
                         [](const std::string& path) { return gx::captureScreen(path); }});
    const unsigned scriptEnd = _script.lastFrame();
    Clock::time_point previousStart = Clock::now();
    for (unsigned frame = 1;; ++frame) {
        if (_options.frames && frame > *_options.frames) break;
        if (!_options.frames && _options.headless && frame > scriptEnd) break;
        _frameTimes.frameStarted();
        director->setAppFrame(frame);
        const Clock::time_point start = Clock::now();
        float dt = kHeadlessFrameSeconds;
        if (!_options.headless) {
            if (!pollWindowEvents()) break;
            dt = std::min(kMaxFrameSeconds, std::chrono::duration<float>(start - previousStart).count());
            previousStart = start;
        }
        const bool picture = _options.headless && player.takesScreenshotAt(frame);
        if (picture) {
            if (!_offscreen) _offscreen = std::make_unique<gx::OffscreenRenderer>(director->getView()->getFrameSize());
            director->setRenderer(_offscreen.get());
        }
        player.beforeFrame(frame);
        gx::HttpClient::getInstance().advanceFrame();
        _host->update(dt);
        director->mainLoop(dt);
        player.afterFrame(frame);
        if (picture) director->setRenderer(_nullRenderer.get());
        // Vsync paces the window's frames where the display has it (the present waits); this
        // keeps a frame from running short where it does not (software rendering, a virtual
        // display, a minimised window). Measured from the frame's own start, it never adds to a
        // frame that the present already made long enough, so it cannot drift against vsync.
        // A headless run paces itself too while an HTTP transfer is under way: its frames would
        // otherwise outrun the network by a thousand times, and an answer that takes 0.1 s would
        // land after the game had long given up waiting for it. Not when transfers time out in
        // frames (--http-timeout-frames): then no answer is waited for.
        const bool waitForNetwork = _options.httpTimeoutFrames == 0 && gx::HttpClient::getInstance().isTransferring();
        if (!_options.headless || waitForNetwork) {
            const std::chrono::duration<double> interval(director->getAnimationInterval());
            std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(interval));
        }
    }
    if (!_frameTimes.finish()) ++_failures;
    _failures += player.failures();
}

bool AppRunner::pollWindowEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (!_windowInput->handle(event)) return false;
    return true;
}

void AppRunner::setBackground(Cause cause, bool on) {
    const unsigned before = _backgroundCauses;
    _backgroundCauses = on ? (before | cause) : (before & ~static_cast<unsigned>(cause));
    if (before == 0 && _backgroundCauses != 0) _app.applicationDidEnterBackground();
    if (before != 0 && _backgroundCauses == 0) _app.applicationWillEnterForeground();
}

void AppRunner::shutdown() {
    gx::HttpClient::getInstance().shutdown();
    gx::Audio::shutdown();
    auto* director = gx::Director::getInstance();
    director->reset();
    _host.reset();
    _windowInput.reset();
    _window.reset();
    _offscreen.reset();
    _nullRenderer.reset();
    gx::TextureCache::getInstance().removeAllTextures();
}
