// Scroll views, list views and page views: dragging held at the edges and its events, touches
// on widgets inside a scrolled area, item layout, and page turning by swipe.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/SheetFixture.h"
#include "engine/ui/Widgets.h"

using gx::Point;
using gx::Size;
using Scroll = gx::ScrollView::EventType;
using Type = gx::Widget::TouchEventType;

namespace {

// Checks scroll, list and page views by sending touches and wheel turns through them and comparing
// the content's position and the reported events with values worked out by hand. makeView puts a
// view into the scene with a listener that appends to events; the base fixture's drag and tap then
// act on it in world coordinates. Pages adds a three-page view whose listener records page turns
// instead. A content position is the bottom-left corner relative to the view, with y upwards, so
// tall content starts at a negative y and reaches 0 at its bottom. Loops that check events clear
// the record for each case.
class Scrolling : public gxtest::UiTest {
protected:
    // A 200 x 200 view at (100, 100) in world space.
    gx::ScrollView* makeView(gx::ScrollView::Direction direction, Size inner) {
        // The view's own size is set before the inner size, which is held to at least the view's.
        // The listener comes after both, so events holds nothing from the sizing.
        auto* view = gx::ScrollView::create();
        view->setContentSize({200, 200});
        view->setPosition(100, 100);
        view->setDirection(direction);
        view->setInnerContainerSize(inner);
        view->addEventListener([this](gx::Ref*, Scroll type) { events.push_back(type); });
        scene->addChild(view);
        return view;
    }
    // Grows in the order the events arrive and is not emptied by makeView, so a test that uses
    // several views must clear it itself.
    std::vector<Scroll> events;
};

}  // namespace

TEST_F(Scrolling, DraggingMovesTheContentAndHoldsItAtTheEdges) {
    using D = gx::ScrollView::Direction;
    struct Case {
        const char* name;
        D direction;
        Size inner;
        // Follows from the sizes alone: the top is in view at y = view height - content height,
        // here 200 - 600 = -400, and the left edge at x = 0.
        Point start;   // the content's position before the drags
        Point finger;  // how far the finger moves in all
        Point end;
        std::vector<Scroll> edges;  // the events other than SCROLLING
    };
    // Vertical content 600 high moves between y = -400 and 0, horizontal content 600 wide between
    // x = 0 and -400. A finger going (30, 100) ends a vertical view at (0, -300), the sideways
    // part being dropped. Content of 100 x 100 is raised to the view's 200 x 200 and so has no
    // room to move.
    const Case cases[] = {
        {"up a little", D::VERTICAL, {200, 600}, {0, -400}, {30, 100}, {0, -300}, {}},
        {"up past the bottom edge", D::VERTICAL, {200, 600}, {0, -400}, {0, 600}, {0, 0}, {Scroll::SCROLL_TO_BOTTOM}},
        {"down while at the top", D::VERTICAL, {200, 600}, {0, -400}, {0, -80}, {0, -400}, {}},
        {"left past the right edge", D::HORIZONTAL, {600, 200}, {0, 0}, {-450, 40}, {-400, 0},
         {Scroll::SCROLL_TO_RIGHT}},
        {"back to the left edge", D::HORIZONTAL, {600, 200}, {0, 0}, {-90, 0}, {-90, 0}, {}},
        {"both ways", D::BOTH, {600, 600}, {0, -400}, {-50, 60}, {-50, -340}, {}},
        {"content no larger than the view", D::VERTICAL, {100, 100}, {0, 0}, {0, 90}, {0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        auto* view = makeView(c.direction, c.inner);
        EXPECT_EQ(view->getInnerContainerPosition(), c.start) << "the content starts with its top in view";
        // Three drags of a third each, so that an edge is reached part-way.
        for (int i = 0; i < 3; ++i) drag({200, 200}, Point(200, 200) + c.finger * (1.f / 3), 2);
        EXPECT_NEAR(view->getInnerContainerPosition().x, c.end.x, 1e-3);
        EXPECT_NEAR(view->getInnerContainerPosition().y, c.end.y, 1e-3);
        std::vector<Scroll> edges;
        for (Scroll e : events)
            if (e != Scroll::SCROLLING) edges.push_back(e);
        // An edge is reported once, on arrival. In the 600 upward case the drags of 200 take y
        // from -400 to -200, then to 0, and the third finds the content already held there and
        // adds nothing.
        EXPECT_EQ(edges, c.edges);
        // Start and end can stand for "did it move" because no case in the table leaves its start
        // and comes back to it.
        EXPECT_EQ(events.empty(), c.start == c.end) << "SCROLLING comes with every move, and only then";
        // Each case puts its view at the same place, so the old one has to go before the next is
        // touched.
        view->removeFromParent();
    }
    // Coming back to an edge reports it.
    events.clear();
    // The first drag leaves x at -100. The second goes right in steps of 50, reaching 0 half-way;
    // the remaining steps cannot move the content and report nothing, which keeps the edge event
    // last.
    auto* view = makeView(D::HORIZONTAL, {600, 200});
    drag({200, 200}, {100, 200});
    drag({200, 200}, {400, 200});
    EXPECT_EQ(events.back(), Scroll::SCROLL_TO_LEFT);
    EXPECT_EQ(view->getInnerContainerPosition(), Point(0, 0));
}

TEST_F(Scrolling, TheWheelScrollsByItsStepAndStopsAtTheEdgesADragStopsAt) {
    using D = gx::ScrollView::Direction;
    // The expected ends are written in terms of the step, but the table still limits its value:
    // three notches must stay short of the 400 of travel, and nine must cover it. That holds for
    // steps from about 44.5 to 133.
    constexpr float kStep = gx::ScrollView::kWheelStep;
    struct Case {
        const char* name;
        D direction;
        Size inner;
        Point notches;  // each turn of the wheel, turned three times
        Point end;      // from the content's top-left start
        std::vector<Scroll> edges;
    };
    // A negative y notch moves the content up, or to the left in a horizontal view; a positive x
    // notch moves it left and does nothing in a vertical view. With both directions enabled each
    // axis follows its own notch.
    const Case cases[] = {
        {"down the list", D::VERTICAL, {200, 600}, {0, -1}, {0, -400 + 3 * kStep}, {}},
        {"down past the bottom", D::VERTICAL, {200, 600}, {0, -3}, {0, 0}, {Scroll::SCROLL_TO_BOTTOM}},
        {"up while at the top", D::VERTICAL, {200, 600}, {0, 2}, {0, -400}, {}},
        {"a tilt does not move a vertical view", D::VERTICAL, {200, 600}, {1, 0}, {0, -400}, {}},
        {"down moves a horizontal view to the right", D::HORIZONTAL, {600, 200}, {0, -1}, {-3 * kStep, 0}, {}},
        {"a tilt right past its right edge", D::HORIZONTAL, {600, 200}, {4, 0}, {-400, 0}, {Scroll::SCROLL_TO_RIGHT}},
        {"both ways", D::BOTH, {600, 600}, {1, -1}, {-3 * kStep, -400 + 3 * kStep}, {}},
        {"content no larger than the view", D::VERTICAL, {100, 100}, {0, -1}, {0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        auto* view = makeView(c.direction, c.inner);
        const Point start = view->getInnerContainerPosition();
        for (int i = 0; i < 3; ++i) {
            const Point before = view->getInnerContainerPosition();
            const bool moved = view->scrollByWheel(c.notches);
            // The result tells whether this one notch moved the content, so it turns false for a
            // notch given when the content is already held at an edge.
            EXPECT_EQ(moved, view->getInnerContainerPosition() != before);
        }
        EXPECT_EQ(view->getInnerContainerPosition(), c.end);
        std::vector<Scroll> edges;
        for (Scroll e : events)
            if (e != Scroll::SCROLLING) edges.push_back(e);
        EXPECT_EQ(edges, c.edges);
        EXPECT_EQ(events.empty(), start == c.end);
        view->removeFromParent();
    }
}

TEST_F(Scrolling, AWidgetInsideKeepsATapButLosesADragToTheView) {
    auto* view = makeView(gx::ScrollView::Direction::VERTICAL, {200, 600});
    // Its frame is 100 x 40, so the touches below land well inside it.
    auto* button = gx::Button::create("btn.png", "", "", gx::TextureResType::PLIST);
    // In the middle of the view: world (200, 200).
    button->setPosition(100, 500);
    std::vector<Type> pressed;
    button->addTouchEventListener([&](gx::Ref*, Type t) { pressed.push_back(t); });
    view->addChild(button);

    tap({200, 200});
    EXPECT_EQ(pressed, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
    EXPECT_EQ(view->getInnerContainerPosition(), Point(0, -400));

    pressed.clear();
    // Steps of 12.5 each: the first already passes the drag threshold, so the button gets CANCELED
    // without a MOVED before it. That first step still counts for the content, which goes the full
    // 50 from -400 to -350.
    drag({200, 200}, {200, 250}, 4);
    EXPECT_EQ(pressed, (std::vector<Type>{Type::BEGAN, Type::CANCELED})) << "no ENDED once the view took the drag";
    EXPECT_NEAR(view->getInnerContainerPosition().y, -350, 1e-3) << "the whole drag moves the content";
    EXPECT_FALSE(button->isHighlighted());

    // A wobble shorter than the threshold stays the button's.
    pressed.clear();
    // The content went up by 50, and the button with it, from world y 200 to 250. Both steps
    // together move the finger only 3 on each axis.
    drag({200, 250}, {203, 253}, 2);
    EXPECT_EQ(pressed, (std::vector<Type>{Type::BEGAN, Type::MOVED, Type::MOVED, Type::ENDED}));
    EXPECT_NEAR(view->getInnerContainerPosition().y, -350, 1e-3);
}

TEST_F(Scrolling, ContentScrolledOutOfTheViewCannotBeTouched) {
    auto* view = makeView(gx::ScrollView::Direction::VERTICAL, {200, 600});
    auto* button = gx::Button::create("btn.png", "", "", gx::TextureResType::PLIST);
    button->setPosition(100, 50);  // the content's bottom: world y = 100 - 400 + 50
    int ended = 0;
    button->addTouchEventListener([&](gx::Ref*, Type t) { ended += t == Type::ENDED; });
    view->addChild(button);
    // The point is the button's own centre, so only its lying outside the view's 100 to 300 range
    // can keep the tap from it.
    tap(button->convertToWorldSpaceAR({0, 0}));
    EXPECT_EQ(ended, 0);
    view->jumpToBottom();
    // The world point is worked out again because the jump moved the button: with the content at y
    // = 0 it is now at 100 + 50 = 150, inside the view.
    tap(button->convertToWorldSpaceAR({0, 0}));
    EXPECT_EQ(ended, 1);
}

TEST_F(Scrolling, ChildrenLiveInTheInnerContainer) {
    auto* view = makeView(gx::ScrollView::Direction::VERTICAL, {100, 50});
    EXPECT_EQ(view->getInnerContainerSize(), Size(200, 200)) << "never smaller than the view";
    auto* item = gx::Layout::create();
    view->addChild(item, 0, "item");
    EXPECT_EQ(item->getParent(), view->getInnerContainer());
    EXPECT_EQ(view->getChildByName("item"), item);
    EXPECT_EQ(view->getChildrenCount(), 1u);
    // Growing the content keeps its top edge in place.
    view->setInnerContainerSize({200, 500});
    // The top edge was at 0 + 200, so the new y is 200 - 500 = -300.
    EXPECT_EQ(view->getInnerContainerPosition(), Point(0, -300));
    view->removeChildByName("item");
    EXPECT_EQ(view->getChildrenCount(), 0u);
    // The qualified call counts the view's direct children, whereas the plain one counts those in
    // the inner container.
    EXPECT_EQ(view->Node::getChildrenCount(), 1u) << "the inner container stays";
}

// --- list views -----------------------------------------------------------------------------

namespace {

gx::Layout* box(float w, float h, const char* name) {
    auto* item = gx::Layout::create();
    item->setContentSize({w, h});
    item->setAnchorPoint({0.5f, 0.5f});
    item->setName(name);
    return item;
}

// The items' box corners (bottom-left), in the content's space.
std::vector<Point> corners(const gx::ListView* list) {
    std::vector<Point> out;
    // Bounding boxes are in the parent's space and leave the anchor out of account, so the centred
    // anchors that box sets do not shift the expected corners.
    for (const gx::Widget* w : list->getItems()) out.push_back(w->getBoundingBox().origin);
    return out;
}

}  // namespace

TEST_F(Scrolling, AListStacksItsItemsWithTheMarginAndAlignment) {
    using A = gx::ListView::ItemAlign;
    struct Case {
        const char* name;
        gx::ScrollView::Direction direction;
        A align;
        std::vector<Point> expected;
        Size inner;
    };
    using D = gx::ScrollView::Direction;
    // Items 100x50, 80x60, 120x40, margin 10, in a 200 x 300 list.
    const Case cases[] = {
        {"vertical, centred", D::VERTICAL, A::CENTER, {{50, 250}, {60, 180}, {40, 130}}, {200, 300}},
        {"vertical, start", D::VERTICAL, A::START, {{0, 250}, {0, 180}, {0, 130}}, {200, 300}},
        {"vertical, end", D::VERTICAL, A::END, {{100, 250}, {120, 180}, {80, 130}}, {200, 300}},
        {"horizontal, start is the top", D::HORIZONTAL, A::START, {{0, 250}, {110, 240}, {200, 260}}, {320, 300}},
        {"horizontal, centred", D::HORIZONTAL, A::CENTER, {{0, 125}, {110, 120}, {200, 130}}, {320, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* list = gx::ListView::create();
        list->setContentSize({200, 300});
        list->setDirection(c.direction);
        list->setItemsMargin(10);
        list->setItemAlign(c.align);
        list->pushBackCustomItem(box(100, 50, "a"));
        list->pushBackCustomItem(box(80, 60, "b"));
        list->pushBackCustomItem(box(120, 40, "c"));
        EXPECT_EQ(corners(list), c.expected);
        EXPECT_EQ(list->getInnerContainerSize(), c.inner);
    }
}

TEST_F(Scrolling, InsertingAndRemovingItemsLaysTheListOutAgain) {
    auto* list = gx::ListView::create();
    list->setContentSize({200, 100});
    list->setItemAlign(gx::ListView::ItemAlign::START);
    list->pushBackCustomItem(box(50, 40, "a"));
    list->pushBackCustomItem(box(50, 40, "c"));
    auto* b = box(50, 40, "b");
    list->insertCustomItem(b, 1);
    // An index below zero is held at the front, which pushes b from 1 to 2.
    list->insertCustomItem(box(50, 40, "first"), -3);
    std::vector<std::string> names;
    for (auto* w : list->getItems()) names.push_back(w->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"first", "a", "b", "c"}));
    EXPECT_EQ(list->getIndex(b), 2);
    // Four 40-high items: taller than the 100-high view, shown from the top.
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 160));
    // No margin is set and none shows: 4 x 40 = 160, and the top is in view at 100 - 160 = -60.
    EXPECT_EQ(list->getInnerContainerPosition(), Point(0, -60));
    EXPECT_EQ(corners(list), (std::vector<Point>{{0, 120}, {0, 80}, {0, 40}, {0, 0}}));

    list->removeItem(0);
    // An index past the end removes nothing, so the count drops only by the item at 0.
    list->removeItem(9);
    EXPECT_EQ(list->getItemCount(), 3u);
    EXPECT_EQ(corners(list), (std::vector<Point>{{0, 80}, {0, 40}, {0, 0}}));
    // Taking an item out through the node itself, not through the list, must drop it from the
    // items as well.
    b->removeFromParent();
    EXPECT_EQ(list->getIndex(b), -1);
    EXPECT_EQ(list->getItemCount(), 2u);
    list->removeAllItems();
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_EQ(list->getChildrenCount(), 0u);
}

// --- page views -----------------------------------------------------------------------------

namespace {

class Pages : public Scrolling {
protected:
    // The base set-up comes first because it creates the scene. The pages are made 10 x 10 on
    // purpose, so a test can see them take the view's size, and the listener is added after them
    // so that turns starts empty.
    void SetUp() override {
        Scrolling::SetUp();
        pages = gx::PageView::create();
        pages->setContentSize({300, 200});
        pages->setPosition(100, 100);
        for (const char* name : {"p0", "p1", "p2"}) pages->addPage(box(10, 10, name));
        pages->addEventListener([this](gx::Ref*, gx::PageView::EventType) { turns.push_back(pages->getCurrentPageIndex()); });
        scene->addChild(pages);
    }
    // Lets a turn slide into place.
    void settle() { gxtest::runFrames(static_cast<int>(gx::PageView::kTurnSeconds * 60) + 1); }

    gx::PageView* pages = nullptr;
    // Holds the page index read at the moment of each event, so it shows both how often a turn was
    // reported and where it led.
    std::vector<int> turns;
};

}  // namespace

TEST_F(Pages, PagesTakeTheViewsSizeAndSitSideBySide) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pages->getPages()[i]->getContentSize(), Size(300, 200));
        EXPECT_EQ(pages->getPages()[i]->getBoundingBox().origin, Point(300.f * i, 0));
    }
    // A quarter of the 300 width; the swipe cases of 60 and 100 lie on either side of it.
    EXPECT_EQ(pages->getEffectiveTurnThreshold(), 75);
}

TEST_F(Pages, ASwipeLongerThanTheThresholdTurnsOnePage) {
    struct Case {
        const char* name;
        float finger;  // horizontal travel
        int page;
        std::vector<int> turns;
    };
    const Case cases[] = {
        {"long swipe left", -100, 1, {1}},
        {"short swipe springs back", -60, 0, {}},
        {"swipe right on the first page", 150, 0, {}},
        {"very long swipe still turns one page", -290, 1, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        turns.clear();
        // Jumping reports no turn, so turns stays empty until the drag.
        pages->setCurrentPageIndex(0);
        drag({250, 200}, {250 + c.finger, 200}, 5);
        // Read before the slide has run: the page is chosen and reported when the finger lifts,
        // and settle only brings the content there, or back to 0 after a swipe that was too short.
        EXPECT_EQ(pages->getCurrentPageIndex(), c.page);
        EXPECT_EQ(turns, c.turns);
        settle();
        EXPECT_NEAR(pages->getInnerContainerPosition().x, -300.f * c.page, 1e-3);
    }
}

TEST_F(Pages, ScrollingToAPageReportsTheTurnAndSlidesThere) {
    pages->scrollToPage(2);
    EXPECT_EQ(turns, std::vector<int>{2});
    EXPECT_TRUE(pages->isAutoScrolling());
    settle();
    EXPECT_FALSE(pages->isAutoScrolling());
    EXPECT_EQ(pages->getInnerContainerPosition(), Point(-600, 0));
    // Held to page 2, which is already current, so no second turn is reported.
    pages->scrollToPage(7);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2) << "held at the last page";
    EXPECT_EQ(turns.size(), 1u);
    pages->setCurrentPageIndex(0);
    EXPECT_EQ(pages->getInnerContainerPosition(), Point(0, 0));
    EXPECT_EQ(turns.size(), 1u) << "jumping reports nothing";
}

TEST_F(Pages, ASwipeThatStartsOnAButtonTurnsThePageAndCancelsThePress) {
    auto* button = gx::Button::create("btn.png", "", "", gx::TextureResType::PLIST);
    button->setPosition(150, 100);  // world (250, 200) on page 0
    std::vector<Type> pressed;
    button->addTouchEventListener([&](gx::Ref*, Type t) { pressed.push_back(t); });
    pages->getPages()[0]->addChild(button);
    // Six steps of 20: the first takes the touch from the button, and the 120 in all is past the
    // turn threshold of 75.
    drag({250, 200}, {130, 200}, 6);
    EXPECT_EQ(pressed, (std::vector<Type>{Type::BEGAN, Type::CANCELED}));
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_EQ(turns, std::vector<int>{1});
}

TEST_F(Pages, ATapDuringATurnStillEndsOnAPage) {
    auto* button = gx::Button::create("btn.png", "", "", gx::TextureResType::PLIST);
    button->setPosition(60, 100);  // on page 1, in view while the turn to it runs
    int ended = 0;
    button->addTouchEventListener([&](gx::Ref*, Type t) { ended += t == Type::ENDED; });
    pages->getPages()[1]->addChild(button);
    // At rest on page 0 the button's centre is at world x 100 + 300 + 60 = 460, beyond the view's
    // right edge at 400; it comes into reach only as the slide runs, hence the few frames before
    // the tap.
    pages->scrollToPage(1);
    gxtest::runFrames(3);
    tap(button->convertToWorldSpaceAR({0, 0}));
    EXPECT_EQ(ended, 1);
    settle();
    // Whatever the touch does to the running slide, the content must not be left between two
    // pages.
    EXPECT_EQ(pages->getInnerContainerPosition(), Point(-300, 0));
}

TEST_F(Pages, RemovingPagesKeepsTheCurrentIndexOnAPageThatExists) {
    pages->setCurrentPageIndex(2);
    pages->removePageAtIndex(2);
    // The last page went while it was current, so the index falls back to the new last one and the
    // content follows to -300.
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_EQ(pages->getInnerContainerPosition(), Point(-300, 0));
    pages->removeAllPages();
    // With no pages left the index rests at 0, though no page has that index; callers must check
    // for an empty view before using it.
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    EXPECT_TRUE(pages->getPages().empty());
}
