// The host's overlays as nodes over the running scene: what they show, that a full-screen ad or
// a box takes the input from the game, and that their buttons act.
#include "bridge/TukUtils.h"
#include "engine/input/TouchListener.h"
#include "engine/text/Label.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "host/HostFixture.h"
#include "host/HostOverlays.h"
#include "services/TukAdsManager.h"

namespace hosttest {
namespace {

// The first node of that name in the subtree (depth first), or null.
gx::Node* find(gx::Node* node, const std::string& name) {
    // Only the node first passed in can be null, for instance when no scene is running. The node
    // itself is compared before its children, so a parent wins over a descendant of the same name.
    if (!node) return nullptr;
    if (node->getName() == name) return node;
    for (gx::Node* child : node->getChildren())
        if (gx::Node* found = find(child, name)) return found;
    return nullptr;
}

// Matches a label's whole string, not a part of it, so "5" is not found in "15". The node must not
// be null, which is why the tests assert the overlay exists before asking for its texts.
bool hasText(gx::Node* node, const std::string& text) {
    if (auto* label = dynamic_cast<gx::Label*>(node); label && label->getString() == text) return true;
    for (gx::Node* child : node->getChildren())
        if (hasText(child, text)) return true;
    return false;
}

// Puts the real overlays over a scene that holds one full-size game node. Tests drive the ad
// manager or the utilities, run frames so that the overlays catch up, then tap and compare
// gameTouches to learn whether the game or an overlay got the touch.
class OverlayTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        auto overlays = std::make_unique<host::HostOverlays>();
        // The host takes ownership of the presenter, so a plain pointer is kept for asking where
        // the buttons are. It is good only as long as the host keeps that presenter.
        this->overlays = overlays.get();
        host->setPresenter(std::move(overlays));
        ads = TukAdsManager::getInstance();
        ads->setAdsNetworkIdSent(true);
        ads->setAdmobEnable(true);
        // A game node that counts the taps it is given.
        gx::Node* game = gx::Node::create();
        // As large as the fixture's 720 by 1280 scene, so a tap anywhere reaches the game unless
        // something above takes it.
        game->setContentSize({720, 1280});
        gx::Director::getInstance()->getRunningScene()->addChild(game);
        gx::TouchListener* listener = gx::TouchListener::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this](gx::Touch*, gx::TouchEvent*) {
            ++gameTouches;
            return true;
        };
        gx::Director::getInstance()->getEventDispatcher().addListenerWithSceneGraphPriority(listener, game);
    }

    // Began and Ended are dispatched back to back with the same touch and no frame between them.
    // What a button does at once can therefore be checked right after the call; what waits for the
    // host's update needs frames(1).
    void tap(gx::Point at) {
        gx::Touch touch(1, at);
        gx::Director::getInstance()->dispatchTouch(gx::TouchEvent::Code::Began, touch);
        gx::Director::getInstance()->dispatchTouch(gx::TouchEvent::Code::Ended, touch);
    }
    static gx::Point centre(const gx::Rect& r) { return {r.getMidX(), r.getMidY()}; }
    // Searches from the running scene, so an overlay that exists but is not attached there counts
    // as not shown.
    gx::Node* shown(const std::string& name) { return find(gx::Director::getInstance()->getRunningScene(), name); }

    host::HostOverlays* overlays = nullptr;
    TukAdsManager* ads = nullptr;
    int gameTouches = 0;
};

TEST_F(OverlayTest, AFullScreenAdTakesEveryTouchUntilItsCloseButtonIsTapped) {
    tap({360, 640});
    EXPECT_EQ(gameTouches, 1);
    ads->loadInterstitial("");
    // Runs enough frames for the simulated load to finish before the ad is asked to show.
    seconds(host::DesktopHost::kLoadSeconds);
    int closed = 0;
    ads->showInterstitial([&] { ++closed; });
    frames(1);
    ASSERT_NE(shown("HostFullScreen"), nullptr);
    EXPECT_EQ(overlays->getRoot()->getLocalZOrder(), host::HostOverlays::kZOrder);
    tap({360, 640});
    // A corner far from the texts and the button: the whole screen must be covered, not just the
    // middle.
    tap({10, 10});
    EXPECT_EQ(gameTouches, 1) << "the ad takes the input";
    tap(centre(overlays->getCloseButtonRect()));
    // The overlay must be gone on the tap itself, with no frame run since. The close callback is
    // checked only after one more frame.
    EXPECT_EQ(shown("HostFullScreen"), nullptr);
    frames(1);
    EXPECT_EQ(closed, 1);
    tap({360, 640});
    EXPECT_EQ(gameTouches, 2);
}

TEST_F(OverlayTest, TheVideoCountsDownItsSeconds) {
    ads->loadRewardAd("");
    seconds(host::DesktopHost::kLoadSeconds);
    ads->showRewardAd([](bool, int) {});
    frames(1);
    gx::Node* video = shown("HostFullScreen");
    ASSERT_NE(video, nullptr);
    // One frame in, about 4.98 of the 5 seconds are left and the label still reads 5. After 60
    // more frames about 3.98 are left and it reads 4, so the remaining time is shown rounded up.
    EXPECT_TRUE(hasText(video, "5"));
    seconds(1);
    EXPECT_TRUE(hasText(video, "4"));
    EXPECT_FALSE(hasText(video, "5"));
}

TEST_F(OverlayTest, AnAlertBoxTakesTheInputAndItsOkClosesIt) {
    TukUtils::getInstance()->alert("Watch Video", "You close video too soon.");
    frames(1);
    gx::Node* box = shown("HostModal");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(hasText(box, "Watch Video"));
    EXPECT_TRUE(hasText(box, "You close video too soon."));
    tap({20, 20});
    EXPECT_EQ(gameTouches, 0);
    EXPECT_NE(shown("HostModal"), nullptr) << "only OK closes it";
    tap(centre(overlays->getOkButtonRect()));
    EXPECT_EQ(shown("HostModal"), nullptr);
    // The box must leave the host's own screen state as well as the scene.
    EXPECT_FALSE(host->getScreen().hasModal());
}

TEST_F(OverlayTest, BannerStripSitsAtTheVisibleBottomAndFollowsTheRunningScene) {
    ads->setBannerVisible(true);
    frames(1);
    gx::Node* banner = shown("HostBanner");
    ASSERT_NE(banner, nullptr);
    const gx::Point origin = gx::Director::getInstance()->getVisibleOrigin();
    EXPECT_EQ(banner->getPosition(), origin);
    EXPECT_EQ(banner->getContentSize().width, gx::Director::getInstance()->getVisibleSize().width);
    // Ten units above the visible bottom, measured from the visible origin because that need not
    // be zero.
    tap({360, origin.y + 10});
    EXPECT_EQ(gameTouches, 0) << "a tap on the banner is the banner's";
    tap({360, 640});
    EXPECT_EQ(gameTouches, 1) << "the rest of the screen is the game's";

    gx::Director::getInstance()->replaceScene(gx::Scene::create());
    // Each frame updates the host before the director. A scene the director swaps in during the
    // first frame is seen by the host only in the second, so the overlays need both to move over.
    frames(2);
    EXPECT_NE(shown("HostBanner"), nullptr);
    EXPECT_EQ(overlays->getRoot()->getParent(), gx::Director::getInstance()->getRunningScene());
}

TEST_F(OverlayTest, NativeAdViewIsDrawnOverItsPanelAndHidesOnRequest) {
    ads->loadNativeAd("", "overlay");
    // The extra 0.1 seconds is six more frames, a margin past the load time.
    seconds(host::DesktopHost::kLoadSeconds + 0.1f);
    // The layout is never added to the scene, so this reference is what keeps it alive. It stays
    // at the origin, which makes the panel's position in the layout, (100, 200), also the position
    // expected of the view.
    gx::RefPtr<gx::Node> layout = gx::Node::create();
    gx::Node* panel = gx::Node::create();
    panel->setName("panel");
    panel->setContentSize({300, 100});
    panel->setPosition(100, 200);
    layout->addChild(panel);
    ASSERT_TRUE(ads->setNativeAdPositionWithNode(layout.get(), "overlay", 1.0f));
    frames(1);
    gx::Node* view = shown("HostNativeAd:overlay");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getPosition(), gx::Point(100, 200));
    EXPECT_EQ(view->getContentSize(), gx::Size(300, 100));
    ads->setNativeAdVisible(false);
    frames(1);
    EXPECT_EQ(shown("HostNativeAd:overlay"), nullptr);
}

TEST_F(OverlayTest, TheFullScreenAdIsActuallyDrawnOverTheGame) {
    // A quarter of the scene's size in each direction, 180 by 320 pixels for 720 by 1280.
    gx::OffscreenRenderer renderer({180, 320}, gx::OffscreenRenderer::Backend::Software);
    if (!renderer.isReady()) GTEST_SKIP() << "no offscreen renderer here";
    gx::Director::getInstance()->getRunningScene()->addChild(gx::ColorLayer::create({255, 0, 0, 255}));
    gx::Director::getInstance()->setRenderer(&renderer);
    ads->showChartBoostHome();
    frames(2);
    const std::string path = dir.path() + "/frame.png";
    ASSERT_TRUE(renderer.capture(path));
    gx::Image frame;
    ASSERT_TRUE(frame.initWithFile(path));
    // A pixel away from the texts: the ad's dark background, not the game's red.
    const uint8_t* p = &frame.getPixels()[(static_cast<size_t>(300) * frame.getWidth() + 10) * 4];
    // With a width of 180 the offset is (300 * 180 + 10) * 4 = 216040: row 300, column 10, four
    // bytes a pixel. The first byte is red, which the game's layer alone would leave at 255; the
    // second, green, rules out a bright background.
    EXPECT_LT(p[0], 60);
    EXPECT_LT(p[1], 60);
    gx::Director::getInstance()->setRenderer(nullptr);
}

}  // namespace
}  // namespace hosttest
