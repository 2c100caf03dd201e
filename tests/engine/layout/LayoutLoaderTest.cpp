// The layout loader: what it builds from a layout (kinds, properties, where children go), that
// trees share nothing, the state dump of a built tree, and the refusal of every kind of broken
// buffer with exactly one logged line and no read past its end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "engine/base/Log.h"
#include "engine/layout/LayoutBinary.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/LayoutSamples.h"
#include "engine/scene/NodeDump.h"
#include "engine/ui/SheetFixture.h"
#include "engine/ui/Widgets.h"

using gx::Point;
using gx::Size;

namespace {

// Holds the compiled bytes of kEveryKindLayout, which tests build from as they are or break on a
// copy. UiTest supplies the scene and the directory used below.
class Loader : public gxtest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        bytes = gxtest::compileOrFail(gxtest::kEveryKindLayout);
    }
    // Builds a tree with the expected log lines (the missing particle file) kept out of the way.
    gx::Node* build(const std::vector<uint8_t>& data) {
        gx::LogCapture quiet;
        return gx::LayoutLoader::createNode(data);
    }
    // A child of the wrong class counts as missing, because dynamic_cast then gives null just as
    // it does for a null node.
    template <class T>
    T* child(gx::Node* parent, const char* name) {
        auto* node = dynamic_cast<T*>(parent->getChildByName(name));
        EXPECT_NE(node, nullptr) << name;
        return node;
    }
    std::vector<uint8_t> bytes;
};

// Reads four bytes, lowest first: 78 56 34 12 gives 0x12345678. The top byte is cast before its
// shift, since a value of 0x80 or more moved 24 places would not fit a signed int. The caller must
// keep at + 3 inside the buffer.
uint32_t readU32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Offset of the root node record: after the header, the strings and the sheets sections.
size_t rootOffset(const std::vector<uint8_t>& b) {
    // The word at 8 is the length of the strings section, which starts at 12. The sheets section
    // has its own length word in front, and the last 4 skips the length word of the section that
    // opens with the root. With 100 bytes of strings and 8 of sheets, sheets is 112 and the root
    // is at 112 + 4 + 8 + 4 = 128.
    const size_t sheets = 12 + readU32(b, 8);
    return sheets + 4 + readU32(b, sheets) + 4;
}

}  // namespace

TEST_F(Loader, BuildsEveryKindWithItsProperties) {
    gx::Node* root = build(bytes);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->getKind(), "Node");
    EXPECT_EQ(root->getName(), "menu");
    EXPECT_EQ(root->getTag(), 5);
    EXPECT_EQ(root->getChildrenCount(), 12u);
    EXPECT_EQ(root->getChildren().front()->getName(), "bg") << "z -1 draws first";

    auto* bg = child<gx::Sprite>(root, "bg");
    EXPECT_EQ(bg->getSpriteFrame()->getName(), "icon.png");
    EXPECT_TRUE(bg->isFlippedX());
    EXPECT_EQ(bg->getBlendFunc(), gx::BlendFunc::ADDITIVE);

    auto* play = child<gx::Button>(root, "btn_play");
    EXPECT_EQ(play->getNormalTextureName(), "btn.png");
    EXPECT_EQ(play->getPressedTextureName(), "btn_on.png");
    EXPECT_EQ(play->getDisabledTextureName(), "btn_off.png");
    EXPECT_TRUE(play->isZoomOnPress());
    EXPECT_EQ(play->getTitleText(), "Play");
    EXPECT_EQ(play->getTitleFontSize(), 30);
    EXPECT_EQ(play->getTitleColor(), (gx::Color3{10, 20, 30}));
    EXPECT_EQ(play->getContentSize(), Size(100, 40)) << "the picture's size";
    EXPECT_EQ(play->getPosition(), Point(0, -120));
    EXPECT_EQ(play->getScaleY(), 2);
    EXPECT_TRUE(play->isTouchEnabled());

    auto* sound = child<gx::Button>(root, "btn_sound");
    EXPECT_EQ(sound->getContentSize(), Size(80, 80)) << "a given size stretches the picture";
    EXPECT_FALSE(sound->isEnabled());

    auto* logo = child<gx::ImageView>(root, "logo");
    EXPECT_EQ(logo->getTextureName(), "icon_alt.png");
    EXPECT_EQ(logo->getRotation(), 30);
    EXPECT_EQ(logo->getColor(), (gx::Color3{200, 100, 50}));
    EXPECT_EQ(logo->getOpacity(), 128);
    EXPECT_TRUE(logo->isTouchEnabled());

    auto* coin = child<gx::Text>(root, "coin");
    EXPECT_EQ(coin->getString(), "12");
    EXPECT_EQ(coin->getFontSize(), 32);
    // The layout gives three numbers for this colour, so the alpha of 255 is filled in.
    EXPECT_EQ(coin->getTextColor(), (gx::Color4{255, 220, 0, 255}));
    EXPECT_FALSE(child<gx::TextBMFont>(root, "score")->isVisible());

    auto* bar = child<gx::LoadingBar>(root, "explBar");
    EXPECT_EQ(bar->getPercent(), 40);
    EXPECT_EQ(bar->getDirection(), gx::LoadingBar::Direction::RIGHT);

    auto* panel = child<gx::Layout>(root, "panel");
    EXPECT_TRUE(panel->isClippingEnabled());
    EXPECT_EQ(panel->getBackgroundColor(), (gx::Color4{0, 0, 0, 128}));
    // The layout says nothing of cascading colour, so true is the default here; only the opacity
    // cascade is turned off.
    EXPECT_TRUE(panel->isCascadeColorEnabled());
    EXPECT_FALSE(panel->isCascadeOpacityEnabled());
    EXPECT_NE(child<gx::Node>(panel, "holder")->getChildByName("star"), nullptr);

    auto* scroll = child<gx::ScrollView>(root, "ScrollView_1");
    EXPECT_EQ(scroll->getContentSize(), Size(600, 300));
    EXPECT_EQ(scroll->getInnerContainerSize(), Size(600, 900));
    // The view is 300 high and the content 900, and y grows upwards, so showing the top means 300
    // - 900 = -600.
    EXPECT_EQ(scroll->getInnerContainerPosition(), Point(0, -600)) << "the content's top in view";
    // Children given to a scroll view in the layout go into its inner container, yet asking the
    // scroll view itself by name must still find them.
    auto* item = dynamic_cast<gx::Layout*>(scroll->getChildByName("item"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getParent(), scroll->getInnerContainer());
    EXPECT_TRUE(item->isTouchEnabled());

    auto* list = child<gx::ListView>(root, "listview");
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(list->getItems()[1]->getName(), "b");
    EXPECT_EQ(list->getItemsMargin(), 10);
    EXPECT_EQ(list->getItemAlign(), gx::ListView::ItemAlign::START);
    // Each icon is 64 square and the list is 130 high, so x is 64 + 10 = 74 and y is 130 - 64 =
    // 66.
    EXPECT_EQ(list->getItems()[1]->getBoundingBox().origin, Point(74, 66)) << "laid out: 64 + 10 along, at the top";

    auto* pages = child<gx::PageView>(root, "pageview");
    ASSERT_EQ(pages->getPages().size(), 2u);
    // The pages give no size of their own and take the page view's.
    EXPECT_EQ(pages->getPages()[1]->getContentSize(), Size(600, 200));
    EXPECT_EQ(pages->getTurnThreshold(), 50);

    // The particle file is missing: an empty node keeps its place.
    gx::Node* sparks = root->getChildByName("sparks");
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(sparks->getPosition(), Point(5, 6));
}

TEST_F(Loader, TwoTreesFromTheSameBytesShareNothing) {
    // Both trees and both timelines must be held at once, for a freed one could lend its address
    // to the next and spoil the pointer comparisons.
    gx::RefPtr<gx::Node> a = build(bytes);
    gx::RefPtr<gx::Node> b = build(bytes);
    gx::RefPtr<gx::Timeline> ta = gx::LayoutLoader::createTimeline(bytes, "menu.csb");
    gx::RefPtr<gx::Timeline> tb = gx::LayoutLoader::createTimeline(bytes, "menu.csb");
    ASSERT_TRUE(a && b && ta && tb);
    EXPECT_NE(a.get(), b.get());
    EXPECT_NE(ta.get(), tb.get());
    auto* barA = static_cast<gx::LoadingBar*>(a->getChildByName("explBar"));
    auto* barB = static_cast<gx::LoadingBar*>(b->getChildByName("explBar"));
    barA->setPercent(90);
    static_cast<gx::Text*>(a->getChildByName("coin"))->setString("99");
    EXPECT_EQ(barB->getPercent(), 40);
    EXPECT_NE(barA->getPicture(), barB->getPicture());
    EXPECT_EQ(static_cast<gx::Text*>(b->getChildByName("coin"))->getString(), "12");
    scene->addChild(a.get());
    scene->addChild(b.get());
    a->runAction(ta.get());
    b->runAction(tb.get());
    // Frame 0 applies the first keys of btn_play, position (0, -200) and scale 0, to tree a alone.
    // Tree b keeps its layout values, since running a timeline as an action does not start it
    // playing.
    ta->gotoFrameAndPause(0);
    EXPECT_EQ(a->getChildByName("btn_play")->getPosition(), Point(0, -200));
    EXPECT_EQ(a->getChildByName("btn_play")->getScaleY(), 0);
    EXPECT_FALSE(tb->isPlaying());
    EXPECT_EQ(b->getChildByName("btn_play")->getPosition(), Point(0, -120));
    EXPECT_EQ(b->getChildByName("btn_play")->getScaleY(), 2);
}

TEST_F(Loader, TheDumpGivesEachNodesOwnAndWorldPositionAndItsKindsFields) {
    gx::Node* root = build(bytes);
    // The root is moved off the origin so that own and world positions differ and cannot be mixed
    // up unnoticed.
    root->setPosition(360, 640);
    scene->addChild(root);
    const gx::Value dump = gx::dumpNode(root);
    const gx::ValueMap& top = dump.asValueMap();
    EXPECT_EQ(top.at("kind").asString(), "Node");
    EXPECT_EQ(top.at("name").asString(), "menu");
    EXPECT_EQ(top.at("tag").asInt(), 5);
    EXPECT_EQ(top.at("wx").asFloat(), 360.f);
    const gx::ValueVector& children = top.at("children").asValueVector();
    ASSERT_EQ(children.size(), 12u);
    // Looks only among the root's direct children. On a miss it records a failure and still
    // returns the first child, because a reference must refer to something; the size check above
    // guarantees that there is one.
    auto find = [&](const char* name) -> const gx::ValueMap& {
        for (const auto& c : children)
            if (c.asValueMap().at("name").asString() == name) return c.asValueMap();
        ADD_FAILURE() << name;
        return children[0].asValueMap();
    };
    const auto& play = find("btn_play");
    EXPECT_EQ(play.at("kind").asString(), "Button");
    EXPECT_EQ(play.at("frame").asString(), "btn.png");
    EXPECT_EQ(play.at("x").asFloat(), 0.f);
    EXPECT_EQ(play.at("y").asFloat(), -120.f);
    EXPECT_EQ(play.at("wx").asFloat(), 360.f);
    EXPECT_EQ(play.at("wy").asFloat(), 520.f);
    // The layout scales by (1.5, 2), and "scale" carries the horizontal factor.
    EXPECT_EQ(play.at("scale").asFloat(), 1.5f);
    EXPECT_EQ(play.at("z").asInt(), 0);
    EXPECT_EQ(find("coin").at("text").asString(), "12");
    EXPECT_EQ(find("explBar").at("percent").asFloat(), 40.f);
    EXPECT_EQ(find("logo").at("frame").asString(), "icon_alt.png");
    EXPECT_EQ(find("logo").at("rotation").asFloat(), 30.f);
    EXPECT_EQ(find("logo").at("opacity").asInt(), 128);
    EXPECT_FALSE(find("score").at("visible").asBool());
    EXPECT_EQ(find("bg").at("z").asInt(), -1);
    // A hidden parent leaves its children's own flag alone.
    const auto& panel = find("panel");
    const auto& holder = panel.at("children").asValueVector().at(0).asValueMap();
    EXPECT_TRUE(holder.at("visible").asBool());
    // The panel sits at the root's origin, is 400 wide and anchored at its middle, so its left
    // edge is at 360 - 200 = 160 and the holder is 10 further, at 170.
    EXPECT_EQ(holder.at("wx").asFloat(), 360.f - 200 + 10) << "through the panel's anchor";
}

TEST_F(Loader, FilesAreReadThroughTheLookupAndTheirSheetsLoadedFirst) {
    ASSERT_TRUE(gx::writeFileAtomically(dir.path() + "/menu.csb", std::string(bytes.begin(), bytes.end())));
    // The sheet's frames are dropped first, so that finding btn.png after the load proves the
    // layout's own sheet list brought them back. The check on the next line makes sure that they
    // are really gone.
    gx::SpriteFrameCache::getInstance().removeSpriteFramesFromFile("ui.plist");
    ASSERT_EQ(gx::SpriteFrameCache::getInstance().getSpriteFrameByName("btn.png"), nullptr);
    gx::LogCapture log;
    gx::Node* root = gx::LayoutLoader::createNodeFromFile("menu.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(gx::SpriteFrameCache::getInstance().getSpriteFrameByName("btn.png"), nullptr);
    EXPECT_FALSE(log.contains("sprite:")) << "every frame was found";
    EXPECT_NE(gx::LayoutLoader::createTimelineFromFile("menu.csb"), nullptr);

    log.clear();
    EXPECT_EQ(gx::LayoutLoader::createNodeFromFile("cos/none.csb"), nullptr);
    EXPECT_EQ(gx::LayoutLoader::createTimelineFromFile("cos/none.csb"), nullptr);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.contains("layout: no layout file \"cos/none.csb\""));

    // A layout without a timeline has none, and says nothing about it.
    log.clear();
    EXPECT_EQ(gx::LayoutLoader::createTimeline(gxtest::compileOrFail(R"({"layout": 1, "root": {"kind": "Node"}})"), "x"),
              nullptr);
    EXPECT_TRUE(log.lines().empty());
}

// --- broken buffers -------------------------------------------------------------------------

TEST_F(Loader, RefusesEveryKindOfBrokenBufferWithOneLine) {
    using Edit = std::function<void(std::vector<uint8_t>&)>;
    using DocEdit = std::function<void(gx::LayoutDocument&)>;
    // The good bytes are decoded once, and faults in the content are made on a copy of the
    // document. Encoding that copy again keeps section lengths and string indexes in step, so the
    // loader meets the intended fault and not a damaged buffer. encodeLayout therefore has to
    // write such a document without refusing it.
    gx::LayoutDocument doc;
    std::string error;
    ASSERT_TRUE(gx::decodeLayout(bytes.data(), bytes.size(), &doc, &error)) << error;
    auto fromDoc = [&](const DocEdit& edit) {
        gx::LayoutDocument copy = doc;
        edit(copy);
        return gx::encodeLayout(copy);
    };
    // Writes the lowest byte first, the order that readU32 reads, without changing the buffer's
    // size.
    auto setU32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        const char* reason;
    };
    auto edited = [&](const Edit& edit) {
        std::vector<uint8_t> b = bytes;
        edit(b);
        return b;
    };
    // Byte offsets used here: magic from 0, version at 4, flags at 6, length of the strings
    // section at 8, string count at 12, length of the first string at 16. A node record opens with
    // its kind, followed by a string index. Document cases go by source order: child 0 is bg, 1
    // btn_play, 6 explBar and 9 listview. Equal frames count as out of order too, as tracks[0]
    // ends up with both keys at 0.
    std::vector<Case> cases = {
        {"empty", {}, "empty data"},
        {"short header", {'G', 'X', 'L'}, "cut short"},
        {"wrong magic", edited([](auto& b) { b[1] = 'Y'; }), "wrong magic"},
        {"wrong version", edited([](auto& b) { b[4] = 9; }), "unsupported version 9"},
        {"unknown flags", edited([](auto& b) { b[6] |= 4; }), "unknown flags"},
        {"section length past the end", edited([&](auto& b) { setU32(b, 8, 0x7fffffff); }), "points past the end"},
        {"string length past its section", edited([&](auto& b) { setU32(b, 16, 0x00ffffff); }), "points past the end"},
        {"string count too large", edited([&](auto& b) { setU32(b, 12, 0x10000000); }), "does not fit"},
        {"string index out of range", edited([&](auto& b) { setU32(b, rootOffset(b) + 1, 0xffff); }),
         "string index 65535"},
        {"unknown kind", edited([&](auto& b) { b[rootOffset(b)] = 99; }), "unknown node kind 99"},
        {"a byte too many", edited([](auto& b) { b.push_back(0); }), "unread bytes after the last section"},
        {"not a number", fromDoc([](auto& d) { d.root.children[1].position.x = NAN; }), "not finite"},
        {"infinite size", fromDoc([](auto& d) { d.root.size.height = INFINITY; }), "not finite"},
        {"property of another kind",
         fromDoc([](auto& d) { d.root.properties.emplace(gx::LayoutProperty::Percent, 5.f); }),
         "property \"percent\" on a Node"},
        {"enum out of range",
         fromDoc([](auto& d) { d.root.children[6].properties[gx::LayoutProperty::Direction] = uint8_t{2}; }),
         "out of range"},
        {"touch flags on a sprite", fromDoc([](auto& d) { d.root.children[0].touchEnabled = true; }),
         "touch flags on a Sprite"},
        {"a sprite as a list item",
         fromDoc([](auto& d) { d.root.children[9].children[0].kind = gx::LayoutKind::Sprite; }),
         "a Sprite as an item of a ListView"},
        {"too deep", fromDoc([](auto& d) {
             // Puts kLayoutMaxDepth levels below the root, one node more on the path than the
             // constant. resize(1) keeps the first child where there is one and adds a default
             // node elsewhere. n stays valid because after it moves down only deeper vectors are
             // resized.
             gx::LayoutNode* n = &d.root;
             for (int i = 0; i < gx::kLayoutMaxDepth; ++i) {
                 n->children.resize(1);
                 n = &n->children[0];
             }
         }),
         "nested deeper"},
        {"key frames out of order", fromDoc([](auto& d) { d.timeline.tracks[0].keys[1].frame = 0; }), "out of order"},
        {"key frame past the duration", fromDoc([](auto& d) { d.timeline.tracks[2].keys[1].frame = 61; }),
         "key frame 61 past 60"},
        {"animation past the duration", fromDoc([](auto& d) { d.timeline.animations[0].endFrame = 61; }),
         "animation end 61 past 60"},
        {"animation backwards", fromDoc([](auto& d) { d.timeline.animations[1].endFrame = 10; }),
         "ends before it starts"},
        {"animation twice", fromDoc([](auto& d) { d.timeline.animations[1].name = "in"; }), "given twice"},
        {"duration too long", fromDoc([](auto& d) { d.timeline.duration = gx::kLayoutMaxFrames + 1; }),
         "duration"},
        {"a track without keys", fromDoc([](auto& d) { d.timeline.tracks[3].keys.clear(); }), "without keys"},
        {"unknown animated property",
         fromDoc([](auto& d) { d.timeline.tracks[3].property = static_cast<gx::TrackProperty>(9); }),
         "unknown animated property 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gx::LogCapture log;
        EXPECT_EQ(gx::LayoutLoader::createNode(c.data), nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        // rfind from position 0 can match only at the start, which makes it a prefix test.
        EXPECT_EQ(log.lines()[0].rfind("layout: ", 0), 0u) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(c.reason), std::string::npos) << log.lines()[0];
        log.clear();
        // The timeline must be refused even when only the node tree is broken, as with an unknown
        // kind, so the buffer is checked as a whole whichever part is wanted. The name passed in
        // has to appear in the line.
        EXPECT_EQ(gx::LayoutLoader::createTimeline(c.data, "cos/menu.csb"), nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("\"cos/menu.csb\""), std::string::npos) << log.lines()[0];
    }
}

// Decoded layouts are kept by their bytes: a tree built again must follow the bytes it is given,
// not a freed buffer or another layout of the same length, and a bad buffer is reported each time.
TEST_F(Loader, BuildingAgainFollowsTheBytesGivenNow) {
    // 40 and 41 give buffers of the same length that differ only in the stored number, which the
    // test relies on and asserts below.
    auto barLayout = [](int percent) {
        return gxtest::compileOrFail(R"({"layout": 1, "root": {"kind": "Node", "children": [
          {"kind": "LoadingBar", "name": "bar", "percent": )" + std::to_string(percent) + R"(}]},
          "timeline": {"duration": 10, "tracks": [{"node": "bar", "property": "opacity",
            "keys": [{"frame": 0, "value": 0}, {"frame": 10, "value": 255}]}]}})");
    };
    auto percentOf = [](gx::Node* root) { return static_cast<gx::LoadingBar*>(root->getChildByName("bar"))->getPercent(); };
    {
        // The block frees first before second is made, so second may well get the same address.
        // With the length equal too, a lookup by pointer or size would hand back the 40 percent
        // bar.
        const std::vector<uint8_t> first = barLayout(40);
        gx::RefPtr<gx::Node> root = gx::LayoutLoader::createNode(first);
        ASSERT_TRUE(root);
        EXPECT_EQ(percentOf(root.get()), 40);
    }
    const std::vector<uint8_t> second = barLayout(41);
    ASSERT_EQ(second.size(), barLayout(40).size());
    gx::RefPtr<gx::Node> root = gx::LayoutLoader::createNode(second);
    ASSERT_TRUE(root);
    EXPECT_EQ(percentOf(root.get()), 41);
    // Goes back to the earlier contents in a new buffer. That buffer is a temporary and dies with
    // the statement, so the timeline must not point into it.
    gx::RefPtr<gx::Timeline> timeline = gx::LayoutLoader::createTimeline(barLayout(40), "bar.csb");
    ASSERT_TRUE(timeline);
    EXPECT_EQ(timeline->getDuration(), 10);

    std::vector<uint8_t> broken = second;
    broken.resize(broken.size() / 2);
    // Two rounds over the same bytes, each with its own capture, so the second cannot pass on the
    // first one's line.
    for (int attempt = 0; attempt < 2; ++attempt) {
        gx::LogCapture log;
        EXPECT_EQ(gx::LayoutLoader::createNode(broken), nullptr);
        EXPECT_EQ(log.lines().size(), 1u) << attempt;
    }
}

TEST_F(Loader, EveryTruncationIsRefusedWithoutReadingPastTheEnd) {
    std::vector<std::vector<uint8_t>> files = {bytes};
    // The game's own main menu too, when the resources have it.
    std::vector<uint8_t> menu;
    // The menu is optional: if it cannot be read, the test goes on with the sample alone.
    if (gx::readWholeFile(std::string(GYROLUME_RESOURCES_DIR) + "cos/menu.csb", menu)) files.push_back(menu);
    for (const auto& file : files) {
        // n runs from 0 to size - 1, so the empty buffer is included and the complete one, which
        // would load, is not.
        for (size_t n = 0; n < file.size(); ++n) {
            // A buffer of exactly n bytes on the heap, so that a read past it is caught.
            const std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<long>(n));
            gx::LogCapture log;
            ASSERT_EQ(gx::LayoutLoader::createNode(cut), nullptr) << n;
            ASSERT_EQ(log.lines().size(), 1u) << n;
        }
    }
}

TEST_F(Loader, NoSingleByteChangeCrashesTheLoader) {
    // A smaller layout with a node of each container kind, pictures, enums and a timeline (no
    // texts: drawing text for thousands of trees would only slow the test).
    const std::vector<uint8_t> bytes = gxtest::compileOrFail(R"({"layout": 1, "sheets": ["ui.plist"],
      "root": {"kind": "Node", "children": [
        {"kind": "Button", "name": "b", "normal": {"frame": "btn.png"}, "zoomOnPress": true},
        {"kind": "LoadingBar", "image": {"frame": "bar.png"}, "percent": 50, "direction": "right"},
        {"kind": "ScrollView", "size": [100, 100], "innerSize": [100, 300], "children": [
          {"kind": "Layout", "name": "item", "background": [1, 2, 3, 4]}]},
        {"kind": "ListView", "size": [100, 100], "itemMargin": 3, "gravity": "end", "children": [
          {"kind": "ImageView", "image": {"file": "ui.png"}}]},
        {"kind": "PageView", "size": [50, 50], "children": [{"kind": "Layout"}]},
        {"kind": "Sprite", "image": {"frame": "icon.png"}, "flipY": true}]},
      "timeline": {"duration": 20, "animations": {"in": [0, 20]}, "tracks": [
        {"node": "b", "property": "position", "keys": [{"frame": 0, "value": [0, 0]}, {"frame": 20, "value": [5, 5]}]},
        {"node": "", "property": "visible", "keys": [{"frame": 3, "value": false}]}]}})");
    // Every byte replaced by values that make lengths, counts, kinds and flags go wrong: each
    // buffer is refused with one line or builds a tree.
    for (size_t i = 0; i < bytes.size(); ++i) {
        // In the high byte of a length 0x7f makes a huge positive number, 0x00 can empty a count,
        // and 0xff sets every bit of a flag byte. One byte is changed at a time, which gives up to
        // three buffers for each position.
        for (uint8_t v : {uint8_t{0x00}, uint8_t{0x7f}, uint8_t{0xff}}) {
            std::vector<uint8_t> b = bytes;
            // An unchanged byte would only load the intact layout again.
            if (b[i] == v) continue;
            b[i] = v;
            gx::LogCapture log;
            gx::RefPtr<gx::Node> node = gx::LayoutLoader::createNode(b);
            // A changed byte can still be valid, such as another colour or position, and then a
            // tree is the right result. The log is not counted in that case, since building a tree
            // may log lines of its own, as a missing particle file does.
            if (!node) {
                ASSERT_EQ(log.lines().size(), 1u) << i;
            }
        }
    }
}
