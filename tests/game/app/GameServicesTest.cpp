/*
 * Checks that gxtest::relaunchGame() brings singletons, class-wide values and the bridge's
 * registered callbacks back to what a launch starts with. Each test first moves that state away
 * from its start, then relaunches and compares.
 */
#include "app/GameServices.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include "bridge/NDKHelper.h"
#include "dialogs/LayerGameOver.h"
#include "dialogs/LayerStore.h"
#include "dialogs/LayerWatchVideo.h"
#include "engine/platform/FileLookup.h"
#include "foundation/Sound.h"
#include "gameplay/WorldGame1.h"
#include "services/PlayerProgress.h"
#include "services/TukAdsManager.h"
#include "support/GameFixture.h"
#include "support/StorageFixture.h"

namespace {

class GameServicesTest : public gxtest::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        gx::FileLookup::getInstance().setResourceRoot(GYROLUME_RESOURCES_DIR);
    }
    void TearDown() override {
        gx::FileLookup::getInstance().reset();
        StorageTest::TearDown();
    }
};

TEST_F(GameServicesTest, AResetPutsEveryGameObjectAndClassWideValueBackToALaunchsStart) {
    Sound::share()->setSoundVolume(0.9f);
    Sound::share()->PlaySoundEffect_SimpleAudio("left", false, 1.f, 0.f, 1.f);
    TukAdsManager::getInstance()->setAdmobEnable(!TukAdsManager::getInstance()->getAdmobEnable());
    // The flag was flipped just above, so the negation of its present value is what it was at the
    // start.
    const bool admobAtStart = !TukAdsManager::getInstance()->getAdmobEnable();
    // Loading counts a game, so it is called twice: the first load after the relaunch must give
    // less than this second one.
    PlayerProgress::getInstance().loadFreeSpin();
    const int secondGame = PlayerProgress::getInstance().loadFreeSpin();
    LayerStore::load();
    LayerGameOver::goCount = 3;
    LayerWatchVideo::isWatchVideo = true;
    WorldGame1::spinSoundTimer = 1.f;
    // Without a filled catalogue here, finding it empty after the relaunch would prove nothing.
    ASSERT_FALSE(LayerStore::catalogue().empty());

    gxtest::relaunchGame();

    EXPECT_TRUE(Sound::soundTable().empty());
    EXPECT_FLOAT_EQ(Sound::share()->getSoundVolume(), 0.5f);
    EXPECT_EQ(TukAdsManager::getInstance()->getAdmobEnable(), admobAtStart);
    EXPECT_LT(PlayerProgress::getInstance().loadFreeSpin(), secondGame) << "a new progress counts games from the start";
    EXPECT_TRUE(LayerStore::catalogue().empty());
    EXPECT_EQ(LayerGameOver::goCount, 0);
    EXPECT_FALSE(LayerWatchVideo::isWatchVideo);
    EXPECT_EQ(WorldGame1::spinSoundTimer, 0.f);
}

TEST_F(GameServicesTest, AnAnswerOfTheJavaPartAfterAResetReachesNoDestroyedObject) {
    bool called = false;
    TukAdsManager::getInstance()->showRewardAd([&called](bool, int) { called = true; });
    // The request waits as one registered selector holding a callback into this test's locals. The
    // relaunch must drop it, or the late answer would run it.
    ASSERT_EQ(NDKHelper::selectorList.size(), 1u);

    gxtest::relaunchGame();

    EXPECT_TRUE(NDKHelper::selectorList.empty());
    // Both JSON values are references owned by the test, released after the call.
    json_t* name = json_string("showRewardAdComplete");
    json_t* params = json_pack("{s:b,s:i}", "isComplete", 1, "rewardValue", 5);
    NDKHelper::handleMessage(name, params);
    json_decref(name);
    json_decref(params);
    EXPECT_FALSE(called);
}

}  // namespace
