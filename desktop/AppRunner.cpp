#include "desktop/AppRunner.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "desktop/DesktopLog.h"
#include "desktop/FrameClock.h"
#include "desktop/HostSettingsLinks.h"
#include "desktop/ResourceFolder.h"
#include "desktop/ScriptPlayer.h"
#include "desktop/SessionRecorder.h"
#include "desktop/WindowInput.h"
#include "app/FirstScene.h"
#include "bridge/NDKHelper.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileLookup.h"
#include "engine/platform/HttpClient.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/PictureMemory.h"
#include "engine/render/SdlWindowRenderer.h"
#include "engine/render/TextureCache.h"
#include "foundation/ServerAddress.h"
#include "gameplay/ColorAid.h"
#include "host/DesktopHost.h"
#include "host/HostOverlays.h"

namespace fs = std::filesystem;

namespace {

// Every application frame, headless or windowed, is one step of this length.
constexpr float kStepSeconds = 1.f / FrameClock::kStepsPerSecond;

using Clock = std::chrono::steady_clock;

// A file that names a folder which exists and takes new files.
bool canCreateFile(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    const std::string folder = parent.empty() ? "." : parent.string();
    std::error_code error;
    if (!fs::is_directory(folder, error) || fs::is_directory(path, error)) return false;
    // A file made and removed again: permission bits alone miss a read-only mount, a folder that
    // cannot be searched, and what root may not do either.
    const std::string probe = folder + "/.gyrolume-probe-" + std::to_string(::getpid());
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

// The script's first screenshot or dump file that cannot be created; "" when all can.
std::string uncreatableOutput(const InputScript& script) {
    for (const ScriptCommand& c : script.commands())
        if ((c.kind == ScriptCommand::Kind::Screenshot || c.kind == ScriptCommand::Kind::Dump) &&
            !canCreateFile(c.text))
            return c.text;
    return "";
}

// Whether the folder holds the game's resources (two files every launch reads).
bool hasResources(const std::string& folder) {
    std::error_code error;
    return fs::is_regular_file(folder + "store_data.xml", error) && fs::is_regular_file(folder + "sound.json", error);
}

// Makes the folder with its parents; "" when it is a folder now, else why not.
std::string makeFolder(const std::string& path) {
    std::error_code made, looked;
    fs::create_directories(path, made);
    // A name too long, a loop of links or a folder that cannot be searched has no status to read.
    if (fs::is_directory(path, looked)) return "";
    if (made) return made.message();
    return looked ? looked.message() : "it is not a folder";
}

// Whether SDL finds a real display. Without one SDL falls back to its offscreen driver, where
// the game would run invisibly and forever; that driver (or the dummy one) counts only when
// SDL_VIDEODRIVER asks for it. A real display stays connected for the window.
bool hasDisplay() {
    if (const char* asked = std::getenv("SDL_VIDEODRIVER"); asked && *asked) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const bool real = !driver.empty() && driver != "offscreen" && driver != "dummy";
    if (!real) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return real;
}

}  // namespace

bool AppRunner::refuse(int status, const std::string& cause) {
    _startStatus = status;
    gx::logText("gyrolume: " + cause);
    return false;
}

AppRunner::AppRunner(RunOptions options, InputScript script, AppDelegate::SceneFactory firstScene)
    : _options(std::move(options)), _script(std::move(script)), _app(std::move(firstScene)) {}

AppRunner::~AppRunner() = default;

int AppRunner::run() {
    if (begin()) {
        if (_options.headless)
            runHeadless();
        else
            runWindowed();
    }
    return finish();
}

bool AppRunner::begin() {
    if (!start()) return false;
    makePlayer();
    return true;
}

bool AppRunner::pass() { return windowedPass() != Pass::Over; }

int AppRunner::finish() {
    if (!_player) {
        shutdown();
        return _startStatus;
    }
    endLoop();
    // A log the run could not write whole is an output that could not be made, as at the start.
    const bool bridgeLogWhole = _host == nullptr || _host->isBridgeLogWhole();
    shutdown();
    if (!bridgeLogWhole) {
        refuse(2, "the bridge log " + _options.host.bridgeLogPath + " could not be written whole");
        return _startStatus;
    }
    return _failures == 0 ? 0 : 1;
}

bool AppRunner::start() {
    // First, before any worker thread starts or a picture is decoded: process-wide settings.
    if (!_options.verbose) gx::Audio::quietSoundLibraries();
    gx::givePictureMemoryBackWhenFreed();
    auto& files = gx::FileLookup::getInstance();
    if (!_options.dataDir.empty()) {
        if (std::string why = makeFolder(_options.dataDir); !why.empty())
            return refuse(2,
                          "--data-dir " + _options.dataDir + " is not a folder and cannot be made one (" + why + ")");
        files.setWritablePath(_options.dataDir);
    }
    // What writes a kill cut short left behind (a settings file, a picture being stored).
    gx::removeCutWrites(files.getWritablePath(), true);
    _log = std::make_unique<DesktopLog>(files.getWritablePath(), _options.verbose);
    const std::string resources = resourcesFolder();
    if (!hasResources(resources)) return refuse(1, "the game's resources are not in " + resources);
    files.setResourceRoot(resources);
    if (!checkOutputFiles()) return false;
    // The first scene's pictures decode on workers, one each, while the display and the window
    // come up; the scene takes them when it is built.
    for (const std::string& picture : firstPictures()) gx::TextureCache::getInstance().preloadImages({picture});
    if (!_options.headless && !hasDisplay())
        return refuse(1, "no display to open the window on: run with --headless, or under a virtual display "
                         "(./play --xvfb, or xvfb-run -a build/gyrolume)");
    // The record names the ad switches the session starts with.
    host::HostSettings::inFolder(files.getWritablePath()).resolveAdSwitches(_options.host);
    if (!seedAndRecord()) return false;
    gateHttp();

    if (_options.headless)
        gx::Audio::useRecordingBackend();
    else
        gx::Audio::startOpeningOpenAl();  // taken after the first present (runWindowed)
    if (!_options.audioLog.empty() && !gx::Audio::setLogFile(_options.audioLog))
        return refuse(2, "the audio log " + _options.audioLog + " cannot be created");
    if (!_options.frameTimes.empty() && !_frameTimes.open(_options.frameTimes))
        return refuse(2, "the frame times file " + _options.frameTimes + " cannot be created");
    if (!_options.configServer.empty()) setServerBaseUrl(_options.configServer);
    if (_options.colorAid) ColorAid::setOn(true);
    gx::HttpClient::getInstance().setFrameTimeout(_options.httpTimeoutFrames);

    _host = std::make_unique<host::DesktopHost>(_options.host,
                                                &Java_com_tukgame_ndkwrapper_AndroidNDKHelper_CPPNativeCallHandler);
    _host->install();
    _host->setPresenter(std::make_unique<host::HostOverlays>());
    std::function<gx::SdlWindowRenderer*()> window;
    if (!_options.headless) window = [this] { return _presented ? _window.get() : nullptr; };
    _host->setSettingsLinks(hostSettingsLinks(window));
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
    if (!_app.applicationDidFinishLaunching()) return refuse(1, "the first scene could not be built");

    if (_options.headless) {
        _nullRenderer = std::make_unique<gx::NullRenderer>();
        director->setRenderer(_nullRenderer.get());
        return true;
    }
    return openWindow();
}

const std::vector<std::string>& AppRunner::firstPictures() const {
    return FirstScene::firstPicturesOf(FirstScene::orLaunchScene(_options.scene));
}

bool AppRunner::checkOutputFiles() {
    if (!_options.host.bridgeLogPath.empty() && !canCreateFile(_options.host.bridgeLogPath))
        return refuse(2, "the bridge log " + _options.host.bridgeLogPath + " cannot be created");
    if (std::string file = uncreatableOutput(_script); !file.empty())
        return refuse(2, "the script's file " + file + " cannot be created");
    if (!_options.recordFile.empty() && !canCreateFile(_options.recordFile))
        return refuse(2, "the record " + _options.recordFile + " cannot be created");
    return true;
}

bool AppRunner::seedAndRecord() {
    // Headless without --seed the random source keeps its own first seed, which is the
    // generator's default; a record names it so that a windowed replay draws the same.
    uint64_t seed = std::mt19937_64::default_seed;
    if (_options.seed || !_options.headless) {
        seed = _options.seed ? *_options.seed : std::random_device{}();
        gx::Random::getInstance().seed(seed);
    }
    if (_options.recordFile.empty()) return true;
    _recorder = SessionRecorder::create(_options.recordFile, seed, CommandLine::replayArguments(_options, seed));
    if (!_recorder) return refuse(2, "the record " + _options.recordFile + " cannot be created");
    _touch.setRecorder(_recorder.get());
    return true;
}

void AppRunner::gateHttp() {
    auto& client = gx::HttpClient::getInstance();
    client.setHolding(_script.hasHttp());
    if (_recorder)
        client.setDeliveredHook([this](const std::string& tag, unsigned number) { _recorder->http(tag, number); });
}

bool AppRunner::openWindow() {
    auto* director = gx::Director::getInstance();
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
    _window = gx::SdlWindowRenderer::create(director->getView()->getTitle(), director->getView()->getFrameSize(),
                                            resourcesFolder() + "desktop/gyrolume.png", _options.window);
    if (!_window) return refuse(1, "the window could not be opened: try --headless");
    director->setRenderer(_window.get());
    // The first scene's pictures go to the window now, while it opens, rather than in the first
    // frame.
    for (const std::string& picture : firstPictures())
        if (gx::Texture* texture = gx::TextureCache::getInstance().getTextureForKey(picture)) {
            size_t unlimited = SIZE_MAX;
            _window->uploadAhead(texture, unlimited);
        }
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

void AppRunner::makePlayer() {
    _player = std::make_unique<ScriptPlayer>(
        _script, _touch,
        ScriptPlayer::Hooks{[this] { setBackground(kScript, true); }, [this] { setBackground(kScript, false); },
                            [](const std::string& path) { return gx::captureScreen(path); },
                            [this] {
                                if (_window) _window->toggleFullscreen();
                            },
                            [](const std::string& tag, unsigned number) {
                                // As long as a transfer may take: the answer then came, or failed.
                                auto& client = gx::HttpClient::getInstance();
                                return client.release(tag, number, client.getTotalTimeout(),
                                                      "no answer by the frame the script gives it");
                            }});
}

void AppRunner::endLoop() {
    if (!_frameTimes.finish()) ++_failures;
    if (_recorder && !_recorder->finish(_lastFrame)) ++_failures;
    _failures += _player->failures();
}

bool AppRunner::isPastLastFrame(unsigned frame) const {
    if (_options.frames) return frame > *_options.frames;
    return _options.headless && _player->isFinished();
}

void AppRunner::step(unsigned frame) {
    auto* director = gx::Director::getInstance();
    director->setAppFrame(frame);
    _lastFrame = frame;
    if (_recorder) _recorder->setFrame(frame);
    _player->beforeFrame(frame);
    gx::HttpClient::getInstance().advanceFrame();
    _host->update(kStepSeconds);
    director->mainLoop(kStepSeconds);
    _player->afterFrame(frame);
}

void AppRunner::runHeadless() {
    auto* director = gx::Director::getInstance();
    for (unsigned frame = 1; !isPastLastFrame(frame); ++frame) {
        _frameTimes.frameStarted();
        const Clock::time_point start = Clock::now();
        const bool picture = _player->takesScreenshotAt(frame);
        if (picture) {
            if (!_offscreen) _offscreen = std::make_unique<gx::OffscreenRenderer>(director->getView()->getFrameSize());
            director->setRenderer(_offscreen.get());
        }
        step(frame);
        if (picture) director->setRenderer(_nullRenderer.get());
        // A headless run paces itself while an HTTP transfer is under way: its frames would
        // otherwise outrun the network by a thousand times, and an answer that takes 0.1 s would
        // land after the game had long given up waiting for it. Not when transfers time out in
        // frames (--http-timeout-frames): then no answer is waited for.
        if (_options.httpTimeoutFrames == 0 && gx::HttpClient::getInstance().isTransferring()) {
            const std::chrono::duration<double> interval(director->getAnimationInterval());
            std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(interval));
        }
    }
}

void AppRunner::runWindowed() {
    for (Pass pass = windowedPass(); pass != Pass::Over; pass = windowedPass())
        // Where vsync paces the presents they wait for the display; where it does not (software
        // rendering, a virtual display, a minimised window) this wait keeps the loop from
        // spinning. Window events wait in SDL's queue meanwhile, for the next step.
        if (pass == Pass::Idle) std::this_thread::sleep_for(_clock->untilNextStep());
}

AppRunner::Pass AppRunner::windowedPass() {
    if (isPastLastFrame(_nextFrame)) return Pass::Over;
    if (!_clock) _clock = std::make_unique<FrameClock>();
    const unsigned steps = _clock->stepsDue();
    if (steps == 0) return Pass::Idle;
    _frameTimes.frameStarted();
    // The events polled now reach the game before the first of these steps.
    if (_recorder) _recorder->setFrame(_nextFrame);
    if (!pollWindowEvents()) return Pass::Over;
    // One picture for the present, of its last step; a step whose screenshot the script takes is
    // drawn too.
    auto* director = gx::Director::getInstance();
    for (unsigned i = 0; i < steps && !isPastLastFrame(_nextFrame); ++i, ++_nextFrame) {
        const bool drawn = i + 1 == steps || isPastLastFrame(_nextFrame + 1) || _player->takesScreenshotAt(_nextFrame);
        director->setRenderer(drawn ? _window.get() : nullptr);
        step(_nextFrame);
    }
    director->setRenderer(_window.get());
    // The sound device opened on a worker while the window came up and drew its first picture.
    if (!_presented) gx::Audio::finishOpeningOpenAl();
    _presented = true;
    return Pass::Stepped;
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
    // The window's, the page's and the script's causes are the session's input; a full-screen
    // ad's comes back by itself in a replay. Any input cause replays as the script's.
    constexpr unsigned kInput = kWindowAway | kPageHidden | kScript;
    const bool inputBefore = (before & kInput) != 0, inputNow = (_backgroundCauses & kInput) != 0;
    if (_recorder && inputBefore != inputNow) _recorder->applicationEvent(inputNow);
    if (before == 0 && _backgroundCauses != 0) _app.applicationDidEnterBackground();
    if (before != 0 && _backgroundCauses == 0) _app.applicationWillEnterForeground();
}

void AppRunner::shutdown() {
    auto& client = gx::HttpClient::getInstance();
    client.shutdown();
    client.setHolding(false);
    client.setDeliveredHook({});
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
