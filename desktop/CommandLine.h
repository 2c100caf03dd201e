// CommandLine: the options of the game binary, each declared once (its name, its value, its
// check and its help) through CLI11, which reads the line and formats --help. Every option
// takes its value as the next argument or after "=" ("--frames 60", "--frames=60"); a later
// option replaces an earlier one. A malformed or unknown option, or a value an option does not
// take, gives an error naming it (the binary prints it and exits with status 2).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "host/HostOptions.h"

struct RunOptions {
    // No window and no audio device.
    bool headless = false;
    // Every log line on the terminal, not only the warnings and errors.
    bool verbose = false;
    // Frames to run before exiting with status 0; none: until the window closes (or, headless,
    // until the input script is done).
    std::optional<unsigned> frames;
    // The device's frame in pixels; none: the launch sequence's own frame.
    std::optional<gx::Size> frame;
    // The window's first size in screen pixels; none: the frame scaled to fit the desktop.
    std::optional<gx::Size> window;
    std::string dataDir;
    std::optional<uint64_t> seed;
    std::string inputFile;
    // Where the session's input is written as an input script; "" records nothing.
    std::string recordFile;
    // Whether the host's overlays that wait for a tap close themselves after a second; none:
    // they do headless and wait in a window. A replay takes the recorded session's.
    std::optional<bool> hostOverlaysClose;
    // Ends in "/".
    std::string configServer;
    std::string audioLog;
    // One line per application frame with its duration in milliseconds.
    std::string frameTimes;
    // For tests: HTTP requests fail after this many unanswered frames, and headless frames do not
    // wait for the network; 0: off (time-outs in seconds, headless runs paced during transfers).
    unsigned httpTimeoutFrames = 0;
    // One of FirstScene::names(); "" for the launch sequence's own first scene.
    std::string scene;
    // Turn the colour aid on (and store it) before the game starts.
    bool colorAid = false;
    // Whether --host-ads was given (then the stand-in interstitials show by default in a window
    // too).
    bool hostAdsGiven = false;
    // The host's behaviour, the bridge log and the headless flag.
    host::HostOptions host;
};

class CommandLine {
public:
    enum class Outcome { Run, Help, Version, Error };

    // Reads the arguments after the program name.
    static CommandLine parse(const std::vector<std::string>& args);
    // The usage text of --help, naming the resource folder the binary uses.
    static std::string help(const std::string& resourcesFolder);
    // The line of --version.
    static std::string version();
    // The options that make the same session again, for a session record's header: the seed,
    // the frame, the first scene, the data folder, the server, the host's behaviour with the ad
    // switches it started with (words quoted for a shell where they need it).
    static std::string replayArguments(const RunOptions& options, unsigned long long seed);

    Outcome outcome = Outcome::Run;
    RunOptions options;
    // Why the arguments were refused (Outcome::Error).
    std::string error;
};
