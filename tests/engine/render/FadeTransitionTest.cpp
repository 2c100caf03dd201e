// The fade through black between scenes: lifecycle order, what each frame shows, input held
// back while it runs, and a fade interrupted by another scene change.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

namespace {

// A scene filled with one colour that records its lifecycle calls as "<name>:<call> ".
class RecordingScene : public gx::Scene {
public:
    static RecordingScene* create(const std::string& name, gx::Color4 fill, std::string& log) {
        // The scene keeps a pointer to the caller's string, not a copy, so several scenes can
        // append to one log and the order between them shows. The string must outlive each scene
        // that may still get a lifecycle call.
        auto* scene = gx::create<RecordingScene>();
        scene->_name_ = name;
        scene->_log = &log;
        scene->addChild(gx::ColorLayer::create(fill));
        return scene;
    }
    void onEnter() override {
        *_log += _name_ + ":enter ";
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        *_log += _name_ + ":entered ";
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        *_log += _name_ + ":leaving ";
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        *_log += _name_ + ":exit ";
        Scene::onExit();
    }

private:
    std::string _name_;
    // Not owned; null until create() sets it, so a scene built any other way would write through
    // null on its first lifecycle call.
    std::string* _log = nullptr;
};

class FadeTransitionTest : public gxtest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        auto* director = gx::Director::getInstance();
        gx::View* view = gx::View::create("test");
        // Frame and design size are equal, so one design unit is one pixel and scene positions can
        // be probed directly as pixel positions.
        view->setFrameSize({90, 160});
        view->setDesignResolutionSize({90, 160}, gx::ResolutionPolicy::NoBorder);
        director->setView(view);
        renderer = std::make_unique<gx::OffscreenRenderer>(gx::Size(90, 160));
        director->setRenderer(renderer.get());
        oldScene = RecordingScene::create("old", {255, 255, 255, 255}, log);
        director->runWithScene(oldScene.get());
        // One frame lets the old scene enter; the log is then cleared so that the expected strings
        // in the tests begin with the scene change itself.
        gxtest::runFrames(1);
        log.clear();
    }
    // The scenes write into `log`: end them while it exists.
    void TearDown() override {
        gx::Director::getInstance()->reset();
        RenderTest::TearDown();
    }
    gx::Color4 centre() { return gxtest::pixelAt(*renderer, 45, 80); }

    // The director is given a bare pointer to this renderer, so the fixture has to keep it alive
    // for as long as frames are drawn.
    std::unique_ptr<gx::OffscreenRenderer> renderer;
    std::string log;
    // A counted reference keeps the old scene alive after the fade has dropped it, so isRunning()
    // can still be asked. Declared after `log`, it is also released before it.
    gx::RefPtr<RecordingScene> oldScene;
};

TEST_F(FadeTransitionTest, FadesOutThenInAndLeavesTheNewSceneRunning) {
    auto* director = gx::Director::getInstance();
    gx::RefPtr<RecordingScene> next = RecordingScene::create("new", {255, 0, 0, 255}, log);
    director->replaceScene(gx::TransitionFade::create(0.5f, next.get()));
    // This frame starts the fade without using up any of its time. The counts below step 1/60 s a
    // frame from here: 8 more frames give 0.133 s.
    gxtest::runFrames(1);
    // The new scene enters at once; the old one is told it is leaving but still runs.
    EXPECT_EQ(log, "old:leaving new:enter ");
    // While it runs, the transition itself is the director's running scene, not either of the two
    // scenes it shows.
    EXPECT_NE(dynamic_cast<gx::TransitionFade*>(director->getRunningScene()), nullptr);
    EXPECT_TRUE(oldScene->isRunning());

    // 0.133 s: the old white scene under a cover 0.533 opaque.
    gxtest::runFrames(8);
    // Half the fade is 0.25 s, so the cover is 0.133 / 0.25 = 0.533 opaque and white shows as 255
    // x 0.467 = 119.
    EXPECT_TRUE(gxtest::colorNear(centre(), {119, 119, 119, 255}, 4));
    // 0.383 s: the new red scene under a cover 0.467 opaque; the old one has exited.
    gxtest::runFrames(15);
    // In the second half the cover clears again: (0.5 - 0.383) / 0.25 = 0.467, leaving red at 255
    // x 0.533 = 136.
    EXPECT_TRUE(gxtest::colorNear(centre(), {136, 0, 0, 255}, 4));
    EXPECT_FALSE(oldScene->isRunning());

    gxtest::runFrames(7);  // 0.5 s: the fade hands over
    EXPECT_EQ(director->getRunningScene(), next.get());
    EXPECT_EQ(log, "old:leaving new:enter old:exit new:entered ");
    EXPECT_TRUE(next->isRunning());
    EXPECT_TRUE(gxtest::colorNear(centre(), {255, 0, 0, 255}));
    // A few frames past the end show that the handover calls are not repeated.
    gxtest::runFrames(3);
    EXPECT_EQ(log, "old:leaving new:enter old:exit new:entered ");
}

TEST_F(FadeTransitionTest, NoInputReachesTheScenesWhileItRuns) {
    auto* director = gx::Director::getInstance();
    gx::RefPtr<RecordingScene> next = RecordingScene::create("new", {255, 0, 0, 255}, log);
    int touches = 0;
    gx::TouchListener* listener = gx::TouchListener::create();
    // The comma expression counts the touch and then returns true, which claims it.
    listener->onTouchBegan = [&touches](gx::Touch*, gx::TouchEvent*) { return ++touches, true; };
    director->getEventDispatcher().addListenerWithSceneGraphPriority(listener, next->getChildren()[0]);
    // Began is paired with Ended so that no touch stays open from one tap to the next.
    auto tap = [director] {
        gx::Touch touch(1, {45, 80});
        director->dispatchTouch(gx::TouchEvent::Code::Began, touch);
        director->dispatchTouch(gx::TouchEvent::Code::Ended, touch);
    };
    director->replaceScene(gx::TransitionFade::create(0.2f, next.get()));
    int frames = 0;
    // The first frame starts the fade and is not counted; each pass then taps before stepping. At
    // 1/60 s a frame, 0.2 s takes 12 passes. The limit of 60 ends the loop if the fade never hands
    // over.
    for (gxtest::runFrames(1); director->getRunningScene() != next.get() && frames < 60; ++frames) {
        tap();
        gxtest::runFrames(1);
    }
    EXPECT_EQ(frames, 12);
    EXPECT_EQ(touches, 0);
    // The same tap now has to arrive, which proves that the zero above came from the fade and not
    // from a listener that could never fire.
    tap();
    EXPECT_EQ(touches, 1);
}

TEST_F(FadeTransitionTest, ReplacedMidwayEndsBothScenes) {
    auto* director = gx::Director::getInstance();
    gx::RefPtr<RecordingScene> next = RecordingScene::create("new", {255, 0, 0, 255}, log);
    gx::RefPtr<RecordingScene> other = RecordingScene::create("other", {0, 255, 0, 255}, log);
    director->replaceScene(gx::TransitionFade::create(0.5f, next.get()));
    // Five frames are 4/60 = 0.067 s into the fade, still in its first half, so the old scene is
    // running and the new one has entered too.
    gxtest::runFrames(5);
    director->replaceScene(other.get());
    gxtest::runFrames(1);
    EXPECT_EQ(director->getRunningScene(), other.get());
    EXPECT_FALSE(oldScene->isRunning());
    EXPECT_FALSE(next->isRunning());
    // Both scenes of the broken fade exit before the third enters, and "new" never gets its
    // "entered" call because its fade did not finish.
    EXPECT_EQ(log, "old:leaving new:enter old:exit new:leaving new:exit other:enter other:entered ");
    EXPECT_TRUE(gxtest::colorNear(centre(), {0, 255, 0, 255}));
}

TEST_F(FadeTransitionTest, AFadeOverAFadeEndsOnTheLastScene) {
    auto* director = gx::Director::getInstance();
    gx::RefPtr<RecordingScene> next = RecordingScene::create("new", {255, 0, 0, 255}, log);
    gx::RefPtr<RecordingScene> last = RecordingScene::create("last", {0, 0, 255, 255}, log);
    director->replaceScene(gx::TransitionFade::create(0.2f, next.get()));
    // Three frames are 0.033 s, well inside the first fade. The 30 frames below cover the second
    // one's 0.2 s with room to spare.
    gxtest::runFrames(3);
    director->replaceScene(gx::TransitionFade::create(0.2f, last.get()));
    gxtest::runFrames(30);
    EXPECT_EQ(director->getRunningScene(), last.get());
    EXPECT_FALSE(oldScene->isRunning());
    EXPECT_FALSE(next->isRunning());
    EXPECT_TRUE(last->isRunning());
    EXPECT_TRUE(gxtest::colorNear(centre(), {0, 0, 255, 255}));
}

TEST(FadeTransitionCreateTest, NeedsAScene) {
    // A plain TEST without the fixture: the null scene is refused without any director, view or
    // renderer set up by the test.
    gx::LogCapture capture;
    EXPECT_EQ(gx::TransitionFade::create(1.f, nullptr), nullptr);
    EXPECT_EQ(capture.lines().size(), 1u);
}

}  // namespace
