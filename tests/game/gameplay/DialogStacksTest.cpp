// Dialogs opened over one another while a reward, a purchase or a stored value is pending, in
// both modes, played through the real scene graph with taps on the real layouts: a spinner
// bought in the store opened from the pause dialog stays paid for whatever closes the game, and
// a level-up reward that was shown stays collectable when the round ends under it.
#include <string>

#include "dialogs/LayerGameOver.h"
#include "dialogs/LayerPause.h"
#include "dialogs/LayerStore.h"
#include "dialogs/LayerWatchVideo.h"
#include "engine/ui/Widgets.h"
#include "foundation/Kit.h"
#include "foundation/NodeLookup.h"
#include "foundation/StoredKeys.h"
#include "game/gameplay/ColorMatchFixture.h"
#include "game/gameplay/FreeSpinFixture.h"
#include "gameplay/WorldGame.h"

namespace {

// From store_data.xml: a fresh install owns the first; the second is the cheapest other one.
const char* const kBoughtSpinner = "spinner_02";
constexpr int kBoughtPrice = 50;

gx::Node* dialog(const std::string& name) {
    return gx::Director::getInstance()->getRunningScene()->getChildByName(name);
}

// The widget among the direct children of the dialog's layout root.
template <class T>
T* dialogWidget(const std::string& dialogName, const std::string& widget) {
    gx::Node* node = dialog(dialogName);
    return node ? findChild<T>(node->getChildren().front(), widget) : nullptr;
}

// Taps the dialog's button; false when the dialog or the button is not there.
bool press(const std::string& dialogName, const std::string& button) {
    auto* widget = dialogWidget<gx::Button>(dialogName, button);
    if (!widget) return false;
    gxtest::tapCentre(widget);
    return true;
}

// Taps the store's tile showing that price; false when there is none.
bool buyInStore(int price) {
    auto* scroll = dialogWidget<gx::ScrollView>(LayerStore::kName, "ScrollView_1");
    if (!scroll) return false;
    for (gx::Node* tile : scroll->getChildren()) {
        auto* label = findChild<gx::TextBMFont>(tile, "coin");
        if (label != nullptr && label->getString() == std::to_string(price)) {
            gxtest::tapCentre(tile);
            return true;
        }
    }
    return false;
}

std::string storeBalanceText() {
    auto* label = dialogWidget<gx::TextBMFont>(LayerStore::kName, "coin");
    return label ? label->getString() : "<no store>";
}

std::string gameOverCoinText() {
    auto* label = dialogWidget<gx::Text>(LayerGameOver::kName, "lb_coin");
    return label ? label->getString() : "<no game over>";
}

class FreeSpinDialogStacks : public freespintest::FreeSpinTest {
protected:
    // A player at level 1 with points (the countdown runs from the first frame) and `coins`.
    void startWith(int coins) {
        Kit::saveInteger(StoredKeys::kCoins, coins);
        Kit::saveInteger(StoredKeys::kFreeSpinLevel, 1);
        Kit::saveInteger(StoredKeys::kFreeSpinScore, 100);
        startFreeSpin();
    }
    void pauseFromHud() { gxtest::tapCentre(findChild<gx::Button>(hud->getChildren().front(), "pause_btn")); }
    // Fills the bar: the level rises to 2 and its dialog offers 10 coins.
    void riseALevel() { hud->plusScore(hud->getMaxExp()); }
    // The spinner at rest and the last frame of the round left.
    void endTheRound() {
        layer->setSpeedRotate(0);
        hud->setTime(1.f / 60);
    }
};

TEST_F(FreeSpinDialogStacks, ASpinnerBoughtInTheStoreOverThePauseStaysPaidForWhenTheRoundEndsThere) {
    startWith(107);
    pauseFromHud();
    ASSERT_TRUE(press(LayerPause::kName, "btn_store"));
    ASSERT_TRUE(buyInStore(kBoughtPrice));
    EXPECT_EQ(Kit::loadInteger(StoredKeys::kCoins), 57);
    EXPECT_EQ(storeBalanceText(), "57");
    EXPECT_EQ(hud->getCoinLabel()->getString(), "57");

    // The player stays in the store; the round ends beneath it.
    endTheRound();
    gxtest::runFrames(3);
    ASSERT_TRUE(LayerGameOver::have());
    EXPECT_EQ(gameOverCoinText(), "57");
    EXPECT_EQ(Kit::loadInteger(StoredKeys::kCoins), 57) << "the game over hands back the price";
    EXPECT_TRUE(Kit::loadBool(kBoughtSpinner, false));
    EXPECT_EQ(Kit::loadString(StoredKeys::kSelectedSpinner, ""), kBoughtSpinner);
}

// The round ends while a level-up dialog is open, alone or over the pause dialog and the store:
// the game over waits for Collect, the reward is paid and the game over shows and stores it.
TEST_F(FreeSpinDialogStacks, TheGameOverWaitsForTheLevelUpRewardToBeCollected) {
    struct Case {
        const char* stack;
        bool paused, inStore;
    };
    for (const Case c : {Case{"level-up alone", false, false}, Case{"level-up over the pause", true, false},
                         Case{"level-up over the store over the pause", true, true}}) {
        SCOPED_TRACE(c.stack);
        startWith(20);
        if (c.paused) pauseFromHud();
        if (c.inStore) {
            ASSERT_TRUE(press(LayerPause::kName, "btn_store"));
        }
        riseALevel();
        ASSERT_TRUE(LayerLevelUp::have());
        endTheRound();
        gxtest::runFrames(120);
        EXPECT_FALSE(LayerGameOver::have()) << "its card would cover Collect";
        EXPECT_EQ(hud->getTime(), 0);

        ASSERT_TRUE(press(LayerLevelUp::kName, "btn_yes"));
        EXPECT_EQ(Kit::loadInteger(StoredKeys::kCoins), 30);
        if (c.inStore) {
            EXPECT_EQ(storeBalanceText(), "30") << "the store shows the reward at once";
        }
        gxtest::runFrames(2);
        ASSERT_TRUE(LayerGameOver::have());
        EXPECT_EQ(gameOverCoinText(), "30");
        EXPECT_EQ(Kit::loadInteger(StoredKeys::kCoins), 30);
        EXPECT_EQ(Kit::loadInteger(StoredKeys::kFreeSpinLevel), 2);
    }
}

TEST_F(FreeSpinDialogStacks, ARewardCollectedOverTheStorePaysForAPurchaseMadeThere) {
    startWith(45);
    pauseFromHud();
    ASSERT_TRUE(press(LayerPause::kName, "btn_store"));
    ASSERT_TRUE(buyInStore(kBoughtPrice));
    EXPECT_FALSE(Kit::loadBool(kBoughtSpinner, false)) << "45 coins do not cover 50";

    riseALevel();
    ASSERT_TRUE(press(LayerLevelUp::kName, "btn_yes"));
    EXPECT_EQ(storeBalanceText(), "55");
    ASSERT_TRUE(buyInStore(kBoughtPrice));
    EXPECT_TRUE(Kit::loadBool(kBoughtSpinner, false));
    EXPECT_EQ(Kit::loadInteger(StoredKeys::kCoins), 5);

    // Back and resume: the HUD shows what is left once the award's coins have flown in.
    ASSERT_TRUE(press(LayerStore::kName, "back_btn"));
    ASSERT_TRUE(press(LayerPause::kName, "btn_resume"));
    gxtest::runFrames(2 * 60);
    EXPECT_EQ(hud->getCoinLabel()->getString(), "5");
    endTheRound();
    gxtest::runFrames(2);
    EXPECT_EQ(gameOverCoinText(), "5");
    EXPECT_EQ(Kit::loadInteger(StoredKeys::kCoins), 5);
}

class ColorMatchDialogStacks : public gxtest::ColorMatchTest {
protected:
    void SetUp() override {
        ColorMatchTest::SetUp();
        gxtest::useGameView({720, 1280});
    }
    static WorldGame* layerOf(gx::Scene* scene) { return childOfKind<WorldGame>(scene); }
};

// The player pauses, buys a spinner in the store opened from the pause dialog and plays on; the
// game then ends with the watch-video offer, declined: the game over stores the balance after
// the purchase. (The offer's card covers the pause button, so no purchase can come while it waits.)
TEST_F(ColorMatchDialogStacks, ASpinnerBoughtDuringTheGameStaysPaidForWhenTheOfferIsDeclined) {
    Kit::saveInteger(StoredKeys::kCoins, 107);
    gxtest::runScene(WorldGame::createScene());
    WorldGame* layer = layerOf(gx::Director::getInstance()->getRunningScene());
    ASSERT_TRUE(layer);
    Hud* hud = layer->getHud();
    gxtest::tapCentre(findChild<gx::Button>(hud->getChildren().front(), "pause_btn"));
    ASSERT_TRUE(press(LayerPause::kName, "btn_store"));
    ASSERT_TRUE(buyInStore(kBoughtPrice));
    EXPECT_EQ(hud->getCoinLabel()->getString(), "57");
    ASSERT_TRUE(press(LayerStore::kName, "back_btn"));
    ASSERT_TRUE(press(LayerPause::kName, "btn_resume"));
    gxtest::runFrames(1);

    layer->loadGameOver();
    gxtest::runFrames(40);
    gxtest::tapCentre(findChild<gx::Button>(hud->getChildren().front(), "pause_btn"));
    EXPECT_FALSE(LayerPause::have());
    ASSERT_TRUE(press(LayerWatchVideo::kName, "no_btn"));
    gxtest::runFrames(1);
    ASSERT_TRUE(LayerGameOver::have());
    EXPECT_EQ(gameOverCoinText(), "57");
    EXPECT_EQ(Kit::loadInteger(StoredKeys::kCoins), 57);
    EXPECT_TRUE(Kit::loadBool(kBoughtSpinner, false));
}

}  // namespace
