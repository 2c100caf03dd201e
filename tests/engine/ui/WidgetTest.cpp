// Widgets: which touches a widget claims and which events it reports, swallowing, the hit test
// through transforms, clone(), and what buttons, bars and texts show.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/SheetFixture.h"

using gx::Point;
using Type = gx::Widget::TouchEventType;
using Code = gx::TouchEvent::Code;

namespace {

class Widgets : public gxtest::UiTest {
protected:
    // A 300 x 300 layout at (100, 100) holding a 100 x 40 button whose centre is at (250, 250)
    // in world space; touches no widget claims reach a listener below everything.
    void SetUp() override {
        UiTest::SetUp();
        // SetUp() also runs again in the middle of a test that rebuilds the scene for each case,
        // so the records have to be emptied here and not just when the fixture is created.
        events.clear();
        touchesBelow = 0;
        parent = gx::Layout::create();
        parent->setContentSize({300, 300});
        parent->setPosition(100, 100);
        scene->addChild(parent);
        button = gx::Button::create("btn.png", "", "", gx::TextureResType::PLIST);
        button->setPosition(150, 150);
        button->addTouchEventListener([this](gx::Ref*, Type type) { events.push_back(type); });
        parent->addChild(button);
        // Priority 1 places this listener after the widgets. It claims what reaches it, so
        // touchesBelow counts the touches that no widget swallowed, one for each beginning.
        auto* below = gx::TouchListener::create();
        below->onTouchBegan = [this](gx::Touch*, gx::TouchEvent*) {
            ++touchesBelow;
            return true;
        };
        gx::Director::getInstance()->getEventDispatcher().addListenerWithFixedPriority(below, 1);
    }

    gx::Layout* parent = nullptr;
    gx::Button* button = nullptr;
    std::vector<Type> events;
    int touchesBelow = 0;
};

// One scenario for the button: setup changes a fresh scene, the touches are sent in order, and
// expected lists what the button's listener must have seen.
struct TouchCase {
    const char* name;
    std::function<void(gx::Layout* parent, gx::Button* button)> setup;
    std::vector<std::pair<Code, Point>> touches;
    std::vector<Type> expected;
};

}  // namespace

TEST_F(Widgets, ClaimsOnlyTouchesBeginningInsideAVisibleEnabledChainAndEndsInsideOnly) {
    // The button covers x from 200 to 300 and y from 230 to 270, so the first point is its centre.
    // The second lies outside the button and also outside the parent, which ends at 400. The touch
    // at (120, 120) in "began outside" is on the parent but not on the button; the layout does not
    // claim it, so it falls through to the listener below.
    const Point in{250, 250}, out{420, 420};
    auto none = [](gx::Layout*, gx::Button*) {};
    const std::vector<TouchCase> cases = {
        {"tap inside", none, {{Code::Began, in}, {Code::Ended, in}}, {Type::BEGAN, Type::ENDED}},
        {"lifted outside", none, {{Code::Began, in}, {Code::Moved, out}, {Code::Ended, out}},
         {Type::BEGAN, Type::MOVED, Type::CANCELED}},
        {"back inside before lifting", none,
         {{Code::Began, in}, {Code::Moved, out}, {Code::Moved, in}, {Code::Ended, in}},
         {Type::BEGAN, Type::MOVED, Type::MOVED, Type::ENDED}},
        {"cancelled by the system", none, {{Code::Began, in}, {Code::Cancelled, in}}, {Type::BEGAN, Type::CANCELED}},
        {"began outside", none, {{Code::Began, {120, 120}}, {Code::Ended, in}}, {}},
        {"hidden", [](gx::Layout*, gx::Button* b) { b->setVisible(false); }, {{Code::Began, in}, {Code::Ended, in}}, {}},
        {"hidden parent", [](gx::Layout* p, gx::Button*) { p->setVisible(false); },
         {{Code::Began, in}, {Code::Ended, in}}, {}},
        {"disabled", [](gx::Layout*, gx::Button* b) { b->setEnabled(false); }, {{Code::Began, in}, {Code::Ended, in}},
         {}},
        {"disabled parent", [](gx::Layout* p, gx::Button*) { p->setEnabled(false); },
         {{Code::Began, in}, {Code::Ended, in}}, {}},
        {"touch off", [](gx::Layout*, gx::Button* b) { b->setTouchEnabled(false); },
         {{Code::Began, in}, {Code::Ended, in}}, {}},
        // The button sticks out of its parent's right edge; the touch is on that part.
        {"outside a clipping parent",
         [](gx::Layout* p, gx::Button* b) {
             p->setClippingEnabled(true);
             // The button now covers world x from 370 to 470 while the parent ends at 400. The
             // touch at 410 is therefore on the button but beyond the parent, and clipping alone
             // decides whether it counts.
             b->setPosition(320, 150);
         },
         {{Code::Began, {410, 250}}, {Code::Ended, {410, 250}}}, {}},
        {"outside a parent that does not clip", [](gx::Layout*, gx::Button* b) { b->setPosition(320, 150); },
         {{Code::Began, {410, 250}}, {Code::Ended, {410, 250}}}, {Type::BEGAN, Type::ENDED}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case uses the scene the test framework has set up. The later ones build their
        // own: the old one is torn down and the director reset before SetUp() starts a new scene.
        // The last scene is left to the framework's own TearDown().
        if (&c != &cases.front()) {
            TearDown();
            gx::Director::getInstance()->reset();
            SetUp();
        }
        c.setup(parent, button);
        for (const auto& [code, at] : c.touches) touch(code, at);
        EXPECT_EQ(events, c.expected);
        // A claimed touch is swallowed; an unclaimed one reaches the listener below.
        EXPECT_EQ(touchesBelow, c.expected.empty() ? 1 : 0);
        // However a press ends, or if it never starts, the button must not be left looking
        // pressed.
        EXPECT_FALSE(button->isHighlighted());
    }
}

TEST_F(Widgets, HighlightFollowsTheFingerWhilePressed) {
    touch(Code::Began, {250, 250});
    EXPECT_TRUE(button->isHighlighted());
    // Leaving the button drops the highlight but not the touch: the button keeps following the
    // finger and lights up again when it returns.
    touch(Code::Moved, {420, 420});
    EXPECT_FALSE(button->isHighlighted());
    touch(Code::Moved, {260, 255});
    EXPECT_TRUE(button->isHighlighted());
    touch(Code::Ended, {260, 255});
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(Widgets, HitTestGoesThroughTheParentsRotationAndScale) {
    // With both anchors at the corner, the parent turns and scales about world (100, 100), and the
    // button's corner lies on that same point.
    parent->setAnchorPoint({0, 0});
    parent->setRotation(90);
    parent->setScale(2);
    button->setAnchorPoint({0, 0});
    button->setPosition(0, 0);
    struct Case {
        Point local;  // in the button's own space
        bool inside;
    };
    // The points are in the button's own 100 x 40 space, two of them a single unit outside it.
    // Converting them to world space applies the parent's turn and scale, and hitTest() has to
    // undo both to give the expected answer.
    for (const Case& c : {Case{{50, 20}, true}, Case{{1, 1}, true}, Case{{99, 39}, true}, Case{{101, 20}, false},
                          Case{{50, -1}, false}}) {
        const Point world = button->convertToWorldSpace(c.local);
        EXPECT_EQ(button->hitTest(world), c.inside) << c.local.x << "," << c.local.y;
    }
    // Where the box would be without the parent's turn is now outside it.
    EXPECT_FALSE(button->hitTest({100 + 2 * 50, 100 + 2 * 20}));
    tap(button->convertToWorldSpace({50, 20}));
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
}

TEST_F(Widgets, TheWidgetOnTopTakesATouchUnlessItLetsItThrough) {
    auto* top = gx::Button::create("btn.png", "", "", gx::TextureResType::PLIST);
    // Its centre is at world x = 260, so it covers 210 to 310 and overlaps the first button at the
    // tapped point. Being added later, it lies on top.
    top->setPosition(160, 150);
    std::vector<Type> topEvents;
    top->addTouchEventListener([&](gx::Ref*, Type type) { topEvents.push_back(type); });
    parent->addChild(top);

    tap({250, 250});
    EXPECT_EQ(topEvents, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
    EXPECT_TRUE(events.empty());

    top->setSwallowTouches(false);
    tap({250, 250});
    // The list was not cleared, so it holds two events from each of the two taps. Turning
    // swallowing off does not stop the top button from reacting; it lets the button below react as
    // well.
    EXPECT_EQ(topEvents.size(), 4u);
    EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
}

TEST_F(Widgets, AHandlerMayRemoveItsOwnWidgetFromTheTree) {
    button->addTouchEventListener([](gx::Ref* sender, Type type) {
        // This takes out the parent layout, and the button with it, while the button is still
        // delivering its ENDED event. The delivery has to survive losing the tree it came from.
        if (type == Type::ENDED) static_cast<gx::Node*>(sender)->getParent()->removeFromParent();
    });
    tap({250, 250});
    // The layout is looked at before the next frame runs; after that frame only the scene is
    // checked.
    EXPECT_EQ(parent->getParent(), nullptr);
    gxtest::runFrames(1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(Widgets, ACloneCopiesPropertiesChildrenAndListenersAndStaysIndependent) {
    auto* item = gx::Layout::create();
    item->setName("item");
    item->setContentSize({120, 120});
    // A layout does not take touches by itself, so this is needed for its listener to be called.
    // It also has to carry over to the copy.
    item->setTouchEnabled(true);
    std::vector<gx::Ref*> itemSenders;
    item->addTouchEventListener([&](gx::Ref* sender, Type type) {
        if (type == Type::ENDED) itemSenders.push_back(sender);
    });
    auto* icon = gx::ImageView::create("icon.png", gx::TextureResType::PLIST);
    icon->setName("icon");
    icon->setPosition(60, 60);
    item->addChild(icon, 2);
    // A plain node, not a widget: cloning must bring along such children too, here with their name
    // and tag.
    auto* label = gx::Node::create();
    label->setName("plain");
    label->setTag(7);
    item->addChild(label);
    item->setPosition(0, 0);
    scene->addChild(item);

    // The copy has no parent yet, so the RefPtr is what holds on to it until it is added to the
    // scene.
    gx::RefPtr<gx::Widget> copy = item->clone();
    ASSERT_TRUE(copy);
    EXPECT_STREQ(copy->getKind(), "Layout");
    EXPECT_EQ(copy->getName(), "item");
    EXPECT_EQ(copy->getContentSize(), gx::Size(120, 120));
    // The cast succeeds only if the child was copied as an image view and not as a plain widget.
    auto* copiedIcon = dynamic_cast<gx::ImageView*>(copy->getChildByName("icon"));
    ASSERT_NE(copiedIcon, nullptr);
    EXPECT_NE(copiedIcon, icon);
    EXPECT_EQ(copiedIcon->getTextureName(), "icon.png");
    EXPECT_EQ(copiedIcon->getLocalZOrder(), 2);
    ASSERT_NE(copy->getChildByName("plain"), nullptr);
    EXPECT_EQ(copy->getChildByName("plain")->getTag(), 7);

    // The copy reacts to its own touches with the same callback, naming itself as the sender.
    copy->setPosition(400, 600);
    scene->addChild(copy.get());
    tap({460, 660});
    tap({60, 60});
    EXPECT_EQ(itemSenders, (std::vector<gx::Ref*>{copy.get(), item}));

    // Changing the copy's picture must not reach the original, whose name and 64 x 64 size stay.
    copiedIcon->loadTexture("icon_alt.png", gx::TextureResType::PLIST);
    EXPECT_EQ(icon->getTextureName(), "icon.png");
    EXPECT_EQ(icon->getContentSize(), gx::Size(64, 64));
}

// --- what widgets draw ----------------------------------------------------------------------

TEST_F(Widgets, AButtonShowsItsPictureForItsState) {
    // The widths add up to 100 + 100 + 100 + 200 + 64 + 32 = 596. The pressed picture starts 100
    // pixels in and the disabled one 200, so the smallest u of a drawn quad tells which frame was
    // used.
    const float page = 596;  // the sheet's page width: the frames side by side
    struct Case {
        const char* name;
        bool pressedPicture, zoom, highlighted, enabled;
        float u0;  // which frame is drawn
        // The red component of the quad's colour: 255 leaves the picture as it is. Without a
        // pressed picture the normal one is drawn in the darker shade, which is why that case
        // expects u0 = 0.
        uint8_t shade;
        float width;
    };
    const Case cases[] = {
        {"normal", true, false, false, true, 0, 255, 100},
        {"pressed picture", true, false, true, true, 100 / page, 255, 100},
        {"pressed without picture darkens", false, false, true, true, 0, gx::Button::kPressedShade, 100},
        {"pressed with zoom grows", true, true, true, true, 100 / page, 255, 110},
        {"disabled picture", true, false, false, false, 200 / page, 255, 100},
    };
    gxtest::RecordingRenderer renderer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* b = gx::Button::create("btn.png", c.pressedPicture ? "btn_on.png" : "", "btn_off.png",
                                     gx::TextureResType::PLIST);
        b->setZoomOnPress(c.zoom);
        b->setHighlighted(c.highlighted);
        b->setEnabled(c.enabled);
        b->setPosition(300, 300);
        // The button has no parent, so its position is already in world space. drawNode() drops
        // the quads of the previous case, which lets the single-quad check hold each time.
        renderer.drawNode(b);
        ASSERT_EQ(renderer.quads.size(), 1u);
        const auto& q = renderer.quads[0];
        EXPECT_NEAR(q.u0, c.u0, 1e-4);
        EXPECT_EQ(q.color.r, c.shade);
        EXPECT_NEAR(q.box.size.width, c.width, 1e-3);
        // A width of 110 around x = 300 means 5 more on either side.
        EXPECT_NEAR(q.box.getMidX(), 300, 1e-3) << "it grows around its centre";
    }
}

TEST_F(Widgets, AButtonTakesTheSizeOfItsNormalPictureUnlessItStretches) {
    EXPECT_EQ(button->getContentSize(), gx::Size(100, 40));
    button->loadTextureNormal("icon.png", gx::TextureResType::PLIST);
    EXPECT_EQ(button->getNormalTextureName(), "icon.png");
    EXPECT_EQ(button->getContentSize(), gx::Size(64, 64));
    gx::ValueMap fields;
    button->addDumpFields(fields);
    EXPECT_EQ(fields["frame"].asString(), "icon.png");

    button->setStretchToContentSize(true);
    button->setContentSize({200, 50});
    // Once stretching is on, loading a 100 x 40 picture must not bring the button back to that
    // size; the picture is drawn 200 wide instead.
    button->loadTextureNormal("btn.png", gx::TextureResType::PLIST);
    EXPECT_EQ(button->getContentSize(), gx::Size(200, 50));
    gxtest::RecordingRenderer renderer;
    renderer.drawNode(button);
    ASSERT_EQ(renderer.quads.size(), 1u);
    EXPECT_NEAR(renderer.quads[0].box.size.width, 200, 1e-3);

    gx::LogCapture log;
    // A frame that cannot be found gives one log line and leaves the button without a picture, so
    // that it draws no quad rather than the old one.
    button->loadTextureNormal("no_such_frame.png", gx::TextureResType::PLIST);
    EXPECT_EQ(log.lines().size(), 1u);
    renderer.drawNode(button);
    EXPECT_TRUE(renderer.quads.empty());
}

TEST_F(Widgets, ALoadingBarClampsItsPercentAndShowsThatShareFromItsEdge) {
    struct Case {
        float set, percent;
    };
    auto* bar = gx::LoadingBar::create("bar.png", gx::TextureResType::PLIST, 0);
    // NaN is false in every ordered comparison, so a clamp built from those alone could let it
    // through. Here it must come out as 0.
    for (const Case& c : {Case{-5, 0}, Case{150, 100}, Case{NAN, 0}, Case{37.5f, 37.5f}, Case{100, 100}}) {
        bar->setPercent(c.set);
        EXPECT_EQ(bar->getPercent(), c.percent) << c.set;
    }
    // With the anchor at the corner and no position set, the drawn x values equal those inside the
    // bar.
    bar->setAnchorPoint({0, 0});
    gxtest::RecordingRenderer renderer;
    struct Share {
        gx::LoadingBar::Direction direction;
        float percent;
        gx::Rect textureRect;
        float drawnFrom, drawnTo;
    };
    // A quarter of 200 is 50. LEFT keeps the range 0 to 50 and RIGHT keeps 150 to 200, and the
    // same range is cut from the picture, so the bar is cropped and not squeezed. The rectangle
    // counts from the frame's own corner: in the sheet, the bar starts 300 pixels in.
    const Share shares[] = {
        {gx::LoadingBar::Direction::LEFT, 25, {0, 0, 50, 20}, 0, 50},
        {gx::LoadingBar::Direction::RIGHT, 25, {150, 0, 50, 20}, 150, 200},
        {gx::LoadingBar::Direction::LEFT, 100, {0, 0, 200, 20}, 0, 200},
    };
    for (const Share& s : shares) {
        bar->setDirection(s.direction);
        bar->setPercent(s.percent);
        EXPECT_EQ(bar->getPicture()->getTextureRect(), s.textureRect);
        EXPECT_EQ(bar->getContentSize(), gx::Size(200, 20)) << "the widget keeps the full bar's size";
        renderer.drawNode(bar);
        ASSERT_EQ(renderer.quads.size(), 1u);
        EXPECT_NEAR(renderer.quads[0].box.getMinX(), s.drawnFrom, 1e-3);
        EXPECT_NEAR(renderer.quads[0].box.getMaxX(), s.drawnTo, 1e-3);
    }
    bar->setPercent(0);
    renderer.drawNode(bar);
    // At 0 percent no quad is drawn at all, not even an empty one.
    EXPECT_TRUE(renderer.quads.empty());
    gx::ValueMap fields;
    bar->addDumpFields(fields);
    EXPECT_EQ(fields["percent"].asFloat(), 0.f);
}

TEST_F(Widgets, TextsKeepTheirStringAndSizeToIt) {
    gx::LogCapture quiet;
    auto* text = gx::Text::create("0", "", 24);
    // Measured for a single digit, so that the six digits below have to come out wider.
    const float narrow = text->getContentSize().width;
    text->setString("123456");
    EXPECT_EQ(text->getString(), "123456");
    EXPECT_GT(text->getContentSize().width, narrow);
    gx::ValueMap fields;
    text->addDumpFields(fields);
    EXPECT_EQ(fields["text"].asString(), "123456");

    // Without a loadable font the bitmap text still keeps its string (and shows nothing).
    auto* score = gx::TextBMFont::create("0", "fonts/missing.fnt");
    score->setString("42");
    EXPECT_EQ(score->getString(), "42");
    // Writes to the same map as before, so the "text" entry from the first widget is replaced.
    score->addDumpFields(fields);
    EXPECT_EQ(fields["text"].asString(), "42");
    gx::RefPtr<gx::Widget> copy = score->clone();
    // clone() hands back a plain widget pointer, hence the cast to read the string.
    EXPECT_EQ(static_cast<gx::TextBMFont*>(copy.get())->getString(), "42");
}
