// Director: the one frame loop of the engine, one instance, made and owned by the program's
// EngineServices. It holds the running scene (and the next one), the view, the scheduler, the
// action manager and the event dispatcher, and draws through a renderer it does not own. One
// frame (mainLoop) runs the work queued for the engine thread, the scheduled updates and timers,
// the actions, a pending scene change, draws the running scene and drains the autorelease pool.
// While the frame loop is stopped (the application in the background) a frame does nothing but
// drain the pool. It also numbers the frames: its own, and the application's, which the logs
// stamp their lines with.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/base/Geometry.h"
#include "engine/base/InstanceCount.h"
#include "engine/base/Ref.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/NodeServices.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/View.h"

namespace gx {

class Renderer;
class Scene;

// Saves the last frame of the director's renderer (see Renderer::captureScreen); false with one
// logged line when no renderer is set.
bool captureScreen(const std::string& path);

class Director final : public NodeServices, public InstanceCount<Director> {
public:
    // The director of the program's EngineServices (see engine/base/Installed.h).
    static Director* getInstance();

    // The view, or null before the application made one. The director retains it and hands it
    // to its renderer as the frame view.
    View* getView() const { return _view.get(); }
    void setView(View* view);
    // The design resolution (the frame size when there is no view: 0 x 0).
    Size getWinSize() const override;
    // The visible part of the design space, in design units.
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;

    // The back end that draws each running frame, or null to draw nothing (tests). Not owned:
    // the application keeps it alive while it is set. It draws for the director's view.
    void setRenderer(Renderer* renderer);
    Renderer* getRenderer() const { return _renderer; }

    // Seconds per frame (1/60 by default).
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return _animationInterval; }
    // Frame statistics on the screen: this engine draws none, so asking for them logs one line;
    // turning them off (what the game's launch does) is what they always are.
    void setDisplayStats(bool show);
    // Stopping the frame loop freezes the game (scheduled work, actions, queued work) until
    // it is started again.
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }

    // The first scene; it starts running at the next frame.
    void runWithScene(Scene* scene);
    // Ends the running scene and runs this one from the next frame. A TransitionFade (see
    // Transition.h) runs in between and hands over to its scene; touches are not delivered
    // while it runs.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene.get(); }
    // Frames run since start (or the last reset), counting only frames of a running loop.
    unsigned getTotalFrames() const { return _totalFrames; }
    // The application's own frame, as its loop numbers them (from 1 at launch): it goes on
    // while the frame loop is stopped in the background. The logs stamp their lines with it.
    // Until an application loop sets one (engine tests), the director's own frames.
    void setAppFrame(unsigned frame) {
        _appFrame = frame;
        _appFrameSet = true;
    }
    unsigned getAppFrame() const { return _appFrameSet ? _appFrame : _totalFrames; }

    // Queues work for the engine thread, run at the start of the next running frame. The only
    // call that may come from another thread.
    void runOnEngineThread(std::function<void()> work);
    // One frame of dt seconds.
    void mainLoop(float dt);
    // Delivers a touch to the running scene's listeners.
    void dispatchTouch(TouchEvent::Code code, Touch& touch);

    Scheduler& getScheduler() override { return _scheduler; }
    ActionRunner& getActionRunner() override { return _actionManager; }
    void removeEventListenersForTarget(const Node* node) override {
        _eventDispatcher.removeEventListenersForTarget(node);
    }
    ActionManager& getActionManager() { return _actionManager; }
    EventDispatcher& getEventDispatcher() { return _eventDispatcher; }

    // Back to the state at start: no scene, no view, nothing queued or running, the pool
    // drained, the loop running at 1/60 s. For tests and for leaving the application.
    void reset();

private:
    friend class EngineServices;
    Director();
    void runQueuedWork();
    void setNextScene();
    void drawScene();

    RefPtr<View> _view;
    Renderer* _renderer = nullptr;
    RefPtr<Scene> _runningScene;
    RefPtr<Scene> _nextScene;
    double _animationInterval = 1.0 / 60;
    bool _animating = true;
    unsigned _totalFrames = 0;
    unsigned _appFrame = 0;
    bool _appFrameSet = false;

    Scheduler _scheduler;
    ActionManager _actionManager;
    EventDispatcher _eventDispatcher;

    std::mutex _queueMutex;
    std::vector<std::function<void()>> _queue;
};

}  // namespace gx
