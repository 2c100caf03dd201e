#include "desktop/AppRunner.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "desktop/ScriptPlayer.h"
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
#include "engine/render/WindowAttributes.h"
#include "engine/scene/Director.h"
#include "host/DesktopHost.h"
#include "host/HostOverlays.h"

namespace {

constexpr float kHeadlessFrameSeconds = 1.f / 60;
// A windowed frame longer than this (a stall, a debugger) counts as this long.
constexpr float kMaxFrameSeconds = 0.25f;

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
    files.setResourceRoot(GYROLUME_RESOURCES);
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
    if (!_options.configServer.empty()) setServerBaseUrl(_options.configServer);

    _host = std::make_unique<host::DesktopHost>(_options.host,
                                                &Java_com_tukgame_ndkwrapper_AndroidNDKHelper_CPPNativeCallHandler);
    _host->install();
    _host->setPresenter(std::make_unique<host::HostOverlays>());
    // A full-screen ad pauses the application as it does on a phone.
    _host->onBackground = [this] { background(); };
    _host->onForeground = [this] { foreground(); };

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
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return report("no display: try --headless");
    gx::applyWindowAttributes();
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
    _window = gx::SdlWindowRenderer::create(*director->getView());
    if (!_window) return report("the window could not be opened: try --headless");
    director->setRenderer(_window.get());
    return true;
}

void AppRunner::loop() {
    auto* director = gx::Director::getInstance();
    ScriptPlayer player(_script, _touch,
                        {[this] { background(); }, [this] { foreground(); },
                         [](const std::string& path) { return gx::captureScreen(path); }});
    const unsigned scriptEnd = _script.lastFrame();
    Uint64 last = SDL_GetPerformanceCounter();
    for (unsigned frame = 1;; ++frame) {
        if (_options.frames && frame > *_options.frames) break;
        if (!_options.frames && _options.headless && frame > scriptEnd) break;
        float dt = kHeadlessFrameSeconds;
        if (!_options.headless) {
            if (!pollWindowEvents()) break;
            const Uint64 now = SDL_GetPerformanceCounter();
            dt = std::min(kMaxFrameSeconds, static_cast<float>(now - last) / SDL_GetPerformanceFrequency());
            last = now;
        }
        const bool picture = _options.headless && player.takesScreenshotAt(frame);
        if (picture) {
            if (!_offscreen) _offscreen = std::make_unique<gx::OffscreenRenderer>(director->getView()->getFrameSize());
            director->setRenderer(_offscreen.get());
        }
        player.beforeFrame(frame);
        _host->update(dt);
        director->mainLoop(dt);
        player.afterFrame(frame);
        if (picture) director->setRenderer(_nullRenderer.get());
        if (!_options.headless) {
            // Vsync paces the frames; this keeps a frame from running short where it does not
            // (software rendering, a minimised window).
            const double interval = director->getAnimationInterval();
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - last) / SDL_GetPerformanceFrequency();
            if (spent < interval) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000));
        }
    }
    _failures += player.failures();
}

bool AppRunner::pollWindowEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                return false;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT)
                    _touch.began(_window->windowToFrame(gx::Point(event.button.x, event.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.state & SDL_BUTTON_LMASK)
                    _touch.moved(_window->windowToFrame(gx::Point(event.motion.x, event.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT)
                    _touch.ended(_window->windowToFrame(gx::Point(event.button.x, event.button.y)));
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_MINIMIZED && !_minimised) {
                    _minimised = true;
                    background();
                } else if (event.window.event == SDL_WINDOWEVENT_RESTORED && _minimised) {
                    _minimised = false;
                    foreground();
                }
                break;
            default:
                break;
        }
    }
    return true;
}

void AppRunner::background() { _app.applicationDidEnterBackground(); }

void AppRunner::foreground() { _app.applicationWillEnterForeground(); }

void AppRunner::shutdown() {
    gx::HttpClient::getInstance().shutdown();
    gx::Audio::shutdown();
    auto* director = gx::Director::getInstance();
    director->reset();
    _host.reset();
    _window.reset();
    _offscreen.reset();
    _nullRenderer.reset();
    gx::TextureCache::getInstance().removeAllTextures();
}
