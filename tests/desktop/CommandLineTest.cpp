/*
 * Checks how CommandLine::parse turns a list of words into an outcome plus either RunOptions or an
 * error text, and what the help, version and replay texts hold. The two big tests are tables: each
 * row is a command line, paired with a predicate on the options or a fragment of the expected
 * message. Their loops assert the outcome first, so options are judged only after Run and messages
 * only after Error. The last test goes full circle, from options to replay arguments and back
 * through parse.
 */
#include "desktop/CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

namespace {

// Splits on runs of whitespace, with no quoting, so a row can't hold a value with a space in it.
// An empty value can only be written with "=", as in "--frames=", because a blank never yields an
// empty word.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// An empty argument list is a valid command line, not a request for help. The ads count as ready
// here although nothing asked for them.
TEST(CommandLineTest, NoOptionsRunsTheLaunchSequenceWithItsDefaults) {
    const CommandLine c = CommandLine::parse({});
    ASSERT_EQ(c.outcome, CommandLine::Outcome::Run);
    EXPECT_FALSE(c.options.headless);
    EXPECT_FALSE(c.options.frames);
    EXPECT_FALSE(c.options.frame);
    EXPECT_FALSE(c.options.seed);
    EXPECT_EQ(c.options.scene, "");
    EXPECT_EQ(c.options.configServer, "");
    EXPECT_TRUE(c.options.host.adsReady);
    EXPECT_FALSE(c.options.host.headless);
}

// Each row is parsed from scratch, so no option carries over to the next. Rows with --headless
// also give --frames, since --headless alone is refused.
TEST(CommandLineTest, GoodOptionsSetWhatTheyName) {
    struct Case {
        const char* line;
        // A predicate lets a row check just the options it is about, including ones that must stay
        // unset. It returns a plain bool, so a failure is told apart by the traced command line.
        std::function<bool(const RunOptions&)> holds;
    };
    // The rows also fix how values are normalised. A repeated option keeps its last value, so
    // "--frames 5 --frames=7" gives 7. A server address gains a closing slash if it has none, and
    // one that has it is kept as it is. A relative data folder becomes absolute with its dots
    // resolved: "saves/../saves" ends as "saves" under the current folder.
    const Case cases[] = {
        {"--headless --frames 60",
         [](const RunOptions& o) { return o.headless && o.host.headless && o.frames == 60u; }},
        {"--frames=5 --headless", [](const RunOptions& o) { return o.headless && o.frames == 5u; }},
        {"--frame 1536x2048", [](const RunOptions& o) { return o.frame == gx::Size(1536, 2048); }},
        {"--window=540x720 --frame 1080x1920",
         [](const RunOptions& o) { return o.window == gx::Size(540, 720) && o.frame == gx::Size(1080, 1920); }},
        {"--data-dir saves/../saves", [](const RunOptions& o) { return o.dataDir == (std::filesystem::current_path() / "saves").string(); }},
        {"--data-dir /tmp/gy --input s.txt --audio-log a.log",
         [](const RunOptions& o) { return o.dataDir == "/tmp/gy" && o.inputFile == "s.txt" && o.audioLog == "a.log"; }},
        {"--seed 18446744073709551615", [](const RunOptions& o) { return o.seed == UINT64_MAX; }},
        {"--seed 0", [](const RunOptions& o) { return o.seed == 0u; }},
        {"--config-server http://127.0.0.1:9000",
         [](const RunOptions& o) { return o.configServer == "http://127.0.0.1:9000/"; }},
        {"--config-server https://cfg.example/api/",
         [](const RunOptions& o) { return o.configServer == "https://cfg.example/api/"; }},
        {"--scene freespin", [](const RunOptions& o) { return o.scene == "freespin"; }},
        {"--scene welcome", [](const RunOptions& o) { return o.scene == "welcome"; }},
        {"--scene menu --scene colormatch", [](const RunOptions& o) { return o.scene == "colormatch"; }},
        {"--frames 5 --frames=7 --seed=7 --host-ads=none --input=s.txt",
         [](const RunOptions& o) { return o.frames == 7u && o.seed == 7u && !o.host.adsReady && o.inputFile == "s.txt"; }},
        // A value is taken whole: one that looks like an option, or holds "=", is not read as one.
        {"--input --frames=3 --audio-log=a=b.log",
         [](const RunOptions& o) { return o.inputFile == "--frames=3" && !o.frames && o.audioLog == "a=b.log"; }},
        {"--host-installed=com.a,,com.b,", [](const RunOptions& o) {
             // Empty entries are dropped: "com.a,,com.b," has a gap in the middle and one at the
             // end, yet two packages come out.
             return o.host.installedPackages == std::vector<std::string>{"com.a", "com.b"};
         }},
        {"--frames 1", [](const RunOptions& o) { return !o.colorAid; }},
        {"--color-aid --frames 1", [](const RunOptions& o) { return o.colorAid && o.frames == 1u; }},
        {"--bridge-log b.log --host-ads none --host-reward early --host-installed com.a,com.b",
         [](const RunOptions& o) {
             return o.host.bridgeLogPath == "b.log" && !o.host.adsReady &&
                    o.host.rewardEnd == host::HostOptions::RewardEnd::Early &&
                    o.host.installedPackages == std::vector<std::string>{"com.a", "com.b"};
         }},
        // The stand-in ad switches: open until a choice, interstitials off by default in a window
        // unless --host-ads asks for ads.
        {"--frames 1", [](const RunOptions& o) {
             return !o.host.showInterstitials && !o.host.showRewardedVideos && !o.host.interstitialsByDefault;
         }},
        {"--headless --frames 1", [](const RunOptions& o) { return o.host.interstitialsByDefault; }},
        {"--host-ads ready", [](const RunOptions& o) { return o.host.interstitialsByDefault && o.host.adsReady; }},
        {"--host-interstitials on --host-videos off", [](const RunOptions& o) {
             // Compared with true and false rather than tested with "!", because a switch still
             // open passes "!" too, as in the "--frames 1" row above.
             return o.host.showInterstitials == true && o.host.showRewardedVideos == false;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const CommandLine parsed = CommandLine::parse(words(c.line));
        // A refused row ends the whole test here with the parser's own message, as its options
        // would mean nothing to the predicate.
        ASSERT_EQ(parsed.outcome, CommandLine::Outcome::Run) << parsed.error;
        EXPECT_TRUE(c.holds(parsed.options));
    }
}

// Parsing can't stop at the first bad word: "--scene lobby --fullscreen --help" has two errors
// ahead of --help and still gives Help. It works the other way round as well, as the bad "--frames
// x" after --version is not reported.
TEST(CommandLineTest, HelpAndVersionWinOverTheRest) {
    EXPECT_EQ(CommandLine::parse(words("--frames 3 --help")).outcome, CommandLine::Outcome::Help);
    EXPECT_EQ(CommandLine::parse(words("-h")).outcome, CommandLine::Outcome::Help);
    EXPECT_EQ(CommandLine::parse(words("--version --frames x")).outcome, CommandLine::Outcome::Version);
    EXPECT_EQ(CommandLine::parse(words("--scene lobby --fullscreen --help")).outcome, CommandLine::Outcome::Help);
}

TEST(CommandLineTest, HelpNamesEveryOptionEveryScriptCommandAndTheFolders) {
    const std::string help = CommandLine::help("/opt/r/");
    // Options are listed with their placeholders where a bare name would prove too little:
    // "--frame" would be found inside "--frames", while "--frame WxH" would not.
    for (const char* word :
         {"--headless", "--frames N", "--frame WxH", "--window WxH", "--data-dir DIR", "--seed N", "--input FILE",
          "--config-server URL", "--bridge-log FILE", "--audio-log FILE", "--frame-times FILE", "--scene NAME",
          "--color-aid", "--verbose", "ready|none", "complete|early", "PKG,...",
          "welcome", "menu", "colormatch", "freespin", "--host-ads", "--host-reward", "--host-installed", "--help",
          "--host-interstitials on|off", "--host-videos on|off", "wheel X Y DX DY", "F1",
          "--version", "tap X Y", "tap-node NAME", "press X Y", "move X Y", "release X Y", "swipe X1 Y1 X2 Y2 N",
          "screenshot FILE", "dump FILE", "background", "foreground", "~/.local/share/gyrolume/",
          "$XDG_DATA_HOME", "Resources: /opt/r/", "F11", "Alt+Enter"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
    // The script grammar follows the options.
    EXPECT_LT(help.find("--verbose"), help.find("Input script:"));
    EXPECT_EQ(CommandLine::version(), std::string("gyrolume ") + GYROLUME_VERSION);
}

// Each row must end in Error, with the fragment somewhere in the message, so the wording around it
// may change freely.
TEST(CommandLineTest, MalformedOptionsAreRefusedWithAMessageNamingThem) {
    struct Case {
        const char* line;
        const char* message;
    };
    // A missing value and an empty one are told apart: "--frames" needs a value, while "--frames="
    // gets the text on what it takes. The refused seed is one above the largest accepted in the
    // good rows, so overflow must be an error and not wrap to 0. An unknown option is named
    // without its "=" part. In "--headless --input" the missing value is reported, not the lack of
    // frames.
    const Case cases[] = {
        {"--frames", "--frames needs a value"},
        {"--headless --input", "--input needs a value"},
        {"--frames=", "--frames takes"},
        {"--frames 0", "--frames takes"},
        {"--frames -1", "--frames takes"},
        {"--frames 1.5", "--frames takes"},
        {"--frames ten", "--frames takes"},
        {"--frame 720", "--frame takes WxH"},
        {"--frame 0x100", "--frame takes WxH"},
        {"--frame 720x", "--frame takes WxH"},
        {"--frame 720x960x2", "--frame takes WxH"},
        {"--frame 99999x100", "--frame takes WxH"},
        {"--window 640", "--window takes WxH"},
        {"--window 0x480", "--window takes WxH"},
        {"--window 640x-480", "--window takes WxH"},
        {"--window 640x99999", "--window takes WxH"},
        {"--seed -3", "--seed takes"},
        {"--seed 18446744073709551616", "--seed takes"},
        {"--data-dir=", "--data-dir takes a folder"},
        {"--scene lobby", "--scene takes one of welcome, menu, colormatch, freespin"},
        {"--config-server ftp://host/", "--config-server takes"},
        {"--config-server http://", "--config-server takes"},
        {"--config-server 127.0.0.1:8642", "--config-server takes"},
        {"--config-server http:///config/", "--config-server takes"},
        {"--host-ads maybe", "--host-ads takes ready or none"},
        {"--host-interstitials yes", "--host-interstitials takes on or off"},
        {"--host-reward sometimes", "--host-reward takes complete or early"},
        {"--host-reward=", "--host-reward takes complete or early"},
        {"--bridge-log=", "--bridge-log takes a file name"},
        {"--headless=yes", "--headless takes no value"},
        {"--color-aid=on", "--color-aid takes no value"},
        {"--help=1", "--help takes no value"},
        {"--fullscreen", "unknown option --fullscreen"},
        {"menu", "unexpected argument \"menu\""},
        {"--frames 2 3", "unexpected argument \"3\""},
        {"--fullscreen=1 --frames 2", "unknown option --fullscreen"},
        {"-x", "unknown option -x"},
        {"--headless", "--headless needs --frames N or an --input script"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const CommandLine parsed = CommandLine::parse(words(c.line));
        ASSERT_EQ(parsed.outcome, CommandLine::Outcome::Error);
        EXPECT_NE(parsed.error.find(c.message), std::string::npos) << parsed.error;
    }
}

}  // namespace

namespace {

// Covers replayArguments together with parse: what one writes, the other has to read back to the
// same switches.
TEST(CommandLineTest, AReplayStartsWithTheAdSwitchesTheRecordedSessionStartedWith) {
    // A window's session, its switches resolved at the start (stored choice, else the default).
    RunOptions played = CommandLine::parse(words("--scene menu")).options;
    // Set by hand, in place of the start-up that would resolve them. The two differ, so a replay
    // that swapped them or gave both the same value would fail.
    played.host.showInterstitials = false;
    played.host.showRewardedVideos = true;
    // The arguments come back as one string and are split on whitespace here. --frames is needed
    // for --headless to be accepted.
    const CommandLine replay =
        CommandLine::parse(words("--headless --frames 9 " + CommandLine::replayArguments(played, 5)));
    ASSERT_EQ(replay.outcome, CommandLine::Outcome::Run) << replay.error;
    EXPECT_EQ(replay.options.host.showInterstitials, false) << "not the headless default";
    EXPECT_EQ(replay.options.host.showRewardedVideos, true);
    // With plain "--headless --frames 60" this flag is true, so the replay arguments have to turn
    // it off again while the run itself stays headless.
    EXPECT_FALSE(replay.options.host.headless) << "the session's overlays waited, and showed the gear";
}

}  // namespace
