// Runs the built game binary headless, as checks and demos do, and looks at what it leaves.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <functional>

#include "engine/platform/FileLookup.h"
#include "engine/platform/StoredSettings.h"
#include "engine/render/Image.h"
#include "foundation/JsonUtils.h"
#include "support/TempDir.h"

namespace {

class BinaryTest : public ::testing::Test {
protected:
    // Runs the binary with the arguments; its exit status, with its standard error in `errors`.
    int run(const std::string& arguments) {
        const std::string errFile = dir.path() + "/stderr.txt";
        const std::string command = std::string(GYROLUME_BINARY) + " " + arguments + " >" + dir.path() +
                                    "/stdout.txt 2>" + errFile;
        const int status = std::system(command.c_str());
        errors = gxtest::readFile(errFile);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string script(const std::string& text) {
        const std::string path = dir.path() + "/script.txt";
        gxtest::writeFile(path, text);
        return path;
    }

    gxtest::TempDir dir;
    std::string errors;
};

const gx::Value* findNamed(const gx::ValueMap& node, const std::string& name) {
    if (node.count("name") && node.at("name").asString() == name) return &node.at("name");
    if (!node.count("children")) return nullptr;
    for (const gx::Value& child : node.at("children").asValueVector())
        if (const gx::Value* found = findNamed(child.asValueMap(), name)) return found;
    return nullptr;
}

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
    // Something was drawn: the picture is not one flat colour.
    const auto& px = shot.getPixels();
    bool varied = false;
    for (size_t i = 4; i < px.size() && !varied; i += 4) varied = px[i] != px[0] || px[i + 1] != px[1];
    EXPECT_TRUE(varied);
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

TEST_F(BinaryTest, AScriptCommandThatFailsMakesTheExitStatusOne) {
    EXPECT_EQ(run("--headless --scene menu --data-dir " + dir.path() + " --input " +
                  script("2 tap-node no_such_button\n")),
              1);
    EXPECT_NE(errors.find("no visible node named \"no_such_button\""), std::string::npos) << errors;
}

}  // namespace
