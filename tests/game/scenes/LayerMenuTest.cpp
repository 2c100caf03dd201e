// The main menu on its real layout: what building it settles (sounds, banner, interstitial,
// animation, sound picture) and each button pressed through the scene graph.
#include "scenes/LayerMenu.h"
#include "scenes/Navigation.h"

#include <algorithm>

#include "dialogs/LayerStore.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/Button.h"
#include "foundation/Config.h"
#include "foundation/Kit.h"
#include "foundation/NodeLookup.h"
#include "game/scenes/ScreenFixture.h"
#include "gameplay/WorldGame.h"
#include "gameplay/WorldGame1.h"

namespace screentest {
namespace {

// Tests compare this with the whole list from effectsPlayed(), so a second click or another effect
// fails them just as a missing one does.
const char* const kClick = "sfx/button_click.mp3";

class LayerMenuTest : public ScreenTest {
protected:
    // A new menu in the running scene, as the menu's own scene holds it.
    LayerMenu* openMenu() {
        // EXPECT is used because ASSERT needs a function that returns void. A failed create()
        // therefore reaches the caller as null.
        LayerMenu* menu = LayerMenu::create();
        EXPECT_TRUE(menu);
        if (menu) gx::Director::getInstance()->getRunningScene()->addChild(menu);
        return menu;
    }
    // Looks only among the direct children of the menu's first child, and gives null when the name
    // is absent or the node is not a Button.
    gx::Button* button(LayerMenu* menu, const char* name) { return widget<gx::Button>(menu, name); }
};

TEST_F(LayerMenuTest, TheSceneHoldsOneMenu) {
    // This scene is never run by the director, so the RefPtr is what keeps it alive for the
    // checks.
    gx::RefPtr<gx::Scene> scene = LayerMenu::createScene();
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_TRUE(dynamic_cast<LayerMenu*>(scene->getChildren().front()));
}

TEST_F(LayerMenuTest, BuildingStopsEffectsLoopsInAndShowsTheBannerExceptOnFourByThree) {
    struct Case {
        gx::Size frame;
        bool banner;
    };
    // Height over width is 1.778, 1.333 and 2.222 for the three frames; only the middle one is to
    // hide the banner.
    for (const Case c : {Case{{720, 1280}, true}, Case{{720, 960}, false}, Case{{1080, 2400}, true}}) {
        SCOPED_TRACE(c.frame.height);
        gx::View* view = gx::Director::getInstance()->getView();
        // The frame size is set before the design resolution, so that the policy fits the 720 x
        // 1280 design to the frame of this case.
        view->setFrameSize(c.frame);
        view->setDesignResolutionSize({720, 1280}, gx::ResolutionPolicy::NoBorder);
        // The opposite state first, so that the menu has to change it.
        TukAdsManager::getInstance()->setBannerVisible(!c.banner);
        frames(1);
        // Clearing just before the menu is built makes calls 0 and 1 below the first two the menu
        // causes.
        recording->clear();

        LayerMenu* menu = openMenu();
        ASSERT_TRUE(menu);
        frames(1);
        // The comparison is exact: 960 / 720 is 1.33333..., so the ratio has to come back cut to
        // three decimals to equal 1.333f.
        EXPECT_EQ(Kit::getRatio() == 1.333f, !c.banner);
        EXPECT_EQ(host->getScreen().banner.visible, c.banner);
        // ASSERT guards the two indexed reads below. Their order is part of the check:
        // AudioStopAll first, then StopAll.
        ASSERT_GE(recording->calls().size(), 2u);
        EXPECT_EQ(recording->calls()[0].op, gx::AudioCall::Op::AudioStopAll);
        EXPECT_EQ(recording->calls()[1].op, gx::AudioCall::Op::StopAll);

        gx::Timeline* timeline = timelineOf(menu->getChildren().front());
        ASSERT_TRUE(timeline);
        EXPECT_TRUE(timeline->isPlaying());
        EXPECT_TRUE(timeline->isLoop());
        // The end frame identifies which animation is playing: it must be that of "in".
        EXPECT_EQ(timeline->getEndFrame(), timeline->getAnimationInfo("in").endFrame);
        // The running scene is kept from case to case, so the menu is taken out before the next
        // one is built.
        menu->removeFromParent();
    }
}

TEST_F(LayerMenuTest, AsksForAnInterstitialOnlyWhenNoneIsReady) {
    openMenu();
    EXPECT_EQ(count("loadAdmobInters"), 1);
    // Besides getting an interstitial ready, this clears the received messages, so the zero below
    // counts only what the second menu sends.
    readyInterstitial();
    openMenu();
    EXPECT_EQ(count("loadAdmobInters"), 0);
}

TEST_F(LayerMenuTest, TheSoundPictureFollowsTheSwitchAndOnlyTurningSoundOffIsHeard) {
    for (bool startOn : {true, false}) {
        SCOPED_TRACE(startOn ? "sound on at the start" : "sound off at the start");
        // SoundOnOff() only toggles, so it is called just when the current state differs from the
        // wanted start.
        if (Sound::share()->getSoundEnabled() != startOn) Sound::share()->SoundOnOff();
        LayerMenu* menu = openMenu();
        ASSERT_TRUE(menu);
        gx::Button* sound = button(menu, "btn_sound");
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->getNormalTextureName(), startOn ? "icon_sound.png" : "icon_sound_off.png");

        recording->clear();
        tap(sound);
        EXPECT_EQ(Sound::share()->getSoundEnabled(), !startOn);
        // The default passed is the old state, so a switch that was never stored would read as
        // unchanged and fail here.
        EXPECT_EQ(Kit::loadBool("mlksgghdfds", startOn), !startOn);
        EXPECT_EQ(sound->getNormalTextureName(), startOn ? "icon_sound_off.png" : "icon_sound.png");
        // The state before the tap decides: starting on gives one click although sound ends off,
        // and starting off gives none although it ends on.
        EXPECT_EQ(effectsPlayed(), startOn ? std::vector<std::string>{kClick} : std::vector<std::string>{});
        menu->removeFromParent();
    }
}

TEST_F(LayerMenuTest, PlayStartsItsModeOnceTheOverlayHasCovered) {
    for (const char* name : {"play1_btn", "play2_btn"}) {
        SCOPED_TRACE(name);
        // Each mode starts from an empty scene, so the world opened by the previous case cannot
        // satisfy the checks. The frame that follows lets the replacement take effect before the
        // menu is added.
        gx::Director::getInstance()->replaceScene(gx::Scene::create());
        frames(1);
        LayerMenu* menu = openMenu();
        ASSERT_TRUE(menu);
        recording->clear();
        tap(button(menu, name));
        frames(1);
        tap(button(menu, name));  // the overlay takes the second tap
        EXPECT_EQ(effectsPlayed(), std::vector<std::string>{kClick});
        // The two children are the menu and one overlay; a second tap that got through would have
        // added another click or overlay.
        EXPECT_EQ(gx::Director::getInstance()->getRunningScene()->getChildrenCount(), 2u);
        // One frame has already run since the first tap, so this reaches frame 29 of the 30 that
        // the half-second overlay takes at 60 frames a second. The change comes with the next one.
        frames(28);
        EXPECT_TRUE(runningSceneChild<LayerMenu>()) << "not before the overlay has covered";
        frames(1);
        const bool colorMatch = std::string(name) == "play1_btn";
        // Both worlds are checked for each button, so opening the wrong one fails as well as
        // opening none.
        EXPECT_EQ(runningSceneChild<WorldGame>() != nullptr, colorMatch);
        EXPECT_EQ(runningSceneChild<WorldGame1>() != nullptr, !colorMatch);
    }
}

// Takes the scene as an argument, where runningSceneChild() asks the director, because the scenes
// tested with it are built but never run. A scene without children gives false.
template <class Kind>
bool hasChildOfKind(const gx::Node* scene) {
    const auto& children = scene->getChildren();
    return std::any_of(children.begin(), children.end(), [](gx::Node* child) { return dynamic_cast<Kind*>(child); });
}

TEST_F(LayerMenuTest, ModesOtherThanOneStartTheFreeSpinMode) {
    // The values lie on both sides of 1 and include a negative one, so the fallback is not tied to
    // a particular number.
    for (int mode : {0, 2, 3, -1}) {
        gx::RefPtr<gx::Scene> scene = Navigation::createModeScene(mode);
        EXPECT_TRUE(hasChildOfKind<WorldGame1>(scene.get())) << mode;
        EXPECT_FALSE(hasChildOfKind<WorldGame>(scene.get())) << mode;
    }
}

TEST_F(LayerMenuTest, RateOpensTheStorePageAndNeverSetsTheReviewReward) {
    // The review reward is switched on here, so the unset flag below cannot be explained by the
    // feature being off.
    configure(-1, true);
    LayerMenu* menu = openMenu();
    tap(button(menu, "btn_rate"));
    ASSERT_EQ(host->getScreen().toasts.size(), 1u);
    EXPECT_EQ(host->getScreen().toasts.front().text, "Store page: " + Config::GAME_PACKAGE_NAME);
    EXPECT_FALSE(gx::StoredSettings::getInstance().getBoolForKey("rewardreviewpress", false));
}

TEST_F(LayerMenuTest, LeaderboardsSubmitBothScoresThenOpenTheHighScoreBoard) {
    // The two scores differ, so sending one to the other's leaderboard would show.
    Kit::saveInteger("kjsdjhgfd", 42);
    Kit::saveInteger("shfksjhjfsscorehud1nethien", 1234);
    LayerMenu* menu = openMenu();
    // Building the menu can send messages of its own, such as the interstitial request, so they
    // are dropped before the tap.
    received.clear();
    tap(button(menu, "btn_lb"));
    EXPECT_EQ(requests(), (std::vector<std::string>{"submitScore", "submitScore", "showLeaderBoard"}));
    // These indexes read the unfiltered list, unlike requests(), so the two submissions must also
    // come ahead of any log line.
    EXPECT_EQ(received[0].params.getString("leaderBoardName"), "leaderboard_high_score");
    EXPECT_EQ(received[0].params.find("score")->asInteger(), 42);
    EXPECT_EQ(received[1].params.getString("leaderBoardName"), "leaderboard_high_score_1");
    EXPECT_EQ(received[1].params.find("score")->asInteger(), 1234);
    EXPECT_EQ(last("showLeaderBoard")->getString("leaderBoardName"), "leaderboard_high_score");
}

TEST_F(LayerMenuTest, StoreOpensAsADialogOverTheMenu) {
    LayerStore::load();  // the catalogue, as the welcome scene loads it before the menu
    LayerMenu* menu = openMenu();
    // Checked first so that the later true can only come from the tap.
    EXPECT_FALSE(LayerStore::have());
    tap(button(menu, "btn_store"));
    EXPECT_TRUE(LayerStore::have());
}

TEST_F(LayerMenuTest, HandlersIgnoreEverythingButTheEndOfATouch) {
    LayerMenu* menu = openMenu();
    ASSERT_TRUE(menu);
    received.clear();
    recording->clear();
    const bool soundBefore = Sound::share()->getSoundEnabled();
    using Type = gx::Widget::TouchEventType;
    // The handlers are called directly, because tap() goes on to the end of the touch and so
    // cannot deliver these types alone.
    for (Type type : {Type::BEGAN, Type::MOVED, Type::CANCELED}) {
        gx::Button* sound = button(menu, "btn_sound");
        menu->cb_play(button(menu, "play1_btn"), type, 1);
        menu->cb_rate(button(menu, "btn_rate"), type);
        menu->cb_sound(sound, type);
        menu->cb_lb(button(menu, "btn_lb"), type);
        menu->cb_store(button(menu, "btn_store"), type);
    }
    // Longer than the 30 frames of the overlay, so work put off by a wrongly accepted touch would
    // have run before the checks.
    frames(40);
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(effectsPlayed().empty());
    EXPECT_EQ(Sound::share()->getSoundEnabled(), soundBefore);
    EXPECT_FALSE(LayerStore::have());
    EXPECT_EQ(gx::Director::getInstance()->getRunningScene()->getChildrenCount(), 1u);
    EXPECT_TRUE(host->getScreen().toasts.empty());
}

}  // namespace
}  // namespace screentest
