/*
 * Turns the program's arguments into a RunOptions and an Outcome, and builds the help text and the
 * option line of a session record. Both parse and help make a fresh CLI::App and pass it through
 * declareOptions, whose callbacks check the values and write them into the RunOptions they are
 * bound to. In parse the arguments first go through valuesApart, then CLI11 runs the callbacks,
 * and the rules that join several options come last. Refusals travel as CLI11 exceptions up to
 * parse, which turns them into an error result. replayArguments goes the other way, so its words
 * must stay readable by the checks here.
 */
#include "desktop/CommandLine.h"

// Sections: values (what each option takes), declaration (every option once: its name, its
// value, its help and how it is set), parse and help.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <functional>

#include "app/FirstScene.h"
#include "desktop/KeyActions.h"

namespace {

// --- values ---------------------------------------------------------------------------------

// Frames and frame or window sides beyond these are surely mistakes.
constexpr uint64_t kMaxFrames = 100'000'000;
// Besides catching mistakes, the bound keeps each side exact when pixelSize turns it from int into
// float.
constexpr int kMaxFrameSide = 16384;

// Throws the reason a value is refused; the parse reports it as the error.
[[noreturn]] void refuse(const std::string& reason) { throw CLI::ValidationError(reason); }

// Decimal digits only: no sign, no space, no other base.
template <class T>
bool parseNumber(std::string_view text, T& out) {
    // The empty check must come first, as front() needs a character. from_chars accepts a leading
    // minus for signed types such as the int of pixelSize, so the sign is refused here.
    if (text.empty() || text.front() == '+' || text.front() == '-') return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars stops at the first character that is not a digit and still reports success, so
    // "60x" is refused only because the end was not reached. A number too large for T sets ec
    // instead. `out` may already be written when the result is false.
    return ec == std::errc() && end == text.data() + text.size();
}

// A number of frames from 1; `option` names the option in the refusal.
unsigned frameCount(const std::string& text, const std::string& option = "--frames") {
    uint64_t n = 0;
    // The number is read as 64 bits, so a value such as 5000000000 is still parsed and then
    // refused by the bound, not cut. Over the bound the message is the same as for text that is no
    // number.
    if (!parseNumber(text, n) || n < 1 || n > kMaxFrames) refuse(option + " takes a whole number of frames from 1");
    // Nothing is lost in the cast: kMaxFrames is far below the largest 32-bit unsigned value.
    return static_cast<unsigned>(n);
}

// The whole 64-bit range is taken, 0 included; one past 18446744073709551615 overflows in
// parseNumber and is refused.
uint64_t seedNumber(const std::string& text) {
    uint64_t seed = 0;
    if (!parseNumber(text, seed)) refuse("--seed takes a whole number from 0");
    return seed;
}

// WxH in whole pixels, each side from 1.
gx::Size pixelSize(const std::string& text, const std::string& refusal) {
    // The first "x" splits the text: "720x960" gives 720 and 960. In "7x2x3" the height would be
    // "2x3", which parseNumber refuses for its leftover characters.
    const size_t x = text.find('x');
    int w = 0, h = 0;
    // The npos test has to stay first: the later terms use x as a position, and x + 1 would wrap
    // to 0 without it.
    if (x == std::string::npos || !parseNumber(std::string_view(text).substr(0, x), w) ||
        !parseNumber(std::string_view(text).substr(x + 1), h) || w <= 0 || h <= 0 || w > kMaxFrameSide ||
        h > kMaxFrameSide)
        refuse(refusal);
    return gx::Size(static_cast<float>(w), static_cast<float>(h));
}

// An empty value can reach this from "--input=" or from an empty quoted word. Only emptiness is
// checked here; whether the file can be opened is not.
std::string nonEmpty(const std::string& text, const std::string& refusal) {
    if (text.empty()) refuse(refusal);
    return text;
}

// Absolute, so that files saved there are never looked up through the resource search path
// instead (a relative name would be).
std::string absoluteFolder(const std::string& text) {
    // Tested before the path is made absolute, because the empty text is a missing value and not a
    // folder.
    if (text.empty()) refuse("--data-dir takes a folder");
    std::error_code error;
    // lexically_normal works on the text alone, so the folder need not exist yet: run from /home,
    // "a/../b" becomes "/home/b". The error is looked at only afterwards, which is fine because a
    // failed call yields an empty path and the result is then thrown away.
    std::string folder = std::filesystem::absolute(text, error).lexically_normal().string();
    if (error) refuse("--data-dir: " + error.message());
    return folder;
}

// An http or https address with a host; "/" is added at the end when missing.
std::string serverAddress(const std::string& text) {
    // The length of the prefix doubles as the position where the host starts; 0 means that neither
    // prefix matched. The comparison is case-sensitive.
    const size_t scheme = text.starts_with("http://") ? 7 : text.starts_with("https://") ? 8 : 0;
    // Counts the space and the control characters below it. Without the unsigned cast, bytes of
    // UTF-8 letters could be negative and be taken for spaces.
    const bool spaced = std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
    // The order matters: text[scheme] is read only once a prefix has matched and more text follows
    // it. A slash right at that position means the host is empty.
    if (scheme == 0 || text.size() == scheme || text[scheme] == '/' || spaced)
        refuse("--config-server takes an http:// or https:// address, for example http://127.0.0.1:8642/");
    return text.back() == '/' ? text : text + "/";
}

// Joined as "a, b, c". The refusal of sceneName and the help of --scene both use it, so a scene
// added to FirstScene::names() appears in both.
std::string sceneList() {
    std::string list;
    for (const std::string& name : FirstScene::names()) list += (list.empty() ? "" : ", ") + name;
    return list;
}

std::string sceneName(const std::string& text) {
    if (!FirstScene::isKnown(text)) refuse("--scene takes one of " + sceneList());
    return text;
}

// True for `first`, false for `second`; any other value is refused.
bool eitherOf(const std::string& text, const std::string& option, const std::string& first,
              const std::string& second) {
    // Exact, case-sensitive comparison. Once past this line the text is one of the two, so the
    // comparison below settles which.
    if (text != first && text != second) refuse(option + " takes " + first + " or " + second);
    return text == first;
}

// PKG,PKG,...; empty names between commas are dropped.
std::vector<std::string> packageList(const std::string& text) {
    std::vector<std::string> packages;
    for (size_t start = 0; start <= text.size();) {
        // min turns a find without a result into the end of the text. With npos left as it is,
        // comma + 1 would wrap to 0 and the loop would start over. For "a,,b" the steps start at
        // 0, 2 and 3, the second finds nothing between its commas, and start then becomes 5, past
        // the size of 4. Empty text gives an empty list.
        const size_t comma = std::min(text.find(',', start), text.size());
        if (comma > start) packages.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return packages;
}

// --- declaration ----------------------------------------------------------------------------

// An option with one value, set by `set` (which refuses a value it does not take).
void addValue(CLI::App& app, const std::string& name, const std::string& valueName, const std::string& description,
              const std::function<void(const std::string&)>& set) {
    // CLI11 calls `set` while it parses, with the last value given. An exception from `set` leaves
    // app.parse and ends the parse.
    app.add_option_function<std::string>(name, set, description)->type_name(valueName);
}

// The callbacks and flags hold references into `o`, so it must outlive every parse of `app`.
// Adding an option here is enough for both parse and help; one that changes how a session runs may
// also need a line in replayArguments.
void declareOptions(CLI::App& app, RunOptions& o) {
    using host::HostOptions;
    using Text = const std::string&;
    // A later option replaces an earlier one.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // Declared first, so that their callbacks run before any other and they win over the rest
    // of the line, even over a value that would be refused.
    app.set_help_flag();
    // The built-in help flag was removed by the call above; this ordinary flag takes its place and
    // throws the exception that parse catches as Outcome::Help.
    app.add_flag_callback("-h,--help", [] { throw CLI::CallForHelp(); }, "this text");
    app.set_version_flag("--version", CommandLine::version(), "the version of the game");

    // Flags are bound straight to their bool, without a check of their own; valuesApart has
    // already refused a value written after "=".
    app.add_flag("--headless", o.headless, "no window and no audio device; every frame is exactly 1/60 s");
    addValue(app, "--frames", "N", "run N frames, then exit with status 0", [&o](Text v) { o.frames = frameCount(v); });
    addValue(app, "--frame", "WxH",
             "the device's frame in pixels (default 720x960); the window is\nscaled down to fit the screen",
             [&o](Text v) { o.frame = pixelSize(v, "--frame takes WxH in pixels, for example 720x960"); });
    addValue(app, "--window", "WxH",
             "the window's first size in screen pixels (default: the frame\nscaled down to fit the screen)",
             [&o](Text v) { o.window = pixelSize(v, "--window takes WxH in screen pixels, for example 540x720"); });
    // Left out, the option leaves dataDir empty; the default named in the help is not filled in
    // here.
    addValue(app, "--data-dir", "DIR",
             "the writable folder (stored settings, downloads, leaderboard);\n"
             "default $XDG_DATA_HOME/gyrolume/, else ~/.local/share/gyrolume/",
             [&o](Text v) { o.dataDir = absoluteFolder(v); });
    addValue(app, "--seed", "N", "seed of the random source (headless runs are seeded even without)",
             [&o](Text v) { o.seed = seedNumber(v); });
    addValue(app, "--input", "FILE", "a script of input and checks (below)",
             [&o](Text v) { o.inputFile = nonEmpty(v, "--input takes a script file"); });
    addValue(app, "--record", "FILE",
             "write the session's input as an input script that --input\nreplays with the same seed and "
             "options (named at its top)",
             [&o](Text v) { o.recordFile = nonEmpty(v, "--record takes a file name"); });
    addValue(app, "--config-server", "URL", "base address of the configuration server (ends in \"/\")",
             [&o](Text v) { o.configServer = serverAddress(v); });
    addValue(app, "--audio-log", "FILE", "one JSON line per effect and audio-engine call",
             [&o](Text v) { o.audioLog = nonEmpty(v, "--audio-log takes a file name"); });
    addValue(app, "--frame-times", "FILE", "one line per frame with its duration in milliseconds",
             [&o](Text v) { o.frameTimes = nonEmpty(v, "--frame-times takes a file name"); });
    addValue(app, "--scene", "NAME",
             "start at " + sceneList() + "\n(the sound table and the spinner catalogue are loaded first)",
             [&o](Text v) { o.scene = sceneName(v); });
    app.add_flag("--color-aid", o.colorAid,
                 "turn the colour aid on and store it: arms and balls carry a\nsymbol per colour");
    // Shares the check of --frames but passes its own name for the refusal. 0 is refused, so the
    // switched-off state exists only when the option is left out.
    addValue(app, "--http-timeout-frames", "N",
             "for tests: an HTTP request unanswered after N frames fails\nthen, and a headless run does not "
             "wait in real time for answers",
             [&o](Text v) { o.httpTimeoutFrames = frameCount(v, "--http-timeout-frames"); });
    addValue(app, "--host-ads", "ready|none", "whether the desktop host serves ads (default ready)", [&o](Text v) {
        o.host.adsReady = eitherOf(v, "--host-ads", "ready", "none");
        // Set for either value, since adsReady alone cannot tell a given "ready" from the default.
        // parse needs it for the default of the interstitials.
        o.hostAdsGiven = true;
    });
    // This and --host-videos stay unset unless given, which replayArguments relies on to leave
    // them out.
    addValue(app, "--host-interstitials", "on|off",
             "whether the host's stand-in interstitials show from the start\n(default: as chosen in its settings, "
             "else on headless\nor with --host-ads ready, off in a window)",
             [&o](Text v) { o.host.showInterstitials = eitherOf(v, "--host-interstitials", "on", "off"); });
    addValue(app, "--host-videos", "on|off",
             "whether its stand-in rewarded videos show from the start\n(default: as chosen in its settings, else on)",
             [&o](Text v) { o.host.showRewardedVideos = eitherOf(v, "--host-videos", "on", "off"); });
    addValue(app, "--host-reward", "complete|early", "how a rewarded video ends (default complete)", [&o](Text v) {
        o.host.rewardEnd = eitherOf(v, "--host-reward", "complete", "early") ? HostOptions::RewardEnd::Complete
                                                                             : HostOptions::RewardEnd::Early;
    });
    addValue(app, "--host-installed", "PKG,...", "packages that count as installed",
             [&o](Text v) { o.host.installedPackages = packageList(v); });
    // Stored apart from the host's options, because its default depends on --headless, which may
    // stand later on the line; parse settles it once everything is read.
    addValue(app, "--host-overlays", "close|wait",
             "whether the host's overlays that wait for a tap close\nthemselves after a second (default: "
             "close headless,\nelse wait; a replay takes the recorded session's)",
             [&o](Text v) { o.hostOverlaysClose = eitherOf(v, "--host-overlays", "close", "wait"); });
    addValue(app, "--bridge-log", "FILE", "one JSON line per bridge message and direct query",
             [&o](Text v) { o.host.bridgeLogPath = nonEmpty(v, "--bridge-log takes a file name"); });
    app.add_flag("--verbose", o.verbose,
                 "every log line on the terminal (else warnings and errors only;\n"
                 "every line also goes to log.txt in the writable folder)");
}

// --- parse and help -------------------------------------------------------------------------

// The arguments as CLI11 is to read them. CLI11 takes "--name=" as "--name" with its value
// still to come, and a flag's "--flag=value" as a setting of the flag; here a value after "="
// is the option's value even when empty, and a flag refuses one. So a declared option written
// "--name=value" is passed as "--name" and "value", and a missing value is refused by name.
std::vector<std::string> valuesApart(const CLI::App& app, const std::vector<std::string>& args) {
    std::vector<std::string> out;
    for (size_t i = 0; i < args.size(); ++i) {
        // Without "=" this is npos, and the substr below then yields the whole argument as the
        // name.
        const size_t eq = args[i].find('=');
        const std::string name = args[i].substr(0, eq);
        // Words such as "-h", positional arguments and undeclared options pass through unchanged,
        // so "--foo=3" stays whole until parse names it as unknown.
        const CLI::Option* option = name.starts_with("--") ? app.get_option_no_throw(name) : nullptr;
        out.push_back(option ? name : args[i]);
        if (!option) continue;
        // CLI11 expects no items for a flag, which is how flags are told from options with a
        // value.
        const bool takesValue = option->get_items_expected_max() > 0;
        if (eq != std::string::npos && !takesValue) refuse(name + " takes no value");
        if (eq != std::string::npos) {
            // Everything after the first "=" belongs to the value: "--input=a=b" gives "a=b", and
            // "--data-dir=" gives an empty word that absoluteFolder then refuses.
            out.push_back(args[i].substr(eq + 1));
        } else if (takesValue) {
            if (i + 1 >= args.size()) refuse(name + " needs a value");
            // The increment also skips the value in the loop, so it is not looked up as an option
            // itself: "--input --verbose" makes "--verbose" the file name.
            out.push_back(args[++i]);
        }
    }
    return out;
}

// Names the option without its value: "--foo=3" is reported as "unknown option --foo". Other words
// are quoted, so that an empty one is visible.
std::string unexpected(const std::string& arg) {
    return arg.starts_with("-") ? "unknown option " + arg.substr(0, arg.find('='))
                                : "unexpected argument \"" + arg + "\"";
}

// Starts from a new CommandLine, so an error result carries default options and not those set
// before the refusal.
CommandLine failure(std::string error) {
    CommandLine c;
    c.outcome = CommandLine::Outcome::Error;
    c.error = std::move(error);
    return c;
}

constexpr const char* kDescription = "Runs the game in a window, or headless for tests and checks.";

// The word as a shell reads it back: as it is when it holds only safe characters, else quoted.
std::string shellWord(const std::string& word) {
    // The empty word counts as unsafe: unquoted, it would vanish from the line and the option
    // would take the next word as its value.
    const bool safe = !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                              "0123456789_./:,=+-@%") == std::string::npos;
    if (safe) return word;
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote in the word closes them, adds an
    // escaped quote and opens them again: it's becomes 'it'\''s'.
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Goes through int because to_string of a float would print "720.000000", which pixelSize refuses.
std::string sizeWord(gx::Size size) {
    return std::to_string(static_cast<int>(size.width)) + "x" + std::to_string(static_cast<int>(size.height));
}

}  // namespace

CommandLine CommandLine::parse(const std::vector<std::string>& args) {
    CommandLine result;
    // Declared before the app, whose callbacks write into it during the parse.
    RunOptions& o = result.options;
    CLI::App app(kDescription, "gyrolume");
    declareOptions(app, o);
    // Unknown options and positional words are kept, to be named below.
    app.allow_extras();
    try {
        // CLI11 reads a vector of arguments from its back, hence the reversal. valuesApart stays
        // inside the try, as it refuses with the same exceptions.
        std::vector<std::string> reversed = valuesApart(app, args);
        std::reverse(reversed.begin(), reversed.end());
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        result.outcome = Outcome::Help;
        return result;
    } catch (const CLI::CallForVersion&) {
        result.outcome = Outcome::Version;
        return result;
    } catch (const CLI::ParseError& error) {
        return failure(error.what());
    }
    // Reached only when every given value was accepted, so a refused value is reported ahead of an
    // unknown option. Only the first leftover is named.
    if (const std::vector<std::string> extras = app.remaining(); !extras.empty()) return failure(unexpected(extras.front()));
    if (o.headless && !o.frames && o.inputFile.empty())
        return failure("--headless needs --frames N or an --input script to know when to stop");
    // From here on this tells whether overlays close themselves, not whether there is a window:
    // "--headless --host-overlays wait" makes it false while o.headless stays true.
    o.host.headless = o.hostOverlaysClose.value_or(o.headless);
    o.host.interstitialsByDefault = o.headless || o.hostAdsGiven;
    return result;
}

// The seed comes as its own argument because o.seed is empty when none was given. Expects options
// as parse leaves them, with the overlay choice settled; options at their default are mostly left
// out.
std::string CommandLine::replayArguments(const RunOptions& o, unsigned long long seed) {
    std::string words = "--seed " + std::to_string(seed);
    auto add = [&](const std::string& name, const std::string& value) { words += " " + name + " " + shellWord(value); };
    if (o.frame) add("--frame", sizeWord(*o.frame));
    if (!o.scene.empty()) add("--scene", o.scene);
    if (!o.dataDir.empty()) add("--data-dir", o.dataDir);
    if (!o.configServer.empty()) add("--config-server", o.configServer);
    if (!o.host.adsReady) add("--host-ads", "none");
    if (o.host.rewardEnd == host::HostOptions::RewardEnd::Early) add("--host-reward", "early");
    // Joined with commas, the form that packageList splits again.
    if (!o.host.installedPackages.empty()) {
        std::string list;
        for (const std::string& package : o.host.installedPackages) list += (list.empty() ? "" : ",") + package;
        add("--host-installed", list);
    }
    if (o.colorAid) words += " --color-aid";
    // Written in both cases: a session from a window may be replayed with --headless, where the
    // default would be the other one.
    add("--host-overlays", o.host.headless ? "close" : "wait");
    // As the session started with them, whatever the replay's own defaults are.
    if (o.host.showInterstitials) add("--host-interstitials", *o.host.showInterstitials ? "on" : "off");
    if (o.host.showRewardedVideos) add("--host-videos", *o.host.showRewardedVideos ? "on" : "off");
    return words;
}

std::string CommandLine::version() { return std::string("gyrolume ") + GYROLUME_VERSION; }

// Nothing is parsed here; the app is filled only so that CLI11 can format the declarations, and
// `unused` merely gives them something to bind to.
std::string CommandLine::help(const std::string& resourcesFolder) {
    RunOptions unused;
    CLI::App app(kDescription, "gyrolume");
    declareOptions(app, unused);
    // Wide enough for "--host-interstitials on|off".
    app.get_formatter()->column_width(32);
    // CLI11 prints the footer after the options. The key names come from KeyActions, so that part
    // follows its list; the script commands are plain text and must be kept in step by hand.
    app.footer(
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
        "  FRAME cancel                 cancel the touch that is down (as leaving the screen does)\n"
        "  FRAME http TAG [N]           the answer to the Nth request with that tag arrives (a\n"
        "                               record's network input: with such lines, every answer\n"
        "                               waits for its line)\n"
        "  FRAME key NAME               a key press, as in the window:\n"
        "                               " +
        KeyActions::keyNames() +
        "\n"
        "  FRAME wheel X Y DX DY        the mouse wheel turned with the pointer at (X, Y): DX\n"
        "                               notches to the right, DY away from the player\n"
        "  FRAME wait NODE [MAX]        hold the later commands until a visible node of that name\n"
        "                               shows (fails after MAX frames, default 600); their frame\n"
        "                               numbers then count from the frame the wait ended at:\n"
        "                               \"10 wait gamescene\" then \"5 tap 1 2\" taps 5 frames after\n"
        "                               the game scene showed\n"
        "Headless without --frames, the run ends after the script's last command.\n"
        "\n"
        "In the window: the mouse (or a finger) is the touch, and its wheel scrolls the store;\n"
        "F11 or Alt+Enter toggles full screen; minimising the window, or leaving it with both\n"
        "the keyboard and the mouse (a screen lock), sends the game to the background as a\n"
        "phone's home button does.\n"
        "In a mode, Esc is the pause button; on a dialog, its back button (Resume, Back, No,\n"
        "Menu, Collect); on the host's ads, alerts and settings, their close or OK. Enter\n"
        "presses a dialog's first button (Resume, Yes, Replay, Collect, Back) or the host's\n"
        "OK or close, and with neither up it is a tap on the color-match game, as Space is.\n"
        "F1, the gear in the bottom-right corner or a controller's Back opens the host's\n"
        "settings: sound, effects volume, full screen, colour aid, the stand-in ads and the\n"
        "first-game hints (Up and Down move between them, Left and Right set the volume).\n"
        "\n"
        "Resources: " +
        resourcesFolder +
        "\n"
        "Exit status: 0 done; 2 bad options or script, a --data-dir that is not a folder, or a\n"
        "log, dump or screenshot file that cannot be created; 1 the game could not start (no\n"
        "display, no resources, no window), or a script command failed (no such node, a wait\n"
        "that timed out, a file not written).");
    return app.help();
}
