// Scene changes between the screens: under the overlay once it has covered the running scene,
// and at once, from every button that leaves, when the overlay cannot be built.
#include "foundation/GameModes.h"
#include "scenes/Navigation.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "dialogs/LayerGameOver.h"
#include "dialogs/LayerPause.h"
#include "engine/platform/FileLookup.h"
#include "game/scenes/ScreenFixture.h"
#include "gameplay/WorldGame.h"
#include "gameplay/WorldGame1.h"
#include "scenes/LayerMenu.h"
#include "scenes/TranScene.h"
#include "support/TempDir.h"

namespace screentest {
namespace {

using NavigationTest = ScreenTest;

TEST_F(NavigationTest, LeavingReplacesTheSceneUnderTheOverlayAndTheNewSceneStartsBare) {
    gx::Scene* old = gx::Director::getInstance()->getRunningScene();
    // The function passed to leaveTo() captures this pointer by reference and is needed until the
    // scenes change, so it must stay in scope while the frames run.
    gx::RefPtr<gx::Scene> next = gx::Scene::create();
    EXPECT_FLOAT_EQ(Navigation::leaveTo([&] { return next.get(); }), 0.5f);
    ASSERT_EQ(old->getChildrenCount(), 1u);
    EXPECT_TRUE(dynamic_cast<TranScene*>(old->getChildren().front()));
    EXPECT_EQ(old->getChildren().front()->getLocalZOrder(), 100);
    // At 60 frames a second, 29 frames are 0.483 s, short of the 0.5 s returned above; the
    // thirtieth completes it.
    frames(29);
    EXPECT_EQ(gx::Director::getInstance()->getRunningScene(), old);
    frames(1);
    EXPECT_EQ(gx::Director::getInstance()->getRunningScene(), next.get());
    // The overlay belongs to the old scene and goes with it, so nothing of it is carried into the
    // new one.
    EXPECT_EQ(next->getChildrenCount(), 0u);
}

// The overlay's layout, found first in a folder where it is not a layout at all.
class WithoutOverlayTest : public NavigationTest {
protected:
    void SetUp() override {
        // The base fixture sets the resource root and has to run first.
        NavigationTest::SetUp();
        std::filesystem::create_directories(broken.path() + "/cos");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // anything can look it up.
        std::ofstream(broken.path() + "/cos/transcene.csb") << "not a layout";
        // The folder with the bad file is listed first, so it hides the real layout; other
        // resources are still found further on.
        gx::FileLookup::getInstance().setSearchPaths({broken.path(), ""});
        Navigation::loadLaunchData();
    }
    // Destroyed with the fixture, after TearDown() has reset the file lookup, so the search path
    // does not outlive its folder.
    gxtest::TempDir broken;
};

TEST_F(WithoutOverlayTest, EveryButtonThatLeavesStillChangesTheSceneAtTheNextFrame) {
    // With a working overlay each change would take 30 frames, and the single frame allowed below
    // would fail for the wrong reason.
    if (TranScene::create()) GTEST_SKIP() << "the overlay's layout was read earlier in this process";
    const auto menu = [] {
        LayerMenu* layer = LayerMenu::create();
        gx::Director::getInstance()->getRunningScene()->addChild(layer);
        return static_cast<gx::Node*>(layer);
    };
    const auto pause = [] {
        LayerPause* dialog = LayerPause::create();
        dialog->addToCurrentScene();
        return static_cast<gx::Node*>(dialog);
    };
    const auto gameOver = [](int mode) {
        // The mode is captured by value, because the inner function is called from the table after
        // gameOver() has returned.
        return [mode] {
            LayerGameOver* dialog = LayerGameOver::create();
            dialog->addToCurrentScene();
            dialog->setup(0, 0, mode);
            return static_cast<gx::Node*>(dialog);
        };
    };
    // Each row names a way to open a screen, the button that leaves it and a test for the first
    // child of the scene reached.
    struct Case {
        const char* what;
        std::function<gx::Node*()> open;
        const char* button;
        std::function<bool(gx::Node*)> arrived;
    };
    const auto isMenu = [](gx::Node* n) { return dynamic_cast<LayerMenu*>(n) != nullptr; };
    const auto isColorMatch = [](gx::Node* n) { return dynamic_cast<WorldGame*>(n) != nullptr; };
    const auto isFreeSpin = [](gx::Node* n) { return dynamic_cast<WorldGame1*>(n) != nullptr; };
    const Case cases[] = {
        {"menu: play color-match", menu, "play1_btn", isColorMatch},
        {"menu: play free-spin", menu, "play2_btn", isFreeSpin},
        {"pause: menu", pause, "btn_menu", isMenu},
        {"game over: menu", gameOver(GameModes::kColorMatch), "btn_menu", isMenu},
        {"game over: replay free-spin", gameOver(GameModes::kFreeSpin), "btn_replay", isFreeSpin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets its own empty scene, so a dialog or world from the previous one is not
        // in the way of the tap.
        gx::Director::getInstance()->replaceScene(gx::Scene::create());
        frames(1);
        gx::Scene* before = gx::Director::getInstance()->getRunningScene();
        gx::Node* screen = c.open();
        ASSERT_TRUE(screen);
        tap(widget<gx::Node>(screen, c.button));
        // One frame is enough because no overlay delays the replacement.
        frames(1);
        gx::Scene* after = gx::Director::getInstance()->getRunningScene();
        // The old scene may already be destroyed here, so only its address is compared. Stopping
        // on failure keeps the next checks off a scene that never changed.
        ASSERT_NE(after, before);
        ASSERT_FALSE(after->getChildren().empty());
        EXPECT_TRUE(c.arrived(after->getChildren().front()));
    }
}

}  // namespace
}  // namespace screentest
