// Screen capture through the renderers, and the letterbox of a frame in a window.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlWindowRenderer.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

namespace {

// The smaller of the two ratios sets the scale. For 360x640 in 500x500 that is 500 / 640 =
// 0.78125, giving 281.25x500, and half the remaining 218.75 is the left bar, 109.375. A window
// without area gives an empty rectangle.
TEST(LetterboxTest, FrameFitsTheWindowKeepingItsAspect) {
    struct Case {
        gx::Size frame, window;
        gx::Rect expected;
    };
    const Case cases[] = {
        {{360, 640}, {360, 640}, {0, 0, 360, 640}},
        {{360, 640}, {720, 1280}, {0, 0, 720, 1280}},           // scaled up
        {{360, 640}, {500, 500}, {109.375f, 0, 281.25f, 500}},  // bars left and right
        {{720, 960}, {720, 1600}, {0, 320, 720, 960}},          // bars above and below
        {{720, 960}, {0, 0}, {}},                               // a minimised window
    };
    for (const Case& c : cases)
        EXPECT_EQ(gx::fitFrameInWindow(c.frame, c.window), c.expected) << c.window.width << "x" << c.window.height;
}

// The fit is made in pixels, then divided by the pixels per window unit. For a 2000x1000 drawable
// in a 1000x500 window the frame takes 750x1000 pixels at x 625; at 2 pixels a unit that is
// 375x500 at 312.5.
TEST(LetterboxTest, OnAHighDpiDisplayTheFrameFitsTheDrawableAndIsPlacedInWindowUnits) {
    struct Case {
        gx::Size drawable, window;
        gx::Rect expected;
    };
    // A 720x960 frame.
    const Case cases[] = {
        {{720, 960}, {720, 960}, {0, 0, 720, 960}},                       // no high DPI
        {{1440, 1920}, {720, 960}, {0, 0, 720, 960}},                     // twice the pixels, the same place
        {{2000, 1000}, {1000, 500}, {312.5f, 0, 375, 500}},               // bars left and right
        {{1500, 3000}, {1000, 2000}, {0, 1000 / 3.f, 1000, 4000 / 3.f}},  // 1.5 pixels a unit, bars above and below
        {{0, 0}, {720, 960}, {}},                                         // no drawable yet
        {{720, 960}, {0, 0}, {}},                                         // a minimised window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drawable.width << "x" << c.drawable.height);
        const gx::Rect r = gx::frameRectInWindow({720, 960}, c.drawable, c.window);
        // Thirds have no exact float, hence the tolerance.
        EXPECT_NEAR(r.origin.x, c.expected.origin.x, 1e-3);
        EXPECT_NEAR(r.origin.y, c.expected.origin.y, 1e-3);
        EXPECT_NEAR(r.size.width, c.expected.size.width, 1e-3);
        EXPECT_NEAR(r.size.height, c.expected.size.height, 1e-3);
    }
}

using CaptureTest = gxtest::RenderTest;

TEST_F(CaptureTest, TheLastFrameIsSavedAsPngOrJpeg) {
    auto* director = gx::Director::getInstance();
    gx::Scene* scene = gxtest::startScene({90, 160});
    gx::OffscreenRenderer renderer({90, 160});
    director->setRenderer(&renderer);
    scene->addChild(gx::ColorLayer::create({255, 0, 0, 255}, 360, 1280));  // the left half
    gxtest::runFrames(1);
    for (const char* name : {"shot.png", "shot.jpg"}) {
        ASSERT_TRUE(gx::captureScreen(file(name))) << name;
        gx::Image shot;
        ASSERT_TRUE(shot.initWithFile(file(name))) << name;
        ASSERT_EQ(shot.getWidth(), 90);
        ASSERT_EQ(shot.getHeight(), 160);
        // Four bytes a pixel, rows of 90: column 20 of row 80 starts at byte 28880. Columns 20 and
        // 70 both lie 25 pixels from the colour edge at 45, out of reach of JPEG blur.
        const uint8_t* left = &shot.getPixels()[(80 * 90 + 20) * 4];
        const uint8_t* right = &shot.getPixels()[(80 * 90 + 70) * 4];
        // Bounds instead of exact values, because JPEG is lossy. It also stores no alpha, so
        // loading must fill in 255.
        EXPECT_GT(left[0], 240) << name;
        EXPECT_LT(right[0], 15) << name;
        EXPECT_EQ(left[3], 255) << name;
    }
    // An unsupported extension and a missing folder must each fail with one log line.
    gx::LogCapture capture;
    EXPECT_FALSE(renderer.capture(file("shot.gif")));
    EXPECT_FALSE(renderer.capture(file("no/such/folder/shot.png")));
    EXPECT_EQ(capture.lines().size(), 2u);
}

// Having no renderer and having one without pixels must end alike: false, one log line each and no
// file left behind.
TEST_F(CaptureTest, NoPixelsNoCapture) {
    gx::LogCapture capture;
    EXPECT_FALSE(gx::captureScreen(file("shot.png")));  // no renderer set
    gx::NullRenderer null;
    gx::Director::getInstance()->setRenderer(&null);
    EXPECT_FALSE(gx::captureScreen(file("shot.png")));
    EXPECT_EQ(capture.lines().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(file("shot.png")));
}

}  // namespace
