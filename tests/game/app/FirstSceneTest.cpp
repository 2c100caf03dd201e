/*
 * Checks the table that maps a scene name to the factory building that scene. A factory must first
 * load the data its scene relies on, so the tests call it from a freshly relaunched state and then
 * look at the sound table and the store catalogue. Unknown names give an empty factory, and an
 * empty name falls back to the welcome scene.
 */
#include "app/FirstScene.h"

#include <gtest/gtest.h>

#include "dialogs/LayerStore.h"
#include "engine/audio/Audio.h"
#include "engine/platform/FileLookup.h"
#include "engine/scene/Scene.h"
#include "foundation/Sound.h"
#include "support/EngineFixture.h"
#include "support/GameFixture.h"
#include "support/StorageFixture.h"

namespace {

class FirstSceneTest : public gxtest::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        gx::FileLookup::getInstance().setResourceRoot(GYROLUME_RESOURCES_DIR);
        gx::Audio::useRecordingBackend();
        gxtest::startScene({720, 960});
    }
    void TearDown() override {
        gx::Audio::shutdown();
        StorageTest::TearDown();
    }
};

TEST_F(FirstSceneTest, EveryPlayableSceneLoadsTheSoundTableAndTheCatalogueBeforeItIsBuilt) {
    for (const char* name : {"menu", "colormatch", "freespin"}) {
        SCOPED_TRACE(name);
        // Clears what the previous factory loaded; without it, only the first name would prove
        // that its own factory does the loading.
        gxtest::relaunchGame();
        const AppDelegate::SceneFactory factory = FirstScene::factoryFor(name);
        ASSERT_TRUE(factory);
        EXPECT_TRUE(FirstScene::isKnown(name));
        gx::RefPtr<gx::Scene> scene = factory();
        EXPECT_NE(scene, nullptr);
        EXPECT_EQ(Sound::soundTable().at("button_click"), "sfx/button_click.mp3");
        EXPECT_FALSE(LayerStore::catalogue().empty());
    }
}

TEST_F(FirstSceneTest, OnlyTheFourScenesAreKnown) {
    // "Menu" is here because the lookup is case-sensitive.
    for (const char* name : {"", "Menu", "store"}) {
        EXPECT_FALSE(FirstScene::isKnown(name)) << name;
        EXPECT_FALSE(FirstScene::factoryFor(name)) << name;
    }
    EXPECT_EQ(FirstScene::names(), (std::vector<std::string>{"welcome", "menu", "colormatch", "freespin"}));
    // No --scene starts the launch sequence's own first scene.
    EXPECT_EQ(FirstScene::orLaunchScene(""), "welcome");
    EXPECT_EQ(FirstScene::orLaunchScene("menu"), "menu");
}

}  // namespace
