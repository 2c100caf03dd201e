// How the engine is used: a view, a scene with a layer and a sprite, an action and a per-frame
// update, run frame by frame.
#include <gtest/gtest.h>

#include "engine/actions/Action.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/EngineFixture.h"

namespace {

// Counts its updates and adds up their time steps, so the test can compare both with the number of
// frames run.
class CountingLayer : public gx::Layer {
public:
    static CountingLayer* create() { return gx::create<CountingLayer>(); }
    bool init() override {
        gx::Layer::init();
        // Without this call the layer would get no per-frame update and both counters would stay
        // at zero.
        scheduleUpdate();
        return true;
    }
    void update(float dt) override { elapsed += dt; ++frames; }
    float elapsed = 0;
    int frames = 0;
};

}  // namespace

TEST(HelloScene, ASceneRunsItsLayersUpdatesAndActionsFrameByFrame) {
    auto* director = gx::Director::getInstance();
    gxtest::useGameView();

    gx::Scene* scene = gx::Scene::create();
    CountingLayer* layer = CountingLayer::create();
    scene->addChild(layer);
    gx::Sprite* sprite = gx::Sprite::create();
    sprite->setPosition(100, 100);
    layer->addChild(sprite, 1, "ball");
    // Moves 60 units down over one second, from y = 100 to y = 40.
    sprite->runAction(gx::MoveBy::create(1.f, {0, -60}));

    director->runWithScene(scene);
    EXPECT_FALSE(scene->isRunning()) << "a scene starts at the next frame";
    gxtest::runFrames(1);
    EXPECT_EQ(director->getRunningScene(), scene);
    EXPECT_TRUE(sprite->isRunning());

    // The frame before this one only started the scene, so the layer has counted nothing yet.
    // These 60 frames make up one second, just enough for the move to finish and be dropped.
    gxtest::runFrames(60);
    EXPECT_EQ(layer->frames, 60);
    EXPECT_NEAR(layer->elapsed, 1.f, 1e-4);
    EXPECT_NEAR(sprite->getPositionY(), 40.f, 1e-3);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(layer->getChildByName("ball"), sprite);
}
