// The colour aid on the color-match mode: a symbol per palette index on every arm of every
// catalogue spinner, the ball's symbol following its colour, and the switch toggled while the
// mode runs. That it changes nothing in play is checked through the binary (tests/e2e).
#include "gameplay/ColorAid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/base/Random.h"
#include "engine/scene/Sprite.h"
#include "foundation/NodeLookup.h"
#include "game/gameplay/ColorMatchFixture.h"
#include "services/PlayerProgress.h"

namespace {

// Runs the color-match scene, or a bare ball, and reads the symbols back out of the node tree.
// Tests that need the whole mode call start(), which fills scene and layer; childHolding then
// searches from layer, so start() has to come first. symbolOf turns one owner's symbol into text
// that can be compared with ColorAid::frameName, while symbolsUnder counts symbol nodes over a
// whole subtree to catch leftovers and doubles.
class ColorAidTest : public gxtest::ColorMatchTest {
protected:
    void start() {
        gxtest::useGameView({720, 1280});
        scene = WorldGame::createScene();
        gxtest::runScene(scene);
        layer = childOfKind<WorldGame>(scene);
        ASSERT_NE(layer, nullptr);
    }

    // The layer's child that holds the arm "color1" (the spinner), or the ball ("img").
    gx::Node* childHolding(const char* name) const {
        // Looks two levels down but returns the middle node, the parent of the named one, so
        // callers can then ask it for its other arms or its symbol.
        for (gx::Node* child : layer->getChildren())
            if (child->getChildByName(name) != nullptr) return child;
        return nullptr;
    }

    // The frame the node's symbol shows; "<none>" without a symbol, "<empty>" without a frame.
    static std::string symbolOf(const gx::Node* owner) {
        auto* symbol = findChild<gx::Sprite>(owner, ColorAid::kNodeName);
        if (!symbol) return "<none>";
        // Tested before the frame, so a hidden symbol never passes for a shown one even when its
        // frame is right.
        if (!symbol->isVisible()) return "<hidden>";
        return symbol->getSpriteFrame() ? symbol->getSpriteFrame()->getName() : "<empty>";
    }

    // The number of nodes named "aid" in the subtree.
    static int symbolsUnder(const gx::Node* node) {
        // Counts the starting node itself and hidden symbols too, so zero means the nodes are
        // gone, not merely invisible.
        int n = node->getName() == ColorAid::kNodeName ? 1 : 0;
        for (const gx::Node* child : node->getChildren()) n += symbolsUnder(child);
        return n;
    }

    gx::Scene* scene = nullptr;
    WorldGame* layer = nullptr;
};

TEST_F(ColorAidTest, EachPaletteIndexAndTheSpecialBallHaveTheirOwnSymbolInTheSheet) {
    std::set<std::string> frames;
    gx::SpriteFrameCache::getInstance().addSpriteFramesWithFile(ColorAid::kSheet);
    for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 9, Ball::kSpecialColorId}) {
        const std::string frame = ColorAid::frameName(id);
        EXPECT_NE(gx::SpriteFrameCache::getInstance().getSpriteFrameByName(frame), nullptr) << frame;
        frames.insert(frame);
    }
    // The set merges equal names, so ten entries for ten ids means no two ids share a symbol.
    EXPECT_EQ(frames.size(), 10u);
    for (int id : {0, -1, 11}) EXPECT_EQ(ColorAid::frameName(id), "") << id;
}

TEST_F(ColorAidTest, EveryArmOfEveryCatalogueSpinnerCarriesTheSymbolOfItsNumber) {
    // Switched on before any scene is built, so this covers arms that get their symbols without a
    // toggle during play.
    ColorAid::setOn(true);
    for (const auto& [name, item] : LayerStore::catalogue()) {
        SCOPED_TRACE(name);
        PlayerProgress::getInstance().grantSpinner(name);
        gx::Director::getInstance()->reset();
        start();
        gx::Node* spinner = childHolding("color1");
        ASSERT_NE(spinner, nullptr);
        std::set<std::string> shown;
        int arms = 0;
        // Stops at the first missing number: with color1 to color4 present, i ends at 5 and arms
        // at 4.
        for (int i = 1; gx::Node* arm = spinner->getChildByName("color" + std::to_string(i)); ++i, ++arms) {
            EXPECT_EQ(symbolOf(arm), ColorAid::frameName(i)) << "arm " << i;
            shown.insert(symbolOf(arm));
            // Drawn white over the cap, whatever the cap's tint.
            const gx::Color3 drawn = arm->getChildByName(ColorAid::kNodeName)->getDisplayedColor();
            EXPECT_EQ(drawn, gx::Color3::white()) << "arm " << i;
        }
        // Without this floor, a spinner with too few numbered arms could pass on a very short
        // loop.
        EXPECT_GE(arms, 3);
        EXPECT_EQ(shown.size(), static_cast<size_t>(arms));
    }
}

TEST_F(ColorAidTest, TheBallsSymbolFollowsEveryNewColourAndTheSpecialBallShowsTheStar) {
    gx::SpriteFrameCache::getInstance().addSpriteFramesWithFile("res/game.plist");
    // All nine entries are white, so the symbol can only be told apart by the colour id, not by
    // the tint.
    std::vector<gx::Color3> palette(9, gx::Color3::white());
    gx::Node* node = gx::Node::create();
    node->addChild(gx::Sprite::create(), 0, "img");
    auto ball = gx::RefPtr<Ball>::adopt(Ball::create(node));
    ball->setColors(palette);
    ball->showColorAid(true);
    EXPECT_EQ(symbolOf(node), "<empty>") << "no colour drawn yet";
    std::set<int> seen;
    // If the ten ids were equally likely, the chance of missing any in 300 draws would be about 10
    // × 0.9^300, far below one in a billion.
    for (int i = 0; i < 300; ++i) {
        ball->randomColor();
        seen.insert(ball->getColorId());
        ASSERT_EQ(symbolOf(node), ColorAid::frameName(ball->getColorId())) << "colour " << ball->getColorId();
    }
    EXPECT_EQ(seen.size(), 10u) << "every ordinary id and the special ball came up";
    EXPECT_EQ(symbolOf(node), ColorAid::frameName(ball->getColorId()));
    EXPECT_EQ(ColorAid::frameName(Ball::kSpecialColorId), "aid_star.png");
    ball->showColorAid(false);
    EXPECT_EQ(symbolOf(node), "<none>");
}

TEST_F(ColorAidTest, TogglingWhileTheModeRunsAddsAndRemovesTheSymbolsOnTheLiveArmsAndBall) {
    start();
    gxtest::runFrames(2);
    EXPECT_EQ(symbolsUnder(scene), 0) << "off by default: no symbol node at all";
    // Both nodes are looked up before the first toggle and used after it, so the symbols must
    // appear on these existing nodes.
    gx::Node* spinner = childHolding("color1");
    gx::Node* ball = childHolding("img");
    ASSERT_NE(spinner, nullptr);
    ASSERT_NE(ball, nullptr);

    ColorAid::toggle();
    gxtest::runFrames(1);
    EXPECT_TRUE(ColorAid::isOn());
    EXPECT_EQ(symbolOf(spinner->getChildByName("color2")), ColorAid::frameName(2));
    // The ball's colour is not fixed here, so only the presence of a symbol is checked.
    EXPECT_NE(symbolOf(ball), "<none>");
    // Kept as the reference for the second switch-on; a spinner with three arms would give 4,
    // counting the ball.
    const int on = symbolsUnder(scene);

    ColorAid::toggle();
    gxtest::runFrames(1);
    EXPECT_EQ(symbolsUnder(scene), 0);

    ColorAid::toggle();
    gxtest::runFrames(1);
    EXPECT_EQ(symbolsUnder(scene), on) << "one symbol per arm and one on the ball, not one more";
}

}  // namespace
