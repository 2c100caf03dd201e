#include "desktop/CommandLine.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "app/FirstScene.h"

namespace {

// Frames and frame or window sides beyond these are surely mistakes.
constexpr uint64_t kMaxFrames = 100'000'000;
constexpr int kMaxFrameSide = 16384;

template <class T>
bool parseNumber(std::string_view text, T& out) {
    if (text.empty() || text.front() == '+' || text.front() == '-') return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// WxH in whole pixels, each side from 1.
bool parseSize(std::string_view text, gx::Size& out) {
    const size_t x = text.find('x');
    int w = 0, h = 0;
    if (x == std::string_view::npos || !parseNumber(text.substr(0, x), w) || !parseNumber(text.substr(x + 1), h))
        return false;
    if (w <= 0 || h <= 0 || w > kMaxFrameSide || h > kMaxFrameSide) return false;
    out = gx::Size(static_cast<float>(w), static_cast<float>(h));
    return true;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// An http or https address with a host; "/" is added at the end when missing.
bool parseServer(std::string_view text, std::string& out) {
    std::string_view rest;
    if (startsWith(text, "http://"))
        rest = text.substr(7);
    else if (startsWith(text, "https://"))
        rest = text.substr(8);
    else
        return false;
    if (rest.empty() || rest.front() == '/') return false;
    for (char c : text)
        if (static_cast<unsigned char>(c) <= ' ') return false;
    out = text;
    if (out.back() != '/') out += '/';
    return true;
}

std::string sceneList() {
    std::string list;
    for (const std::string& name : FirstScene::names()) list += (list.empty() ? "" : ", ") + name;
    return list;
}

// Applies one option with its value; "" on success, else the reason.
std::string applyOption(RunOptions& o, const std::string& name, const std::string& value) {
    if (name == "--frames") {
        uint64_t n = 0;
        if (!parseNumber(value, n) || n < 1 || n > kMaxFrames) return "--frames takes a whole number of frames from 1";
        o.frames = static_cast<unsigned>(n);
    } else if (name == "--frame") {
        gx::Size size;
        if (!parseSize(value, size)) return "--frame takes WxH in pixels, for example 720x960";
        o.frame = size;
    } else if (name == "--window") {
        gx::Size size;
        if (!parseSize(value, size)) return "--window takes WxH in screen pixels, for example 540x720";
        o.window = size;
    } else if (name == "--data-dir") {
        if (value.empty()) return "--data-dir takes a folder";
        // Absolute, so that files saved there are never looked up through the resource search
        // path instead (a relative name would be).
        std::error_code error;
        o.dataDir = std::filesystem::absolute(std::string(value), error).lexically_normal().string();
        if (error) return "--data-dir: " + error.message();
    } else if (name == "--seed") {
        uint64_t seed = 0;
        if (!parseNumber(value, seed)) return "--seed takes a whole number from 0";
        o.seed = seed;
    } else if (name == "--input") {
        if (value.empty()) return "--input takes a script file";
        o.inputFile = value;
    } else if (name == "--record") {
        if (value.empty()) return "--record takes a file name";
        o.recordFile = value;
    } else if (name == "--host-overlays") {
        if (value != "close" && value != "wait") return "--host-overlays takes close or wait";
        o.hostOverlaysClose = value == "close";
    } else if (name == "--config-server") {
        if (!parseServer(value, o.configServer))
            return "--config-server takes an http:// or https:// address, for example http://127.0.0.1:8642/";
    } else if (name == "--audio-log") {
        if (value.empty()) return "--audio-log takes a file name";
        o.audioLog = value;
    } else if (name == "--frame-times") {
        if (value.empty()) return "--frame-times takes a file name";
        o.frameTimes = value;
    } else if (name == "--scene") {
        if (!FirstScene::isKnown(value)) return "--scene takes one of " + sceneList();
        o.scene = value;
    } else {
        std::string error;
        if (!o.host.apply(name, value, error)) return error;
    }
    return "";
}

bool takesValue(const std::string& name) {
    static const char* const kNames[] = {"--frames",    "--frame",           "--window",    "--data-dir",
                                         "--seed",      "--input",           "--config-server", "--audio-log",
                                         "--frame-times", "--scene", "--record", "--host-overlays"};
    for (const char* n : kNames)
        if (name == n) return true;
    return host::HostOptions::isHostOption(name);
}

// The word as a shell reads it back: as it is when it holds only safe characters, else quoted.
std::string shellWord(const std::string& word) {
    const bool safe = !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                              "0123456789_./:,=+-@%") == std::string::npos;
    if (safe) return word;
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string sizeWord(gx::Size size) {
    return std::to_string(static_cast<int>(size.width)) + "x" + std::to_string(static_cast<int>(size.height));
}

CommandLine failure(std::string error) {
    CommandLine c;
    c.outcome = CommandLine::Outcome::Error;
    c.error = std::move(error);
    return c;
}

}  // namespace

CommandLine CommandLine::parse(const std::vector<std::string>& args) {
    CommandLine result;
    RunOptions& o = result.options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        if (const size_t eq = name.find('='); startsWith(name, "--") && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        if (name == "--help" || name == "-h" || name == "--version" || name == "--headless" || name == "--verbose") {
            if (value) return failure(name + " takes no value");
            if (name == "--headless" || name == "--verbose") {
                (name == "--headless" ? o.headless : o.verbose) = true;
                continue;
            }
            result.outcome = name == "--version" ? Outcome::Version : Outcome::Help;
            return result;
        }
        if (!takesValue(name))
            return failure(startsWith(name, "-") ? "unknown option " + name : "unexpected argument \"" + name + "\"");
        if (!value) {
            if (i + 1 >= args.size()) return failure(name + " needs a value");
            value = args[++i];
        }
        if (std::string error = applyOption(o, name, *value); !error.empty()) return failure(error);
    }
    if (o.headless && !o.frames && o.inputFile.empty())
        return failure("--headless needs --frames N or an --input script to know when to stop");
    o.host.headless = o.hostOverlaysClose.value_or(o.headless);
    return result;
}

std::string CommandLine::replayArguments(const RunOptions& o, unsigned long long seed) {
    std::string words = "--seed " + std::to_string(seed);
    auto add = [&](const std::string& name, const std::string& value) { words += " " + name + " " + shellWord(value); };
    if (o.frame) add("--frame", sizeWord(*o.frame));
    if (!o.scene.empty()) add("--scene", o.scene);
    if (!o.dataDir.empty()) add("--data-dir", o.dataDir);
    if (!o.configServer.empty()) add("--config-server", o.configServer);
    if (!o.host.adsReady) add("--host-ads", "none");
    if (o.host.rewardEnd == host::HostOptions::RewardEnd::Early) add("--host-reward", "early");
    if (!o.host.installedPackages.empty()) {
        std::string list;
        for (const std::string& package : o.host.installedPackages) list += (list.empty() ? "" : ",") + package;
        add("--host-installed", list);
    }
    add("--host-overlays", o.host.headless ? "close" : "wait");
    return words;
}

std::string CommandLine::version() { return std::string("gyrolume ") + GYROLUME_VERSION; }

std::string CommandLine::help(const std::string& resourcesFolder) {
    return "usage: gyrolume [OPTIONS]\n"
           "Runs the game in a window, or headless for tests and checks.\n"
           "  --headless             no window and no audio device; every frame is exactly 1/60 s\n"
           "  --frames N             run N frames, then exit with status 0\n"
           "  --frame WxH            the device's frame in pixels (default 720x960); the window is\n"
           "                         scaled down to fit the screen\n"
           "  --window WxH           the window's first size in screen pixels (default: the frame\n"
           "                         scaled down to fit the screen)\n"
           "  --data-dir DIR         the writable folder (stored settings, downloads, leaderboard);\n"
           "                         default $XDG_DATA_HOME/gyrolume/, else ~/.local/share/gyrolume/\n"
           "  --seed N               seed of the random source (headless runs are seeded even without)\n"
           "  --input FILE           a script of input and checks (below)\n"
           "  --config-server URL    base address of the configuration server (ends in \"/\")\n"
           "  --audio-log FILE       one JSON line per effect and audio-engine call\n"
           "  --frame-times FILE     one line per frame with its duration in milliseconds\n"
           "  --scene NAME           start at " + sceneList() + "\n"
           "                         (the sound table and the spinner catalogue are loaded first)\n"
           "  --record FILE          write the session's input as an input script that --input\n"
           "                         replays with the same seed and options (named at its top)\n" +
           host::HostOptions::help() +
           "  --host-overlays close|wait   whether the host's overlays that wait for a tap close\n"
           "                               themselves after a second (default: close headless,\n"
           "                               else wait; a replay takes the recorded session's)\n" +
           "  --verbose              every log line on the terminal (else warnings and errors only;\n"
           "                         every line also goes to log.txt in the writable folder)\n"
           "  --help, --version\n"
           "\n"
           "Input script: one command a line, \"#\" starts a comment; FRAME counts the application's\n"
           "frames from 1; coordinates are design units (world space).\n"
           "  FRAME tap X Y                touch began at (X, Y), ended on the next frame\n"
           "  FRAME tap-node NAME          tap the centre of the first visible node of that name\n"
           "  FRAME press X Y | move X Y | release X Y\n"
           "  FRAME swipe X1 Y1 X2 Y2 N    began at 1, moved over the next N frames to 2, ended on\n"
           "                               the frame after\n"
           "  FRAME screenshot FILE.png    the picture of that frame\n"
           "  FRAME dump FILE.json         {\"frame\", \"scene\", \"settings\"} after that frame\n"
           "  FRAME background | foreground\n"
           "  FRAME key NAME               a key press: Escape, Space, Return or F11 (as in the window)\n"
           "  FRAME cancel                 cancel the touch that is down (as leaving the screen does)\n"
           "  FRAME http TAG [N]           the answer to the Nth request with that tag arrives (a\n"
           "                               record's network input: with such lines, every answer\n"
           "                               waits for its line)\n"
           "  FRAME wait NODE [MAX]        hold the later commands until a visible node of that name\n"
           "                               shows (fails after MAX frames, default 600); their frame\n"
           "                               numbers then count from the frame the wait ended at:\n"
           "                               \"10 wait gamescene\" then \"5 tap 1 2\" taps 5 frames after\n"
           "                               the game scene showed\n"
           "Headless without --frames, the run ends after the script's last command.\n"
           "\n"
           "In the window: the mouse (or a finger) is the touch; F11 or Alt+Enter toggles full\n"
           "screen; minimising the window, or leaving it with both the keyboard and the mouse (a\n"
           "screen lock), sends the game to the background as a phone's home button does.\n"
           "In a mode, Esc is the pause button; on a dialog, its back button (Resume, Back, No,\n"
           "Menu, Collect). Space and Enter are a tap on the color-match game.\n"
           "\n"
           "Resources: " + resourcesFolder + "\n"
           "Exit status: 0 done; 2 bad options or script, a --data-dir that is not a folder, or a\n"
           "log, dump or screenshot file that cannot be created; 1 the game could not start (no\n"
           "display, no resources, no window), or a script command failed (no such node, a wait\n"
           "that timed out, a file not written).\n";
}
