/*
 * Runs the engine frame by frame and carries out the change from one scene to the next. Callers
 * only leave requests: replaceScene stores a pending scene and runOnEngineThread stores work, and
 * mainLoop picks both up at fixed points of a running frame. The work queue is guarded by a mutex;
 * the scene, view and renderer pointers have no lock and belong to the engine thread. Queued work,
 * the scene change and the drawing of the scene go through runGuarded.
 */
#include "engine/director/Director.h"

#include "engine/base/Guard.h"
#include "engine/base/Installed.h"
#include "engine/base/Log.h"
#include "engine/director/Transition.h"
#include "engine/platform/HttpClient.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace gx {

Director* Director::getInstance() {
    return &Installed<Director>::require("the director", [] { return new Director(); });
}

Director::Director() {
    NodeServices::install(this);
    // Transfers finish on the HTTP worker; their completions run here, at the next frame.
    HttpClient::getInstance().setCompletionDispatch(
        [this](std::function<void()> work) { runOnEngineThread(std::move(work)); });
}

bool captureScreen(const std::string& path) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (!renderer) {
        log("render: cannot capture \"%s\": no renderer is set", path.c_str());
        return false;
    }
    return renderer->captureScreen(path);
}

// The view and the renderer may be set in either order: both setters pass the current view on, so
// the renderer in use gets the latest one.
void Director::setView(View* view) {
    _view = view;
    if (_renderer) _renderer->setFrameView(view);
}

void Director::setRenderer(Renderer* renderer) {
    _renderer = renderer;
    if (_renderer) _renderer->setFrameView(_view.get());
}

Size Director::getWinSize() const { return _view ? _view->getDesignResolutionSize() : Size(); }

Size Director::getVisibleSize() const { return _view ? _view->getVisibleSize() : Size(); }

Point Director::getVisibleOrigin() const { return _view ? _view->getVisibleOrigin() : Point(); }

void Director::setAnimationInterval(double seconds) {
    // Zero, negative and NaN values fail this comparison and leave the interval as it was.
    if (seconds > 0) _animationInterval = seconds;
}

void Director::runWithScene(Scene* scene) {
    GX_ASSERT(_runningScene == nullptr, "runWithScene while a scene runs; use replaceScene");
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    // Null is ignored. A second request before the change is carried out overwrites the first, so
    // the last one wins.
    if (scene) _nextScene = scene;
}

void Director::runOnEngineThread(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(_queueMutex);
    _queue.push_back(std::move(work));
}

// Swaps the queue out and runs it without the lock. Work that itself calls runOnEngineThread would
// otherwise deadlock on the mutex; what it adds waits for the next running frame.
void Director::runQueuedWork() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        work.swap(_queue);
    }
    for (auto& w : work) runGuarded("director", w);
}

void Director::setDisplayStats(bool show) {
    if (show) log("director: frame statistics are not drawn by this engine");
}

void Director::mainLoop(float dt) {
    if (_animating) {
        ++_totalFrames;
        runQueuedWork();
        _scheduler.update(dt);
        _actionManager.update(dt);
        // Changing scenes after the updates means that no scene is swapped out in the middle of
        // its own update, and that a change requested in an update still shows in this frame.
        if (_nextScene) runGuarded("director", [this] { setNextScene(); });
        drawScene();
    }
    AutoreleasePool::getInstance().drain();
}

void Director::drawScene() {
    if (!_renderer) return;
    _renderer->beginFrame();
    if (_runningScene) runGuarded("director", [this] { _runningScene->visit(*_renderer, Transform::identity()); });
    _renderer->endFrame();
}

void Director::setNextScene() {
    // The local reference keeps the old scene alive through its exit calls, after the member has
    // passed to the new one.
    RefPtr<Scene> old = std::move(_runningScene);
    _runningScene = std::move(_nextScene);
    _nextScene = nullptr;
    auto* endingFade = dynamic_cast<TransitionFade*>(old.get());
    if (endingFade && endingFade->isFinished() && endingFade->getInScene() == _runningScene.get()) {
        // The fade hands over the scene it has already entered.
        old->onExit();
        old->cleanup();
        _runningScene->onEnterTransitionDidFinish();
        return;
    }
    if (auto* fade = dynamic_cast<TransitionFade*>(_runningScene.get())) {
        // The old scene goes on running under the fade, which ends it.
        if (old) old->onExitTransitionDidStart();
        fade->setOutScene(old.get());
        fade->onEnter();
        return;
    }
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    _runningScene->onEnter();
    _runningScene->onEnterTransitionDidFinish();
}

void Director::dispatchTouch(TouchEvent::Code code, Touch& touch) {
    // No input while a fade runs.
    if (dynamic_cast<TransitionFade*>(_runningScene.get())) return;
    _eventDispatcher.dispatchTouch(code, touch, _runningScene.get());
}

void Director::reset() {
    _nextScene = nullptr;
    if (RefPtr<Scene> old = std::move(_runningScene)) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        _queue.clear();
    }
    _actionManager.removeAllActions();
    _scheduler.unscheduleAll();
    _eventDispatcher.removeAllEventListeners();
    AutoreleasePool::getInstance().drain();
    // Done while the renderer is still set, so that the renderer is told that the view is gone.
    setView(nullptr);
    _renderer = nullptr;
    _animationInterval = 1.0 / 60;
    _animating = true;
    _totalFrames = 0;
    _appFrame = 0;
    _appFrameSet = false;
}

}  // namespace gx
