// The free-spin HUD inside a running free-spin scene: progress restored from storage, level
// rises and their dialog, coin awards with their flying coins, the countdown and the pause
// button.
#include "gameplay/Hud1.h"

#include <climits>

#include "dialogs/LayerGameOver.h"
#include "dialogs/LayerLevelUp.h"
#include "dialogs/LayerPause.h"
#include "engine/scene/Sprite.h"
#include "foundation/FreeSpinRules.h"
#include "foundation/Kit.h"
#include "foundation/StoredKeys.h"
#include "game/gameplay/FreeSpinFixture.h"

namespace {

using freespintest::FreeSpinTest;

constexpr float kFrame = 1.f / 60;

// Progress has to be in storage before the free-spin scene starts, because the HUD reads it while
// starting; anything stored later shows only through the calls that read storage again, as
// plusCoin does.
class Hud1Test : public FreeSpinTest {
protected:
    void storeProgress(int level, int exp, int score) {
        Kit::saveInteger(StoredKeys::kFreeSpinLevel, level);
        Kit::saveInteger(StoredKeys::kFreeSpinExp, exp);
        Kit::saveInteger(StoredKeys::kFreeSpinScore, score);
    }
    // Flying coins are told from the HUD's other direct children by being sprites at z-order 9, so
    // a change of that order in the HUD has to be made here too. The pointers own nothing, and a
    // coin leaves the HUD when it lands.
    std::vector<gx::Sprite*> flyingCoins() const {
        std::vector<gx::Sprite*> coins;
        for (gx::Node* child : hud->getChildren())
            if (auto* sprite = dynamic_cast<gx::Sprite*>(child); sprite && child->getLocalZOrder() == 9)
                coins.push_back(sprite);
        return coins;
    }
};

// At level 0 the experience needed is 0 * 1000 = 0, so a bar with no experience already counts as
// full and the first frame raises the level.
TEST_F(Hud1Test, AFreshInstallRisesToLevelOneOnTheFirstFrameAndThePaidRewardShowsAfterTheDelay) {
    startFreeSpin();
    EXPECT_EQ(hud->getLevel(), 0);
    EXPECT_EQ(hud->getLevelLabel()->getString(), "0");
    EXPECT_EQ(hud->getScoreLabel()->getString(), "0.00");
    EXPECT_EQ(hud->getTimeLabel()->getString(), "30.00");
    EXPECT_EQ(hud->getCoinLabel()->getString(), "0");
    EXPECT_FLOAT_EQ(hud->getExpBar()->getPercent(), 0);

    gxtest::runFrames(1);
    EXPECT_EQ(hud->getLevel(), 1);
    // A rise sets the next goal to 1500 times the new level, here 1 * 1500, unlike the 1000 times
    // the level used for restored progress.
    EXPECT_FLOAT_EQ(hud->getMaxExp(), 1500);
    EXPECT_EQ(hud->getLevelLabel()->getString(), "1");
    EXPECT_EQ(Kit::loadInteger(StoredKeys::kFreeSpinLevel), 1);
    ASSERT_TRUE(LayerLevelUp::have());
    LayerLevelUp* dialog = levelUpDialog();
    EXPECT_EQ(dialog->getCoinLabel()->getString(), "5");

    tap(yesButton(dialog));
    EXPECT_FALSE(LayerLevelUp::have());
    // The balance and its stored value change at once, while the label keeps the old amount until
    // the coins have flown.
    EXPECT_EQ(hud->getCoin(), 5);
    EXPECT_EQ(Kit::loadInteger(StoredKeys::kCoins), 5);
    EXPECT_EQ(flyingCoins().size(), 5u);
    // The two checks bracket the moment the label changes: still "0" after 113 frames, "5" after
    // 115.
    gxtest::runFrames(113);  // 1.883 s
    EXPECT_EQ(hud->getCoinLabel()->getString(), "0");
    gxtest::runFrames(2);
    EXPECT_EQ(hud->getCoinLabel()->getString(), "5");
    EXPECT_TRUE(flyingCoins().empty());
    EXPECT_EQ(plays("sfx/sounds_pay_coin.mp3").size(), 5u);
    EXPECT_EQ(hud->getLevel(), 1);  // no second rise without experience
}

TEST_F(Hud1Test, AfterARelaunchTheBarIsMeasuredAgainstLevelTimesAThousand) {
    // The goal for restored level 1 is 1000, so 1200 experience would be 120 percent; the bar
    // stops at 100.
    storeProgress(1, 1200, 12);
    startFreeSpin();
    EXPECT_FLOAT_EQ(hud->getMaxExp(), 1000);
    EXPECT_FLOAT_EQ(hud->getExp(), 1200);
    EXPECT_FLOAT_EQ(hud->getExpBar()->getPercent(), 100);
    EXPECT_EQ(hud->getScoreLabel()->getString(), "12.00");

    gxtest::runFrames(1);
    EXPECT_EQ(hud->getLevel(), 2);
    // The new goal is 2 * 1500 = 3000, and the 200 experience above the old goal is not carried
    // over.
    EXPECT_FLOAT_EQ(hud->getMaxExp(), 3000);
    EXPECT_FLOAT_EQ(hud->getExp(), 0);
    EXPECT_FLOAT_EQ(hud->getExpBar()->getPercent(), 0);
    EXPECT_EQ(hud->getScoreLabel()->getString(), "12");
    // The reward is five coins per level reached: 5 at level 1, 10 at level 2.
    EXPECT_EQ(levelUpDialog()->getCoin(), 10);
}

TEST_F(Hud1Test, ALevelRiseStoresTheProgressAndTheLevelUpDialogSubmitsTheStoredScore) {
    // One point short of the goal of 1000: the frame's 4 points make 1003 and trigger the rise,
    // and the score goes from 500 to 504.
    storeProgress(1, 999, 500);
    startFreeSpin();
    layer->setSpeedRotate(20.2f);  // 20 after this frame's decay: 4 points
    gxtest::runFrames(1);
    EXPECT_EQ(hud->getLevel(), 2);
    EXPECT_EQ(Kit::loadInteger(StoredKeys::kFreeSpinLevel), 2);
    EXPECT_EQ(Kit::loadInteger(StoredKeys::kFreeSpinExp), 0);
    EXPECT_EQ(Kit::loadInteger(StoredKeys::kFreeSpinScore), 504);
    const auto submitted = java.matching("submitScore");
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_NE(submitted[0].find("\"leaderBoardName\":\"leaderboard_high_score_1\""), std::string::npos);
    // Submitting 504 rather than 500 depends on the rise storing the new score before the dialog
    // reads it.
    EXPECT_NE(submitted[0].find("\"score\":504"), std::string::npos);
}

TEST_F(Hud1Test, OneScoreUpdateRaisesOneLevelAndDiscardsTheSurplus) {
    storeProgress(3, 0, 0);
    startFreeSpin();
    // The rise happens inside plusScore itself, as no frame runs before the checks. The amount is
    // many times the goal of 3000, yet it gives one level and one dialog.
    hud->plusScore(100000.f);
    EXPECT_EQ(hud->getLevel(), 4);
    EXPECT_FLOAT_EQ(hud->getExp(), 0);
    EXPECT_FLOAT_EQ(hud->getMaxExp(), 6000);
    EXPECT_EQ(countInScene(LayerLevelUp::kName), 1);
}

TEST_F(Hud1Test, EditedProgressIsBroughtInRangeAndTheNextScoreUpdateRecovers) {
    struct Case {
        int level, exp;
        int levelAfter;     // after the first frame
        int dialogsAfter;   // level-up dialogs after a second of play
    };
    const Case cases[] = {
        {-5, 0, 1, 1},                       // taken as level 0: one rise
        {INT_MIN, INT_MIN, 1, 1},
        {INT_MAX, 0, FreeSpinRules::kMaxLevel, 0},    // a level far beyond play: no overflow, no rise
        {3, INT_MAX, 4, 1},                  // a full bar: one rise, surplus dropped
        {2, -100, 2, 0},                     // taken as 0 experience
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " exp " << c.exp);
        storeProgress(c.level, c.exp, 0);
        startFreeSpin();
        // Read before any frame runs, so this covers the restored values themselves and not those
        // left by a rise.
        const float percent = hud->getExpBar()->getPercent();
        EXPECT_TRUE(percent >= 0 && percent <= 100);
        EXPECT_GE(hud->getLevel(), 0);
        EXPECT_GE(hud->getMaxExp(), 0);
        gxtest::runFrames(1);
        EXPECT_EQ(hud->getLevel(), c.levelAfter);
        // A further second of play shows that a rise does not repeat: it leaves the experience at
        // 0, below the new goal.
        gxtest::runFrames(60);
        EXPECT_EQ(countInScene(LayerLevelUp::kName), c.dialogsAfter);
        EXPECT_GE(hud->getExpBar()->getPercent(), 0);
    }
}

TEST_F(Hud1Test, FortyCoinsAddFortyAndFlyFifteenFromTheSpinnerToTheCoinLabel) {
    storeProgress(1, 0, 0);
    Kit::saveInteger(StoredKeys::kCoins, 7);
    startFreeSpin();
    hud->plusCoin(40);
    EXPECT_EQ(hud->getCoin(), 47);
    EXPECT_EQ(Kit::loadInteger(StoredKeys::kCoins), 47);
    const auto coins = flyingCoins();
    // The award is 40 but the number of sprites stops at 15; a smaller award such as 5 sends one
    // sprite per coin.
    ASSERT_EQ(coins.size(), 15u);
    // The coins are children of the HUD, so both ends of the flight are converted to its space.
    // The label's position is relative to its own parent and has to go through world space first.
    const gx::Point start = hud->convertToNodeSpace(spinnerCentre());
    const gx::TextBMFont* label = hud->getCoinLabel();
    const gx::Point labelInWorld = label->getParent()->convertToWorldSpace(label->getPosition());
    const gx::Point target = hud->convertToNodeSpace(labelInWorld);
    for (gx::Sprite* coin : coins) EXPECT_EQ(coin->getPosition(), start);

    // The last coin waits 0.7 s, flies for 1 s and ends on the label (it goes on the frame it
    // lands, so the last position seen is one frame of flight short of it).
    gx::RefPtr<gx::Sprite> last(coins.back());
    // The reference held in last keeps the sprite valid after the HUD drops it. A wait of 0.7 s is
    // 42 frames at 60 a second, and frame 43 is accepted for rounding.
    int leftAt = 0;
    gx::Point landed;
    for (int frame = 1; frame <= 110; ++frame) {
        gxtest::runFrames(1);
        // Once the coin has left the HUD its position is no longer taken, so landed keeps the last
        // one seen in flight.
        if (!last->getParent()) continue;
        if (!leftAt && !(last->getPosition() == start)) leftAt = frame;
        landed = last->getPosition();
    }
    EXPECT_TRUE(leftAt == 42 || leftAt == 43) << leftAt;
    EXPECT_LT(std::hypot(landed.x - target.x, landed.y - target.y), 20);
    EXPECT_TRUE(flyingCoins().empty());
    EXPECT_EQ(plays("sfx/sounds_pay_coin.mp3").size(), 15u);
    // All coins have landed after 110 frames, but the label changes only a little later, within
    // the next five.
    EXPECT_EQ(hud->getCoinLabel()->getString(), "7");
    gxtest::runFrames(5);
    EXPECT_EQ(hud->getCoinLabel()->getString(), "47");
}

TEST_F(Hud1Test, AnAwardAfterAPurchaseWhilePausedAddsToTheBalanceTheStoreLeft) {
    Kit::saveInteger(StoredKeys::kCoins, 60);
    startFreeSpin();
    Kit::saveInteger(StoredKeys::kCoins, 10);  // the store took 50 while the HUD showed 60
    // The award is added to the stored 10, not to the 60 read at the start; adding to the latter
    // would give 65 and return the coins spent.
    hud->plusCoin(5);
    EXPECT_EQ(hud->getCoin(), 15);
    EXPECT_EQ(Kit::loadInteger(StoredKeys::kCoins), 15);
}

TEST_F(Hud1Test, TheCountdownWaitsForAScoreOfOneStandsStillUnderTheGameOverAndStopsAtZero) {
    startFreeSpin();
    gxtest::runFrames(1);
    // The dialog raised by the first frame is closed first, so that the clock is seen standing
    // still without it.
    tap(yesButton(levelUpDialog()));
    gxtest::runFrames(60);
    EXPECT_FLOAT_EQ(hud->getTime(), 30);  // a first game: no score yet

    hud->plusScore(1.f);
    gxtest::runFrames(60);
    EXPECT_NEAR(hud->getTime(), 29, 0.01);
    EXPECT_EQ(hud->getTimeLabel()->getString(), "29.00");

    LayerGameOver::create()->addToCurrentScene();
    gxtest::runFrames(60);
    EXPECT_NEAR(hud->getTime(), 29, 0.01);
    scene->removeChildByName(LayerGameOver::kName);

    // Three frames take more than the two and a half left, so the time would end half a frame
    // below zero; it has to stop at exactly 0, and the label must not show a negative value.
    hud->setTime(2.5f * kFrame);
    gxtest::runFrames(3);
    EXPECT_EQ(hud->getTime(), 0);
    EXPECT_EQ(hud->getTimeLabel()->getString(), "0.00");
}

TEST_F(Hud1Test, ThePauseButtonClicksStoresEverythingAndOpensThePauseDialog) {
    storeProgress(2, 10, 40);
    startFreeSpin();
    // The points go to both experience and score: 10 + 25.75 = 35.75 and 40 + 25.75 = 65.75.
    // Storage holds integers, so the fractions are dropped and 35 and 65 are kept.
    hud->plusScore(25.75f);
    hud->setCoin(33);
    // Cleared so that the first call recorded afterwards is the one made by the tap.
    recording->clear();
    tap(findChild<gx::Button>(hud->getChildren().front(), "pause_btn"));
    EXPECT_TRUE(LayerPause::have());
    ASSERT_FALSE(recording->calls().empty());
    EXPECT_EQ(recording->calls().front().path, "sfx/button_click.mp3");
    EXPECT_EQ(Kit::loadInteger(StoredKeys::kCoins), 33);
    EXPECT_EQ(Kit::loadInteger(StoredKeys::kFreeSpinLevel), 2);
    EXPECT_EQ(Kit::loadInteger(StoredKeys::kFreeSpinExp), 35);
    EXPECT_EQ(Kit::loadInteger(StoredKeys::kFreeSpinScore), 65);
}

}  // namespace
