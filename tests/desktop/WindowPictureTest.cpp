// The game in a real window on a private X server, looked at and clicked as a player does: the
// window's pixels are read from the X server and compared with the game's own capture of the same
// frame scaled to where it should show, and clicks go through the X server's input. The menu at a
// 720x960 frame is the subject: COLOR MATCH is a button whose picture must take the click, and
// the bars around the frame must take none. Skipped where Xvfb or xdotool is missing.
#include <cmath>
#include <filesystem>

#include "desktop/WindowRun.h"

namespace {

using namespace desktoptest;

// The script dumps the game's state this often (frames), each to a file of its own.
constexpr unsigned kDumpEvery = 15;
constexpr unsigned kLastFrame = 3000;

struct WindowCase {
    const char* name;
    int width, height;
    bool fullscreen;
};

const uint8_t* pixelAt(const gx::Image& image, int x, int y) {
    return &image.getPixels()[(static_cast<size_t>(y) * image.getWidth() + x) * 4];
}

// Mean absolute difference per channel (0..255) between the window's pixels inside `content` and
// the frame's picture scaled to it (nearest pixel), and the brightest channel seen outside it.
struct Comparison {
    double meanDifference = 0;
    int brightestBar = 0;
};

Comparison compare(const gx::Image& window, const gx::Image& frame, const gx::Rect& content) {
    Comparison result;
    double total = 0;
    long samples = 0;
    for (int y = 0; y < window.getHeight(); ++y)
        for (int x = 0; x < window.getWidth(); ++x) {
            const uint8_t* w = pixelAt(window, x, y);
            const float fx = (static_cast<float>(x) + 0.5f - content.origin.x) / content.size.width;
            const float fy = (static_cast<float>(y) + 0.5f - content.origin.y) / content.size.height;
            // A pixel's width of margin at the edges, where scaling blends frame and bar.
            const float mx = 1.5f / content.size.width, my = 1.5f / content.size.height;
            if (fx < -mx || fx > 1 + mx || fy < -my || fy > 1 + my) {
                result.brightestBar = std::max({result.brightestBar, int(w[0]), int(w[1]), int(w[2])});
                continue;
            }
            if (fx < mx || fx > 1 - mx || fy < my || fy > 1 - my) continue;
            const uint8_t* f =
                pixelAt(frame, std::min(frame.getWidth() - 1, int(fx * static_cast<float>(frame.getWidth()))),
                        std::min(frame.getHeight() - 1, int(fy * static_cast<float>(frame.getHeight()))));
            for (int c = 0; c < 3; ++c) total += std::abs(int(w[c]) - int(f[c]));
            samples += 3;
        }
    result.meanDifference = samples ? total / static_cast<double>(samples) : 255;
    return result;
}

class WindowCaseRun : public WindowRun, public ::testing::WithParamInterface<WindowCase> {
protected:
    // Starts the game at the menu in a window of the case's size, with a script that takes a
    // screenshot at frame 60 and dumps the state every kDumpEvery frames; returns its window,
    // made full screen (F11) when the case asks.
    unsigned long startGame(const WindowCase& c) {
        std::string text = "60 screenshot " + path("frame.png") + "\n";
        for (unsigned f = kDumpEvery; f <= kLastFrame; f += kDumpEvery)
            text += std::to_string(f) + " dump " + dumpPath(f) + "\n";
        std::vector<std::string> words = {GYROLUME_BINARY,
                                          "--scene",
                                          "menu",
                                          "--frame",
                                          std::to_string(kFrameWidth) + "x" + std::to_string(kFrameHeight),
                                          "--window",
                                          std::to_string(c.width) + "x" + std::to_string(c.height),
                                          "--frames",
                                          std::to_string(kLastFrame),
                                          "--data-dir",
                                          path("data"),
                                          "--config-server",
                                          "http://127.0.0.1:1/",
                                          "--input",
                                          script(text)};
        launch(words);
        const std::optional<unsigned long> window = display.waitForWindow("Gyrolume", 20s);
        EXPECT_TRUE(window) << "no window appeared";
        if (!window) return 0;
        if (c.fullscreen) {
            // Once the game's loop runs, it reads the key.
            EXPECT_TRUE(waitFor([&] { return newestDump() >= kDumpEvery; }));
            EXPECT_TRUE(display.key(*window, "F11"));
            EXPECT_TRUE(waitFor([&] {
                return display.geometry(*window).size == gx::Size(kScreenWidth, kScreenHeight);
            })) << "the window did not become full screen";
        }
        return *window;
    }

    // The newest dump's frame number (0 before the first).
    unsigned newestDump() const {
        unsigned newest = 0;
        for (unsigned f = kDumpEvery; f <= kLastFrame && std::filesystem::exists(dumpPath(f)); f += kDumpEvery)
            newest = f;
        return newest;
    }
    // The first dump written at least `later` frames after `frame` (waited for); not an object
    // when it never came.
    rapidjson::Document dumpAfter(unsigned frame, unsigned later) {
        const unsigned wanted = (frame / kDumpEvery + 1) * kDumpEvery + later;
        // The next dump may be being written: one more is the sure sign this one is whole.
        if (!waitFor([&] { return std::filesystem::exists(dumpPath(wanted + kDumpEvery)); }))
            return rapidjson::Document();
        return gxtest::readDump(dumpPath(wanted));
    }

    std::string dumpPath(unsigned frame) const { return path("dump" + std::to_string(frame) + ".json"); }
};

class WindowPictureTest : public WindowCaseRun {
protected:
    // Checks the window's pixels against the frame's capture scaled to where it should show.
    void expectWholeFrame(unsigned long window, const gx::Image& frame, gx::Size expectedWindow) {
        gx::Image shown;
        ASSERT_TRUE(display.capture(window, shown));
        const gx::Size size(static_cast<float>(shown.getWidth()), static_cast<float>(shown.getHeight()));
        EXPECT_EQ(size, expectedWindow);
        const gx::Rect content = expectedContent(size);
        const Comparison seen = compare(shown, frame, content);
        // The same comparison with the frame unscaled at the top left, as a cropped picture shows:
        // it must tell the two apart.
        const Comparison cropped = compare(shown, frame, {0, 0, float(kFrameWidth), float(kFrameHeight)});
        std::printf("%gx%g window, frame at %g,%g %gx%g: mean difference %.2f (cropped %.2f), brightest bar %d\n",
                    size.width, size.height, content.origin.x, content.origin.y, content.size.width,
                    content.size.height, seen.meanDifference, cropped.meanDifference, seen.brightestBar);
        // The menu's stars twinkle between the capture and the window's later picture, and the
        // window's scaling filters where the comparison takes the nearest pixel: a little.
        EXPECT_LT(seen.meanDifference, 15.0);
        EXPECT_LE(seen.brightestBar, 8);
        if (content.size != gx::Size(kFrameWidth, kFrameHeight)) {
            EXPECT_GT(cropped.meanDifference, 2 * seen.meanDifference);
        }
    }
};

TEST_P(WindowPictureTest, TheWindowShowsTheWholeFrameScaledAndCentredWithBlackBars) {
    const WindowCase c = GetParam();
    const unsigned long window = startGame(c);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(waitFor([&] { return newestDump() >= 90; })) << gxtest::readFile(path("game.err"));
    gx::Image frame;
    ASSERT_TRUE(frame.initWithFile(path("frame.png")));
    ASSERT_EQ(frame.getWidth(), kFrameWidth);
    ASSERT_TRUE(desktoptest::isVaried(frame));
    const gx::Size windowed(static_cast<float>(c.width), static_cast<float>(c.height));
    expectWholeFrame(window, frame, c.fullscreen ? gx::Size(kScreenWidth, kScreenHeight) : windowed);
    if (!c.fullscreen) return;
    // Back from full screen, the picture is in its place again.
    ASSERT_TRUE(display.key(window, "F11"));
    ASSERT_TRUE(waitFor([&] { return display.geometry(window).size == windowed; }));
    const unsigned back = newestDump();
    ASSERT_TRUE(waitFor([&] { return newestDump() > back + kDumpEvery; }));
    expectWholeFrame(window, frame, windowed);
}

class WindowClickTest : public WindowCaseRun {};

TEST_P(WindowClickTest, AClickOnAButtonsPicturePressesItAndAClickOnABarDoesNothing) {
    const unsigned long window = startGame(GetParam());
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(waitFor([&] { return newestDump() >= 90; })) << gxtest::readFile(path("game.err"));
    const rapidjson::Document menu = dumpAfter(60, 0);
    const rapidjson::Value* button = gxtest::findDumpNode(gxtest::dumpScene(menu), "play1_btn");
    ASSERT_NE(button, nullptr);
    const gx::Size size = display.geometry(window).size;
    const gx::Point onButton = windowPointOf(size, {(*button)["wx"].GetFloat(), (*button)["wy"].GetFloat()});
    const gx::Point onBar(expectedContent(size).origin.x / 2, onButton.y);

    unsigned clickedAt = newestDump();
    ASSERT_TRUE(display.click(window, onBar));
    const rapidjson::Document afterBar = dumpAfter(clickedAt, 3 * kDumpEvery);
    ASSERT_TRUE(gxtest::dumpScene(afterBar).IsObject());
    EXPECT_NE(gxtest::findDumpNode(gxtest::dumpScene(afterBar), "play1_btn"), nullptr)
        << "a click on a bar left the menu";

    clickedAt = newestDump();
    ASSERT_TRUE(display.click(window, onButton));
    ASSERT_TRUE(waitFor([&] {
        const rapidjson::Document dump = dumpAfter(clickedAt, 0);
        clickedAt += kDumpEvery;
        return gxtest::findDumpNode(gxtest::dumpScene(dump), "gamescene") != nullptr;
    })) << "the click on COLOR MATCH did not start color-match";
}

std::string caseName(const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Sizes, WindowPictureTest,
                         ::testing::Values(WindowCase{"Tall", 400, 900, false}, WindowCase{"Wide", 1000, 500, false},
                                           WindowCase{"Large", 1100, 900, false},
                                           WindowCase{"Fullscreen", 600, 600, true}),
                         caseName);
// Cases with bars at the sides, where a click can miss the frame.
INSTANTIATE_TEST_SUITE_P(Sizes, WindowClickTest,
                         ::testing::Values(WindowCase{"Wide", 1000, 500, false},
                                           WindowCase{"Fullscreen", 600, 600, true}),
                         caseName);

}  // namespace
