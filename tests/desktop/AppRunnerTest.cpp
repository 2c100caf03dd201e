/*
 * Runs the desktop runner inside the test process for three headless frames, then checks that it
 * took over the given server address and left no scene or view in the director.
 */
#include "desktop/AppRunner.h"

#include <gtest/gtest.h>

#include "app/FirstScene.h"
#include "engine/director/Director.h"
#include "engine/platform/FileLookup.h"
#include "engine/platform/StoredSettings.h"
#include "foundation/ServerAddress.h"
#include "foundation/Sound.h"
#include "support/TempDir.h"

namespace {

TEST(AppRunnerTest, AHeadlessRunUsesTheGivenServerAndDataFolderAndLeavesTheEngineDrained) {
    gxtest::TempDir dir;
    const CommandLine command = CommandLine::parse(
        {"--headless", "--frames", "3", "--data-dir", dir.path(), "--config-server", "http://127.0.0.1:1"});
    ASSERT_EQ(command.outcome, CommandLine::Outcome::Run) << command.error;
    // A copy: the run changes what serverBaseUrl() refers to.
    const std::string before = serverBaseUrl();  // NOLINT(performance-unnecessary-copy-initialization)
    AppRunner runner(command.options, InputScript(), FirstScene::factoryFor("menu"));
    EXPECT_EQ(runner.run(), 0);
    // The address was given without its final slash and comes back with one.
    EXPECT_EQ(serverBaseUrl(), "http://127.0.0.1:1/");
    EXPECT_EQ(gx::Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_EQ(gx::Director::getInstance()->getView(), nullptr);
    // The address, settings and file lookup are shared by the whole process, so they are put back
    // for the tests that follow.
    setServerBaseUrl(before);
    gx::StoredSettings::destroyInstance();
    gx::FileLookup::getInstance().reset();
}

}  // namespace
