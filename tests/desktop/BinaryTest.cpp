// Runs the built game binary headless, as checks and demos do, and looks at what it leaves.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "desktop/BinaryRun.h"
#include "engine/platform/FileLookup.h"
#include "engine/platform/StoredSettings.h"
#include "foundation/JsonUtils.h"

namespace {

using BinaryTest = desktoptest::BinaryRun;
using gxtest::dumpScene;
using gxtest::findDumpNode;
using gxtest::readDump;

// State passes between two processes here: the test stores a setting in the data folder through
// the engine's own classes, then the game, started on the same folder, must show it in its dump.
TEST_F(BinaryTest, AHeadlessRunWritesTheDumpAndTheScreenshotOfTheFrameItWasAskedFor) {
    // Stored state from an earlier run.
    gx::StoredSettings::destroyInstance();
    // The folder is set before the settings are next asked for, so that 77 goes where --data-dir
    // points below.
    gx::FileLookup::getInstance().setWritablePath(dir.path() + "/data");
    gx::StoredSettings::getInstance().setIntegerForKey("jdmihhsjedncjjodeainjdnu", 77);
    gx::StoredSettings::destroyInstance();
    gx::FileLookup::getInstance().reset();

    // Both commands name frame 4 of a run of 6, so the dump and the picture show the same moment
    // before the run ends.
    const std::string input = script("# the menu after a few frames\n"
                                     "4 dump " + dir.path() + "/state.json\n"
                                     "4 screenshot " + dir.path() + "/shot.png\n");
    // Here --frame gives the size of the picture and --frames the length of the run. A failed run
    // stops the test, since everything below reads its files.
    ASSERT_EQ(run("--headless --frames 6 --frame 1080x1920 --seed 3 --scene menu --data-dir " + dir.path() +
                  "/data --input " + input + " --audio-log " + dir.path() + "/audio.log --bridge-log " +
                  dir.path() + "/bridge.log"),
              0)
        << errors;

    const rapidjson::Document dump = readDump(dir.path() + "/state.json");
    // Members are checked before they are read, as RapidJSON's operator[] asserts on a missing
    // one.
    ASSERT_TRUE(dump.IsObject() && dump.HasMember("frame") && dump.HasMember("settings"));
    EXPECT_EQ(dump["frame"].GetInt(), 4);
    const rapidjson::Value& scene = dumpScene(dump);
    ASSERT_TRUE(scene.IsObject() && scene.HasMember("kind"));
    EXPECT_STREQ(scene["kind"].GetString(), "Scene");
    EXPECT_NE(findDumpNode(scene, "play1_btn"), nullptr);
    ASSERT_TRUE(dump["settings"].HasMember("jdmihhsjedncjjodeainjdnu"));
    EXPECT_EQ(dump["settings"]["jdmihhsjedncjjodeainjdnu"].GetInt(), 77);

    gx::Image shot;
    ASSERT_TRUE(shot.initWithFile(dir.path() + "/shot.png"));
    EXPECT_EQ(shot.getWidth(), 1080);
    EXPECT_EQ(shot.getHeight(), 1920);
    // The right size alone would also fit a blank picture; this asks for at least one pixel that
    // differs in colour from the first.
    EXPECT_TRUE(desktoptest::isVaried(shot));
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/audio.log"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/bridge.log"));
}

TEST_F(BinaryTest, RefusedStartsExitWithStatusTwoAndSayWhy) {
    struct Case {
        // Called when its case is run, because script() writes a file, and always under the same
        // name.
        std::function<std::string()> arguments;
        const char* message;
    };
    const Case cases[] = {
        {[] { return std::string("--frames none"); }, "--frames takes"},
        {[this] { return "--headless --scene menu --input " + script("1 dump a.json\n2 tap 1\n"); },
         "script.txt: line 2: usage: FRAME tap X Y"},
        {[this] { return "--headless --scene menu --input " + dir.path() + "/none.txt"; }, "cannot read"},
    };
    for (const Case& c : cases) {
        const std::string arguments = c.arguments();
        SCOPED_TRACE(arguments);
        EXPECT_EQ(run(arguments), 2);
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
}

// The script reads well and fails only when its command runs at frame 2, hence status 1 and not
// the 2 of a refused start.
TEST_F(BinaryTest, AScriptCommandThatFailsMakesTheExitStatusOne) {
    EXPECT_EQ(run("--headless --scene menu --data-dir " + dir.path() + " --input " +
                  script("2 tap-node no_such_button\n")),
              1);
    EXPECT_NE(errors.find("no visible node named \"no_such_button\""), std::string::npos) << errors;
}

TEST_F(BinaryTest, LogsCountTheApplicationsFramesThroughTheBackground) {
    // 90 frames in the background, during which the director's own frames stand still; the
    // play button's click (the tap ends at 101) and the game's first message come after.
    const std::string input = script("5 background\n95 foreground\n100 tap-node play1_btn\n");
    ASSERT_EQ(run("--headless --scene menu --frames 150 --data-dir " + dir.path() + "/data --input " + input +
                  " --audio-log " + dir.path() + "/audio.log --bridge-log " + dir.path() + "/bridge.log --frame-times " +
                  dir.path() + "/times.txt"),
              0)
        << errors;
    // The log is searched for this exact text, key order and spaces included. A count that stood
    // still in the background would give 11 here (101 - 90).
    const std::string click = R"({"frame": 101, "op": "play", "path": "sfx/button_click.mp3")";
    EXPECT_NE(gxtest::readFile(dir.path() + "/audio.log").find(click), std::string::npos);
    std::istringstream bridge(gxtest::readFile(dir.path() + "/bridge.log"));
    // Starting from 0 makes an empty log fail the check below.
    unsigned latest = 0;
    for (std::string line; std::getline(bridge, line);)
        latest = std::max(latest, static_cast<unsigned>(JsonUtils::getValueMapFromJsonString(line).at("frame").asInt()));
    EXPECT_GT(latest, 101u);
    // One line per frame.
    const std::string times = gxtest::readFile(dir.path() + "/times.txt");
    // The 90 background frames have their lines too, so the count equals --frames.
    EXPECT_EQ(std::count(times.begin(), times.end(), '\n'), 150);
}

// Status 2 stands for a path given on the command line or in the script that cannot be used,
// status 1 for a missing display or missing resources. Each case runs the real binary through the
// shell, as some need a changed environment or another copy of the binary.
TEST_F(BinaryTest, StartsThatCannotGoOnExitWithTheirStatusAndOneLineNamingTheCause) {
    gxtest::writeFile(dir.path() + "/a-file", "");
    // A loop of links, whose status cannot be read.
    std::filesystem::create_symlink("loop", dir.path() + "/loop");
    // The installed layout with an empty resource folder beside the binary.
    std::filesystem::create_directories(dir.path() + "/bare/bin");
    std::filesystem::create_directories(dir.path() + "/bare/share/gyrolume/resources");
    std::filesystem::copy_file(GYROLUME_BINARY, dir.path() + "/bare/bin/gyrolume");
    const std::string game = GYROLUME_BINARY;
    const std::string headless = game + " --headless --frames 5 --data-dir " + dir.path() + "/data ";
    // This script has a file of its own because script() always writes script.txt: the table below
    // is built whole before the first case runs, so two scripts made by script() would share one
    // file.
    const std::string procDump = dir.path() + "/proc-dump.txt";
    gxtest::writeFile(procDump, "3 dump /proc/d.json\n");
    struct Case {
        std::string command;
        int status;
        const char* cause;
    };
    // The folder cases differ in why the folder cannot be had: a file stands in its place or above
    // it, /proc takes no new folder, the link loop cannot be followed, and a name of 300
    // characters is over the 255 that Linux file systems commonly allow.
    const Case cases[] = {
        {headless + "--audio-log /nonexistent/a.log", 2, "the audio log /nonexistent/a.log cannot be created"},
        {headless + "--bridge-log /nonexistent/b.log", 2, "the bridge log /nonexistent/b.log cannot be created"},
        {headless + "--frame-times /nonexistent/t.txt", 2, "the frame times file /nonexistent/t.txt cannot be created"},
        {headless + "--input " + script("3 dump /nonexistent/d.json\n"), 2,
         "the script's file /nonexistent/d.json cannot be created"},
        // A device that takes no byte: the log is lost from its first line.
        {headless + "--bridge-log /dev/full", 2, "the bridge log /dev/full could not be written whole"},
        // A folder that is there but takes no new file, even for root.
        {headless + "--input " + procDump, 2, "the script's file /proc/d.json cannot be created"},
        {game + " --headless --frames 5 --data-dir " + dir.path() + "/a-file", 2, "is not a folder"},
        {game + " --headless --frames 5 --data-dir " + dir.path() + "/a-file/data", 2, "is not a folder"},
        {game + " --headless --frames 5 --data-dir /proc/gyrolume-none", 2, "is not a folder"},
        {game + " --headless --frames 5 --data-dir " + dir.path() + "/loop/data", 2, "is not a folder"},
        {game + " --headless --frames 5 --data-dir " + dir.path() + "/" + std::string(300, 'n'), 2,
         "is not a folder"},
        {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + game + " --frames 5 --data-dir " + dir.path() +
             "/data",
         1, "no display to open the window on: run with --headless, or under a virtual display"},
        {dir.path() + "/bare/bin/gyrolume --headless --frames 5 --data-dir " + dir.path() + "/data", 1,
         "the game's resources are not in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(shell(c.command), c.status) << errors;
        // Takes the last line: the search starts before the final newline, so "a\nb\n" gives
        // "b\n". With a single line nothing is found, and npos + 1 wraps to 0, which takes the
        // whole text.
        const std::string last = errors.substr(errors.rfind('\n', errors.size() - 2) + 1);
        EXPECT_TRUE(last.starts_with("gyrolume: ")) << errors;
        EXPECT_NE(last.find(c.cause), std::string::npos) << errors;
    }
}

// Runs the game twice on one data folder, without and with --verbose: the option changes what the
// terminal shows, while log.txt gets the same lines both times.
TEST_F(BinaryTest, TheTerminalShowsWarningsAndErrorsAndLogTxtEveryLine) {
    const std::string data = dir.path() + "/data";
    // The game's own log line at launch, and a failed tap that is an error.
    const std::string info = "host: [setUp] logging on", failure = "no visible node named \"none\"";
    const std::string input = script("3 tap-node none\n");
    // Status 1 comes from the failed tap, which is there to put an error in the log.
    ASSERT_EQ(run("--headless --scene welcome --frames 5 --data-dir " + data + " --input " + input), 1) << errors;
    EXPECT_EQ(errors.find(info), std::string::npos) << errors;
    EXPECT_NE(errors.find(failure), std::string::npos) << errors;
    const std::string logged = gxtest::readFile(data + "/log.txt");
    EXPECT_NE(logged.find(info), std::string::npos) << logged;
    EXPECT_NE(logged.find(failure), std::string::npos) << logged;

    ASSERT_EQ(run("--headless --scene welcome --frames 5 --verbose --data-dir " + data + " --input " + input), 1);
    EXPECT_NE(errors.find(info), std::string::npos) << errors;
    // Appended: both runs are in the file.
    const std::string both = gxtest::readFile(data + "/log.txt");
    // Twice the first run's lines, not just more of them: a file started anew by the second run
    // would hold them once, and one that depended on --verbose would not match.
    EXPECT_EQ(std::count(both.begin(), both.end(), '\n'), 2 * std::count(logged.begin(), logged.end(), '\n'));
}

TEST_F(BinaryTest, AWritableFolderThatCannotBeWrittenLeavesTheGamePlayableAndSaysWhereOnce) {
    // A folder that takes no new file, even for root.
    const std::string folder = "/proc";
    SCOPED_TRACE(folder);
    const std::string input = script("4 tap-node play1_btn\n60 dump " + dir.path() + "/state.json\n");
    // The run must end with status 0 although its data folder takes no file; the dump goes to the
    // temporary folder instead.
    ASSERT_EQ(run("--headless --scene menu --data-dir " + folder + " --input " + input), 0) << errors;
    const rapidjson::Document dump = readDump(dir.path() + "/state.json");
    ASSERT_TRUE(dump.IsObject() && dump.HasMember("settings"));
    // The tap at frame 4 must have led into the game by frame 60, so play goes on without the
    // folder.
    EXPECT_NE(findDumpNode(dumpScene(dump), "gamescene"), nullptr);
    // The settings the game made are kept for the run.
    EXPECT_FALSE(dump["settings"].ObjectEmpty());
    std::map<std::string, int> lines;
    int naming = 0;
    std::istringstream text(errors);
    for (std::string line; std::getline(text, line);) {
        // The count is 1 when a line is first seen and 2 when it comes again, so any repeated line
        // on standard error fails, whatever it says.
        EXPECT_EQ(++lines[line], 1) << line;
        if (line.find(folder) != std::string::npos) ++naming;
    }
    EXPECT_GE(naming, 1) << errors;
}

// The installed layout (binary and resources side by side) with one resource removed.
TEST_F(BinaryTest, AMissingGameplayLayoutEndsTheModeWithOneLineRatherThanAGameWithoutBallsOrEnd) {
    namespace fs = std::filesystem;
    // The game is run from a copy of its installed folders, so that a resource can be taken away
    // without touching the ones it was built with.
    const std::string root = dir.path() + "/installed";
    fs::create_directories(root + "/bin");
    fs::create_directories(root + "/share/gyrolume");
    fs::copy_file(GYROLUME_BINARY, root + "/bin/gyrolume");
    const std::string resources = root + "/share/gyrolume/resources";
    struct Case {
        const char* removed;
        const char* scene;
        const char* line;  // "" when the mode says nothing
        // The node the dump must hold at the end: the menu's play button after a return to the
        // menu, or the game over layer where the game goes on without the dialog.
        const char* shown;
    };
    const Case cases[] = {
        {"cos/gamescene.csb", "colormatch", "colormatch: layout cos/gamescene.csb could not be built; back to the menu",
         "play1_btn"},
        {"cos/ball.csb", "colormatch", "colormatch: layout cos/ball.csb could not be built; back to the menu",
         "play1_btn"},
        {"cos/gamescene.csb", "freespin", "free spin: layout cos/gamescene.csb could not be built; back to the menu",
         "play1_btn"},
        // No offer of a second chance: the first miss ends the game.
        {"cos/watch_video.csb", "colormatch", "dialog layout cos/watch_video.csb could not be built", "LayerGameOver"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " without " + c.removed);
        // The resources are copied afresh for each case, so that only the file named by the case
        // is missing, not those of the cases before it.
        fs::remove_all(resources);
        fs::copy(GYROLUME_RESOURCES_DIR, resources, fs::copy_options::recursive);
        fs::remove(resources + "/" + c.removed);
        const std::string dump = dir.path() + "/state.json";
        // Without this, a run that wrote no dump would be judged by the one the previous case
        // left.
        fs::remove(dump);
        // The dump is asked for at frame 400, the length of the run, to leave the mode time to
        // fail or to be played to its end. Status 0 is expected: a missing layout ends the mode,
        // not the program.
        ASSERT_EQ(shell(root + "/bin/gyrolume --headless --verbose --scene " + c.scene + " --data-dir " + dir.path() +
                        "/data --input " + script("400 dump " + dump + "\n") + " --frames 400"),
                  0)
            << errors;
        const size_t first = errors.find(c.line);
        EXPECT_NE(first, std::string::npos) << errors;
        // Searches on from just after the first match. When there was none, first + 1 wraps to 0
        // and the whole text is searched again without a match, so only the check above fails.
        EXPECT_EQ(errors.find(c.line, first + 1), std::string::npos) << "said twice: " << errors;
        const rapidjson::Document state = readDump(dump);
        ASSERT_TRUE(state.IsObject());
        EXPECT_NE(findDumpNode(dumpScene(state), c.shown), nullptr);
    }
}

}  // namespace
