#include "gameplay/Whirlo.h"

#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

namespace {

// A spinner node at (360, 400) with arms "color1".."color<n>" evenly on a circle of radius 100
// around its anchor, "color1" straight up.
gx::Node* spinnerNode(gx::Node* parent, int arms) {
    gx::Node* node = gx::Node::create();
    node->setContentSize({240, 240});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(360, 400);
    parent->addChild(node);
    for (int i = 1; i <= arms; ++i) {
        gx::Node* arm = gx::Node::create();
        const float angle = static_cast<float>(M_PI / 2 - 2 * M_PI * (i - 1) / arms);
        arm->setPosition(120 + 100 * std::cos(angle), 120 + 100 * std::sin(angle));
        node->addChild(arm, 0, "color" + std::to_string(i));
    }
    node->addChild(gx::Node::create(), 0, "color9");  // not in sequence: not an arm
    return node;
}

}  // namespace

TEST(Whirlo, TakesTheNumberedArmsInOrderUntilTheFirstGap) {
    gx::Scene* scene = gxtest::startScene();
    auto whirlo = gx::RefPtr<Whirlo>::adopt(Whirlo::create(spinnerNode(scene, 3)));
    ASSERT_EQ(whirlo->getColors().size(), 3u);
    EXPECT_EQ(whirlo->getColors()[1]->getName(), "color2");
    EXPECT_EQ(whirlo->getDirection(), 1.0f);
    EXPECT_EQ(whirlo->getSpeed(), 0.8f);
    EXPECT_EQ(whirlo->getReferenceCount(), 1u) << "the caller holds the one reference";

    auto bare = gx::RefPtr<Whirlo>::adopt(Whirlo::create(gx::Node::create()));
    EXPECT_TRUE(bare->getColors().empty());
    EXPECT_EQ(bare->collisionWith({-1e6f, -1e6f, 2e6f, 2e6f}), 0);
}

TEST(Whirlo, TurnsClockwiseAndBackAfterAChangeOfDirection) {
    gx::Scene* scene = gxtest::startScene();
    gx::Node* node = spinnerNode(scene, 4);
    auto whirlo = gx::RefPtr<Whirlo>::adopt(Whirlo::create(node));
    for (int i = 0; i < 5; ++i) whirlo->update(1.f / 60);
    EXPECT_NEAR(node->getRotation(), 4.0f, 1e-5);
    whirlo->changeDirection();
    EXPECT_EQ(whirlo->getDirection(), -1.0f);
    for (int i = 0; i < 5; ++i) whirlo->update(1.f / 60);
    EXPECT_NEAR(node->getRotation(), 0.0f, 1e-5);
}

TEST(Whirlo, ReportsTheFirstArmWhoseCircleMeetsTheBox) {
    gx::Scene* scene = gxtest::startScene();
    gx::Node* node = spinnerNode(scene, 4);
    auto whirlo = gx::RefPtr<Whirlo>::adopt(Whirlo::create(node));
    // Arm 1 is at (360, 500) in the world.
    struct Case {
        gx::Rect box;
        int arm;
    };
    const Case cases[] = {
        {{340, 480, 40, 40}, 1},          // on it
        {{340, 532, 40, 40}, 1},          // the box's bottom edge touches the circle's top at one point
        {{340, 532.01f, 40, 40}, 0},      // just apart
        {{392, 480, 40, 40}, 1},          // left edge touches the circle's right
        {{455, 380, 40, 40}, 2},          // arm 2 is right of the centre, at (460, 400)
        {{0, 0, 720, 1280}, 1},           // every arm: the first in the list wins
        {{600, 1000, 40, 40}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(whirlo->collisionWith(c.box), c.arm) << c.box.origin.x << "," << c.box.origin.y;

    // A quarter turn clockwise brings arm 1 to where arm 2 was.
    node->setRotation(90);
    EXPECT_EQ(whirlo->collisionWith({455, 380, 40, 40}), 1);
}
