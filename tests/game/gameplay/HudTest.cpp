/*
 * Runs the colour-match HUD in a bare scene, without the game layer, and checks what it shows
 * against what is stored. Each test sets the stored coins it needs first, since the HUD reads the
 * balance when it is created, and then gets its HUD from startHud(). Awards go through the HUD and
 * are checked in three places: its own value, its label and the settings. The pause button is
 * driven by touches sent through the director.
 */
#include "gameplay/Hud.h"

#include <gtest/gtest.h>

#include <optional>

#include "dialogs/LayerPause.h"
#include "foundation/Kit.h"
#include "foundation/NodeLookup.h"
#include "foundation/StoredKeys.h"
#include "game/gameplay/ColorMatchFixture.h"

namespace {

class HudTest : public gxtest::ColorMatchTest {
protected:
    // A running scene holding a new HUD.
    Hud* startHud() {
        gxtest::useGameView({720, 1280});
        gx::Scene* scene = gx::Scene::create();
        Hud* hud = Hud::create();
        // Not an ASSERT, because that returns without a value and this function returns a pointer;
        // callers check for null themselves.
        EXPECT_NE(hud, nullptr);
        if (hud) scene->addChild(hud, 1);
        gxtest::runScene(scene);
        return hud;
    }
    static gx::Node* layoutRoot(Hud* hud) { return hud->getChildren().front(); }
    static std::string coinText(Hud* hud) { return hud->getCoinLabel()->getString(); }
    static std::string scoreText(Hud* hud) { return hud->getScoreLabel()->getString(); }
};

TEST_F(HudTest, OpensAtTheTopCentreWithScoreZeroAndTheStoredBalance) {
    // The case with nothing stored has to come first: the 42 saved by the second stays in the
    // settings for the rest of the test.
    for (std::optional<int> stored : {std::optional<int>(), std::optional<int>(42)}) {
        if (stored) Kit::saveInteger(StoredKeys::kCoins, *stored);
        Hud* hud = startHud();
        ASSERT_NE(hud, nullptr);
        EXPECT_EQ(layoutRoot(hud)->getPosition(), VisibleRect::top());
        EXPECT_EQ(hud->getScore(), 0);
        EXPECT_EQ(scoreText(hud), "0");
        EXPECT_EQ(hud->getCoin(), stored.value_or(0));
        EXPECT_EQ(coinText(hud), std::to_string(stored.value_or(0)));
        EXPECT_EQ(hud->getScoreLabel(), findChild<gx::TextBMFont>(layoutRoot(hud), "score"));
        gx::Director::getInstance()->reset();
    }
}

TEST_F(HudTest, ScoreAndCoinsGrowAndCoinsAddToTheBalanceStoredNowNotTheOneFirstRead) {
    Kit::saveInteger(StoredKeys::kCoins, 10);
    Hud* hud = startHud();
    ASSERT_NE(hud, nullptr);
    hud->plusScore(1);
    hud->plusScore(1);
    EXPECT_EQ(hud->getScore(), 2);
    EXPECT_EQ(scoreText(hud), "2");

    hud->plusCoin(3);
    EXPECT_EQ(hud->getCoin(), 13);
    EXPECT_EQ(coinText(hud), "13");
    EXPECT_EQ(Kit::loadInteger(StoredKeys::kCoins), 13);

    // A purchase in the store while paused spends 12 of them.
    Kit::saveInteger(StoredKeys::kCoins, 1);
    // Gives 1 + 1 = 2 from the stored balance; counting on from the 13 the HUD last held would
    // give 14 and hand back the spent coins.
    hud->plusCoin(1);
    EXPECT_EQ(hud->getCoin(), 2);
    EXPECT_EQ(coinText(hud), "2");
    EXPECT_EQ(Kit::loadInteger(StoredKeys::kCoins), 2);
    // Drops the settings held in memory, so the next load has to read them back from the file.
    gx::StoredSettings::destroyInstance();
    EXPECT_EQ(Kit::loadInteger(StoredKeys::kCoins), 2) << "the balance reached the file";
}

TEST_F(HudTest, ThePauseButtonOpensThePauseDialogWithAClickOnlyWhenTheFingerLiftsOnIt) {
    Hud* hud = startHud();
    ASSERT_NE(hud, nullptr);
    auto* button = findChild<gx::Button>(layoutRoot(hud), "pause_btn");
    ASSERT_NE(button, nullptr);
    const gx::Point centre = layoutRoot(hud)->convertToWorldSpace(button->getPosition());
    recording->clear();

    // The finger goes down on the button but lifts 300 units to the left and 600 below it, which
    // must give neither dialog nor click.
    gx::Touch away(1, centre);
    auto* director = gx::Director::getInstance();
    director->dispatchTouch(gx::TouchEvent::Code::Began, away);
    away.moveTo({centre.x - 300, centre.y - 600});
    director->dispatchTouch(gx::TouchEvent::Code::Moved, away);
    director->dispatchTouch(gx::TouchEvent::Code::Ended, away);
    EXPECT_FALSE(LayerPause::have()) << "lifted outside the button";
    EXPECT_TRUE(effectsPlayed().empty());

    tap(centre, 2);
    EXPECT_TRUE(LayerPause::have());
    // Comparing the whole list also proves that the click played just once.
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"button_click"});
}

}  // namespace
