#include "engine/audio/Audio.h"

#include <dlfcn.h>

#include <cstdlib>

#include "engine/audio/AudioSetup.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/audio/OpenAlDeviceProbe.h"
#include "engine/base/Installed.h"
#include "engine/base/Log.h"
#include "engine/base/Platform.h"
#include "engine/director/Director.h"

namespace gx {

namespace {

AudioSetup& state() {
    return Installed<AudioSetup>::require("the audio set-up", [] { return new AudioSetup(); });
}

// Once a frame while a back end follows the default device: it moves when that changes.
void watchDevice() {
    if (ReopeningBackend* reopening = state().reopening) reopening->poll(ReopeningBackend::Clock::now());
}

void install(std::unique_ptr<AudioBackend> backend) {
    AudioSetup& s = state();
    // A device still opening is waited for and closed: one device at a time.
    if (s.opening.valid()) s.opening.get();
    Scheduler& scheduler = Director::getInstance()->getScheduler();
    // Done before the back end goes, as the scheduled call would otherwise poll a dead pointer.
    if (s.reopening) scheduler.unscheduleUpdate(&s);
    if (s.backend) s.backend->releaseSounds();
    s.backend.reset();  // an OpenAL device closes before another may open
    s.backend = std::move(backend);
    // Both are views into s.backend, not owners, and turn null when it is null or of another type.
    s.recording = dynamic_cast<RecordingBackend*>(s.backend.get());
    s.reopening = dynamic_cast<ReopeningBackend*>(s.backend.get());
    if (s.reopening)
        scheduler.scheduleUpdate(
            &s, [](float) { watchDevice(); }, 0, false);
    // Goes up for null too, so a changed generation() means the back end was replaced since.
    ++s.generation;
}

// ALSA's error handler, declared here rather than from ALSA's headers: the library is only ever
// the one OpenAL Soft loads itself.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);

void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// Gives ALSA a handler that drops its messages. The library stays loaded for the process, so that
// OpenAL Soft, which loads it by the same name, finds the handler set.
void quietAlsa() {
    if constexpr (kIsBrowser) return;  // the browser's sound has no ALSA
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;  // no ALSA, nothing of it to hear
    using SetHandler = int (*)(AlsaErrorHandler);
    if (auto setHandler = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        setHandler(&dropAlsaMessage);
}

RecordingBackend& installRecording() {
    install(std::make_unique<RecordingBackend>());
    return *state().recording;
}

// Plays on the opened device, or silently with one logged line when it did not open.
bool adoptOpenAl(std::unique_ptr<OpenAlBackend> backend, const std::string& error, bool followDefault) {
    if (!backend) {
        log("audio: %s; sound is silent", error.c_str());
        installRecording();
        return false;
    }
    // The browser's one output follows the system's default itself.
    if (followDefault && !kIsBrowser)
        install(std::make_unique<ReopeningBackend>(std::move(backend), std::make_unique<OpenAlDeviceProbe>()));
    else
        install(std::move(backend));
    return true;
}

}  // namespace

RecordingBackend& Audio::useRecordingBackend() { return installRecording(); }

bool Audio::useOpenAl(const std::string& deviceName) {
    // The old back end goes first: one device at a time.
    install(nullptr);
    std::string error;
    std::unique_ptr<OpenAlBackend> backend = OpenAlBackend::open(deviceName, &error);
    // Only the default device, asked for with an empty name, is followed when it changes.
    return adoptOpenAl(std::move(backend), error, deviceName.empty());
}

void Audio::startOpeningOpenAl() {
    install(nullptr);
    state().opening = std::async(kWorkerLaunch, [] {
        std::string error;
        std::unique_ptr<OpenAlBackend> backend = OpenAlBackend::open("", &error);
        return std::make_pair(std::move(backend), std::move(error));
    });
}

bool Audio::finishOpeningOpenAl() {
    AudioSetup& s = state();
    if (!s.opening.valid()) return false;
    // get() waits and leaves the future invalid, so install() does not wait again and a second
    // call returns false.
    auto [backend, error] = s.opening.get();
    return adoptOpenAl(std::move(backend), error, true);
}

void Audio::quietSoundLibraries() {
    // OpenAL Soft reads its log level when it first starts, at the first device it opens.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    quietAlsa();
}

void Audio::useBackend(std::unique_ptr<AudioBackend> backend) { install(std::move(backend)); }

AudioBackend& Audio::backend() {
    AudioSetup& s = state();
    // A sound before the device opened waits for it, so that it plays there.
    if (s.opening.valid()) finishOpeningOpenAl();
    if (!s.backend) {
        installRecording();
    } else if (s.backend->isLost()) {
        log("audio: the sound device is gone; sound is silent from now on");
        installRecording();
    }
    return *s.backend;
}

RecordingBackend* Audio::recording() {
    backend();
    return state().recording;
}

unsigned Audio::generation() { return state().generation; }

bool Audio::setLogFile(const std::string& path) {
    AudioSetup& s = state();
    s.log.reset();
    s.logPath.clear();
    if (path.empty()) return true;
    s.log.reset(std::fopen(path.c_str(), "w"));
    if (!s.log) {
        log("audio: cannot write the audio log \"%s\"", path.c_str());
        return false;
    }
    s.logPath = path;
    return true;
}

void Audio::note(const AudioCall& call) {
    AudioSetup& s = state();
    if (s.log) {
        const std::string line = toLogLine(call) + "\n";
        // Flushed line by line, so the file is up to date if the program dies. The first failure
        // ends the log, or each later call could report it again.
        if (std::fputs(line.c_str(), s.log.get()) < 0 || std::fflush(s.log.get()) != 0) {
            log("audio: the audio log \"%s\" cannot be written; it stops here", s.logPath.c_str());
            s.log.reset();
        }
    }
    backend().record(call);
}

std::shared_ptr<const SoundData> Audio::sound(const std::string& path) {
    AudioSetup& s = state();
    if (auto it = s.sounds.find(path); it != s.sounds.end()) return it->second;
    DecodedSound decoded = decodeSoundFile(path);
    if (!decoded.sound) log("audio: cannot play \"%s\": %s", path.c_str(), decoded.error.c_str());
    // A failure is kept as null, so a bad file is decoded and reported once until shutdown().
    s.sounds[path] = decoded.sound;
    return decoded.sound;
}

void Audio::shutdown() {
    // This also waits for a device still opening; the sounds are dropped after the back end has
    // been told to release them.
    install(nullptr);
    AudioSetup& s = state();
    s.sounds.clear();
    s.log.reset();
    s.logPath.clear();
}

}  // namespace gx
