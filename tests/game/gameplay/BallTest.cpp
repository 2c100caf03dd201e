/*
 * Checks a Ball that steers a node and the sprite below it: falling, the hit box, and the random
 * choice of a colour id with the matching frame and tint. setColors supplies the palette and
 * randomColor then draws from it, with ids counting from 1 and a separate id for the special ball.
 * The tests call update directly, so the scene serves only to give the node a parent and a world
 * position.
 */
#include "gameplay/Ball.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/EngineFixture.h"

namespace {

// Places the ball's node in a layer that is itself offset, so local and world positions differ.
class BallTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The ball shows one of these two frames depending on the colour drawn, so both must be in
        // the cache before randomColor runs.
        for (const char* name : {"h2.png", "h3.png"})
            gx::SpriteFrameCache::getInstance().addSpriteFrame(
                gx::SpriteFrame::create(name, "balls.png", {0, 0, 40, 40}, false, {}, {40, 40}));
        scene = gxtest::startScene();
        layer = gx::Node::create();
        layer->setPosition(0, 100);
        scene->addChild(layer);
        node = gx::Node::create();
        node->setPosition(360, 400);
        img = gx::Sprite::create();
        // Ball::create receives only the node, so the ball has to reach this sprite through it.
        node->addChild(img, 0, "img");
        layer->addChild(node);
        ball = gx::RefPtr<Ball>::adopt(Ball::create(node));
    }
    // The frame cache is a shared instance; without this the frames would stay for later tests.
    void TearDown() override { gx::SpriteFrameCache::getInstance().removeSpriteFrames(); }

    gx::Scene* scene = nullptr;
    gx::Node* layer = nullptr;
    gx::Node* node = nullptr;
    gx::Sprite* img = nullptr;
    gx::RefPtr<Ball> ball;
};

}  // namespace

// Five updates at speed 2 lower the node from 400 to 390.
TEST_F(BallTest, StartsAliveAndFallsTwoUnitsAStep) {
    EXPECT_EQ(ball->getSpeed(), 2.0f);
    EXPECT_FALSE(ball->getDead());
    EXPECT_EQ(ball->getColorId(), 0);
    for (int i = 0; i < 5; ++i) ball->update(1.f / 60);
    EXPECT_FLOAT_EQ(node->getPositionY(), 390.f);
}

// The layer's offset of 100 puts the node at (360, 500) in the world, and half of 40 is taken off
// each coordinate. A box built from the local position would start at y = 380.
TEST_F(BallTest, HitBoxIsFortyUnitsAroundTheWorldPosition) {
    EXPECT_EQ(ball->boundingBox(), gx::Rect(340, 480, 40, 40));
}

TEST_F(BallTest, ColoursComeFromThePaletteWithOneSpecialBallInSix) {
    const std::vector<gx::Color3> palette{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    ball->setColors(palette);
    std::map<int, int> counts;
    const int draws = 6000;
    for (int i = 0; i < draws; ++i) {
        ball->randomColor();
        const int id = ball->getColorId();
        ++counts[id];
        if (id == Ball::kSpecialColorId) {
            ASSERT_EQ(img->getSpriteFrame()->getName(), "h3.png");
            ASSERT_EQ(img->getColor(), gx::Color3::white());
            ASSERT_EQ(ball->getColorBall(), gx::Color3::white());
        } else {
            ASSERT_GE(id, 1);
            ASSERT_LE(id, 4);
            ASSERT_EQ(img->getSpriteFrame()->getName(), "h2.png");
            // Ids start at 1, hence the shift by one when indexing the palette.
            ASSERT_EQ(img->getColor(), palette[id - 1]);
            ASSERT_EQ(ball->getColorBall(), palette[id - 1]);
        }
    }
    EXPECT_EQ(counts.size(), 5u);
    // Of 6000 draws 1000 should be special, give or take 100. The other 5000 are shared by four
    // colours, 1250 each with a margin of 150.
    EXPECT_NEAR(counts[Ball::kSpecialColorId], draws / 6, draws / 60);
    for (int id = 1; id <= 4; ++id) EXPECT_NEAR(counts[id], draws * 5 / 24, draws / 40) << id;
}

TEST_F(BallTest, TheSameSeedGivesTheSameColours) {
    ball->setColors({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
    auto sequence = [&] {
        // Seeding inside the lambda restarts the shared generator, so both runs draw from the same
        // state.
        gx::Random::getInstance().seed(99);
        std::vector<int> ids;
        for (int i = 0; i < 50; ++i) {
            ball->randomColor();
            ids.push_back(ball->getColorId());
        }
        return ids;
    };
    EXPECT_EQ(sequence(), sequence());
}

TEST_F(BallTest, AnEmptyPaletteGivesOnlySpecialBalls) {
    for (int i = 0; i < 20; ++i) {
        ball->randomColor();
        ASSERT_EQ(ball->getColorId(), Ball::kSpecialColorId);
    }
    // The setter accepts an id with no palette entry, so the colour lookup has to cope with it.
    ball->setColorId(3);
    EXPECT_EQ(ball->getColorBall(), gx::Color3::white()) << "an id outside the palette reads as white";
}
