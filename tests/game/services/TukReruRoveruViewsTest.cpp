// The cross-promotion views through their node trees, built from the real "tukgame/" layouts:
// the icon strip and its entrance, the full-screen picture, single icons and the fill-in, the
// default container's close button, the paged views with their grid and dots, the reward
// lists with the claim rule and the native ad, and records that outlive a replaced catalogue.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/layout/Timeline.h"
#include "engine/scene/Sprite.h"
#include "foundation/NodeLookup.h"
#include "game/services/ViewsFixture.h"
#include "services/TukAdsManager.h"

using Code = gx::TouchEvent::Code;
using gx::Point;
using viewstest::ViewsTest;

namespace {

// The exact tint expected between Began and Ended on the widgets that react to a press; at Ended
// they are expected to be white again.
constexpr gx::Color3 kPressed{100, 100, 100};

gx::ListView* listOf(const gx::Node* root) { return findChild<gx::ListView>(root, "listview"); }
gx::PageView* pagesOf(const gx::Node* root) { return findChild<gx::PageView>(root, "pageview"); }
gx::ImageView* imageOf(const gx::Node* item) { return findChild<gx::ImageView>(item, "image"); }

// A missing label yields a text such as "<no lb_name>", so the comparison fails with a readable
// message instead of going through a null pointer.
std::string textOf(const gx::Node* item, const char* name) {
    const auto* text = findChild<gx::Text>(item, name);
    return text ? text->getString() : "<no " + std::string(name) + ">";
}

// The child has to exist, since its pointer is used unchecked; a test that expects a part to be
// absent compares getChildByName with nullptr instead.
bool shows(const gx::Node* item, const char* name) { return item->getChildByName(name)->isVisible(); }

// In the node's own coordinates, which is the space its children's positions use: a 400 x 240 node
// gives (200, 120).
Point centreOf(const gx::Node* node) {
    return {node->getContentSize().width / 2, node->getContentSize().height / 2};
}

// The item (list item or page icon) whose "image" shows that picture, searched depth first.
gx::Widget* itemShowing(gx::Node* node, const std::string& picture) {
    // The node passed in is not tested itself, only what lies below it. A match is the parent of
    // the "image", not the image, because visibility, labels and marks belong to the item. Null
    // means that no item shows the picture, which the claim test relies on for games already
    // claimed.
    for (gx::Node* child : node->getChildren()) {
        const gx::ImageView* image = imageOf(child);
        if (image && image->getTextureName() == picture) return dynamic_cast<gx::Widget*>(child);
        if (gx::Widget* found = itemShowing(child, picture)) return found;
    }
    return nullptr;
}

// The two reward views: the list, whose whole item takes the touch, and the pages, where the
// icon's image does.
struct RewardView {
    const char* name;
    // A pointer to the builder lets one test body run on both views. It is applied to
    // catalogue.get(), as the standard smart pointers have no ->* of their own.
    gx::Node* (TukReruRoveru::*build)();
    // The text that reads "+1" while the reward is on offer. In the list the same label reads
    // "Install" before the game is installed.
    const char* label;
    bool touchOnImage;
};
const RewardView kRewardViews[] = {
    {"reward list", &TukReruRoveru::getMoreGameListViewReward, "lb_cta", false},
    {"reward pages", &TukReruRoveru::getMoreGamePageViewReward, "lb_reward", true},
};

gx::Widget* touchTarget(const RewardView& view, gx::Widget* item) {
    return view.touchOnImage ? imageOf(item) : item;
}

}  // namespace

TEST_F(ViewsTest, TheIconStripListsGamesNotInstalledWithAnIconAndATapOpensTheGame) {
    auto first = addGame("com.example.first");
    addGame("com.example.installed");
    addGame("com.example.noicon", false);
    auto last = addGame("com.example.last");
    // Set after the games are added and before the strip is built, so the builder already sees the
    // game as installed. Of the four games one drops out for this and one for its missing icon,
    // which leaves the first and the last, in the order they were added.
    java.installed = {"com.example.installed"};

    gx::Node* strip = show(catalogue->getMoreGameListViewIcon());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getChildByName("icon"), nullptr) << "the template is gone";
    const auto items = listOf(strip)->getItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(imageOf(items[0])->getTextureName(), iconPath(*first));
    EXPECT_EQ(imageOf(items[1])->getTextureName(), iconPath(*last));

    gx::ImageView* image = imageOf(items[1]);
    touch(Code::Began, image);
    EXPECT_EQ(image->getColor(), kPressed);
    EXPECT_TRUE(java.opened.empty()) << "a game opens when the touch ends";
    touch(Code::Ended, image);
    EXPECT_EQ(image->getColor(), gx::Color3::white());
    // Comparing the whole list also proves that the touch opened one page and no more.
    EXPECT_EQ(java.opened, std::vector<std::string>{storePage(*last)});
}

TEST_F(ViewsTest, TheFramedStripIsNullWithoutGamesAndEntersFromTheSideItIsPlacedOn) {
    // With an empty catalogue the builder returns null, but one installed game is enough for a
    // frame, although the strip in it then has no items.
    EXPECT_EQ(catalogue->getMoreGameListViewIconDefault(), nullptr);
    addGame("com.example.installed");
    java.installed = {"com.example.installed"};
    struct Case {
        bool landscape;
        // Landscape looks at x against 360 and portrait at y against 640. In landscape x = 100
        // enters from the left and x = 600 from the right, while (360, 1000) is in the middle
        // across and gets no animation, however far up it is. In portrait y = 1100 enters from the
        // top and y = 200 from the bottom, while (100, 640) gets none.
        Point at;
        const char* animation;  // null: none
    };
    // The middle of the 720 x 1280 visible area is (360, 640).
    const Case cases[] = {
        {true, {100, 640}, "in_left"},  {true, {600, 640}, "in_right"},   {true, {360, 1000}, nullptr},
        {false, {360, 1100}, "in_top"}, {false, {360, 200}, "in_bottom"}, {false, {100, 640}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.landscape ? "landscape " : "portrait ") +
                     (c.animation ? c.animation : "none"));
        // Has to precede the build, as the orientation decides which axis picks the entrance.
        catalogue->setLandscape(c.landscape);
        gx::Node* framed = show(catalogue->getMoreGameListViewIconDefault(), c.at);
        ASSERT_NE(framed, nullptr);
        gx::Node* frame = framed->getChildByName("image");
        gx::Node* strip = frame->getChildByName("moregame_listview");
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->getPosition(), centreOf(frame));
        EXPECT_EQ(listOf(strip)->getItemCount(), 0u)
            << "every game is installed: an empty strip in its frame";
        // The builder returns before the view has its place, so the side can only be chosen
        // afterwards. Until then the view stays hidden, and 0.1 s later it is visible with its
        // animation started.
        EXPECT_FALSE(framed->isVisible());

        seconds(0.1f);
        EXPECT_TRUE(framed->isVisible());
        gx::Timeline* timeline = timelineOf(framed);
        ASSERT_NE(timeline, nullptr);
        if (c.animation) {
            EXPECT_TRUE(timeline->isPlaying());
            EXPECT_FALSE(timeline->isLoop());
            // Both ends are compared with the named range in the layout, because isPlaying alone
            // would not tell "in_left" from "in_right".
            EXPECT_EQ(timeline->getStartFrame(), timeline->getAnimationInfo(c.animation).startFrame);
            EXPECT_EQ(timeline->getEndFrame(), timeline->getAnimationInfo(c.animation).endFrame);
        } else {
            EXPECT_FALSE(timeline->isPlaying());
        }
        framed->removeFromParent();
    }
}

TEST_F(ViewsTest, AViewKeepsTheRecordItShowsWhenTheCatalogueIsReplaced) {
    // The test keeps only a weak pointer, so it does not hold the record itself. If the record
    // survives catalogue->clear(), the views are what keeps it alive.
    std::weak_ptr<TukAppData> old = addGame("com.example.old");
    gx::Node* strip = show(catalogue->getMoreGameListViewIcon(), {360, 1150});
    gx::Node* list = show(catalogue->getMoreGameListViewReward(), {360, 500});
    catalogue->clear();
    auto replacement = addGame("com.example.new");
    ASSERT_FALSE(old.expired()) << "the views hold the record";

    // One tap on each view, after the catalogue holds only the new game. Both have to open the old
    // game's page, hence the same address twice.
    tap(imageOf(listOf(strip)->getItem(0)));
    tap(listOf(list)->getItem(0));
    EXPECT_EQ(java.opened, std::vector<std::string>(2, "market://details?id=com.example.old"));

    strip->removeFromParent();
    list->removeFromParent();
    // Expiry is checked a frame after the removal, so the test does not demand that the nodes are
    // destroyed within removeFromParent itself.
    gxtest::runFrames(1);
    EXPECT_TRUE(old.expired()) << "and lets it go with them";
}

TEST_F(ViewsTest, ThePictureViewShowsTheGamesPictureOnItsPanelAndOpensTheGame) {
    EXPECT_EQ(catalogue->getMoreGameInters(), nullptr) << "no game";
    auto game = addGame("com.example.a", true, false);
    EXPECT_EQ(catalogue->getMoreGameInters(), nullptr) << "no picture on disk";
    // The game is not added again: writing the file is enough for the next call to succeed, so the
    // builder looks at the disk each time and keeps no earlier "no picture" answer.
    writePicture(game->interstitialUrl, 400, 240);

    gx::Node* view = show(catalogue->getMoreGameInters());
    ASSERT_NE(view, nullptr);
    auto* panel = findChild<gx::Widget>(view, "panel");
    ASSERT_EQ(panel->getChildrenCount(), 1u);
    auto* picture = dynamic_cast<gx::Sprite*>(panel->getChildren()[0]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getPosition(), centreOf(panel));
    // The sprite keeps the size of the file, 400 x 240, and is not scaled to the panel.
    EXPECT_EQ(picture->getContentSize(), gx::Size(400, 240));

    // The panel takes the touch here, not the picture, and unlike the icons it keeps its colour
    // while pressed.
    touch(Code::Began, panel);
    EXPECT_EQ(panel->getColor(), gx::Color3::white()) << "no press tint";
    touch(Code::Ended, panel);
    EXPECT_EQ(java.opened, std::vector<std::string>{storePage(*game)});
}

TEST_F(ViewsTest, TheDefaultContainerClosesOnceAndRunsTheCloseCallbackOnce) {
    // No picture on disk: the bare container, closable all the same.
    gx::Node* container = show(catalogue->getMoreGameIntersDefault());
    ASSERT_NE(container, nullptr);
    gx::Node* frame = container->getChildByName("image");
    auto* close = findChild<gx::Button>(frame, "btn_close");
    ASSERT_NE(close, nullptr);
    // The button is the frame's one child, so no view was put in. With a picture on disk the view
    // would be a child of this same frame.
    EXPECT_EQ(frame->getChildrenCount(), 1u);
    // The order of 5 keeps the button in front of a view that shares the frame at a lower order.
    EXPECT_EQ(close->getLocalZOrder(), 5);
    gx::Timeline* timeline = timelineOf(container);
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->getEndFrame(), timeline->getAnimationInfo("in").endFrame);

    int closes = 0;
    // Set after the container was built and still called, so the callback is looked up at the
    // moment of closing and not captured by the builder.
    catalogue->setBtnCloseDefaultCallback([&] { ++closes; });
    touch(Code::Began, close);
    EXPECT_EQ(closes, 0) << "only the end of a touch closes";
    touch(Code::Ended, close);
    // The callback runs with the end of the touch, before the "out" animation has played. Code in
    // it has to expect the container to be still in the scene.
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(close->isEnabled());
    EXPECT_EQ(timeline->getEndFrame(), timeline->getAnimationInfo("out").endFrame);
    tap(close);
    EXPECT_EQ(closes, 1) << "a second tap does nothing";

    // The two waits bracket the removal: at 0.25 s the container is still in the scene, at 0.35 s
    // it is gone.
    seconds(0.25f);
    EXPECT_EQ(container->getParent(), scene);
    seconds(0.1f);
    EXPECT_EQ(scene->getChildrenCount(), 0u) << "gone 0.3 s after the close";

    // The callback was used up by the close.
    gx::Node* another = show(catalogue->getMoreGameIntersDefault());
    tap(findChild<gx::Button>(another->getChildByName("image"), "btn_close"));
    EXPECT_EQ(closes, 1);
}

TEST_F(ViewsTest, DefaultContainersHoldTheirViewInTheFrameAndClose) {
    addGame("com.example.a");
    addGame("com.example.b");
    struct Case {
        gx::Node* (TukReruRoveru::*build)();
        const char* view;  // the name of the view's root
        // Subtracted from y, which points up, so 40 places the reward list 40 units lower than the
        // centre. The other views sit exactly on it.
        float drop;        // below the frame's centre
    };
    const Case cases[] = {
        {&TukReruRoveru::getMoreGameIntersDefault, "moregame_inters", 0},
        {&TukReruRoveru::getMoreGamePageViewIntersDefault, "moregame_pageview_inters", 0},
        {&TukReruRoveru::getMoreGamePageViewIconDefault, "moregame_pageview_icon", 0},
        {&TukReruRoveru::getMoreGamePageViewRewardDefault, "moregame_reward", 0},
        {&TukReruRoveru::getMoreGameListViewRewardDefault, "moregame_reward_list", 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        // The reference keeps the container alive after it has removed itself, so its parent can
        // still be read at the end of the case.
        gx::RefPtr<gx::Node> container = show((catalogue.get()->*c.build)());
        ASSERT_TRUE(container);
        gx::Node* frame = container->getChildByName("image");
        gx::Node* view = frame->getChildByName(c.view);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getPosition(), centreOf(frame) - Point(0, c.drop));
        tap(findChild<gx::Button>(frame, "btn_close"));
        // Longer than the 0.3 s a container takes to go after its button was tapped.
        seconds(0.35f);
        EXPECT_EQ(container->getParent(), nullptr);
    }
    EXPECT_TRUE(java.sentOf({"setNativeAdVisible", "createNativeAd"}).empty())
        << "without the native switch the list's close hides no ad";
}

TEST_F(ViewsTest, PicturePagesHaveADotEachAndTheFullDotFollowsThePageTurns) {
    EXPECT_EQ(catalogue->getMoreGamePageViewInters(), nullptr);
    std::vector<std::shared_ptr<TukAppData>> games;
    for (const char* package : {"com.example.a", "com.example.b", "com.example.c"})
        games.push_back(addGame(package));
    // This game gets no page but still counts in the catalogue, which makes the number of games
    // (4) differ from the number of pages (3). The dot positions below depend on that difference.
    addGame("com.example.nopicture", true, false);
    const gx::Color3 tint{200, 10, 10};
    // Chosen before the view is built, and expected on the full dot as well as on the outlines.
    catalogue->setPageIndexColor(tint);

    gx::Node* view = show(catalogue->getMoreGamePageViewInters());
    ASSERT_NE(view, nullptr);
    gx::PageView* pages = pagesOf(view);
    ASSERT_EQ(pages->getItemCount(), 3u);
    int outlines = 0;
    for (gx::Node* child : view->getChildren())
        if (child->getName() == "circle_outline") {
            ++outlines;
            // Dots are numbered from 111 in page order, so page 0 has tag 111 and page 2 has tag
            // 113. The template shares their name, and the tag is what tells it apart.
            EXPECT_GE(child->getTag(), 111) << "the untagged template is gone";
        }
    EXPECT_EQ(outlines, 3);
    gx::Node* full = view->getChildByName("circle_full");
    EXPECT_EQ(full->getColor(), tint);
    // Half the page count is the whole catalogue's: 4 games / 2.
    for (int i = 0; i < 3; ++i) {
        gx::Node* dot = view->getChildByTag(111 + i);
        ASSERT_NE(dot, nullptr);
        // Half of 4 is 2 and the dots are 30 apart, so the three stand at (0 - 2) * 30 = -60, (1 -
        // 2) * 30 = -30 and 0.
        EXPECT_FLOAT_EQ(dot->getPositionX(), static_cast<float>(i - 2) * 30);
        EXPECT_EQ(dot->getPositionY(), full->getPositionY());
        EXPECT_EQ(dot->getColor(), tint);
        EXPECT_TRUE(dot->isVisible());
    }
    EXPECT_EQ(view->getChildByTag(114), nullptr);
    // There is one full dot for the whole view; it is laid over the outline of the current page.
    EXPECT_EQ(full->getPosition(), view->getChildByTag(111)->getPosition());

    // No frame runs before the next check, so the full dot moves with the call itself and does not
    // wait for the scroll to finish.
    pages->scrollToPage(2);
    EXPECT_EQ(full->getPosition(), view->getChildByTag(113)->getPosition());
    // Gives the scroll time to end, since the tap goes to the place where page 2 is on screen.
    seconds(0.5f);
    tap(pages->getItem(2));
    EXPECT_EQ(java.opened, std::vector<std::string>{storePage(*games[2])});
}

TEST_F(ViewsTest, ASinglePageHidesTheFullDotAndItsOnlyDot) {
    addGame("com.example.a");
    addGame("com.example.nopicture", true, false);
    // Two games lead to one page in both views, by different ways: in the picture view one of them
    // has no picture, and in the icon view both fit on the same grid page. Hiding the dots
    // therefore has to follow the number of pages, not of games.
    for (auto build : {&TukReruRoveru::getMoreGamePageViewInters, &TukReruRoveru::getMoreGamePageViewIcon}) {
        gx::Node* view = show((catalogue.get()->*build)());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(pagesOf(view)->getItemCount(), 1u);
        EXPECT_FALSE(view->getChildByTag(111)->isVisible());
        EXPECT_FALSE(view->getChildByName("circle_full")->isVisible());
    }
}

TEST_F(ViewsTest, IconPagesPutEachGameInItsGridSlotAndAMissingIconLeavesAGap) {
    catalogue->setLandscape(true);
    std::vector<std::shared_ptr<TukAppData>> games;
    // Game 3 has no icon. It sits in the middle of the first page so that a gap can be told from
    // icons that moved up.
    for (int i = 0; i < 10; ++i) games.push_back(addGame("com.example.g" + std::to_string(i), i != 3));
    java.installed = {"com.example.g1"};

    gx::Node* view = show(catalogue->getMoreGamePageViewIcon());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getChildByName("icon"), nullptr) << "the template is gone";
    gx::PageView* pages = pagesOf(view);
    // Landscape has eight slots to a page, so ten games need two pages: games 0 to 7, then 8 and
    // 9.
    ASSERT_EQ(pages->getItemCount(), 2u);
    using Icon = std::pair<std::string, Point>;
    // Gives the icons in child order as picture and position, so one comparison covers which games
    // are there, their order and their slots.
    auto iconsOn = [&](int page) {
        std::vector<Icon> icons;
        for (gx::Node* icon : pages->getItem(page)->getChildren())
            icons.emplace_back(imageOf(icon)->getTextureName(), icon->getPosition());
        return icons;
    };
    // Four columns 170 apart and two rows 185 apart: slot 5 is column 1 of row 1, at (95 + 170,
    // 300 - 185) = (265, 115).
    const Point slots[] = {{95, 300}, {265, 300}, {435, 300}, {605, 300},
                           {95, 115}, {265, 115}, {435, 115}, {605, 115}};
    std::vector<Icon> firstPage;
    // The position comes from the game's own index. Slot 3 at (605, 300) stays empty and game 4
    // still goes to slot 4 at (95, 115).
    for (int i = 0; i < 8; ++i)
        if (i != 3) firstPage.emplace_back(iconPath(*games[i]), slots[i]);
    EXPECT_EQ(iconsOn(0), firstPage);
    EXPECT_EQ(iconsOn(1),
              (std::vector<Icon>{{iconPath(*games[8]), slots[0]}, {iconPath(*games[9]), slots[1]}}));
    // Half the page count: (10 games div 8) / 2.
    EXPECT_FLOAT_EQ(view->getChildByTag(111)->getPositionX(), -15.f);
    // The division is a whole-number one, so 10 div 8 is 1 and half of it is 0.5. The dots stand
    // at (0 - 0.5) * 30 = -15 and (1 - 0.5) * 30 = 15.
    EXPECT_FLOAT_EQ(view->getChildByTag(112)->getPositionX(), 15.f);

    gx::Node* notInstalled = pages->getItem(0)->getChildren()[0];
    // Child 1 is game 1, as the gap at game 3 comes later. An installed game stays in this view,
    // at full opacity and without the download mark, and a touch still opens its page; claiming
    // belongs to the reward views.
    gx::Node* installed = pages->getItem(0)->getChildren()[1];
    EXPECT_TRUE(shows(notInstalled, "image_download"));
    EXPECT_EQ(imageOf(notInstalled)->getOpacity(), 200);
    EXPECT_FALSE(shows(installed, "image_download"));
    EXPECT_EQ(imageOf(installed)->getOpacity(), 255);
    touch(Code::Began, imageOf(installed));
    EXPECT_EQ(imageOf(installed)->getColor(), kPressed);
    touch(Code::Ended, imageOf(installed));
    EXPECT_EQ(java.opened, std::vector<std::string>{storePage(*games[1])});
}

TEST_F(ViewsTest, RewardPagesLeaveClaimedGamesOutWithoutAGap) {
    std::vector<std::shared_ptr<TukAppData>> games;
    for (const char* package :
         {"com.example.a", "com.example.b", "com.example.c", "com.example.d", "com.example.e"})
        games.push_back(addGame(package));
    // Stored before the view is built, because the builder is what leaves claimed games out.
    catalogue->setReceivedRewardApp("com.example.b", true);
    java.installed = {"com.example.c"};

    gx::Node* view = show(catalogue->getMoreGamePageViewReward());
    ASSERT_NE(view, nullptr);
    gx::Widget* page = pagesOf(view)->getItem(0);
    ASSERT_EQ(page->getChildrenCount(), 4u);
    // Portrait: three to a row.
    const std::vector<std::pair<int, Point>> expected = {
        {0, {125, 505}}, {2, {295, 505}}, {3, {465, 505}}, {4, {125, 320}}};
    // Each pair is the index of a game and the position it should have. With game 1 left out, game
    // 2 moves up to the second slot and game 4 becomes the fourth icon, first in the second row:
    // (125, 505 - 185) = (125, 320). In the icon pages a missing game keeps its slot; here the
    // slots count only the icons placed.
    for (size_t i = 0; i < expected.size(); ++i) {
        gx::Node* icon = page->getChildren()[i];
        EXPECT_EQ(imageOf(icon)->getTextureName(), iconPath(*games[expected[i].first]));
        EXPECT_EQ(icon->getPosition(), expected[i].second);
    }
    // Child 1 is "com.example.c", the installed one, since the claimed game before it has no icon.
    // Installed means the reward is on offer; a game not yet installed shows the download mark and
    // is dimmed to 220.
    gx::Node* installed = page->getChildren()[1];
    EXPECT_EQ(textOf(installed, "lb_reward"), "+1");
    EXPECT_TRUE(shows(installed, "image_reward"));
    EXPECT_FALSE(shows(installed, "image_download"));
    EXPECT_EQ(imageOf(installed)->getOpacity(), 255);
    gx::Node* notInstalled = page->getChildren()[0];
    EXPECT_FALSE(shows(notInstalled, "image_reward"));
    EXPECT_TRUE(shows(notInstalled, "image_download"));
    EXPECT_EQ(imageOf(notInstalled)->getOpacity(), 220);
}

TEST_F(ViewsTest, RewardListNamesOfMoreThan24CharactersAreCutTo25AndDots) {
    const std::string e = "\xC3\xA9";  // two bytes, one character
    std::string accented;
    for (int i = 0; i < 25; ++i) accented += e;
    // The limit decides by more than 24 and the cut keeps 25, so a name of exactly 25 characters
    // loses nothing and still gets the dots. The accented cases show that characters are counted,
    // not bytes: 25 of them are 50 bytes, and the first 48 bytes are 24 whole characters, which
    // stay as they are.
    const std::pair<std::string, std::string> cases[] = {
        {std::string(24, 'a'), std::string(24, 'a')},
        {std::string(25, 'b'), std::string(25, 'b') + "..."},
        {std::string(31, 'c'), std::string(25, 'c') + "..."},
        {accented, accented + "..."},
        {accented.substr(0, 48), accented.substr(0, 48)},
    };
    int n = 0;
    // The numbered packages keep the games distinct, and as the list follows the order of adding,
    // item i shows the name of case i.
    for (const auto& c : cases) addGame("com.example.n" + std::to_string(n++), true, true, c.first);

    gx::Node* view = show(catalogue->getMoreGameListViewReward());
    ASSERT_NE(view, nullptr);
    // Fatal on purpose, because the loop below asks for an item for every case.
    ASSERT_EQ(listOf(view)->getItemCount(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(textOf(listOf(view)->getItem(static_cast<int>(i)), "lb_name"), cases[i].second);
}

TEST_F(ViewsTest, ClaimingAnInstalledGameStoresTheFlagHidesItsItemAndDropsItFromLaterRewardViews) {
    for (const RewardView& kind : kRewardViews) {
        SCOPED_TRACE(kind.name);
        // A claim is stored by package name, so each pass uses its own names and cannot meet a
        // flag left by the pass before.
        const std::string prefix = kind.touchOnImage ? "com.pages." : "com.list.";
        auto installed = addGame(prefix + "installed");
        auto other = addGame(prefix + "other");
        java.installed.insert(installed->packageName);
        int grants = 0;
        // The callback captures this pass's counter by reference, so each pass registers its own.
        catalogue->onRewardGranted([&] { ++grants; });

        gx::Node* view = show((catalogue.get()->*kind.build)());
        ASSERT_NE(view, nullptr);
        gx::Widget* item = itemShowing(view, iconPath(*installed));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(textOf(item, kind.label), "+1");
        EXPECT_TRUE(shows(item, "image_reward"));
        EXPECT_FALSE(shows(item, "image_download"));

        gx::Widget* target = touchTarget(kind, item);
        touch(Code::Began, target);
        EXPECT_EQ(target->getColor(), kPressed);
        touch(Code::Ended, target);
        EXPECT_EQ(target->getColor(), gx::Color3::white());
        // The claim is complete when the touch ends: the grant, the stored flag and the hidden
        // item are all checked without running a frame.
        EXPECT_EQ(grants, 1);
        EXPECT_TRUE(catalogue->isReceivedRewardApp(installed->packageName, false));
        EXPECT_FALSE(item->isVisible());
        EXPECT_TRUE(java.opened.empty()) << "an installed game is claimed, not opened";

        for (const RewardView& later : kRewardViews) {
            // Built only to be searched, never shown. A claim made in one view has to take the
            // game out of both, while the unclaimed game proves that the search does find items in
            // them.
            gx::Node* again = (catalogue.get()->*later.build)();
            EXPECT_EQ(itemShowing(again, iconPath(*installed)), nullptr) << later.name;
            EXPECT_NE(itemShowing(again, iconPath(*other)), nullptr) << later.name;
        }
        view->removeFromParent();
        // Leaves the next pass with its own two games only.
        catalogue->clear();
    }
}

TEST_F(ViewsTest, AGameNotInstalledIsOpenedAndItsItemOffersTheRewardOnceInstalled) {
    for (const RewardView& kind : kRewardViews) {
        SCOPED_TRACE(kind.name);
        // The fake's record of opened pages outlives a pass, and the checks below compare all of
        // it.
        java.opened.clear();
        auto game = addGame(std::string(kind.touchOnImage ? "com.pages." : "com.list.") + "game");
        gx::Node* view = show((catalogue.get()->*kind.build)());
        ASSERT_NE(view, nullptr);
        gx::Widget* item = itemShowing(view, iconPath(*game));
        ASSERT_NE(item, nullptr);
        if (!kind.touchOnImage) {
            EXPECT_EQ(textOf(item, "lb_cta"), "Install");
        }
        EXPECT_TRUE(shows(item, "image_download"));
        EXPECT_FALSE(shows(item, "image_reward"));

        gx::Widget* target = touchTarget(kind, item);
        tap(target);
        EXPECT_EQ(target->getColor(), gx::Color3::white());
        EXPECT_EQ(java.opened, std::vector<std::string>{storePage(*game)});
        EXPECT_TRUE(item->isVisible());
        // The tap on a game that is not installed starts a repeated check on the item, under this
        // name. The item learns of the installation from it, without another touch.
        EXPECT_TRUE(item->isScheduled("schedule_download"));
        seconds(1.f);
        EXPECT_TRUE(shows(item, "image_download")) << "not installed yet";

        // The game counts as installed from here on, and half a second is enough for the check to
        // notice and swap the download mark for the reward.
        java.installed.insert(game->packageName);
        seconds(0.5f);
        EXPECT_FALSE(shows(item, "image_download"));
        EXPECT_TRUE(shows(item, "image_reward"));
        EXPECT_EQ(textOf(item, kind.label), "+1");
        EXPECT_FALSE(catalogue->isReceivedRewardApp(game->packageName, false)) << "offered, not yet claimed";

        // The same widget now claims instead of opening: the item goes, the flag is stored and the
        // number of opened pages stays at 1. What a touch does is decided when it happens, not
        // when the view is built.
        tap(target);
        EXPECT_FALSE(item->isVisible());
        EXPECT_TRUE(catalogue->isReceivedRewardApp(game->packageName, false));
        EXPECT_EQ(java.opened.size(), 1u);
        view->removeFromParent();
        catalogue->clear();
    }
}

TEST_F(ViewsTest, TheRewardListCarriesTheNativeAdOnlyOnceOneIsLoaded) {
    TukAdsManager* ads = TukAdsManager::getInstance();
    // The manager is shared by the whole process and keeps a loaded ad, so the first half of this
    // test makes sense only before one has arrived.
    ASSERT_EQ(ads->getNativeAd("default"), nullptr) << "no earlier test of this program loads it";
    for (const char* package : {"com.example.a", "com.example.b", "com.example.c"}) addGame(package);
    const std::set<std::string> nativeMessages = {"createNativeAd", "setNativeAdVisible"};
    // Shortens the messages to names in the order sent, with a visibility message written as
    // "show" or "hide" after its parameter, so that a whole exchange can be compared as one list.
    auto sentNames = [&] {
        std::vector<std::string> names;
        for (const auto& s : java.sentOf(nativeMessages))
            names.push_back(s.name == "setNativeAdVisible"
                                ? std::string(s.params.asValueMap().at("visible").asBool() ? "show" : "hide")
                                : s.name);
        return names;
    };

    gx::Node* plain = show(catalogue->getMoreGameListViewRewardWithNativeAd());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(listOf(plain)->getItemCount(), 3u);
    // Longer than the 0.35 s after which the loaded ad is placed below, so a late message would
    // have been caught here.
    seconds(0.5f);
    EXPECT_TRUE(sentNames().empty());
    plain->removeFromParent();

    // The Java part writes the ad's pictures to files and sends their paths.
    writePicture(upload("native_icon.png"), 64, 64);
    writePicture(upload("native_image.png"), 191, 100);
    // The request alone loads nothing in this test. The answer is written by hand and passed to
    // the native entry point that Java calls, with null for the environment and the class.
    ads->loadNativeAd("", "default");
    gx::JniHostString answer(
        R"({"calling_method_name":"loadNativeSuccess","calling_method_params":{"name":"default",)"
        R"("nativeAdData":{"headline":"Play","body":"Now","callToAction":"Get","iconPath":")" +
        catalogue->getFilePathFromUrl(upload("native_icon.png")) + R"(","imagePath":")" +
        catalogue->getFilePathFromUrl(upload("native_image.png")) + R"("}}})");
    Java_com_tukgame_ndkwrapper_AndroidNDKHelper_CPPNativeCallHandler(nullptr, nullptr, answer.get());
    ASSERT_NE(ads->getNativeAd("default"), nullptr);

    gx::Node* view = show(catalogue->getMoreGameListViewRewardWithNativeAd());
    gx::ListView* list = listOf(view);
    // The three games and the native item, which is item 0 and so pushes the first game to item 1.
    ASSERT_EQ(list->getItemCount(), 4u);
    gx::Widget* item = list->getItem(0);
    EXPECT_NE(item->getChildByName("bg"), nullptr) << "the native item comes first";
    // Building the list already sends the ad once. It is shown and sent again after the list has
    // been laid out in the scene.
    EXPECT_EQ(sentNames(), std::vector<std::string>{"createNativeAd"});
    EXPECT_EQ(textOf(item, "headline"), "Play");
    EXPECT_EQ(textOf(item, "callToAction"), "Get");

    // A part missing from the message gives an empty list, so the comparison fails instead of the
    // lookup throwing.
    const auto rectangleOf = [](const gx::Value& params, const char* part) {
        const gx::ValueMap& map = params.asValueMap();
        auto it = map.find(part);
        if (it == map.end()) return std::vector<double>{};
        const gx::ValueMap& r = it->second.asValueMap();
        return std::vector<double>{r.at("x").asDouble(), r.at("y").asDouble(), r.at("width").asDouble(),
                                   r.at("height").asDouble()};
    };
    seconds(0.35f);
    EXPECT_EQ(sentNames(), (std::vector<std::string>{"createNativeAd", "show", "createNativeAd"}));
    // Placed again once the list has settled: the whole 600 x 124 item, measured from the
    // visible area's top-left corner (the 600 x 560 list is centred at (360, 640) and its first
    // item is at its top), and the parts, centred on their positions in the item, y up.
    const gx::Value placed = java.sentOf({"createNativeAd"}).back().params;
    // The left edge is 360 - 600 / 2 = 60. The top of the list is at 640 + 560 / 2 = 920, which is
    // 1280 - 920 = 360 down from the top.
    EXPECT_EQ(rectangleOf(placed, "adsize"), (std::vector<double>{60, 360, 600, 124}));
    // The parts are measured from the item's corner, not the screen's. Each is centred on the
    // middle of the 124-unit height: 18 + 88 / 2, 26.5 + 71 / 2 and 34 + 56 / 2 are all 62.
    EXPECT_EQ(rectangleOf(placed, "icon"), (std::vector<double>{18, 18, 88, 88}));
    EXPECT_EQ(rectangleOf(placed, "image"), (std::vector<double>{332, 26.5, 136, 71}));
    EXPECT_EQ(rectangleOf(placed, "callToAction"), (std::vector<double>{468, 34, 120, 56}));

    // Sideways, the ad is hidden once all but 20 units of its 600-unit item are out to the left.
    list->setDirection(gx::ScrollView::Direction::HORIZONTAL);
    // From here the record holds only what the drag causes.
    java.sent.clear();
    // The finger travels 630 units to the left, more than the 580 at which the ad is hidden.
    drag({650, 640}, {20, 640});
    EXPECT_LT(list->getInnerContainerPosition().x, -580.f);
    std::vector<std::string> names = sentNames();
    // With at least two messages, the first and the last checked below are different ones.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names.front(), "show") << "while still in view it follows the item";
    EXPECT_EQ(names.back(), "hide");
    java.sent.clear();
    // Going back 200 units brings the item into view again, so the ad has to be shown and then
    // placed.
    drag({100, 640}, {300, 640});
    names = sentNames();
    ASSERT_GE(names.size(), 2u);
    // Only the last two are compared, since the number of messages before them depends on the
    // steps of the drag.
    EXPECT_EQ((std::vector<std::string>(names.end() - 2, names.end())),
              (std::vector<std::string>{"show", "createNativeAd"}));
    // The ad follows the item: its lower-left corner in the 1280-unit-high design space.
    const gx::Point corner = item->convertToWorldSpace({0, 0});
    // The item's corner counts from the bottom and the message from the top, so y is 1280 minus
    // the corner's y minus the item's height. At rest the corner was at 920 - 124 = 796, which
    // gives the 360 seen above.
    EXPECT_EQ(rectangleOf(java.sentOf({"createNativeAd"}).back().params, "adsize"),
              (std::vector<double>{corner.x, 1280 - corner.y - 124, 600, 124}));
    EXPECT_TRUE(java.opened.empty()) << "a drag claims nothing";
}

TEST_F(ViewsTest, TheSingleIconShowsAGameNotInstalledAndTheDefaultOneLoopsItsAnimation) {
    EXPECT_EQ(catalogue->getMoreIcon(), nullptr);
    addGame("com.example.installed");
    java.installed = {"com.example.installed"};
    EXPECT_EQ(catalogue->getMoreIcon(), nullptr) << "every game installed";
    auto game = addGame("com.example.a", false);
    EXPECT_EQ(catalogue->getMoreIcon(), nullptr) << "no icon on disk";
    // The icon file was the one thing lacking; the game itself is not added again.
    writePicture(game->moreIconUrl, 112, 112);

    gx::Node* icon = show(catalogue->getMoreIcon());
    ASSERT_NE(icon, nullptr);
    // The picture lies one level deeper than in the strips, under a child called "node".
    gx::ImageView* image = imageOf(icon->getChildByName("node"));
    EXPECT_EQ(image->getTextureName(), iconPath(*game));
    touch(Code::Began, image);
    EXPECT_EQ(image->getColor(), gx::Color3::white()) << "no press tint";
    touch(Code::Ended, image);
    EXPECT_EQ(java.opened, std::vector<std::string>{storePage(*game)});

    gx::Node* animated = show(catalogue->getMoreIconDefault());
    ASSERT_NE(animated, nullptr);
    EXPECT_EQ(imageOf(animated->getChildByName("node"))->getTextureName(), iconPath(*game));
    gx::Timeline* timeline = timelineOf(animated);
    ASSERT_NE(timeline, nullptr);
    EXPECT_TRUE(timeline->isPlaying());
    // The one looping animation among these views: "in" repeats for as long as the icon is shown,
    // where the entrances of the framed strip play once.
    EXPECT_TRUE(timeline->isLoop());
    EXPECT_EQ(timeline->getEndFrame(), timeline->getAnimationInfo("in").endFrame);
}

TEST_F(ViewsTest, FillingANodeNeedsItsFourPartsAndItsButtonOpensTheGame) {
    auto game = addGame("com.example.a", true, true, "Spin Away");
    // Builds the parts by hand, without a layout, so that one of them can be left out.
    auto makeNode = [](bool withCallToAction) {
        gx::Node* node = gx::Node::create();
        auto add = [node](gx::Node* child, const char* name) {
            child->setName(name);
            node->addChild(child);
        };
        add(gx::ImageView::create(), "icon");
        add(gx::Text::create("old", "", 20), "headline");
        gx::Button* button = gx::Button::create();
        // An explicit size gives the button an area that the tap at its centre can hit.
        button->setContentSize({100, 40});
        add(button, "button");
        if (withCallToAction) add(gx::Text::create("Get", "", 20), "callToAction");
        return node;
    };

    gx::Node* partial = makeNode(false);
    EXPECT_FALSE(catalogue->fetchMoreGameDataToNode(partial));
    // The node is refused before anything is written: the headline keeps its old text and the icon
    // stays without a picture.
    EXPECT_EQ(textOf(partial, "headline"), "old");
    EXPECT_EQ(findChild<gx::ImageView>(partial, "icon")->getTextureName(), "");
    const auto logs = java.sentOf({"myLog"});
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].params.asValueMap().at("logMessage").asString(), "can be fetch to structure of node");
    // All four names are present here, but "headline" belongs to an image, so a part has to match
    // by type as well as by name.
    gx::Node* mistyped = makeNode(true);
    mistyped->getChildByName("headline")->setName("other");
    auto* image = gx::ImageView::create();
    image->setName("headline");
    mistyped->addChild(image);
    EXPECT_FALSE(catalogue->fetchMoreGameDataToNode(mistyped)) << "a headline that is no text";

    gx::Node* full = show(makeNode(true));
    ASSERT_TRUE(catalogue->fetchMoreGameDataToNode(full));
    EXPECT_EQ(textOf(full, "headline"), "Spin Away");
    // The call-to-action is required, yet its text is left alone, so the node's owner decides what
    // it says.
    EXPECT_EQ(textOf(full, "callToAction"), "Get");
    EXPECT_EQ(findChild<gx::ImageView>(full, "icon")->getTextureName(), iconPath(*game));
    tap(full->getChildByName("button"));
    EXPECT_EQ(java.opened, std::vector<std::string>{storePage(*game)});

    // A node with all its parts is not enough: with the catalogue empty the call reports false.
    catalogue->clear();
    EXPECT_FALSE(catalogue->fetchMoreGameDataToNode(full)) << "no game to show";
}
