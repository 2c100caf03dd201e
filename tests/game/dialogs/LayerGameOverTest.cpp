// The game-over dialog on its real layout: the scores it shows and stores, the interstitial
// pacing counted in the host's messages, and its four buttons pressed through the scene graph.
#include "dialogs/LayerGameOver.h"

#include "engine/ui/Button.h"
#include "foundation/Config.h"
#include "foundation/Kit.h"
#include "foundation/StoredKeys.h"
#include "game/scenes/ScreenFixture.h"
#include "gameplay/WorldGame.h"
#include "gameplay/WorldGame1.h"
#include "scenes/LayerMenu.h"

namespace screentest {
namespace {

// Adds two helpers to the shared screen fixture. Each test opens its dialogs through gameOver, so
// building, attaching and setup run in the same order everywhere.
class LayerGameOverTest : public ScreenTest {
protected:
    // A game over as the modes open it: create, add to the running scene, setup.
    LayerGameOver* gameOver(int score = 0, int coin = 0, int mode = 1) {
        // Creation is checked with EXPECT and an early return because a gtest ASSERT can't be used
        // in a function that returns a value. Callers that go on to use the dialog do their own
        // ASSERT_TRUE on the result.
        LayerGameOver* dialog = LayerGameOver::create();
        EXPECT_TRUE(dialog);
        if (!dialog) return nullptr;
        dialog->addToCurrentScene();
        dialog->setup(score, coin, mode);
        return dialog;
    }
    // Interstitial requests the host received.
    int interstitialRequests() const { return count("loadAdmobInters"); }
};

// The label has to be filled from the stored best before the new score is written. With 10 stored
// and a score of 15, the label still reads "10" while the setting already holds 15.
TEST_F(LayerGameOverTest, ShowsTheOldBestAndStoresTheScoreOnlyWhenItBeatsIt) {
    struct Case {
        int score, mode, storedBest;
    };
    // One score above the best in each mode, one equal to it and one below. The equal score leaves
    // 10 in place.
    for (const Case c : {Case{15, 1, 15}, Case{10, 1, 10}, Case{3, 1, 10}, Case{11, 2, 11}}) {
        SCOPED_TRACE(c.score);
        // Written again for each case, because the first one leaves 15 behind and the later ones
        // expect to start from 10.
        Kit::saveInteger(StoredKeys::kBestScore, 10);
        // Gives balances of 92, 87, 80 and 88. None equals the 500 handed to setup, so a dialog
        // that trusted its argument would fail each case.
        Kit::saveInteger(StoredKeys::kCoins, 77 + c.score);
        // The caller's copy of the balance is stale (a purchase came after it): the player's
        // balance is what the dialog shows and stores.
        LayerGameOver* dialog = gameOver(c.score, 500, c.mode);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->getScoreLabel()->getString(), std::to_string(c.score));
        EXPECT_EQ(dialog->getBestLabel()->getString(), "10");
        EXPECT_EQ(dialog->getCoinLabel()->getString(), std::to_string(77 + c.score));
        EXPECT_EQ(dialog->getCoin(), 77 + c.score);
        EXPECT_EQ(Kit::loadInteger(StoredKeys::kBestScore), c.storedBest);
        EXPECT_EQ(Kit::loadInteger(StoredKeys::kCoins), 77 + c.score);
        EXPECT_EQ(dialog->getMode(), c.mode);
        EXPECT_TRUE(LayerGameOver::have());
        dialog->removeFromParent();
    }
}

TEST_F(LayerGameOverTest, BuildingPlaysTheSoundShowsTheBannerAndClearsTheWatchedVideo) {
    for (bool rewardReview : {false, true}) {
        SCOPED_TRACE(rewardReview);
        configure(-1, rewardReview);
        // This flag and the banner are set to the opposite of what is expected below, so the
        // checks pass only if building the dialog changed them.
        LayerWatchVideo::isWatchVideo = true;
        TukAdsManager::getInstance()->setBannerVisible(false);
        // The sound check compares the whole list of effects, so anything played before this
        // dialog has to be dropped first.
        recording->clear();
        LayerGameOver* dialog = gameOver();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"sfx/sound_gameover.mp3"});
        EXPECT_FALSE(LayerWatchVideo::isWatchVideo);
        EXPECT_TRUE(host->getScreen().banner.visible);
        // The panel follows the second value given to configure, the one that says whether a
        // reward for a review is offered.
        EXPECT_EQ(widget<gx::Node>(dialog, "panel1")->isVisible(), rewardReview);
        EXPECT_EQ(dialog->getLocalZOrder(), 3);
        dialog->removeFromParent();
    }
}

// Game overs with no interstitial ever ready: which of them request one.
TEST_F(LayerGameOverTest, TheCounterPacesTheRequests) {
    struct Case {
        const char* what;
        int numberShowInters;
        bool rated;
        int gameOvers;
        std::vector<int> requestingGameOvers;
    };
    // The count has to go past the configured number, and it starts again after a request. With 3,
    // game overs 1 to 3 only count, the 4th requests, and the next request comes at the 8th. Once
    // rated, the limit is 10 whatever is configured, which gives 11 and 22 even with 3 or -1.
    const Case cases[] = {
        {"not configured: every one", -1, false, 3, {1, 2, 3}},
        {"every 4th with 3", 3, false, 9, {4, 8}},
        {"1: every 2nd", 1, false, 4, {2, 4}},
        {"rated: after more than 10", 3, true, 23, {11, 22}},
        {"rated without configuration", -1, true, 11, {11}},
    };
    restartHost(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        configure(c.numberShowInters, false);
        gx::StoredSettings::getInstance().setBoolForKey(StoredKeys::kRewardReviewPressed, c.rated);
        // The counter is static and outlives each dialog. The nine game overs of the second case
        // leave one uncounted after the 8th, so without this reset the next case would request at
        // its first game over instead of its second.
        LayerGameOver::goCount = 0;
        std::vector<int> requesting;
        for (int i = 1; i <= c.gameOvers; ++i) {
            // Emptied for each game over, so that a request found below belongs to number i alone.
            received.clear();
            gameOver()->removeFromParent();
            if (interstitialRequests() > 0) requesting.push_back(i);
            EXPECT_EQ(count("showAdmobInters"), 0);
        }
        EXPECT_EQ(requesting, c.requestingGameOvers);
    }
}

TEST_F(LayerGameOverTest, AReadyInterstitialIsShownWhateverTheCounterSays) {
    struct Case {
        int numberShowInters;
        bool requestAfterClose;
    };
    for (const Case c : {Case{-1, true}, Case{1, true}, Case{3, false}}) {
        SCOPED_TRACE(c.numberShowInters);
        configure(c.numberShowInters, false);
        // The next game over makes this 8, past all three configured numbers, so a request would
        // be due in each case. The exact message list below shows that the ready interstitial is
        // shown instead and that no load is sent beside it.
        LayerGameOver::goCount = 7;
        readyInterstitial();
        LayerGameOver* dialog = gameOver();
        EXPECT_EQ(requests(), (std::vector<std::string>{"showAdmobInters", "showAdmobBanner"}));
        EXPECT_EQ(LayerGameOver::goCount, 8) << "showing does not reset the counter";
        frames(1);
        EXPECT_EQ(host->getScreen().fullScreen.kind, host::HostScreen::FullScreenKind::Interstitial);
        // The dialog may be gone by the time the ad closes.
        dialog->removeFromParent();
        host->closeFullScreen();
        frames(1);
        // The request after the close depends on the configured number: -1 and 1 ask for the next
        // interstitial at once, 3 does not. The dialog is already removed here, so the request
        // can't depend on it still being there.
        EXPECT_EQ(interstitialRequests(), c.requestAfterClose ? 1 : 0);
    }
}

TEST_F(LayerGameOverTest, ReplayAndMenuLeaveThroughTheOverlayForTheirScene) {
    struct Case {
        const char* button;
        int mode;
        int expected;  // 1: WorldGame, 2: WorldGame1, 0: LayerMenu
    };
    // No interstitial: a shown one would send the application to the background.
    restartHost(false);
    for (const Case c :
         {Case{"btn_replay", 1, 1}, Case{"btn_replay", 2, 2}, Case{"btn_menu", 1, 0}, Case{"btn_menu", 2, 0}}) {
        SCOPED_TRACE(std::string(c.button) + " of mode " + std::to_string(c.mode));
        // The case before this one leaves a game or menu scene running. Starting from an empty
        // scene makes sure that the child found at the end was put there by this tap.
        gx::Director::getInstance()->replaceScene(gx::Scene::create());
        frames(1);
        LayerGameOver* dialog = gameOver(5, 5, c.mode);
        ASSERT_TRUE(dialog);
        // Drops the game-over sound played while the dialog was built, so that the list holds just
        // the click.
        recording->clear();
        tap(widget<gx::Button>(dialog, c.button));
        EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"sfx/button_click.mp3"});
        // The overlay takes 30 frames to cover. The dialog is still there after 29, and the one
        // frame more swaps the scene and takes the dialog with it.
        frames(29);
        EXPECT_TRUE(LayerGameOver::have()) << "not before the overlay has covered";
        frames(1);
        EXPECT_FALSE(LayerGameOver::have());
        EXPECT_EQ(runningSceneChild<WorldGame>() != nullptr, c.expected == 1);
        EXPECT_EQ(runningSceneChild<WorldGame1>() != nullptr, c.expected == 2);
        EXPECT_EQ(runningSceneChild<LayerMenu>() != nullptr, c.expected == 0);
    }
}

TEST_F(LayerGameOverTest, RateStoresThePressOnlyWhileTheReviewRewardIsOffered) {
    for (bool offered : {false, true}) {
        SCOPED_TRACE(offered);
        configure(-1, offered);
        // Removes a press left by an earlier run or test, so the false default below really means
        // that nothing was stored.
        gx::StoredSettings::getInstance().deleteValueForKey(StoredKeys::kRewardReviewPressed);
        LayerGameOver* dialog = gameOver();
        ASSERT_TRUE(dialog);
        tap(widget<gx::Button>(dialog, "btn_rate"));
        EXPECT_EQ(gx::StoredSettings::getInstance().getBoolForKey(StoredKeys::kRewardReviewPressed, false), offered);
        // The store page opens in both cases, and only the stored press depends on the offer. The
        // ASSERT stops the test before back() is called on an empty list.
        ASSERT_FALSE(host->getScreen().toasts.empty());
        EXPECT_EQ(host->getScreen().toasts.back().text, "Store page: " + Config::GAME_PACKAGE_NAME);
        dialog->removeFromParent();
    }
}

TEST_F(LayerGameOverTest, LeaderboardsSubmitBothScoresThenOpenAll) {
    Kit::saveInteger(StoredKeys::kFreeSpinScore, 900);
    LayerGameOver* dialog = gameOver(31);
    ASSERT_TRUE(dialog);
    // Opening the dialog sends messages of its own. Without this they would take the first places,
    // and the two submits are read by index below.
    received.clear();
    tap(widget<gx::Button>(dialog, "btn_lb"));
    EXPECT_EQ(requests(), (std::vector<std::string>{"submitScore", "submitScore", "showLeaderBoard"}));
    EXPECT_EQ(received[0].params.getString("leaderBoardName"), "leaderboard_high_score");
    EXPECT_EQ(received[0].params.find("score")->asInteger(), 31);
    EXPECT_EQ(received[1].params.getString("leaderBoardName"), "leaderboard_high_score_1");
    EXPECT_EQ(received[1].params.find("score")->asInteger(), 900);
    EXPECT_EQ(last("showLeaderBoard")->getString("leaderBoardName"), "All");
}

}  // namespace
}  // namespace screentest
