// The first-game hints of both modes: shown on a fresh install, gone at the first tap or swipe
// (which still does what it always does), stored as done, and not shown in later games.
#include "gameplay/FirstGameHint.h"

#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "foundation/Kit.h"
#include "foundation/NodeLookup.h"
#include "foundation/StoredKeys.h"
#include "game/gameplay/ColorMatchFixture.h"

namespace {

class ColorMatchHintTest : public gxtest::ColorMatchTest {
protected:
    // The stored settings outlive this call, so a second start() in the same test stands for a
    // later game on the same device.
    void start() {
        gx::Director::getInstance()->reset();
        gxtest::useGameView({720, 1280});
        scene = WorldGame::createScene();
        gxtest::runScene(scene);
        layer = childOfKind<WorldGame>(scene);
        ASSERT_NE(layer, nullptr);
    }
    gx::Node* hint() const { return layer->getChildByName(FirstGameHint::kNodeName); }
    // Found by its "color1" child, the first direct child of the layer that has one; null when
    // there is none.
    gx::Node* spinner() const {
        for (gx::Node* child : layer->getChildren())
            if (child->getChildByName("color1") != nullptr) return child;
        return nullptr;
    }

    gx::Scene* scene = nullptr;
    WorldGame* layer = nullptr;
};

TEST_F(ColorMatchHintTest, AFreshInstallShowsTheHintUntilTheFirstTapWhichStillReversesTheSpinner) {
    start();
    ASSERT_NE(hint(), nullptr);
    EXPECT_TRUE(hint()->isVisible());
    auto* text = childOfKind<gx::TextBMFont>(hint());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Tap to reverse the spinner");
    gxtest::runFrames(3);
    EXPECT_NE(hint(), nullptr) << "it stays while the player has not tapped";

    // The rotation has to be read before the tap, and one frame has to run after it, because the
    // direction only shows as movement: a smaller angle than before means the spinner now turns
    // the other way.
    const float before = spinner()->getRotation();
    tap({360, 300});
    gxtest::runFrames(1);
    EXPECT_EQ(hint(), nullptr);
    EXPECT_LT(spinner()->getRotation(), before) << "the tap reached the game and reversed the spinner";
    EXPECT_TRUE(Kit::loadBool(StoredKeys::kColorMatchHintDone, false));

    start();
    EXPECT_EQ(hint(), nullptr) << "a later game shows no hint";
}

TEST_F(ColorMatchHintTest, AGameWithoutATapKeepsTheHintForTheNextGame) {
    start();
    gxtest::runFrames(5);
    EXPECT_FALSE(Kit::loadBool(StoredKeys::kColorMatchHintDone, false));
    start();
    EXPECT_NE(hint(), nullptr);
}

TEST_F(ColorMatchHintTest, TheHintLeavesWhenTheGameEndsAndComesBackInTheNextGame) {
    start();
    // No tap came before this, so the hint must leave without being stored as done; the next
    // start() depends on that to show it again. No frame runs before the check, so the hint has to
    // go within the call itself.
    layer->loadGameOver();
    EXPECT_EQ(hint(), nullptr) << "nothing to tap under the offer";
    EXPECT_FALSE(Kit::loadBool(StoredKeys::kColorMatchHintDone, false));
    start();
    EXPECT_NE(hint(), nullptr);
}

}  // namespace
