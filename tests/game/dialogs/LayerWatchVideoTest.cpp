// The watch-video offer on its real layout, with the host playing (or not having) the video:
// Yes watched to the end, closed early and with nothing ready; No to the game-over dialog.
#include "dialogs/LayerWatchVideo.h"

#include "engine/layout/Timeline.h"
#include "engine/ui/Button.h"
#include "foundation/Kit.h"
#include "foundation/NodeLookup.h"
#include "foundation/StoredKeys.h"
#include "game/scenes/ScreenFixture.h"

namespace screentest {
namespace {

using RewardEnd = host::HostOptions::RewardEnd;

// Fixture shared by these tests: offer() puts the dialog up, readyVideo() brings the host to where
// Yes can play a video, and alerts() reads back what the player was told. The helpers share
// `received`, the list of requests that reached the host, so readyVideo() has to come before the
// requests a test wants to see.
class LayerWatchVideoTest : public ScreenTest {
protected:
    // The offer as the color-match mode opens it, with the player's balance at `coin`.
    LayerWatchVideo* offer(int score = 12, int coin = 340) {
        // The balance goes into the store as well as into setup(), so the two agree until a test
        // changes one of them.
        Kit::saveInteger(StoredKeys::kCoins, coin);
        LayerWatchVideo* dialog = LayerWatchVideo::create();
        EXPECT_TRUE(dialog);
        // ASSERT_TRUE cannot be used in a function that returns a value, so this return keeps a
        // failed create() from being dereferenced below.
        if (!dialog) return nullptr;
        dialog->addToCurrentScene();
        dialog->setup(score, coin, 1);
        return dialog;
    }
    // A rewarded video loaded and ready at the host.
    void readyVideo() {
        TukAdsManager::getInstance()->loadRewardAd("");
        seconds(host::DesktopHost::kLoadSeconds);
        // A failed ASSERT leaves this helper but not the calling test, which would carry on
        // without a video.
        ASSERT_TRUE(host->isRewardReady());
        received.clear();
    }
    // The alerts the host was asked to show, as "title: message".
    std::vector<std::string> alerts() const {
        // Requests are kept in order and repeats are not merged, so three refused taps give three
        // equal entries.
        std::vector<std::string> out;
        for (const auto& r : received)
            if (r.name == "alert")
                out.push_back(r.params.getString("title") + ": " + r.params.getString("message"));
        return out;
    }
};

TEST_F(LayerWatchVideoTest, OpensAsADialogWithItsLoopedAnimation) {
    LayerWatchVideo* dialog = offer();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(LayerWatchVideo::have());
    EXPECT_EQ(dialog->getName(), "LayerWatchVideo");
    EXPECT_EQ(dialog->getLocalZOrder(), 3);
    EXPECT_EQ(dialog->getScore(), 12);
    EXPECT_EQ(dialog->getCoin(), 340);
    EXPECT_EQ(dialog->getMode(), 1);
    gx::Timeline* timeline = timelineOf(dialog->getChildren().front());
    ASSERT_TRUE(timeline);
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_TRUE(timeline->isLoop());
}

TEST_F(LayerWatchVideoTest, AVideoWatchedToTheEndContinuesTheGame) {
    readyVideo();
    LayerWatchVideo* dialog = offer();
    // Drops the sounds of opening the offer, since the effects are compared as an exact list.
    recording->clear();
    tap(widget<gx::Button>(dialog, "yes_btn"));
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"sfx/button_click.mp3"});
    EXPECT_EQ(count("showAdmobReward"), 1);
    frames(1);
    ASSERT_EQ(host->getScreen().fullScreen.kind, host::HostScreen::FullScreenKind::RewardedVideo);
    EXPECT_TRUE(LayerWatchVideo::have()) << "the offer stays while the video plays";
    // The extra 0.1 s carries the clock clearly past the end of the video instead of stopping
    // right on it.
    seconds(host::DesktopHost::kVideoSeconds + 0.1f);
    // The outcome is read from a static flag because the offer has closed by now, and `dialog`
    // must not be used any more.
    EXPECT_TRUE(LayerWatchVideo::isWatchVideo);
    EXPECT_FALSE(LayerWatchVideo::have());
    EXPECT_TRUE(alerts().empty());
}

TEST_F(LayerWatchVideoTest, AVideoClosedEarlyOnlyAlertsAndTheOfferCanBeAnsweredAgain) {
    // The restart comes first so that the video is loaded on the host that will close it early.
    restartHost(true, RewardEnd::Early);
    readyVideo();
    LayerWatchVideo* dialog = offer();
    tap(widget<gx::Button>(dialog, "yes_btn"));
    seconds(host::DesktopHost::kEarlyCloseSeconds + 0.1f);
    EXPECT_EQ(alerts(), std::vector<std::string>{"Watch Video: You close video too soon."});
    EXPECT_FALSE(LayerWatchVideo::isWatchVideo);
    EXPECT_TRUE(LayerWatchVideo::have());

    // Once the next video has loaded, Yes plays it.
    received.clear();
    host->dismissModal();
    // The test sends no load request of its own, so waiting is enough only if the next load was
    // started without it.
    seconds(host::DesktopHost::kLoadSeconds);
    tap(widget<gx::Button>(dialog, "yes_btn"));
    EXPECT_EQ(count("showAdmobReward"), 1);
}

TEST_F(LayerWatchVideoTest, WithNoVideoReadyEveryYesAlertsAndNothingElseChanges) {
    restartHost(false);
    LayerWatchVideo* dialog = offer();
    for (int i = 0; i < 3; ++i) {
        tap(widget<gx::Button>(dialog, "yes_btn"));
        frames(1);
    }
    const std::string noVideo = "Watch Video: Can't load video at this time, try again later.";
    EXPECT_EQ(alerts(), (std::vector<std::string>{noVideo, noVideo, noVideo}));
    EXPECT_EQ(count("showAdmobReward"), 0);
    EXPECT_TRUE(LayerWatchVideo::have());
    EXPECT_FALSE(LayerWatchVideo::isWatchVideo);
}

TEST_F(LayerWatchVideoTest, NoOpensTheGameOverWithTheOffersScoreAndModeAndThePlayersBalanceThen) {
    // Set beforehand so that the false expected below proves that No resets the flag.
    LayerWatchVideo::isWatchVideo = true;
    Kit::saveInteger(StoredKeys::kBestScore, 20);
    LayerWatchVideo* dialog = offer(25, 410);
    // The offer still holds 410, so a 360 in the game-over dialog can only have come from the
    // store.
    Kit::saveInteger(StoredKeys::kCoins, 360);  // a spinner bought while the offer waited
    recording->clear();
    tap(widget<gx::Button>(dialog, "no_btn"));
    EXPECT_FALSE(LayerWatchVideo::have());
    ASSERT_TRUE(LayerGameOver::have());
    auto* gameOver = dynamic_cast<LayerGameOver*>(
        gx::Director::getInstance()->getRunningScene()->getChildByName(LayerGameOver::kName));
    ASSERT_TRUE(gameOver);
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"sfx/button_click.mp3", "sfx/sound_gameover.mp3"}));
    EXPECT_FALSE(LayerWatchVideo::isWatchVideo);
    EXPECT_EQ(gameOver->getScore(), 25);
    EXPECT_EQ(gameOver->getCoin(), 360);
    EXPECT_EQ(gameOver->getMode(), 1);
    EXPECT_EQ(gameOver->getScoreLabel()->getString(), "25");
    // The score of 25 beats the stored best of 20, yet the label shows 20: opening the dialog does
    // not raise the best it displays.
    EXPECT_EQ(gameOver->getBestLabel()->getString(), "20");
    EXPECT_EQ(gameOver->getCoinLabel()->getString(), "360") << "the purchase is not handed back";
    EXPECT_EQ(Kit::loadInteger(StoredKeys::kCoins), 360);
    EXPECT_FLOAT_EQ(gameOver->getScale(), 0.f);
    frames(1);
    EXPECT_FLOAT_EQ(gameOver->getScale(), 1.f) << "shown from the next frame";
}

}  // namespace
}  // namespace screentest
