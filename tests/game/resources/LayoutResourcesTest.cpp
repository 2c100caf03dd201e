// The game's layouts, sprite sheets and spinner catalogue. Every layout the game builds loads
// in both resource sets (the default "cos" and the 4:3 "cos_ipad" lookup) without a logged
// problem, with every widget the game looks up, of the kind it casts to, and every animation it
// plays; covers and loops end where they should; the catalogue is complete and agrees with its
// layouts and the store's tiles; every sprite frame the game asks for by name is in a sheet.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FileLookup.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "foundation/Kit.h"
#include "foundation/StrTo.h"

namespace {

// One widget the game casts to a certain kind. An empty path means the layout's root itself. The
// kind is compared as text, so a widget of a derived kind with another name does not pass.
struct WidgetCase {
    const char* file;
    const char* path;  // names from the layout's root, joined by "/"
    const char* kind;  // the engine kind the game casts the widget to
};

// The widgets the game looks up, by screen.
const WidgetCase kScreenWidgets[] = {
    {"cos/menu.csb", "play1_btn", "Button"},
    {"cos/menu.csb", "play2_btn", "Button"},
    {"cos/menu.csb", "btn_rate", "Button"},
    {"cos/menu.csb", "btn_sound", "Button"},
    {"cos/menu.csb", "btn_lb", "Button"},
    {"cos/menu.csb", "btn_store", "Button"},
    {"cos/ball.csb", "img", "Sprite"},
    {"cos/hud.csb", "score", "TextBMFont"},
    {"cos/hud.csb", "coin", "Text"},
    {"cos/hud.csb", "pause_btn", "Button"},
    {"cos/hud_1.csb", "score", "TextBMFont"},
    {"cos/hud_1.csb", "coin", "TextBMFont"},
    {"cos/hud_1.csb", "level", "TextBMFont"},
    {"cos/hud_1.csb", "explBar", "LoadingBar"},
    {"cos/hud_1.csb", "time", "Text"},
    {"cos/hud_1.csb", "pause_btn", "Button"},
    {"cos/gameover.csb", "lb_score", "TextBMFont"},
    {"cos/gameover.csb", "lb_best", "TextBMFont"},
    {"cos/gameover.csb", "lb_coin", "Text"},
    {"cos/gameover.csb", "btn_rate", "Button"},
    {"cos/gameover.csb", "btn_replay", "Button"},
    {"cos/gameover.csb", "btn_lb", "Button"},
    {"cos/gameover.csb", "btn_menu", "Button"},
    {"cos/gameover.csb", "panel1", "Layout"},
    {"cos/watch_video.csb", "yes_btn", "Button"},
    {"cos/watch_video.csb", "no_btn", "Button"},
    {"cos/level_up.csb", "btn_yes", "Button"},
    {"cos/level_up.csb", "lb_coin", "TextBMFont"},
    {"cos/pause.csb", "btn_resume", "Button"},
    {"cos/pause.csb", "btn_menu", "Button"},
    {"cos/pause.csb", "btn_store", "Button"},
    {"store.csb", "ScrollView_1", "ScrollView"},
    {"store.csb", "coin", "TextBMFont"},
    {"store.csb", "back_btn", "Button"},
    {"store.csb", "ScrollView_1/item", "Layout"},
    {"store.csb", "ScrollView_1/item/icon", "ImageView"},
    {"store.csb", "ScrollView_1/item/coin", "TextBMFont"},
    {"store.csb", "ScrollView_1/item/select", "ImageView"},
    {"cos/gamescene.csb", "", "Node"},
    {"cos/transcene.csb", "", "Node"},
    {"cos/layer_welcome_logo.csb", "", "Node"},
    {"tukgame/moregame_icon.csb", "node", "Node"},
    {"tukgame/moregame_icon.csb", "node/image", "ImageView"},
    {"tukgame/moregame_icon_default.csb", "node", "Node"},
    {"tukgame/moregame_icon_default.csb", "node/image", "ImageView"},
    {"tukgame/ads_native_1.csb", "item", "Layout"},
};

// The cross-promotion views, found in "tukgame/lanscape/" or "tukgame/portrait/".
const WidgetCase kPromoWidgets[] = {
    {"moregame_listview.csb", "icon", "Layout"},
    {"moregame_listview.csb", "icon/image", "ImageView"},
    {"moregame_listview.csb", "listview", "ListView"},
    {"moregame_listview_default.csb", "image", "ImageView"},
    {"moregame_inters.csb", "panel", "Layout"},
    {"moregame_pageview_inters.csb", "pageview", "PageView"},
    {"moregame_pageview_inters.csb", "pageview/panel", "Layout"},
    {"moregame_pageview_inters.csb", "circle_outline", "ImageView"},
    {"moregame_pageview_inters.csb", "circle_full", "ImageView"},
    {"moregame_pageview_icon.csb", "pageview", "PageView"},
    {"moregame_pageview_icon.csb", "pageview/panel", "Layout"},
    {"moregame_pageview_icon.csb", "icon", "Layout"},
    {"moregame_pageview_icon.csb", "icon/image", "ImageView"},
    {"moregame_pageview_icon.csb", "icon/image_download", "ImageView"},
    {"moregame_pageview_icon.csb", "circle_outline", "ImageView"},
    {"moregame_pageview_icon.csb", "circle_full", "ImageView"},
    {"moregame_reward.csb", "pageview", "PageView"},
    {"moregame_reward.csb", "pageview/panel", "Layout"},
    {"moregame_reward.csb", "icon", "Layout"},
    {"moregame_reward.csb", "icon/image", "ImageView"},
    {"moregame_reward.csb", "icon/image_download", "ImageView"},
    {"moregame_reward.csb", "icon/image_reward", "ImageView"},
    {"moregame_reward.csb", "icon/lb_reward", "Text"},
    {"moregame_reward.csb", "circle_outline", "ImageView"},
    {"moregame_reward.csb", "circle_full", "ImageView"},
    {"moregame_reward_list.csb", "listview", "ListView"},
    {"moregame_reward_list.csb", "item", "Layout"},
    {"moregame_reward_list.csb", "item/image", "ImageView"},
    {"moregame_reward_list.csb", "item/image_download", "ImageView"},
    {"moregame_reward_list.csb", "item/image_reward", "ImageView"},
    {"moregame_reward_list.csb", "item/lb_name", "Text"},
    {"moregame_reward_list.csb", "item/lb_cta", "Text"},
};

// The default containers: a frame "image" with its close button; the reward ones also say why.
const char* const kPromoContainers[] = {
    "moregame_inters_default.csb", "moregame_pageview_inters_default.csb", "moregame_pageview_icon_default.csb",
    "moregame_reward_default.csb", "moregame_reward_list_default.csb",
};
// These two are in the list above as well; this list only adds the check for their description
// label.
const char* const kPromoContainersWithDescription[] = {"moregame_reward_default.csb",
                                                       "moregame_reward_list_default.csb"};
// Each name ends in a slash because file names are appended directly. The spelling has to match
// the folder among the resources.
const char* const kPromoFolders[] = {"tukgame/lanscape/", "tukgame/portrait/"};

// A named range of frames within the timeline of a layout file.
struct AnimationCase {
    const char* file;
    const char* animation;
};

// The "in" and "out" ranges of the default containers are not listed here; the test adds them for
// each folder and container.
const AnimationCase kAnimations[] = {
    {"cos/transcene.csb", "fadeIn"},
    {"cos/menu.csb", "in"},
    {"cos/watch_video.csb", "in"},
    {"tukgame/moregame_icon_default.csb", "in"},
    {"tukgame/lanscape/moregame_listview_default.csb", "in_left"},
    {"tukgame/lanscape/moregame_listview_default.csb", "in_right"},
    {"tukgame/lanscape/moregame_listview_default.csb", "in_top"},
    {"tukgame/lanscape/moregame_listview_default.csb", "in_bottom"},
    {"tukgame/portrait/moregame_listview_default.csb", "in_left"},
    {"tukgame/portrait/moregame_listview_default.csb", "in_right"},
    {"tukgame/portrait/moregame_listview_default.csb", "in_top"},
    {"tukgame/portrait/moregame_listview_default.csb", "in_bottom"},
};

// The animations the game plays looped: their last frame must show what their first shows.
const AnimationCase kLoops[] = {
    {"cos/menu.csb", "in"}, {"cos/watch_video.csb", "in"}, {"tukgame/moregame_icon_default.csb", "in"}};

// Frames the game shows by name, outside any layout.
const char* const kGameFrames[] = {"icon_sound.png", "icon_sound_off.png", "h2.png",
                                   "h3.png",         "coin.png",           "icon_spin_lock.png"};

// The check for an empty path makes it yield no names, whatever split would do with empty text, so
// that find returns the root for it.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> names;
    if (!path.empty()) split(names, path, "/");
    return names;
}

// The node at the path of names, looking into a scroll view's content as the game does.
gx::Node* find(gx::Node* root, const std::string& path) {
    // A missing step leaves node null and the next round returns at once, so a null root or a gap
    // anywhere along the path ends in null.
    gx::Node* node = root;
    for (const std::string& name : splitPath(path)) {
        if (!node) return nullptr;
        // The lookup is made through the ScrollView type so that its own getChildByName is chosen,
        // the one that reaches the content.
        auto* scroll = dynamic_cast<gx::ScrollView*>(node);
        node = scroll ? scroll->getChildByName(name) : node->getChildByName(name);
    }
    return node;
}

// Runs each test against the real resource folder, once for each of the two lookups. The parameter
// is the only search path set, so a file that cannot be found with it shows up as a failure.
class Resources : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        gx::FileLookup::getInstance().setResourceRoot(GYROLUME_RESOURCES_DIR);
        gx::FileLookup::getInstance().setSearchPaths({GetParam()});
    }
    // Sprite frames stay in a shared cache. Left there, they could hide from the next test that a
    // layout does not bring its own sheet.
    void TearDown() override {
        gx::SpriteFrameCache::getInstance().removeSpriteFrames();
        gx::FileLookup::getInstance().reset();
    }

    // The layout's tree; fails the test when it does not load or logs anything on the way (a
    // missing sheet, frame, font or file).
    static gx::RefPtr<gx::Node> load(const std::string& file) {
        // The capture must exist before loading starts to see its messages. The checks do not end
        // the test, so a null tree can come back and callers have to test for it. The returned
        // reference keeps the tree alive; plain pointers found inside it are good only as long as
        // it is held.
        gx::LogCapture capture;
        gx::RefPtr<gx::Node> root(gx::LayoutLoader::createNodeFromFile(file));
        EXPECT_TRUE(root) << file;
        for (const std::string& line : capture.lines()) ADD_FAILURE() << file << " logged: " << line;
        return root;
    }

    static void expectWidget(gx::Node* root, const std::string& file, const std::string& path,
                             const std::string& kind) {
        gx::Node* node = find(root, path);
        // A fatal check leaves just this helper, so the calling test goes on with its next widget.
        ASSERT_TRUE(node) << file << ": no " << path;
        EXPECT_EQ(node->getKind(), kind) << file << ": " << path;
    }
};

INSTANTIATE_TEST_SUITE_P(Lookups, Resources, ::testing::Values("cos", "cos_ipad"));

TEST_P(Resources, EveryLayoutHasTheWidgetsTheGameLooksUp) {
    // Many rows share a layout, so each file is loaded once per test. A failed load is kept too,
    // as null: load reports it a single time and the rows that use it are skipped.
    std::map<std::string, gx::RefPtr<gx::Node>> loaded;
    auto tree = [&](const std::string& file) {
        auto it = loaded.find(file);
        if (it == loaded.end()) it = loaded.emplace(file, load(file)).first;
        return it->second.get();
    };
    for (const WidgetCase& c : kScreenWidgets)
        if (gx::Node* root = tree(c.file)) expectWidget(root, c.file, c.path, c.kind);
    // The promotion layouts exist once per orientation, and each folder must hold the full set.
    for (const char* folder : kPromoFolders) {
        for (const WidgetCase& c : kPromoWidgets)
            if (gx::Node* root = tree(std::string(folder) + c.file))
                expectWidget(root, folder + std::string(c.file), c.path, c.kind);
        for (const char* file : kPromoContainers) {
            const std::string name = std::string(folder) + file;
            if (gx::Node* root = tree(name)) {
                expectWidget(root, name, "image", "ImageView");
                expectWidget(root, name, "image/btn_close", "Button");
            }
        }
        for (const char* file : kPromoContainersWithDescription)
            if (gx::Node* root = tree(std::string(folder) + file))
                expectWidget(root, folder + std::string(file), "image/lb_desc", "Text");
    }
}

// The game places the HUDs and the pause dialog at the top centre of the visible area, the other
// screens at its centre; a 4:3 screen shows 720 x 960 of the 720 x 1280 design.
TEST_P(Resources, EveryWidgetTheGameLooksUpIsOnScreen) {
    // The root is not placed, so its origin stands for the point where the game puts it. At 1280 a
    // centred screen spans y from -640 to 640, at 960 from -480 to 480; one placed at the top
    // spans -1280 to 0 or -960 to 0. Across, both span -360 to 360.
    const float height = std::string(GetParam()) == "cos_ipad" ? 960.f : 1280.f;
    const std::set<std::string> atTop = {"cos/hud.csb", "cos/hud_1.csb", "cos/pause.csb"};
    const std::set<std::string> screens = {
        "cos/menu.csb",        "cos/hud.csb",      "cos/hud_1.csb", "cos/gameover.csb",
        "cos/watch_video.csb", "cos/level_up.csb", "cos/pause.csb", "store.csb"};
    for (const WidgetCase& c : kScreenWidgets) {
        // Paths with a slash lie inside a container such as the store's scrolled content, where a
        // position outside the screen is no mistake. Files that are not among the screens are
        // passed over as well.
        if (!screens.count(c.file) || std::string(c.path).find('/') != std::string::npos) continue;
        // The reference has to outlive the use of node, which points into this tree.
        gx::RefPtr<gx::Node> root = load(c.file);
        gx::Node* node = root ? find(root.get(), c.path) : nullptr;
        ASSERT_TRUE(node) << c.file << ": " << c.path;
        const float top = atTop.count(c.file) ? 0.f : height / 2;
        const gx::Size size = node->getContentSize();
        // Two opposite corners, taken through world space, include the scale and offset of the
        // parents. They bound the widget as long as it is not rotated.
        for (const gx::Point corner : {gx::Point(0, 0), gx::Point(size.width, size.height)}) {
            const gx::Point p = node->convertToWorldSpace(corner);
            EXPECT_GE(p.x, -360.f) << c.file << ": " << c.path << " leaves the screen";
            EXPECT_LE(p.x, 360.f) << c.file << ": " << c.path << " leaves the screen";
            EXPECT_GE(p.y, top - height) << c.file << ": " << c.path << " leaves the screen";
            EXPECT_LE(p.y, top) << c.file << ": " << c.path << " leaves the screen";
        }
    }
}

TEST_P(Resources, EveryAnimationTheGamePlaysIsThere) {
    // The names are kept as strings because the container paths are put together from folder and
    // file, and a plain pointer to such a temporary would dangle.
    std::vector<std::pair<std::string, std::string>> cases;
    for (const AnimationCase& c : kAnimations) cases.emplace_back(c.file, c.animation);
    // Two folders, five containers and two animations add 20 cases to the 12 listed above.
    for (const char* folder : kPromoFolders)
        for (const char* file : kPromoContainers)
            for (const char* animation : {"in", "out"}) cases.emplace_back(std::string(folder) + file, animation);
    for (const auto& [file, animation] : cases) {
        gx::RefPtr<gx::Timeline> timeline(gx::LayoutLoader::createTimelineFromFile(file));
        ASSERT_TRUE(timeline) << file;
        ASSERT_TRUE(timeline->isAnimationInfoExists(animation)) << file << ": " << animation;
        const gx::AnimationInfo info = timeline->getAnimationInfo(animation);
        // A name can exist and still cover no frames; such an animation would show nothing when
        // played.
        EXPECT_LT(info.startFrame, info.endFrame) << file << ": " << animation << " is empty";
    }
    // The welcome scene plays its logo from frame 0 to frame 150.
    gx::RefPtr<gx::Timeline> logo(gx::LayoutLoader::createTimelineFromFile("cos/layer_welcome_logo.csb"));
    ASSERT_TRUE(logo);
    EXPECT_GE(logo->getDuration(), 150);
    // A default container removes itself 0.3 s after "out" starts: "out" must be over by then.
    for (const char* folder : kPromoFolders) {
        gx::RefPtr<gx::Timeline> t(
            gx::LayoutLoader::createTimelineFromFile(std::string(folder) + "moregame_reward_default.csb"));
        ASSERT_TRUE(t);
        // At 60 frames a second 0.3 s is 18 frames, the longest this range may be.
        const gx::AnimationInfo out = t->getAnimationInfo("out");
        EXPECT_LE(out.endFrame - out.startFrame, 18) << folder;
    }
}

// Opacity, colour, visibility, position, scale and rotation (in [0, 360)) of every node.
std::vector<float> pose(gx::Node* node) {
    // Ten values per node, a parent before its children. The index in a failure message thus leads
    // to the culprit: value 25 is the x position of the third node visited. The double fmod brings
    // rotations into one range: -90 becomes 270, and 360 becomes 0, so a full turn counts as back
    // at the start.
    std::vector<float> out = {static_cast<float>(node->getOpacity()),
                              static_cast<float>(node->getColor().r),
                              static_cast<float>(node->getColor().g),
                              static_cast<float>(node->getColor().b),
                              node->isVisible() ? 1.f : 0.f,
                              node->getPositionX(),
                              node->getPositionY(),
                              node->getScaleX(),
                              node->getScaleY(),
                              std::fmod(std::fmod(node->getRotation(), 360.f) + 360.f, 360.f)};
    for (gx::Node* child : node->getChildren()) {
        std::vector<float> sub = pose(child);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

TEST_P(Resources, TheCoverCoversAndTheLoopsComeBackToTheirStart) {
    {
        gx::RefPtr<gx::Node> root = load("cos/transcene.csb");
        gx::RefPtr<gx::Timeline> timeline(gx::LayoutLoader::createTimelineFromFile("cos/transcene.csb"));
        ASSERT_TRUE(root && timeline);
        // The timeline can move the nodes only once it runs on the tree; both come from the same
        // file but are created separately.
        root->runAction(timeline.get());
        gx::Node* cover = root->getChildByName("cover");
        ASSERT_TRUE(cover);
        const gx::AnimationInfo fade = timeline->getAnimationInfo("fadeIn");
        // Pausing on a frame applies its values at once, so both ends can be read without running
        // a scene.
        timeline->gotoFrameAndPause(fade.startFrame);
        EXPECT_EQ(cover->getOpacity(), 0) << "the cover starts clear";
        timeline->gotoFrameAndPause(fade.endFrame);
        EXPECT_EQ(cover->getOpacity(), 255) << "the cover ends covering";
        // Size times scale, read at the last frame, has to fill the whole 720 x 1280 design, or
        // the old scene would show at the edges.
        EXPECT_GE(cover->getContentSize().width * cover->getScaleX(), 720.f);
        EXPECT_GE(cover->getContentSize().height * cover->getScaleY(), 1280.f);
    }
    for (const AnimationCase& c : kLoops) {
        gx::RefPtr<gx::Node> root = load(c.file);
        gx::RefPtr<gx::Timeline> timeline(gx::LayoutLoader::createTimelineFromFile(c.file));
        ASSERT_TRUE(root && timeline) << c.file;
        root->runAction(timeline.get());
        const gx::AnimationInfo info = timeline->getAnimationInfo(c.animation);
        timeline->gotoFrameAndPause(info.startFrame);
        // The first pose is copied out before the timeline moves on, because both poses are taken
        // from the same tree.
        const std::vector<float> first = pose(root.get());
        timeline->gotoFrameAndPause(info.endFrame);
        const std::vector<float> last = pose(root.get());
        // Equal lengths are needed before values are compared index by index below.
        ASSERT_EQ(first.size(), last.size());
        for (size_t i = 0; i < first.size(); ++i)
            EXPECT_NEAR(first[i], last[i], 0.01f)
                << c.file << ": " << c.animation << " jumps when it loops (value " << i << ")";
        // Ends the timeline on this tree before both are released at the end of the round.
        root->stopAllActions();
    }
}

// A widget the game clones. The children are names directly below it that are looked up in each
// copy; an empty list means that copying alone is checked.
struct TemplateCase {
    const char* file;
    bool promotion;  // found in both promotion folders
    const char* path;
    std::vector<const char*> children;  // what the game looks up in each copy
};

// The templates the game copies (one store tile per spinner, one promotion icon per game).
const TemplateCase kTemplates[] = {
    {"store.csb", false, "ScrollView_1/item", {"icon", "coin", "select"}},
    {"moregame_listview.csb", true, "icon", {"image"}},
    {"moregame_pageview_inters.csb", true, "pageview/panel", {}},
    {"moregame_pageview_inters.csb", true, "circle_outline", {}},
    {"moregame_pageview_icon.csb", true, "icon", {"image", "image_download"}},
    {"moregame_reward.csb", true, "icon", {"image", "image_download", "image_reward", "lb_reward"}},
    {"moregame_reward_list.csb", true, "item", {"image", "image_download", "image_reward", "lb_name", "lb_cta"}},
};

TEST_P(Resources, TemplatesCopyWithEverythingTheGameLooksUpInThem) {
    for (const TemplateCase& c : kTemplates) {
        std::vector<std::string> files;
        // A promotion template is checked in both folders, any other just under its own path.
        if (c.promotion)
            for (const char* folder : kPromoFolders) files.push_back(folder + std::string(c.file));
        else
            files.push_back(c.file);
        for (const std::string& file : files) {
            gx::RefPtr<gx::Node> root = load(file);
            // A cast of null gives null, so the one check below covers a layout that did not load,
            // a wrong path and a node that is not a widget.
            auto* model = dynamic_cast<gx::Widget*>(root ? find(root.get(), c.path) : nullptr);
            ASSERT_TRUE(model) << file << ": " << c.path << " is no widget";
            // Started after the loading, so that only messages from the copying are charged to the
            // template.
            gx::LogCapture capture;
            gx::RefPtr<gx::Widget> copy(model->clone());
            ASSERT_TRUE(copy) << file << ": " << c.path;
            for (const std::string& line : capture.lines())
                ADD_FAILURE() << file << ": copying " << c.path << ": " << line;
            // The count catches lost children that the list of names does not mention.
            EXPECT_EQ(copy->getChildrenCount(), model->getChildrenCount()) << file << ": " << c.path;
            for (const char* name : c.children)
                EXPECT_TRUE(copy->getChildByName(name)) << file << ": the copy of " << c.path << " has no " << name;
        }
    }
}

using Catalogue = std::map<std::string, std::map<std::string, std::string>>;

// Element names become the keys of a sorted map, so going through the result means name order,
// which the checks of default and prices build on. Text that does not parse fails here and can
// leave the map empty, which the caller's minimum size then stops.
Catalogue readCatalogue() {
    Catalogue out;
    const std::string text = gx::FileLookup::getInstance().getStringFromFile("store_data.xml");
    tinyxml2::XMLDocument doc;
    EXPECT_EQ(doc.Parse(text.c_str(), text.size()), tinyxml2::XML_SUCCESS) << "store_data.xml";
    if (!doc.RootElement()) return out;
    for (auto* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
        // Checked before the access below creates the entry. For a repeated name the later
        // attributes are merged over the earlier ones.
        EXPECT_EQ(out.count(e->Name()), 0u) << e->Name() << " is listed twice";
        auto& attrs = out[e->Name()];
        for (auto* a = e->FirstAttribute(); a; a = a->Next()) attrs[a->Name()] = a->Value();
    }
    return out;
}

std::vector<std::string> palette(const std::map<std::string, std::string>& attrs) {
    std::vector<std::string> out;
    // Stops at the first missing number: with color1, color2 and color4 the palette has two
    // colours.
    for (int i = 1; attrs.count("color" + std::to_string(i)); ++i) out.push_back(attrs.at("color" + std::to_string(i)));
    return out;
}

TEST_P(Resources, TheCatalogueIsCompleteAndAgreesWithItsLayouts) {
    const Catalogue catalogue = readCatalogue();
    ASSERT_GE(catalogue.size(), 8u);

    // One default, the first in name order, so that a new player is given it.
    int defaults = 0;
    // An attribute "default" set to false does not count, so the value is read and not just its
    // presence.
    for (const auto& [name, attrs] : catalogue)
        if (attrs.count("default") && strTo<bool>(attrs.at("default"))) {
            ++defaults;
            EXPECT_EQ(name, catalogue.begin()->first) << "the default spinner is not the first in name order";
        }
    EXPECT_EQ(defaults, 1);

    // Besides giving the tile's size, loading this layout brings in the sheets in which the
    // spinner images are looked up below. It has to stay referenced while item is in use.
    gx::RefPtr<gx::Node> store = load("store.csb");
    ASSERT_TRUE(store);
    gx::Node* item = find(store.get(), "ScrollView_1/item");
    ASSERT_TRUE(item);
    const gx::Size tile = item->getContentSize();

    // Starts below zero so that a first price of 0 still counts as a rise. Equal prices do not
    // pass.
    int lastPrice = -1;
    std::vector<gx::Rect> tiles;
    for (const auto& [name, attrs] : catalogue) {
        SCOPED_TRACE(name);
        for (const char* key : {"pos", "coin", "image", "result", "result2"})
            EXPECT_EQ(attrs.count(key), 1u) << "no " << key;
        // The lookups with at() below throw on a missing key. Once something in this test has
        // failed, the remaining spinners are checked for their keys only.
        if (testing::Test::HasFailure()) continue;

        const int price = strTo<int>(attrs.at("coin"));
        EXPECT_GT(price, lastPrice) << "prices rise in name order";
        lastPrice = price;

        EXPECT_TRUE(gx::SpriteFrameCache::getInstance().getSpriteFrameByName(attrs.at("image")))
            << "the store's sheets have no " << attrs.at("image");

        // Tiles lie inside the 700-wide scrolled content and do not overlap.
        const gx::Point pos = strTo<gx::Point>(attrs.at("pos"));
        // pos is the tile's lower left corner, and each tile has the size of the template, since
        // the tiles are copies of it.
        const gx::Rect box{pos.x, pos.y, tile.width, tile.height};
        EXPECT_GE(box.origin.x, 0.f);
        EXPECT_LE(box.origin.x + box.size.width, 700.f);
        EXPECT_GE(box.origin.y, 0.f);
        // Each tile is held against those placed before it, so each pair is compared once.
        for (const gx::Rect& other : tiles) EXPECT_FALSE(box.intersectsRect(other)) << "tiles overlap";
        tiles.push_back(box);

        EXPECT_TRUE(load(attrs.at("result"))) << attrs.at("result");

        // The colour-match spinner: one arm per palette colour, tinted with it, its circle
        // within reach of a ball falling onto the spinner.
        const std::vector<std::string> colors = palette(attrs);
        EXPECT_GE(colors.size(), 3u);
        EXPECT_LE(colors.size(), 6u);
        gx::RefPtr<gx::Node> spinner = load(attrs.at("result2"));
        if (!spinner) continue;
        // Counts the arms the way Whirlo takes them, from color1 up to the first missing number,
        // so an arm behind a gap is not counted and the comparison with the palette fails.
        size_t arms = 0;
        while (spinner->getChildByName("color" + std::to_string(arms + 1))) ++arms;
        EXPECT_EQ(arms, colors.size()) << "arms and palette differ";
        // Bounded by both counts, because the mismatch reported above does not end the test and
        // either list may be the shorter one.
        for (size_t i = 0; i < arms && i < colors.size(); ++i) {
            gx::Node* arm = spinner->getChildByName("color" + std::to_string(i + 1));
            const gx::Color3 want = strTo<gx::Color3>(colors[i]);
            EXPECT_EQ(arm->getColor(), want) << "arm " << i + 1 << " is not tinted with color" << i + 1;
            // The distance from the layout's origin, about which the arms turn: an arm at (60, 80)
            // has a reach of 100 and just passes.
            const float reach = std::hypot(arm->getPositionX(), arm->getPositionY());
            EXPECT_GE(reach, 100.f) << "arm " << i + 1;
            EXPECT_LE(reach, 130.f) << "arm " << i + 1;
        }
    }
}

TEST_P(Resources, EveryFrameTheGameShowsByNameIsInASheet) {
    auto& frames = gx::SpriteFrameCache::getInstance();
    {
        // Confined to this block, so that it holds only what loading the game's resource list
        // logs. front() is evaluated only when the check fails, so it is not called on an empty
        // list.
        gx::LogCapture capture;
        Kit::loadResource("res/resources.json");
        EXPECT_TRUE(capture.lines().empty()) << capture.lines().front();
    }
    // Checked before the logo sheet is added below, so these frames have to come from the sheets
    // of the resource list.
    for (const char* name : kGameFrames) EXPECT_TRUE(frames.getSpriteFrameByName(name)) << name;
    for (const auto& [name, attrs] : readCatalogue())
        EXPECT_TRUE(frames.getSpriteFrameByName(attrs.at("image"))) << attrs.at("image");

    // The loading image is not expected in the sheets above; its own sheet is added first.
    frames.addSpriteFramesWithFile("res/res_logo.plist");
    EXPECT_TRUE(frames.getSpriteFrameByName("imageLoading.png"));

    // The catch burst: the plist loads, and its drop (also the special ball's burst) is there.
    gx::LogCapture capture;
    // Created under the capture, so that a texture or file the plist names but cannot find shows
    // up as a logged line. The drop is also looked up as a file because the special ball's burst
    // uses it directly.
    gx::RefPtr<gx::ParticleSystem> burst(gx::ParticleSystem::create("particle/dropOfIce.plist"));
    EXPECT_TRUE(burst);
    EXPECT_TRUE(gx::FileLookup::getInstance().isFileExist("particle/dropOfIce10.png"));
    EXPECT_TRUE(capture.lines().empty()) << capture.lines().front();
}

}  // namespace
