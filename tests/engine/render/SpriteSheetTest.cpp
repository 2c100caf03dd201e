// Sprite-sheet plists in the sprite-frame cache, and sprites made from files and frames.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "support/EngineFixture.h"

namespace {

// Joins ready-made frame entries into a whole sheet. The page's name goes into the metadata, so a
// test can point the sheet at another picture.
std::string sheet(const std::string& frames, const std::string& texture = "page.png") {
    return R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>frames</key><dict>)" + frames +
           R"(</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>)" +
           texture + "</string></dict></dict></plist>";
}

// Builds one key and dictionary pair for the frames dictionary. Geometry is passed as raw text so
// that malformed values can be written too.
std::string frame(const std::string& name, const std::string& rect, const std::string& offset, bool rotated,
                  const std::string& source) {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect + "</string><key>offset</key><string>" +
           offset + "</string><key>rotated</key>" + (rotated ? "<true/>" : "<false/>") +
           "<key>sourceSize</key><string>" + source + "</string></dict>";
}

class SpriteSheetTest : public gxtest::RenderTest {
protected:
    // The base set-up must run first: it makes the temporary folder the resource root and empties
    // the caches. The 64 x 32 page written here is the limit that the out-of-page cases are
    // measured against.
    void SetUp() override {
        RenderTest::SetUp();
        gxtest::writeSolid(file("page.png"), 64, 32, {255, 255, 255, 255});
    }
    // The cache is one object shared by the whole process; the base fixture empties it before and
    // after each test.
    gx::SpriteFrameCache& cache = gx::SpriteFrameCache::getInstance();
};

TEST_F(SpriteSheetTest, AddsEachFrameWithItsGeometry) {
    gxtest::writeText(file("ui.plist"), sheet(frame("btn.png", "{{2,3},{20,10}}", "{1,-2}", false, "{24,16}") +
                                              frame("arrow.png", "{{30,0},{12,8}}", "{0,0}", true, "{12,8}")));
    cache.addSpriteFramesWithFile("ui.plist");
    EXPECT_TRUE(cache.isSpriteFramesWithFileLoaded("ui.plist"));

    gx::SpriteFrame* btn = cache.getSpriteFrameByName("btn.png");
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(btn->getRect(), gx::Rect(2, 3, 20, 10));
    EXPECT_EQ(btn->getOffset(), gx::Point(1, -2));
    EXPECT_FALSE(btn->isRotated());
    EXPECT_EQ(btn->getOriginalSize(), gx::Size(24, 16));
    // The sheet names only "page.png", but the frame reports the full path found by the lookup.
    EXPECT_EQ(btn->getTextureName(), file("page.png"));

    gx::SpriteFrame* arrow = cache.getSpriteFrameByName("arrow.png");
    ASSERT_NE(arrow, nullptr);
    // The rectangle keeps the frame's own size; turned, it covers 8 x 12 pixels of the page.
    EXPECT_EQ(arrow->getRect(), gx::Rect(30, 0, 12, 8));
    EXPECT_TRUE(arrow->isRotated());

    gx::Sprite* sprite = gx::Sprite::createWithSpriteFrameName("btn.png");
    ASSERT_NE(sprite, nullptr);
    // The sprite takes the untrimmed source size, 24 x 16, and not the 20 x 10 rectangle cut from
    // the page.
    EXPECT_EQ(sprite->getContentSize(), gx::Size(24, 16));
    EXPECT_NE(sprite->getTexture(), nullptr);
}

TEST_F(SpriteSheetTest, RemovingASheetRemovesOnlyItsFrames) {
    // Both sheets define "shared.png", at x = 4 in a and x = 8 in b, so the x coordinate later
    // tells which of the two is in the cache.
    gxtest::writeText(file("a.plist"), sheet(frame("one.png", "{{0,0},{4,4}}", "{0,0}", false, "{4,4}") +
                                             frame("shared.png", "{{4,0},{4,4}}", "{0,0}", false, "{4,4}")));
    gxtest::writeText(file("b.plist"), sheet(frame("shared.png", "{{8,0},{4,4}}", "{0,0}", false, "{4,4}")));
    cache.addSpriteFramesWithFile("a.plist");
    cache.addSpriteFramesWithFile("b.plist");
    // The sheet removed is the one loaded first, whose "shared.png" has already been overwritten
    // by the second.
    cache.removeSpriteFramesFromFile("a.plist");
    EXPECT_FALSE(cache.isSpriteFramesWithFileLoaded("a.plist"));
    EXPECT_EQ(cache.getSpriteFrameByName("one.png"), nullptr);
    // b's frame replaced a's under that name and stays.
    ASSERT_NE(cache.getSpriteFrameByName("shared.png"), nullptr);
    EXPECT_EQ(cache.getSpriteFrameByName("shared.png")->getRect().origin.x, 8);
    EXPECT_TRUE(cache.isSpriteFramesWithFileLoaded("b.plist"));
}

TEST_F(SpriteSheetTest, BadSheetsAddNothingAndLogOneLine) {
    // The valid frame is put before the bad one in the spoiled sheets. If frames were added as
    // they were read, "good.png" would be left behind, so a sheet has to be accepted or refused as
    // a whole.
    const std::string good = frame("good.png", "{{0,0},{4,4}}", "{0,0}", false, "{4,4}");
    // The page is 64 x 32. A frame at x = 60 that is 8 wide ends at 68, past the right edge. A 40
    // x 8 frame would fit lying flat, but turned it covers 8 x 40 and passes the bottom edge at
    // 32.
    const std::pair<const char*, std::string> cases[] = {
        {"not XML", "<plist><dict>"},
        {"no frames", R"(<?xml version="1.0"?><plist version="1.0"><dict><key>metadata</key><dict/></dict></plist>)"},
        {"bad frame text", sheet(good + frame("bad.png", "{{0,0},{4}}", "{0,0}", false, "{4,4}"))},
        {"bad offset", sheet(good + frame("bad.png", "{{0,0},{4,4}}", "{zero,0}", false, "{4,4}"))},
        {"outside the page", sheet(good + frame("bad.png", "{{60,0},{8,8}}", "{0,0}", false, "{8,8}"))},
        {"turned outside the page", sheet(good + frame("bad.png", "{{0,0},{40,8}}", "{0,0}", true, "{40,8}"))},
        {"missing page", sheet(good, "nowhere.png")},
        {"missing plist", ""},
    };
    for (const auto& [what, text] : cases) {
        // The missing file needs a name of its own, because "bad.plist" is still on disk from the
        // cases before it; each of those overwrites it.
        const std::string name = std::string(what) == "missing plist" ? "absent.plist" : "bad.plist";
        if (!text.empty()) gxtest::writeText(file(name), text);
        // The capture is made anew in each round, so the count covers this case alone: one line,
        // however many frames the sheet holds.
        gx::LogCapture capture;
        cache.addSpriteFramesWithFile(name);
        EXPECT_EQ(capture.lines().size(), 1u) << what;
        EXPECT_EQ(cache.getSpriteFrameByName("good.png"), nullptr) << what;
        EXPECT_FALSE(cache.isSpriteFramesWithFileLoaded(name)) << what;
    }
}

TEST_F(SpriteSheetTest, SpritesFromFiles) {
    gxtest::writeSolid(file("pic.png"), 30, 20, {255, 0, 0, 255});
    gxtest::writeSolid(file("wide.png"), 50, 10, {0, 255, 0, 255});
    gx::Sprite* sprite = gx::Sprite::create("pic.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), gx::Size(30, 20));
    EXPECT_EQ(sprite->getAnchorPoint(), gx::Point(0.5f, 0.5f));
    EXPECT_EQ(sprite->getSpriteFrame()->getTextureName(), file("pic.png"));
    EXPECT_EQ(sprite->getBlendFunc(), gx::BlendFunc::ALPHA_PREMULTIPLIED);

    // Changing the texture also resets the size and the texture rectangle to the whole new
    // picture, 50 x 10 instead of 30 x 20.
    EXPECT_TRUE(sprite->setTexture("wide.png"));
    EXPECT_EQ(sprite->getContentSize(), gx::Size(50, 10));
    EXPECT_EQ(sprite->getTextureRect(), gx::Rect(0, 0, 50, 10));

    gx::LogCapture capture;
    EXPECT_EQ(gx::Sprite::create("missing.png"), nullptr);
    EXPECT_FALSE(sprite->setTexture("missing.png"));
    // A failed change leaves the sprite as it was, still with the size of "wide.png".
    EXPECT_EQ(sprite->getContentSize(), gx::Size(50, 10));
    // One line for each of the two failed loads. The null frame is tried after this count and so
    // is not part of it.
    EXPECT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(gx::Sprite::createWithSpriteFrame(nullptr), nullptr);
}

TEST_F(SpriteSheetTest, OnlySpritesWithAPictureDraw) {
    gxtest::writeSolid(file("pic.png"), 4, 4, {255, 0, 0, 255});
    gx::Scene* scene = gxtest::startScene();
    gx::NullRenderer renderer;
    gx::Director::getInstance()->setRenderer(&renderer);
    scene->addChild(gx::Sprite::create("pic.png"));
    scene->addChild(gx::Sprite::create());  // no frame
    gx::LogCapture capture;
    // No "absent.png" was written, so this sprite has a frame with a size but no picture behind
    // it. It is still created and added to the scene.
    gx::Sprite* ghost = gx::Sprite::createWithSpriteFrame(
        gx::SpriteFrame::create("ghost", "absent.png", gx::Rect(0, 0, 4, 4), false, {}, {4, 4}));
    scene->addChild(ghost);
    gx::Sprite* hidden = gx::Sprite::create("pic.png");
    hidden->setVisible(false);
    scene->addChild(hidden);
    gxtest::runFrames(2);
    EXPECT_EQ(renderer.getFrameCount(), 2u);
    // Of the four sprites only the first draws: the others have no frame, no picture or are
    // hidden. One call in each of two frames makes the total of two below.
    EXPECT_EQ(renderer.getLastFrameDrawCalls(), 1u);
    EXPECT_EQ(renderer.getDrawCallCount(), 2u);
}

}  // namespace
