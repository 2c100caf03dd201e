/*
 * Covers the screen with a layout animation and then runs a continuation. init loads the layout
 * and finds its timeline, and goOut derives the waiting time from that timeline and chains delay,
 * continuation and removal into one sequence on the overlay.
 */
#include "scenes/TranScene.h"

#include <vector>

#include "bridge/Tuklog.h"
#include "engine/actions/Action.h"
#include "engine/layout/Timeline.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "foundation/Factory.h"
#include "foundation/NodeLookup.h"
#include "foundation/VisibleRect.h"

TranScene* TranScene::create() { return gx::create<TranScene>(); }

bool TranScene::init() {
    // Cleared first, so that a failed init leaves no stray pointer behind.
    timeline = nullptr;
    gx::Node* root = Factory::getInstance()->getNodeCSB("cos/transcene.csb");
    if (!root) {
        Tuklog::e("transition layout cos/transcene.csb could not be built");
        return false;
    }
    root->setPosition(VisibleRect::center());
    addChild(root);
    timeline = timelineOf(root);
    return true;
}

float TranScene::goOut(gx::Action* action) {
    float duration = 0.f;
    if (timeline) {
        const gx::AnimationInfo info = timeline->getAnimationInfo("fadeIn");
        timeline->play("fadeIn", false);
        // Frames become seconds: a "fadeIn" from frame 10 to 40 lasts 30 / kFramesPerSecond.
        // Without a timeline the duration stays 0 and the continuation runs without a wait.
        duration = static_cast<float>(info.endFrame - info.startFrame) / gx::Timeline::kFramesPerSecond;
    } else {
        Tuklog::e("transition layout has no timeline; leaving without \"fadeIn\"");
    }
    std::vector<gx::FiniteTimeAction*> steps{gx::DelayTime::create(duration)};
    // The cast also yields null for a null action, which is skipped silently; only an action of
    // the wrong kind is logged.
    if (auto* finite = dynamic_cast<gx::FiniteTimeAction*>(action)) steps.push_back(finite);
    else if (action) Tuklog::e("TranScene::goOut: the continuation is not a finite action; not run");
    // Last in the sequence, because removing the overlay earlier would stop the actions still to
    // run on it.
    steps.push_back(gx::RemoveSelf::create());
    runAction(gx::Sequence::create(steps));
    return duration;
}

float TranScene::leaveRunningScene(std::function<gx::Scene*()> makeScene) {
    gx::Director* director = gx::Director::getInstance();
    gx::Scene* running = director->getRunningScene();
    if (!running) return 0.f;
    auto replace = [director, makeScene = std::move(makeScene)] { director->replaceScene(makeScene()); };
    TranScene* overlay = create();
    if (!overlay) {
        replace();
        return 0.f;
    }
    running->addChild(overlay, kZOrder);
    return overlay->goOut(gx::CallFunc::create(std::move(replace)));
}
