/*
 * Drives an AppDelegate through launch, background and foreground, then checks what it left in the
 * engine's shared objects: director, view, file lookup, texture settings and audio. The fixture's
 * application builds its first scene through a callback that stores it in `first`, which the tests
 * compare with the running scene. A launch only hands that scene over, so a frame has to run
 * before the director reports it. The shared objects outlive a test, so TearDown resets the
 * settings a launch changed.
 */
#include "app/AppDelegate.h"

#include <gtest/gtest.h>

#include "engine/actions/Action.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/platform/FileLookup.h"
#include "engine/render/CompressedTextures.h"
#include "engine/render/WindowAttributes.h"
#include "engine/scene/Scene.h"
#include "foundation/Config.h"
#include "foundation/Kit.h"
#include "foundation/Sound.h"
#include "support/EngineFixture.h"
#include "support/StorageFixture.h"

namespace {

// The application on the game's own resources, with stored settings in a temporary folder and
// the recording audio back end.
class AppDelegateTest : public gxtest::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        gx::FileLookup::getInstance().setResourceRoot(GYROLUME_RESOURCES_DIR);
        recording = &gx::Audio::useRecordingBackend();
    }
    // The audio back end, texture key, premultiplied flag and requested window attributes are
    // process-wide and would carry over into the next test. The base fixture is torn down last, as
    // it was set up first.
    void TearDown() override {
        gx::Audio::shutdown();
        gx::CompressedTextures::reset();
        gx::requestWindowAttributes({});
        StorageTest::TearDown();
    }

    // An application whose first scene is a plain one, remembered in `first`.
    AppDelegate app{[this] {
        first = gx::Scene::create();
        return first;
    }};
    // Declared after `app`, so this null initialiser runs after the application's constructor. The
    // scene callback must therefore run at launch and not during construction, or its result would
    // be overwritten here.
    gx::Scene* first = nullptr;
    gx::RecordingBackend* recording = nullptr;
};

// The view the platform made before launching, with that frame.
void platformView(gx::Size frame) {
    // The frame size is set before the director gets the view. A launch that finds a view keeps
    // this frame instead of making the 720 x 960 desktop one.
    gx::View* view = gx::View::create("platform");
    view->setFrameSize(frame);
    gx::Director::getInstance()->setView(view);
}

TEST_F(AppDelegateTest, LaunchingWithoutAViewMakesTheDesktopViewAndRunsTheFirstScene) {
    app.initGLContextAttrs();
    EXPECT_EQ(gx::requestedWindowAttributes(), (gx::WindowAttributes{8, 8, 8, 8, 24, 8}));

    auto* director = gx::Director::getInstance();
    // A value other than the expected one, so that the 1/60 below shows the launch set the
    // interval and did not just find it.
    director->setAnimationInterval(1.0 / 30);
    ASSERT_TRUE(app.applicationDidFinishLaunching());

    const gx::View* view = director->getView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getTitle(), "Gyrolume");
    EXPECT_EQ(view->getFrameSize(), gx::Size(720, 960));
    EXPECT_EQ(view->getDesignResolutionSize(), gx::Size(720, 1280));
    EXPECT_EQ(view->getResolutionPolicy(), gx::ResolutionPolicy::NoBorder);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(gx::CompressedTextures::getEncryptionKey(), Config::TEXTURE_KEY);
    EXPECT_TRUE(gx::CompressedTextures::hasPremultipliedAlpha());

    ASSERT_NE(first, nullptr);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    gxtest::runFrames(1);
    EXPECT_EQ(director->getRunningScene(), first);
}

TEST_F(AppDelegateTest, TheResourceFolderFollowsTheVisibleRatioAndIsTheOnlySearchPath) {
    // With the NoBorder policy the scale is the larger of the two frame-to-design ratios. For 1440
    // x 2960 these are 1440/720 = 2 and 2960/1280 = 2.3125, so the visible size is 1440/2.3125 by
    // 1280. For 1200 x 1920 the width wins with 1.667, giving 720 x 1152.
    struct Case {
        gx::Size frame;
        gx::Size visible;
        const char* folder;
    };
    // 450 x 576 and 900 x 1287 give visible ratios of exactly 1.28 and 1.43: the first snaps to
    // the 4:3 class, the second to 1.5.
    const Case cases[] = {
        {{1536, 2048}, {720, 960}, "cos_ipad"},  {{1080, 1920}, {720, 1280}, "cos"},
        {{1200, 1920}, {720, 1152}, "cos"},      {{1440, 2960}, {1440 / 2.3125f, 1280}, "cos"},
        {{450, 576}, {720, 921.6f}, "cos_ipad"}, {{900, 1287}, {720, 1029.6f}, "cos"},
    };
    auto& files = gx::FileLookup::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height);
        // Drops the previous case's view, since the same application is launched again for each
        // frame size.
        gx::Director::getInstance()->reset();
        files.setSearchPaths({"elsewhere", ""});
        platformView(c.frame);
        ASSERT_TRUE(app.applicationDidFinishLaunching());

        const gx::Size visible = gx::Director::getInstance()->getVisibleSize();
        EXPECT_NEAR(visible.width, c.visible.width, 0.01);
        EXPECT_NEAR(visible.height, c.visible.height, 0.01);
        EXPECT_EQ(gx::Director::getInstance()->getView()->getFrameSize(), c.frame);
        EXPECT_EQ(files.getSearchPaths(), std::vector<std::string>{std::string(c.folder) + "/"});
        // The folder's own copy first, the resource root after it.
        const bool ipad = std::string(c.folder) == "cos_ipad";
        // With "cos/" as search path the name is first tried as cos/cos/menu.csb and then found
        // under the root; with "cos_ipad/" the folder's own copy wins.
        EXPECT_EQ(files.fullPathForFilename("cos/menu.csb"),
                  std::string(GYROLUME_RESOURCES_DIR) + (ipad ? "cos_ipad/cos/menu.csb" : "cos/menu.csb"));
        EXPECT_EQ(files.fullPathForFilename("sound.json"), std::string(GYROLUME_RESOURCES_DIR) + "sound.json");
    }
}

TEST_F(AppDelegateTest, ALaunchWhoseFirstSceneCannotBeBuiltFails) {
    AppDelegate broken([] { return static_cast<gx::Scene*>(nullptr); });
    EXPECT_FALSE(broken.applicationDidFinishLaunching());
    // Run so that a scene wrongly handed over would have become the running one before the check.
    gxtest::runFrames(1);
    EXPECT_EQ(gx::Director::getInstance()->getRunningScene(), nullptr);
}

TEST_F(AppDelegateTest, BackgroundStopsTheLoopAndPausesTheMusicAndForegroundRestartsBothLeavingTheGameAsItWas) {
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    gxtest::runFrames(1);
    gx::Node* spinner = gx::Node::create();
    first->addChild(spinner);
    spinner->runAction(gx::RepeatForever::create(gx::RotateBy::create(1.f, 360.f)));
    Kit::saveInteger("jdmihhsjedncjjodeainjdnu", 42);
    Sound* sound = Sound::share();
    sound->SoundOnOff();  // sound switch off
    sound->MusicOnOff();  // music on
    sound->PlayMusicF("sfx/sound_fidget_spin.mp3", true);
    ASSERT_EQ(sound->getMusicIds().size(), 1u);
    const int music = sound->getMusicIds()[0];
    // Played straight through the engine, so its id is not among the music ids of Sound, and the
    // switched-off sound setting does not stop it.
    const int effect = gx::AudioEngine::getInstance()->play("sfx/sounds_spin_win.mp3");
    gxtest::runFrames(3);
    const std::string storedBefore = gxtest::readFile(dir.path() + "/settings.txt");
    // Forgets the calls made while starting the sounds, so the count below covers the move to the
    // background alone.
    recording->clear();

    auto* director = gx::Director::getInstance();
    app.applicationDidEnterBackground();
    const float rotation = spinner->getRotation();
    const unsigned frames = director->getTotalFrames();
    gxtest::runFrames(30);
    EXPECT_FALSE(director->isAnimating());
    EXPECT_EQ(director->getTotalFrames(), frames);
    EXPECT_FLOAT_EQ(spinner->getRotation(), rotation);
    EXPECT_EQ(gx::AudioEngine::getInstance()->getState(music), gx::AudioState::Paused);
    // Only the music: the other sound goes on.
    EXPECT_EQ(gx::AudioEngine::getInstance()->getState(effect), gx::AudioState::Playing);
    ASSERT_EQ(recording->calls().size(), 1u);
    EXPECT_EQ(recording->calls()[0].op, gx::AudioCall::Op::AudioPause);
    EXPECT_EQ(recording->calls()[0].id, music);

    app.applicationWillEnterForeground();
    EXPECT_TRUE(director->isAnimating());
    EXPECT_EQ(gx::AudioEngine::getInstance()->getState(music), gx::AudioState::Playing);
    gxtest::runFrames(6);
    // The frame count resumes from the frozen value, and the time spent in the background is not
    // made up: 6 frames at 1/60 s turn the spinner by 0.1 x 360 = 36 degrees.
    EXPECT_EQ(director->getTotalFrames(), frames + 6);
    EXPECT_NEAR(spinner->getRotation(), rotation + 36.f, 0.01);

    EXPECT_EQ(director->getRunningScene(), first);
    EXPECT_EQ(spinner->getParent(), first);
    EXPECT_EQ(gxtest::readFile(dir.path() + "/settings.txt"), storedBefore);
    EXPECT_EQ(Kit::loadInteger("jdmihhsjedncjjodeainjdnu"), 42);
    EXPECT_FALSE(sound->getSoundEnabled());
    EXPECT_TRUE(sound->getMusicEnabled());
}

}  // namespace
