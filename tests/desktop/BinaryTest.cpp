// Runs the built game binary headless, as checks and demos do, and looks at what it leaves.
#include <functional>
#include <map>
#include <sstream>

#include "desktop/BinaryRun.h"
#include "engine/platform/FileLookup.h"
#include "engine/platform/StoredSettings.h"
#include "foundation/JsonUtils.h"

namespace {

using BinaryTest = desktoptest::BinaryRun;
using desktoptest::findNamed;

TEST_F(BinaryTest, AHeadlessRunWritesTheDumpAndTheScreenshotOfTheFrameItWasAskedFor) {
    // Stored state from an earlier run.
    gx::StoredSettings::destroyInstance();
    gx::FileLookup::getInstance().setWritablePath(dir.path() + "/data");
    gx::StoredSettings::getInstance().setIntegerForKey("jdmihhsjedncjjodeainjdnu", 77);
    gx::StoredSettings::destroyInstance();
    gx::FileLookup::getInstance().reset();

    const std::string input = script("# the menu after a few frames\n"
                                     "4 dump " + dir.path() + "/state.json\n"
                                     "4 screenshot " + dir.path() + "/shot.png\n");
    ASSERT_EQ(run("--headless --frames 6 --frame 1080x1920 --seed 3 --scene menu --data-dir " + dir.path() +
                  "/data --input " + input + " --audio-log " + dir.path() + "/audio.log --bridge-log " +
                  dir.path() + "/bridge.log"),
              0)
        << errors;

    const gx::ValueMap dump = JsonUtils::getValueMapFromJsonString(gxtest::readFile(dir.path() + "/state.json"));
    ASSERT_FALSE(dump.empty());
    EXPECT_EQ(dump.at("frame").asInt(), 4);
    const gx::ValueMap& scene = dump.at("scene").asValueMap();
    EXPECT_EQ(scene.at("kind").asString(), "Scene");
    EXPECT_NE(findNamed(scene, "play1_btn"), nullptr);
    EXPECT_EQ(dump.at("settings").asValueMap().at("jdmihhsjedncjjodeainjdnu").asInt(), 77);

    gx::Image shot;
    ASSERT_TRUE(shot.initWithFile(dir.path() + "/shot.png"));
    EXPECT_EQ(shot.getWidth(), 1080);
    EXPECT_EQ(shot.getHeight(), 1920);
    EXPECT_TRUE(desktoptest::isVaried(shot));
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/audio.log"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/bridge.log"));
}

TEST_F(BinaryTest, RefusedStartsExitWithStatusTwoAndSayWhy) {
    struct Case {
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

// A start-up step that fails ends the run with status 1 before its first frame (it once reported
// success and ran the frames without a host, which crashed).
TEST_F(BinaryTest, AStartThatFailsExitsWithStatusOneAndSaysWhy) {
    const std::string missing = dir.path() + "/no/such/folder/";
    const struct {
        std::string option;
        const char* message;
    } cases[] = {
        {"--audio-log " + missing + "audio.log", "the audio log cannot be written"},
        {"--frame-times " + missing + "times.txt", "the frame times cannot be written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        EXPECT_EQ(run("--headless --frames 5 --scene menu --data-dir " + dir.path() + " " + c.option), 1);
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
}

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
    const std::string click = R"({"frame": 101, "op": "play", "path": "sfx/button_click.mp3")";
    EXPECT_NE(gxtest::readFile(dir.path() + "/audio.log").find(click), std::string::npos);
    std::istringstream bridge(gxtest::readFile(dir.path() + "/bridge.log"));
    unsigned latest = 0;
    for (std::string line; std::getline(bridge, line);)
        latest = std::max(latest, static_cast<unsigned>(JsonUtils::getValueMapFromJsonString(line).at("frame").asInt()));
    EXPECT_GT(latest, 101u);
    // One line per frame.
    const std::string times = gxtest::readFile(dir.path() + "/times.txt");
    EXPECT_EQ(std::count(times.begin(), times.end(), '\n'), 150);
}

TEST_F(BinaryTest, AWritableFolderThatCannotBeWrittenLeavesTheGamePlayableAndSaysWhereOnce) {
    gxtest::writeFile(dir.path() + "/a-file", "");
    for (const std::string& folder : {std::string("/proc/gyrolume-none"), dir.path() + "/a-file/data"}) {
        SCOPED_TRACE(folder);
        const std::string input = script("4 tap-node play1_btn\n60 dump " + dir.path() + "/state.json\n");
        ASSERT_EQ(run("--headless --scene menu --data-dir " + folder + " --input " + input), 0) << errors;
        const gx::ValueMap dump = JsonUtils::getValueMapFromJsonString(gxtest::readFile(dir.path() + "/state.json"));
        ASSERT_FALSE(dump.empty());
        EXPECT_NE(findNamed(dump.at("scene").asValueMap(), "gamescene"), nullptr);
        // The settings the game made are kept for the run.
        EXPECT_FALSE(dump.at("settings").asValueMap().empty());
        std::map<std::string, int> lines;
        int naming = 0;
        std::istringstream text(errors);
        for (std::string line; std::getline(text, line);) {
            EXPECT_EQ(++lines[line], 1) << line;
            if (line.find(folder) != std::string::npos) ++naming;
        }
        EXPECT_GE(naming, 1) << errors;
    }
}

}  // namespace
