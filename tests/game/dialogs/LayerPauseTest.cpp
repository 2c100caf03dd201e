// The pause dialog on the real layout: where it hangs, its interstitial request, the three
// buttons (resume rebuilding the free-spin spinner, menu through a ready interstitial and the
// transition, the silent store button), and the cross-promotion picture fitted to its panel.
// The Java part is a small host that says whether an interstitial is ready and keeps the names
// of the messages it receives.
#include "contract/JavaBridge.h"
#include "dialogs/LayerPause.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <string>
#include <vector>

#include "bridge/NDKHelper.h"
#include "dialogs/LayerStore.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/platform/FileLookup.h"
#include "engine/platform/JniHelper.h"
#include "engine/render/Image.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widgets.h"
#include "foundation/Config.h"
#include "foundation/Kit.h"
#include "foundation/Sound.h"
#include "foundation/VisibleRect.h"
#include "gameplay/WorldGame1.h"
#include "scenes/LayerMenu.h"
#include "scenes/TranScene.h"
#include "services/TukReruRoveru.h"
#include "support/EngineFixture.h"
#include "support/StorageFixture.h"

namespace {

// The setting that holds the name of the chosen spinner. The resume test writes "spinner_02" under
// it to stand for a choice made in the store.
const char* const kSelectedKey = "fdskjljb56vcnl4mfeskjh";
const char* const kClick = "sfx/button_click.mp3";

// The Java part as far as the pause dialog reaches it.
class FakeJava : public gx::JniHost {
public:
    // Only the readiness query and the message receiver are reported as present, matched by class
    // and method name. The signature is ignored, and any other static method counts as missing.
    bool hasStaticMethod(const std::string& className, const std::string& methodName, const std::string&) override {
        return (className == JavaBridge::kIsIntersReady.className && methodName == JavaBridge::kIsIntersReady.name) ||
               (className == JavaBridge::kReceiveCppMessage.className &&
                methodName == JavaBridge::kReceiveCppMessage.name);
    }
    gx::JniValue callStaticMethod(const std::string&, const std::string& methodName, const std::string&,
                                  const std::vector<gx::JniValue>& args) override {
        // The two known methods are told apart by name alone. The query returns the flag as it
        // stands at that moment, and any other call is taken to be a message with JSON text as its
        // first argument.
        if (methodName == JavaBridge::kIsIntersReady.name) return intersReady;
        json_t* message = json_loads(std::get<std::string>(args.at(0)).c_str(), 0, nullptr);
        // json_string_value returns a pointer into the parsed message, so the name has to be
        // copied into the vector before json_decref frees the object that holds it.
        messages.push_back(json_string_value(json_object_get(message, "calling_method_name")));
        json_decref(message);
        return {};
    }
    // How many messages of that name were received.
    int count(const std::string& name) const {
        int n = 0;
        for (const std::string& m : messages) n += m == name;
        return n;
    }
    // Loads and shows of an interstitial, whichever network serves them.
    int loads() const { return count("loadAdmobInters") + count("loadMopubInters"); }
    int shows() const { return count("showAdmobInters") + count("showMopubInters"); }

    // Tests that want a ready interstitial set this before opening the pause, because opening is
    // when the dialog decides whether to request one.
    bool intersReady = false;
    std::vector<std::string> messages;
};

// Runs the dialog on the real resources and layout, with the Java side and the audio output
// replaced by recorders that the tests read back.
class PauseTest : public gxtest::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        gx::FileLookup::getInstance().setResourceRoot(GYROLUME_RESOURCES_DIR);
        gx::JniHelper::resetForTests();
        // Comes after resetForTests, which would otherwise drop the host again. The helper is
        // given a pointer to a member of this fixture, so TearDown resets it before the fixture is
        // destroyed.
        gx::JniHelper::setHost(&java);
        recording = &gx::Audio::useRecordingBackend();
        Sound::share()->PreloadSound("sound.json");
        // The service is a singleton and keeps its catalogue from one test to the next. An empty
        // object clears it, so a plain pause carries no promotion picture.
        TukReruRoveru::getInstance()->handleAppData("{}");
        LayerStore::load();
        scene = gxtest::startScene();
    }
    void TearDown() override {
        TukReruRoveru::getInstance()->handleAppData("{}");
        gx::Audio::shutdown();
        gx::JniHelper::resetForTests();
        StorageTest::TearDown();
    }

    // Opens the pause without a HUD, so it has no resume action of a game mode. Returns null when
    // creation fails, and the tests check that before using it.
    LayerPause* openPause() {
        LayerPause* pause = LayerPause::create();
        EXPECT_TRUE(pause);
        if (pause) pause->addToCurrentScene();
        return pause;
    }
    // The first child of the dialog is the root of its loaded layout, and the buttons are looked
    // up directly below that root.
    static gx::Node* button(LayerPause* pause, const char* name) {
        return pause->getChildren().at(0)->getChildByName(name);
    }
    static void tap(gx::Node* node) { gxtest::tapCentre(node); }
    // Counts only Play calls with the click's path, so preloads and other sounds in the recording
    // don't matter.
    int clicks() const {
        int n = 0;
        for (const gx::AudioCall& call : recording->calls())
            n += call.op == gx::AudioCall::Op::Play && call.path == kClick;
        return n;
    }
    static gx::Scene* running() { return gx::Director::getInstance()->getRunningScene(); }

    FakeJava java;
    gx::RecordingBackend* recording = nullptr;
    gx::Scene* scene = nullptr;
};

}  // namespace

TEST_F(PauseTest, HangsFromTheTopAndAsksForAnInterstitialOnlyWhenNoneIsReady) {
    for (bool ready : {false, true}) {
        SCOPED_TRACE(ready ? "ready" : "not ready");
        java.intersReady = ready;
        // The first turn sends a load. Left in the list, it would be counted again in the second
        // turn, where none is expected.
        java.messages.clear();
        LayerPause* pause = openPause();
        ASSERT_TRUE(pause);
        EXPECT_EQ(pause->getName(), "LayerPause");
        EXPECT_EQ(pause->getLocalZOrder(), 3);
        EXPECT_TRUE(LayerPause::have());
        EXPECT_EQ(pause->getChildren().at(0)->getPosition(), VisibleRect::top());
        EXPECT_EQ(java.loads(), ready ? 0 : 1);
        pause->removeFromParent();
    }
}

TEST_F(PauseTest, TheStoreButtonIsSilentAndOpensTheStoreAboveThePause) {
    LayerPause* pause = openPause();
    ASSERT_TRUE(pause);
    recording->clear();
    tap(button(pause, "btn_store"));
    EXPECT_EQ(clicks(), 0);
    ASSERT_TRUE(LayerStore::have());
    EXPECT_TRUE(LayerPause::have());
    gx::Node* store = scene->getChildByName("LayerStore");
    EXPECT_EQ(store->getLocalZOrder(), 3);
    // Store and pause share z-order 3, so the order of the children decides which is drawn on top.
    // The store has to be the last one added.
    EXPECT_EQ(scene->getChildren().back(), store) << "drawn above the pause dialog";

    // Closing the store leaves the pause dialog up.
    tap(store->getChildren().at(0)->getChildByName("back_btn"));
    EXPECT_FALSE(LayerStore::have());
    EXPECT_TRUE(LayerPause::have());
}

TEST_F(PauseTest, ResumeFromTheFreeSpinHudClicksClosesAndRebuildsTheSpinnerFromTheSelection) {
    gx::Director::getInstance()->replaceScene(WorldGame1::createScene());
    // The new scene becomes the running one only when a frame is run, so looking for its layer
    // before this would search the old scene.
    gxtest::runFrames(1);
    auto* game = dynamic_cast<WorldGame1*>(running()->getChildByName("WorldGame1"));
    ASSERT_TRUE(game);
    ASSERT_TRUE(game->getHud());
    gx::Node* first = game->getChildByName("spinner_01");
    ASSERT_TRUE(first);
    // The pause as the player opens it: through the HUD's button, which hands it the mode's resume.
    const auto pauseFromHud = [&] {
        // The HUD button is a child of the layout root, the HUD's first child, just as in the
        // dialogs.
        tap(game->getHud()->getChildren().at(0)->getChildByName("pause_btn"));
        return dynamic_cast<LayerPause*>(running()->getChildByName(LayerPause::kName));
    };

    // Nothing bought: a fresh spinner of the same kind.
    LayerPause* pause = pauseFromHud();
    ASSERT_TRUE(pause);
    recording->clear();
    tap(button(pause, "btn_resume"));
    EXPECT_EQ(clicks(), 1);
    EXPECT_FALSE(LayerPause::have());
    gx::Node* again = game->getChildByName("spinner_01");
    EXPECT_TRUE(again);
    // The same name on a different node shows that resume replaced the spinner although the
    // selection had not changed. The old pointer is only compared here and not followed, since its
    // node may be gone.
    EXPECT_NE(again, first);

    // Another spinner chosen in the store while paused takes the place of the old one.
    Kit::saveBool("spinner_02", true);
    // Writes the choice straight to the settings instead of going through the store dialog. The
    // spinner on screen stays as it is until resume reads this name and rebuilds it.
    Kit::saveString(kSelectedKey, "spinner_02");
    pause = pauseFromHud();
    ASSERT_TRUE(pause);
    tap(button(pause, "btn_resume"));
    EXPECT_TRUE(game->getChildByName("spinner_02"));
    EXPECT_FALSE(game->getChildByName("spinner_01"));
}

TEST_F(PauseTest, ResumeWithoutAFreeSpinLayerOnlyCloses) {
    LayerPause* pause = openPause();
    ASSERT_TRUE(pause);
    tap(button(pause, "btn_resume"));
    EXPECT_FALSE(LayerPause::have());
    EXPECT_EQ(running(), scene);
    // An empty scene shows both that the dialog is gone and that resume added nothing in its
    // place.
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(PauseTest, MenuShowsAReadyInterstitialAndStartsTheTransitionAtOnce) {
    java.intersReady = true;
    LayerPause* pause = openPause();
    ASSERT_TRUE(pause);
    recording->clear();
    tap(button(pause, "btn_menu"));
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(java.shows(), 1);
    // The cover is the last child and has z-order 100, so it hides the pause dialog at 3 as well
    // as the scene.
    gx::Node* cover = scene->getChildren().back();
    ASSERT_TRUE(dynamic_cast<TranScene*>(cover)) << "the transition starts with the ad";
    EXPECT_EQ(cover->getLocalZOrder(), 100);

    // The 30-frame cover runs while the ad is still up, then the menu replaces the scene.
    gxtest::runFrames(29);
    EXPECT_EQ(running(), scene);
    // Brings the total to 32 frames: the 30 of the cover and two more for the menu scene to take
    // over.
    gxtest::runFrames(3);
    ASSERT_NE(running(), scene);
    ASSERT_EQ(running()->getChildrenCount(), 1u);
    EXPECT_TRUE(dynamic_cast<LayerMenu*>(running()->getChildren()[0]));

    // Closing the ad asks for the next one.
    const int loadsBefore = java.loads();
    gx::LogCapture bridgeTrace;
    gx::JniHostString closed(R"({"calling_method_name":"interstitialDidDismissScreenComplete"})");
    // Calls the exported JNI function directly, the way the Java side reports a dismissed ad. The
    // environment and class arguments can be null in this setup.
    Java_com_tukgame_ndkwrapper_AndroidNDKHelper_CPPNativeCallHandler(nullptr, nullptr, closed.get());
    EXPECT_EQ(java.loads(), loadsBefore + 1);
}

TEST_F(PauseTest, MenuWithoutAReadyInterstitialOnlyLeaves) {
    LayerPause* pause = openPause();
    ASSERT_TRUE(pause);
    tap(button(pause, "btn_menu"));
    EXPECT_EQ(java.shows(), 0);
    // The same 32 frames as in the test above. Without an ad the way to the menu takes no longer
    // and no shorter.
    gxtest::runFrames(32);
    EXPECT_NE(running(), scene);
}

TEST_F(PauseTest, APromotedGamesPictureHangs300BelowTheTopScaledToFitItsPanel) {
    LayerPause* bare = openPause();
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->getChildrenCount(), 1u) << "no catalogue, no picture";
    bare->removeFromParent();

    const std::string url = Config::SERVER_BASE_URL + "data/upload/pause_promo.png";
    gx::Image picture;
    // An RGBA picture needs four bytes for each pixel, here 600 * 900 * 4 = 2,160,000, all with
    // the value 200.
    ASSERT_TRUE(picture.initWithRGBA(std::vector<uint8_t>(600 * 900 * 4, 200), 600, 900));
    // Saved under the file name the service itself derives from the address, so the picture is
    // already on disk when the dialog looks for it.
    ASSERT_TRUE(picture.saveToFile(dir.path() + "/" + TukReruRoveru::getInstance()->getFileNameFromUrl(url)));
    const std::string catalogue = R"({"otherapp": [{"packege": "com.example.promo", "name": "Promo",)"
                                  R"( "interstitial": 0, "interstitial_2": ")" +
                                  url + R"(", "moreicon": 0, "moreicon_2": 0}]})";
    // The catalogue has to be in place before the dialog opens, because the picture is added while
    // the dialog is built.
    TukReruRoveru::getInstance()->handleAppData(catalogue.c_str());

    LayerPause* pause = openPause();
    ASSERT_TRUE(pause);
    ASSERT_EQ(pause->getChildrenCount(), 2u);
    gx::Node* promotion = pause->getChildren()[1];
    EXPECT_EQ(promotion->getPosition(), VisibleRect::top() - gx::Point(0, 300));
    gx::Node* panel = promotion->getChildByName("panel");
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->getChildrenCount(), 1u);
    // The smaller of the two ratios decides the scale: 560 / 600 is about 0.93 and 300 / 900 is
    // 1/3, so the height limits it. The width left over is split evenly, (560 - 200) / 2 = 180,
    // and no height is left, so y is 0.
    const gx::Rect shown = panel->getChildren()[0]->getBoundingBox();
    // 600 x 900 into 560 x 300: a third, 200 x 300, centred.
    EXPECT_FLOAT_EQ(shown.size.width, 200.f);
    EXPECT_FLOAT_EQ(shown.size.height, 300.f);
    EXPECT_FLOAT_EQ(shown.origin.x, 180.f);
    EXPECT_FLOAT_EQ(shown.origin.y, 0.f);
}
