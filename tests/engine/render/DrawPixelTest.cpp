// Pixels of offscreen frames: where sprites land, rotation, tint and opacity, draw order,
// blending, sprite-sheet frames, and the design-to-pixel mapping of the resolution policies.
// Every case runs on both offscreen back ends (OpenGL where available, and software).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "support/EngineFixture.h"

namespace {

using gx::Color4;
using gxtest::colorNear;
using gxtest::pixelAt;

constexpr Color4 kRed{255, 0, 0, 255};
constexpr Color4 kGreen{0, 255, 0, 255};
constexpr Color4 kBlue{0, 0, 255, 255};
constexpr Color4 kWhite{255, 255, 255, 255};
constexpr Color4 kBlack{0, 0, 0, 255};

class DrawPixelTest : public gxtest::RenderTest, public ::testing::WithParamInterface<gx::OffscreenRenderer::Backend> {
protected:
    // A running scene on a view whose design space is its frame (one unit, one pixel: design
    // (x, y) lands on pixel (x, 640 - y)), drawn by an offscreen renderer.
    gx::Scene* start(gx::Size frame = {360, 640}, gx::Size design = {360, 640},
                     gx::ResolutionPolicy policy = gx::ResolutionPolicy::NoBorder) {
        auto* director = gx::Director::getInstance();
        gx::View* view = gx::View::create("test");
        view->setFrameSize(frame);
        view->setDesignResolutionSize(design, policy);
        director->setView(view);
        renderer = std::make_unique<gx::OffscreenRenderer>(frame, GetParam());
        EXPECT_TRUE(renderer->isReady());
        director->setRenderer(renderer.get());
        gx::Scene* scene = gx::Scene::create();
        director->runWithScene(scene);
        gxtest::runFrames(1);
        return scene;
    }
    gx::Sprite* solidSprite(const std::string& name, int w, int h, Color4 color, gx::Point at) {
        gxtest::writeSolid(file(name), w, h, color);
        gx::Sprite* sprite = gx::Sprite::create(name);
        EXPECT_NE(sprite, nullptr);
        sprite->setPosition(at);
        return sprite;
    }
    Color4 pixel(int x, int y) { return pixelAt(*renderer, x, y); }

    std::unique_ptr<gx::OffscreenRenderer> renderer;
};

TEST_P(DrawPixelTest, SpriteLandsOnItsPixelsAndNothingElse) {
    gx::Scene* scene = start();
    scene->addChild(solidSprite("red.png", 40, 20, kRed, {100, 200}));
    gxtest::runFrames(1);
    // Centre (100, 440) in pixels; the sprite covers x 80..120, y 430..450.
    for (auto [x, y] : {std::pair{100, 440}, {82, 432}, {118, 448}})
        EXPECT_TRUE(colorNear(pixel(x, y), kRed)) << x << "," << y;
    for (auto [x, y] : {std::pair{77, 440}, {123, 440}, {100, 427}, {100, 453}})
        EXPECT_TRUE(colorNear(pixel(x, y), kBlack)) << x << "," << y;
}

TEST_P(DrawPixelTest, RotationTurnsClockwiseAboutTheAnchor) {
    gx::Scene* scene = start();
    // 40 x 20: left half red, right half green.
    gxtest::writePicture(file("halves.png"), 40, 20, [](int x, int) { return x < 20 ? kRed : kGreen; });
    gx::Sprite* sprite = gx::Sprite::create("halves.png");
    sprite->setPosition(100, 200);
    sprite->setRotation(90);
    scene->addChild(sprite);
    gxtest::runFrames(1);
    // Turned a quarter clockwise: the left half is on top (smaller pixel y), 20 wide x 40 tall.
    EXPECT_TRUE(colorNear(pixel(100, 440 - 10), kRed));
    EXPECT_TRUE(colorNear(pixel(100, 440 + 10), kGreen));
    EXPECT_TRUE(colorNear(pixel(100 + 14, 440), kBlack));
    EXPECT_TRUE(colorNear(pixel(100, 440 - 18), kRed));
}

TEST_P(DrawPixelTest, NestedScaleAndRotationCompose) {
    gx::Scene* scene = start();
    gx::Node* parent = gx::Node::create();
    parent->setPosition(100, 200);
    parent->setRotation(90);
    parent->setScale(2, 1);
    scene->addChild(parent);
    // 10 x 10 green at (10, 0) in the parent: scaled to (20, 0), then turned to (0, -20).
    parent->addChild(solidSprite("g.png", 10, 10, kGreen, {10, 0}));
    gxtest::runFrames(1);
    EXPECT_TRUE(colorNear(pixel(100, 440 + 20), kGreen));
    EXPECT_TRUE(colorNear(pixel(100, 440), kBlack));
    // The child is 20 tall (the parent's x scale, turned) and 10 wide.
    EXPECT_TRUE(colorNear(pixel(100, 440 + 28), kGreen));
    EXPECT_TRUE(colorNear(pixel(100 + 7, 440 + 20), kBlack));
}

TEST_P(DrawPixelTest, TintAndOpacityMultiplyThePicture) {
    struct Case {
        Color4 tint;
        uint8_t opacity;
        uint8_t parentOpacity;  // through a cascading parent
        Color4 expected;        // over black
    };
    const Case cases[] = {
        {{255, 0, 0, 255}, 255, 255, {255, 0, 0, 255}},
        {{255, 255, 255, 255}, 128, 255, {128, 128, 128, 255}},
        {{0, 255, 0, 255}, 255, 128, {0, 128, 0, 255}},
        {{0, 0, 255, 255}, 128, 128, {0, 0, 64, 255}},
    };
    gx::Scene* scene = start();
    for (const Case& c : cases) {
        scene->removeAllChildren();
        gx::Node* parent = gx::Node::create();
        parent->setCascadeOpacityEnabled(true);
        parent->setOpacity(c.parentOpacity);
        scene->addChild(parent);
        gx::Sprite* sprite = solidSprite("white.png", 40, 40, kWhite, {100, 200});
        sprite->setColor(c.tint.rgb());
        sprite->setOpacity(c.opacity);
        parent->addChild(sprite);
        gxtest::runFrames(1);
        EXPECT_TRUE(colorNear(pixel(100, 440), c.expected))
            << "opacity " << int(c.opacity) << " parent " << int(c.parentOpacity);
    }
}

TEST_P(DrawPixelTest, DrawOrderFollowsZThenInsertion) {
    gx::Scene* scene = start();
    gx::Sprite* red = solidSprite("r.png", 40, 40, kRed, {100, 200});
    gx::Sprite* green = solidSprite("g.png", 40, 40, kGreen, {100, 200});
    gx::Sprite* blue = solidSprite("b.png", 40, 40, kBlue, {100, 200});
    scene->addChild(red, 1);
    scene->addChild(green, 0);
    scene->addChild(blue, 1);
    struct Step {
        gx::Sprite* sprite;
        int z;
        Color4 onTop;
    };
    const Step steps[] = {
        {nullptr, 0, kBlue},  // as added: z 1 twice, the later one on top
        {blue, 0, kRed},      // blue goes under red
        {green, 2, kGreen},
        {green, -1, kRed},
    };
    for (const Step& s : steps) {
        if (s.sprite) s.sprite->setLocalZOrder(s.z);
        gxtest::runFrames(1);
        EXPECT_TRUE(colorNear(pixel(100, 440), s.onTop));
    }
}

TEST_P(DrawPixelTest, ChildrenBelowZeroDrawUnderTheirParent) {
    gx::Scene* scene = start();
    gx::Sprite* parent = solidSprite("w.png", 20, 20, kWhite, {100, 200});
    scene->addChild(parent);
    gx::Sprite* under = solidSprite("r.png", 40, 40, kRed, {10, 10});
    parent->addChild(under, -1);
    gx::Sprite* over = solidSprite("b.png", 4, 4, kBlue, {10, 10});
    parent->addChild(over, 1);
    gxtest::runFrames(1);
    EXPECT_TRUE(colorNear(pixel(100 + 6, 440), kWhite));
    EXPECT_TRUE(colorNear(pixel(100 + 15, 440), kRed));
    EXPECT_TRUE(colorNear(pixel(100, 440), kBlue));
}

TEST_P(DrawPixelTest, BlendFunctionsCombineWithWhatIsBelow) {
    struct Range {
        int lo, hi;
    };
    struct Case {
        const char* name;
        gx::BlendFunc blend;
        uint8_t alpha;    // of the red picture
        uint8_t opacity;  // of the sprite
        Range r, g, b;    // over blue
    };
    const Case cases[] = {
        {"premultiplied, half alpha", gx::BlendFunc::ALPHA_PREMULTIPLIED, 128, 255, {125, 131}, {0, 3}, {124, 130}},
        {"straight, half alpha", gx::BlendFunc::ALPHA_NON_PREMULTIPLIED, 128, 255, {125, 131}, {0, 3}, {124, 130}},
        // An opaque picture covers what is below, unless the sprite itself is faded.
        {"premultiplied, opaque", gx::BlendFunc::ALPHA_PREMULTIPLIED, 255, 255, {252, 255}, {0, 3}, {0, 3}},
        {"straight, opaque", gx::BlendFunc::ALPHA_NON_PREMULTIPLIED, 255, 255, {252, 255}, {0, 3}, {0, 3}},
        {"premultiplied, opaque at half opacity",
         gx::BlendFunc::ALPHA_PREMULTIPLIED,
         255,
         128,
         {125, 131},
         {0, 3},
         {124, 130}},
        {"additive, opaque", gx::BlendFunc::ADDITIVE, 255, 255, {252, 255}, {0, 3}, {252, 255}},
        {"additive, half alpha", gx::BlendFunc::ADDITIVE, 128, 255, {100, 131}, {0, 3}, {252, 255}},
        // Disabled blending replaces the target: no blue shows through.
        {"disable, half alpha", gx::BlendFunc::DISABLE, 128, 255, {120, 255}, {0, 3}, {0, 3}},
    };
    gx::Scene* scene = start();
    scene->addChild(gx::ColorLayer::create(kBlue));
    for (const Case& c : cases) {
        gx::Sprite* sprite = solidSprite("red.png", 40, 40, {255, 0, 0, c.alpha}, {100, 200});
        gx::TextureCache::getInstance().reloadTexture("red.png");
        sprite->setBlendFunc(c.blend);
        sprite->setOpacity(c.opacity);
        scene->addChild(sprite);
        gxtest::runFrames(1);
        const Color4 p = pixel(100, 440);
        EXPECT_TRUE(p.r >= c.r.lo && p.r <= c.r.hi && p.g >= c.g.lo && p.g <= c.g.hi && p.b >= c.b.lo && p.b <= c.b.hi)
            << c.name << ": " << int(p.r) << "," << int(p.g) << "," << int(p.b);
        EXPECT_TRUE(colorNear(pixel(200, 440), kBlue)) << c.name;
        sprite->removeFromParent();
    }
}

TEST_P(DrawPixelTest, ColorLayerFillsItsRectangleInColourAndOpacity) {
    gx::Scene* scene = start();
    gx::ColorLayer* layer = gx::ColorLayer::create({255, 255, 0, 128}, 100, 50);
    layer->setPosition(20, 30);
    scene->addChild(layer);
    gxtest::runFrames(1);
    EXPECT_TRUE(colorNear(pixel(70, 640 - 55), {128, 128, 0, 255}));
    EXPECT_TRUE(colorNear(pixel(125, 640 - 55), kBlack));
    EXPECT_TRUE(colorNear(pixel(70, 640 - 85), kBlack));
}

// The 20 x 10 picture of the sheet tests (y down): the left half red with a blue top-left
// quarter, the right half green.
Color4 quarters(int x, int y) { return x >= 10 ? kGreen : y < 5 ? kBlue : kRed; }

// A sheet with that picture stored plainly at (0, 0) and turned a quarter clockwise at (30, 0)
// (picture pixel (x, y) at (30 + 9 - y, x)), plus a trimmed 10 x 10 blue square at (50, 0).
void writeQuartersSheet(const std::string& dir) {
    gxtest::writePicture(dir + "/sheet.png", 64, 32, [](int x, int y) {
        if (x < 20 && y < 10) return quarters(x, y);
        if (x >= 30 && x < 40 && y < 20) return quarters(y, 9 - (x - 30));
        if (x >= 50 && x < 60 && y < 10) return kBlue;
        return Color4{0, 0, 0, 0};
    });
    gxtest::writeText(dir + "/sheet.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>plain.png</key><dict>
      <key>frame</key><string>{{0,0},{20,10}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/><key>sourceSize</key><string>{20,10}</string></dict>
    <key>turned.png</key><dict>
      <key>frame</key><string>{{30,0},{20,10}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><true/><key>sourceSize</key><string>{20,10}</string></dict>
    <key>trimmed.png</key><dict>
      <key>frame</key><string>{{50,0},{10,10}}</string><key>offset</key><string>{8,-4}</string>
      <key>rotated</key><false/><key>sourceSize</key><string>{40,40}</string></dict>
  </dict>
  <key>metadata</key><dict><key>format</key><integer>2</integer>
    <key>textureFileName</key><string>sheet.png</string></dict>
</dict></plist>)");
}

TEST_P(DrawPixelTest, SheetFramesDrawUprightWhetherStoredTurnedOrNot) {
    gx::Scene* scene = start();
    writeQuartersSheet(dir.path());
    gx::SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist");
    struct Case {
        const char* frame;
        bool flipX;
        bool flipY;
        Color4 topLeft, bottomLeft, right;
    };
    const Case cases[] = {
        {"plain.png", false, false, kBlue, kRed, kGreen},  {"turned.png", false, false, kBlue, kRed, kGreen},
        {"turned.png", true, false, kGreen, kGreen, kRed},  // the right side shows the red half
        {"turned.png", false, true, kRed, kBlue, kGreen},  {"plain.png", false, true, kRed, kBlue, kGreen},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        gx::Sprite* sprite = gx::Sprite::createWithSpriteFrameName(c.frame);
        ASSERT_NE(sprite, nullptr) << c.frame;
        EXPECT_EQ(sprite->getContentSize(), gx::Size(20, 10));
        sprite->setPosition(100, 200);
        sprite->setScale(4);  // 80 x 40 pixels around (100, 440)
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        scene->addChild(sprite);
        gxtest::runFrames(1);
        const std::string what = std::string(c.frame) + (c.flipX ? " flipped x" : "") + (c.flipY ? " flipped y" : "");
        EXPECT_TRUE(colorNear(pixel(100 - 30, 440 - 10), c.topLeft, 6)) << what;
        EXPECT_TRUE(colorNear(pixel(100 - 30, 440 + 10), c.bottomLeft, 6)) << what;
        EXPECT_TRUE(colorNear(pixel(100 + 20, 440 + 10), c.right, 6)) << what;
        EXPECT_TRUE(colorNear(pixel(100, 440 + 24), kBlack)) << what;
    }
}

TEST_P(DrawPixelTest, TrimmedFrameSitsAtItsOffsetInTheUntrimmedPicture) {
    gx::Scene* scene = start();
    writeQuartersSheet(dir.path());
    gx::SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist");
    gx::Sprite* sprite = gx::Sprite::createWithSpriteFrameName("trimmed.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), gx::Size(40, 40));
    sprite->setPosition(100, 200);
    scene->addChild(sprite);
    gxtest::runFrames(1);
    // The blue square's centre: the picture's centre moved by (8, -4), y up.
    EXPECT_TRUE(colorNear(pixel(108, 444), kBlue));
    EXPECT_TRUE(colorNear(pixel(100, 440), kBlack));
}

TEST_P(DrawPixelTest, TextureRectShowsPartOfTheFrame) {
    gx::Scene* scene = start();
    writeQuartersSheet(dir.path());
    gx::SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist");
    for (const char* name : {"plain.png", "turned.png"}) {
        scene->removeAllChildren();
        gx::Sprite* bar = gx::Sprite::createWithSpriteFrameName(name);
        bar->setAnchorPoint({0, 0});
        bar->setPosition(100, 200);
        bar->setScale(4);
        // The left quarter, as a loading bar at 25 %.
        bar->setTextureRect(gx::Rect(0, 0, 5, 10));
        EXPECT_EQ(bar->getContentSize(), gx::Size(5, 10));
        scene->addChild(bar);
        gxtest::runFrames(1);
        EXPECT_TRUE(colorNear(pixel(110, 430), kRed, 6)) << name;
        EXPECT_TRUE(colorNear(pixel(110, 410), kBlue, 6)) << name;
        EXPECT_TRUE(colorNear(pixel(124, 430), kBlack)) << name;
        EXPECT_TRUE(colorNear(pixel(110, 397), kBlack)) << name;
    }
}

TEST_P(DrawPixelTest, MissingFrameTextureDrawsNothing) {
    gx::Scene* scene = start();
    gx::LogCapture capture;
    gx::Sprite* sprite = gx::Sprite::createWithSpriteFrame(
        gx::SpriteFrame::create("ghost", "gone.png", gx::Rect(0, 0, 10, 10), false, {}, {10, 10}));
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(100, 200);
    scene->addChild(sprite);
    gxtest::runFrames(1);
    EXPECT_TRUE(colorNear(pixel(100, 440), kBlack));
    EXPECT_EQ(renderer->getLastFrameDrawCalls(), 0u);
    EXPECT_EQ(capture.lines().size(), 1u);
}

// 1536 x 2048 (3:4) showing the 720 x 1280 (9:16) design: no border crops the top and bottom,
// show-all puts bars left and right.
TEST_P(DrawPixelTest, ResolutionPoliciesMapTheDesignOntoTheFrame) {
    struct Probe {
        int x, y;
        Color4 expected;
    };
    struct Case {
        gx::ResolutionPolicy policy;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        // Scale 2.133: the visible area is 720 x 960 from (0, 160); its corners are the frame's.
        {gx::ResolutionPolicy::NoBorder, {{4, 2043, kRed}, {50, 2043, kBlack}, {1531, 4, kGreen}, {768, 1024, kWhite}}},
        // Scale 1.6: the design is 1152 x 2048 from x 192; bars outside.
        {gx::ResolutionPolicy::ShowAll,
         {{188, 1024, kBlack},
          {196, 1024, kWhite},
          {1340, 1024, kWhite},
          {1348, 1024, kBlack},
          {196, 2043, kRed},
          {1339, 4, kGreen}}},
    };
    for (const Case& c : cases) {
        gx::Director::getInstance()->reset();
        gx::Scene* scene = start({1536, 2048}, {720, 1280}, c.policy);
        const gx::Point origin = gx::Director::getInstance()->getVisibleOrigin();
        const gx::Size visible = gx::Director::getInstance()->getVisibleSize();
        gx::ColorLayer* field = gx::ColorLayer::create(kWhite, 40, 40);
        field->setPosition(360 - 20, 640 - 20);
        scene->addChild(field);
        gx::ColorLayer* full = gx::ColorLayer::create(kWhite);
        scene->addChild(full, -1);
        gx::Sprite* corner = solidSprite("r.png", 10, 10, kRed, origin);
        corner->setAnchorPoint({0, 0});
        scene->addChild(corner);
        gx::Sprite* top = solidSprite("g.png", 10, 10, kGreen, {origin.x + visible.width, origin.y + visible.height});
        top->setAnchorPoint({1, 1});
        scene->addChild(top);
        if (c.policy == gx::ResolutionPolicy::NoBorder) full->setVisible(false);
        gxtest::runFrames(1);
        for (const Probe& p : c.probes)
            EXPECT_TRUE(colorNear(pixel(p.x, p.y), p.expected, 6))
                << (c.policy == gx::ResolutionPolicy::NoBorder ? "no border " : "show all ") << p.x << "," << p.y;
    }
}

TEST_P(DrawPixelTest, ScrollViewsAndClippingLayoutsDrawOnlyInsideTheirBox) {
    gx::Scene* scene = start();
    // A 100 x 100 scroll view at (50, 50) whose content, a 300 x 300 red square, overflows it.
    gx::ScrollView* view = gx::ScrollView::create();
    view->setContentSize({100, 100});
    view->setPosition(50, 50);
    view->setInnerContainerSize({300, 300});
    scene->addChild(view);
    gx::Sprite* content = solidSprite("big.png", 300, 300, kRed, {150, 150});
    view->getInnerContainer()->addChild(content);
    // Nested: a clipping layout at (60, 60) inside the view's box sticks out of it.
    gx::Layout* inner = gx::Layout::create();
    inner->setClippingEnabled(true);
    inner->setContentSize({200, 20});
    inner->setPosition(60, 60);
    inner->addChild(solidSprite("green.png", 400, 400, kGreen, {0, 0}));
    scene->addChild(inner);
    gxtest::runFrames(1);
    // Design (x, y) is pixel (x, 640 - y).
    EXPECT_TRUE(colorNear(pixel(100, 640 - 100), kRed));
    EXPECT_TRUE(colorNear(pixel(40, 640 - 100), kBlack)) << "left of the view";
    EXPECT_TRUE(colorNear(pixel(100, 640 - 160), kBlack)) << "above the view";
    EXPECT_TRUE(colorNear(pixel(100, 640 - 70), kGreen));
    EXPECT_TRUE(colorNear(pixel(100, 640 - 90), kRed)) << "above the layout's box";
    EXPECT_TRUE(colorNear(pixel(255, 640 - 70), kGreen)) << "past the view: the layout is the view's sibling";
    EXPECT_TRUE(colorNear(pixel(265, 640 - 70), kBlack)) << "past the layout's box";
    inner->setClippingEnabled(false);
    gxtest::runFrames(1);
    EXPECT_TRUE(colorNear(pixel(200, 640 - 200), kGreen)) << "without clipping everything draws";
}

// A picture taller than one upload band: opaque red rows above, half-transparent blue below.
std::string writeTwoHalves(const std::string& path, int w, int h) {
    return gxtest::writePicture(path, w, h, [h](int, int y) {
        return y < h / 2 ? Color4{255, 0, 0, 255} : Color4{0, 0, 255, 128};
    });
}

// A picture from a file lets its pixels go once drawn and gives them back from the file, so a
// second renderer draws it the same; a picture made in memory keeps them.
TEST_P(DrawPixelTest, DrawnPicturesFromFilesLetTheirPixelsGoAndDrawAgainElsewhere) {
    gx::Scene* scene = start();
    writeTwoHalves(file("halves.png"), 40, 300);
    gx::Sprite* sprite = gx::Sprite::create("halves.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition({100, 320});
    scene->addChild(sprite);
    gx::Texture* texture = sprite->getTexture();
    const std::vector<uint8_t> decoded = texture->getPixels();
    gxtest::runFrames(1);
    EXPECT_FALSE(texture->hasPixelsInMemory());
    // The sprite spans y 170..470 (design, y up): rows 170..320 of the frame show its top half.
    const Color4 top{255, 0, 0, 255}, bottom{0, 0, 128, 255};
    EXPECT_TRUE(colorNear(pixel(100, 200), top));
    EXPECT_TRUE(colorNear(pixel(100, 450), bottom));

    renderer = std::make_unique<gx::OffscreenRenderer>(gx::Size{360, 640}, GetParam());
    gx::Director::getInstance()->setRenderer(renderer.get());
    gxtest::runFrames(1);
    EXPECT_TRUE(colorNear(pixel(100, 200), top));
    EXPECT_TRUE(colorNear(pixel(100, 450), bottom));
    EXPECT_EQ(texture->getPixels(), decoded);

    gx::Image image;
    ASSERT_TRUE(image.initWithFile(file("halves.png")));
    gx::RefPtr<gx::Texture> generated = gx::Texture::createWithImage(std::move(image), "");
    size_t budget = SIZE_MAX;
    EXPECT_TRUE(renderer->uploadAhead(generated.get(), budget));
    EXPECT_TRUE(generated->hasPixelsInMemory());
}

// An upload ahead goes a band at a time within its budget, starts again when the picture changes
// half-way, and the frame then shows the new picture.
TEST_P(DrawPixelTest, UploadsAheadSpreadOverCallsAndFollowAChangedPicture) {
    gx::Scene* scene = start();
    writeTwoHalves(file("halves.png"), 40, 300);
    gx::Texture* texture = gx::TextureCache::getInstance().addImage("halves.png");
    ASSERT_NE(texture, nullptr);
    // 300 rows go in five bands of at most 64; a budget of one byte sends one band a call.
    auto callsToFinish = [&] {
        int calls = 0;
        for (bool done = false; !done && calls < 20; ++calls) {
            size_t budget = 1;
            done = renderer->uploadAhead(texture, budget);
            EXPECT_EQ(budget, 0u);
        }
        return calls;
    };
    size_t budget = 1;
    EXPECT_FALSE(renderer->uploadAhead(texture, budget));
    EXPECT_TRUE(texture->hasPixelsInMemory());

    gx::Image green;
    ASSERT_TRUE(green.initWithRGBA(std::vector<uint8_t>(size_t{40} * 300 * 4, 255), 40, 300));
    for (size_t i = 0; i < green.getPixels().size(); i += 4) green.getPixels()[i] = green.getPixels()[i + 2] = 0;
    ASSERT_TRUE(texture->updateWithImage(std::move(green)));
    EXPECT_EQ(callsToFinish(), 5);
    EXPECT_FALSE(texture->hasPixelsInMemory());
    budget = 1;
    EXPECT_TRUE(renderer->uploadAhead(texture, budget)) << "a finished upload is not sent again";
    EXPECT_EQ(budget, 1u);

    gx::Sprite* sprite = gx::Sprite::create("halves.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition({100, 320});
    scene->addChild(sprite);
    gxtest::runFrames(1);
    EXPECT_TRUE(colorNear(pixel(100, 200), kGreen));
    EXPECT_TRUE(colorNear(pixel(100, 450), kGreen));
}

INSTANTIATE_TEST_SUITE_P(Backends, DrawPixelTest,
                         ::testing::Values(gx::OffscreenRenderer::Backend::Auto,
                                           gx::OffscreenRenderer::Backend::Software),
                         [](const auto& info) {
                             return info.param == gx::OffscreenRenderer::Backend::Auto ? "Auto" : "Software";
                         });

}  // namespace
