// Per-frame costs of the engine core and of the color-match mode's moving parts, headless.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "BenchMain.h"
#include "engine/actions/Action.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "gameplay/Ball.h"
#include "gameplay/Whirlo.h"
#include "support/SceneStart.h"

namespace {

// A fresh engine with an empty scene running.
gx::Scene* startScene() {
    gx::Director::getInstance()->reset();
    return gxtest::startScene();
}

// One frame of a scene of 1,000 nodes, each running an action: rotations, and moves in sequences.
void BM_FrameStep1000NodesWithActions(benchmark::State& state) {
    gx::Scene* scene = startScene();
    for (int i = 0; i < 1000; ++i) {
        gx::Node* node = gx::Node::create();
        node->setPosition(static_cast<float>(i % 720), static_cast<float>(i));
        scene->addChild(node);
        if (i % 2 == 0)
            node->runAction(gx::RepeatForever::create(gx::RotateBy::create(1.f, 360)));
        else
            node->runAction(gx::RepeatForever::create(
                gx::Sequence::create(gx::MoveBy::create(0.5f, {10, 0}), gx::MoveBy::create(0.5f, {-10, 0}))));
    }
    auto* director = gx::Director::getInstance();
    for (auto _ : state) director->mainLoop(1.f / 60);
    director->reset();
}
BENCHMARK(BM_FrameStep1000NodesWithActions)->Unit(benchmark::kMicrosecond);

// One color-match sub-step: the spinner turns, the ball falls, the arms are tested against it.
void BM_SpinnerCollisionAndBallSubStep(benchmark::State& state) {
    gx::Scene* scene = startScene();
    gx::Node* spinner = gx::Node::create();
    spinner->setContentSize({240, 240});
    spinner->setAnchorPoint({0.5f, 0.5f});
    spinner->setPosition(360, 400);
    scene->addChild(spinner);
    for (int i = 1; i <= 4; ++i) {
        gx::Node* arm = gx::Node::create();
        const double angle = M_PI / 2 - M_PI / 2 * (i - 1);
        arm->setPosition(static_cast<float>(120 + 100 * std::cos(angle)), static_cast<float>(120 + 100 * std::sin(angle)));
        spinner->addChild(arm, 0, "color" + std::to_string(i));
    }
    gx::Node* ballNode = gx::Node::create();
    ballNode->addChild(gx::Sprite::create(), 0, "img");
    scene->addChild(ballNode);
    auto whirlo = gx::RefPtr<Whirlo>::adopt(Whirlo::create(spinner));
    auto ball = gx::RefPtr<Ball>::adopt(Ball::create(ballNode));
    int hits = 0;
    for (auto _ : state) {
        whirlo->update(1.f / 60);
        ball->update(1.f / 60);
        hits += whirlo->collisionWith(ball->boundingBox());
        if (ballNode->getPositionY() < 0) ballNode->setPosition(360, 1280);
    }
    benchmark::DoNotOptimize(hits);
    gx::Director::getInstance()->reset();
}
BENCHMARK(BM_SpinnerCollisionAndBallSubStep)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) { return gxbench::runBenchmarks(argc, argv); }
