// Starting a scene as the game has one after launch, for tests, benchmarks and fuzz targets: a
// view with the game's 720 x 1280 no-border design resolution on the director, and a scene
// running after one frame. Header only and free of the test framework, so that the benchmarks
// and the fuzz targets (built by clang with libFuzzer) use it as they are. The director owns
// the view and the scene; call on the engine thread. Nothing here fails.
#pragma once

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"

namespace gxtest {

// Puts on the director a view of that frame with the 720 x 1280 no-border design resolution;
// nothing runs on it yet.
inline void useGameView(gx::Size frame = {720, 1280}) {
    gx::View* view = gx::View::create("test");
    view->setFrameSize(frame);
    view->setDesignResolutionSize({720, 1280}, gx::ResolutionPolicy::NoBorder);
    gx::Director::getInstance()->setView(view);
}

// Runs the scene and steps one frame of 1/60 s, which enters it (the frame that enters a scene
// runs none of its updates). Returns the scene.
inline gx::Scene* runScene(gx::Scene* scene) {
    gx::Director* director = gx::Director::getInstance();
    director->runWithScene(scene);
    director->mainLoop(1.f / 60);
    return scene;
}

// A view of that frame and an empty scene running on it, to add nodes to.
inline gx::Scene* startScene(gx::Size frame = {720, 1280}) {
    useGameView(frame);
    return runScene(gx::Scene::create());
}

}  // namespace gxtest
