#include "desktop/AppRunner.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "desktop/FrameClock.h"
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

// Every application frame, headless or windowed, is one step of this length.
constexpr float kStepSeconds = 1.f / FrameClock::kStepsPerSecond;

using Clock = std::chrono::steady_clock;

int report(const char* message) {
    std::fprintf(stderr, "gyrolume: %s\n", message);
    return 1;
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
    _window = gx::SdlWindowRenderer::create(*director->getView(), resourcesFolder() + "desktop/gyrolume.png",
                                            _options.window);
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
    ScriptPlayer player(_script, _touch,
                        {[this] { setBackground(kScript, true); }, [this] { setBackground(kScript, false); },
                         [](const std::string& path) { return gx::captureScreen(path); }});
    if (_options.headless)
        runHeadless(player);
    else
        runWindowed(player);
    if (!_frameTimes.finish()) ++_failures;
    _failures += player.failures();
}

bool AppRunner::isPastLastFrame(unsigned frame) const {
    if (_options.frames) return frame > *_options.frames;
    return _options.headless && frame > _script.lastFrame();
}

void AppRunner::step(ScriptPlayer& player, unsigned frame) {
    auto* director = gx::Director::getInstance();
    director->setAppFrame(frame);
    player.beforeFrame(frame);
    _host->update(kStepSeconds);
    director->mainLoop(kStepSeconds);
    player.afterFrame(frame);
}

void AppRunner::runHeadless(ScriptPlayer& player) {
    auto* director = gx::Director::getInstance();
    for (unsigned frame = 1; !isPastLastFrame(frame); ++frame) {
        _frameTimes.frameStarted();
        const Clock::time_point start = Clock::now();
        const bool picture = player.takesScreenshotAt(frame);
        if (picture) {
            if (!_offscreen) _offscreen = std::make_unique<gx::OffscreenRenderer>(director->getView()->getFrameSize());
            director->setRenderer(_offscreen.get());
        }
        step(player, frame);
        if (picture) director->setRenderer(_nullRenderer.get());
        // A headless run paces itself while an HTTP transfer is under way: its frames would
        // otherwise outrun the network by a thousand times, and an answer that takes 0.1 s would
        // land after the game had long given up waiting for it.
        if (gx::HttpClient::getInstance().isTransferring()) {
            const std::chrono::duration<double> interval(director->getAnimationInterval());
            std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(interval));
        }
    }
}

void AppRunner::runWindowed(ScriptPlayer& player) {
    auto* director = gx::Director::getInstance();
    FrameClock clock;
    unsigned frame = 1;
    while (!isPastLastFrame(frame)) {
        // Where vsync paces the presents they wait for the display; where it does not (software
        // rendering, a virtual display, a minimised window) this wait keeps the loop from
        // spinning. Window events wait in SDL's queue meanwhile, for the next step.
        const unsigned steps = clock.stepsDue();
        if (steps == 0) {
            std::this_thread::sleep_for(clock.untilNextStep());
            continue;
        }
        _frameTimes.frameStarted();
        if (!pollWindowEvents()) return;
        // One picture for the present, of its last step; a step whose screenshot the script
        // takes is drawn too.
        for (unsigned i = 0; i < steps && !isPastLastFrame(frame); ++i, ++frame) {
            const bool drawn = i + 1 == steps || isPastLastFrame(frame + 1) || player.takesScreenshotAt(frame);
            director->setRenderer(drawn ? _window.get() : nullptr);
            step(player, frame);
        }
        director->setRenderer(_window.get());
    }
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
