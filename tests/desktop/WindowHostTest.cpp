// The host's settings and the mouse wheel in a real window on a private X server, looked at and
// used as a player does: clicks, keys and wheel turns go through the X server's input, and what
// they did is read from the window's pixels (and from the game's dumps and files, which say where
// things are and what was stored). Skipped where Xvfb or xdotool is missing.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "desktop/WindowRun.h"
#include "engine/ui/ScrollView.h"

namespace {

using namespace desktoptest;

constexpr unsigned kDumpEvery = 10;
constexpr unsigned kLastFrame = 6000;

const uint8_t* pixelAt(const gx::Image& image, gx::Point at) {
    const int x = std::clamp(static_cast<int>(at.x), 0, image.getWidth() - 1);
    const int y = std::clamp(static_cast<int>(at.y), 0, image.getHeight() - 1);
    return &image.getPixels()[(static_cast<size_t>(y) * image.getWidth() + x) * 4];
}

// Mean absolute difference per channel (0..255) of two pictures of one window inside `area`.
double meanDifference(const gx::Image& a, const gx::Image& b, const gx::Rect& area) {
    double total = 0;
    long samples = 0;
    for (float y = area.getMinY(); y < area.getMaxY(); y += 2)
        for (float x = area.getMinX(); x < area.getMaxX(); x += 2) {
            const uint8_t* p = pixelAt(a, {x, y});
            const uint8_t* q = pixelAt(b, {x, y});
            for (int c = 0; c < 3; ++c) total += std::abs(int(p[c]) - int(q[c]));
            samples += 3;
        }
    return samples ? total / static_cast<double>(samples) : 0;
}

class WindowHostRun : public WindowRun {
protected:
    // Starts the game at the menu in a 540 x 720 window, dumping its state every kDumpEvery
    // frames; its window, once the game's loop reads input.
    unsigned long start() {
        std::string text;
        for (unsigned f = kDumpEvery; f <= kLastFrame; f += kDumpEvery)
            text += std::to_string(f) + " dump " + dumpPath(f) + "\n";
        launch({GYROLUME_BINARY, "--scene", "menu", "--frame", "720x960", "--window", "540x720", "--frames",
                std::to_string(kLastFrame), "--data-dir", path("data"), "--config-server", "http://127.0.0.1:1/",
                "--input", script(text)});
        const std::optional<unsigned long> window = display.waitForWindow("Gyrolume", 20s);
        EXPECT_TRUE(window) << "no window appeared";
        if (!window) return 0;
        EXPECT_TRUE(waitFor([&] { return newestDump() >= 3 * kDumpEvery; })) << gxtest::readFile(path("game.err"));
        _size = display.geometry(*window).size;
        return *window;
    }

    std::string dumpPath(unsigned frame) const { return path("dump" + std::to_string(frame) + ".json"); }
    unsigned newestDump() const {
        unsigned newest = 0;
        for (unsigned f = kDumpEvery; f <= kLastFrame && std::filesystem::exists(dumpPath(f)); f += kDumpEvery)
            newest = f;
        return newest;
    }
    // The scene of the first whole dump after now (waited for) whose scene passes `test`; not an
    // object when none came in time.
    template <class Test>
    rapidjson::Document waitForScene(Test test) {
        rapidjson::Document found;
        unsigned next = newestDump() + kDumpEvery;
        waitFor([&] {
            // A later dump is the sure sign that this one is whole.
            if (!std::filesystem::exists(dumpPath(next + kDumpEvery))) return false;
            rapidjson::Document dump = gxtest::readDump(dumpPath(next));
            next += kDumpEvery;
            if (!test(gxtest::dumpScene(dump))) return false;
            found = std::move(dump);
            return true;
        });
        return found;
    }
    static auto showing(const std::string& name) {
        return [name](const rapidjson::Value& scene) { return gxtest::findDumpNode(scene, name) != nullptr; };
    }

    // The window pixel of a world point, and of the centre of a dumped node's box.
    gx::Point windowPoint(gx::Point world) const { return windowPointOf(_size, world); }
    gx::Rect windowRect(const rapidjson::Value& node) const {
        const auto& box = node["box"];
        const gx::Point low = windowPoint({box[0].GetFloat(), box[1].GetFloat() + box[3].GetFloat()});
        const gx::Point high = windowPoint({box[0].GetFloat() + box[2].GetFloat(), box[1].GetFloat()});
        return {low, {high.x - low.x, high.y - low.y}};
    }
    gx::Point centreOf(const rapidjson::Document& dump, const std::string& name) const {
        const rapidjson::Value* node = gxtest::findDumpNode(gxtest::dumpScene(dump), name);
        if (!node) return {-1, -1};
        const gx::Rect r = windowRect(*node);
        return {r.getMidX(), r.getMidY()};
    }
    gx::Image capture(unsigned long window) {
        gx::Image picture;
        EXPECT_TRUE(display.capture(window, picture));
        return picture;
    }

    gx::Size _size;
};

TEST_F(WindowHostRun, TheGearOpensTheSettingsOverTheGameTheirButtonsTakeClicksAndEscClosesThem) {
    const unsigned long window = start();
    ASSERT_NE(window, 0u);
    const rapidjson::Document menu = waitForScene(showing("HostSettingsButton"));
    ASSERT_TRUE(menu.IsObject()) << "no gear in the window";
    ASSERT_TRUE(display.click(window, centreOf(menu, "HostSettingsButton")));

    const rapidjson::Document open = waitForScene(showing("HostSettingsBox"));
    ASSERT_TRUE(open.IsObject()) << "a click on the gear opened nothing";
    // Inside the box by its left edge, clear of every text and button: the box's own light grey.
    const gx::Rect box = windowRect(*gxtest::findDumpNode(gxtest::dumpScene(open), "HostSettingsBox"));
    const gx::Point plain(box.getMinX() + 4, box.getMidY());
    const gx::Image shown = capture(window);
    const uint8_t* p = pixelAt(shown, plain);
    std::printf("settings box at %g,%g %gx%g; its edge shows %d,%d,%d\n", box.origin.x, box.origin.y, box.size.width,
                box.size.height, p[0], p[1], p[2]);
    EXPECT_GT(p[0], 225);
    EXPECT_GT(p[2], 225);

    // The interstitials are off by default in a window; the click turns them on, in the host's file.
    ASSERT_TRUE(display.click(window, centreOf(open, "HostSetting_interstitials")));
    const std::string file = path("data") + "/host_settings.json";
    EXPECT_TRUE(waitFor([&] { return gxtest::readFile(file).find("\"showInterstitials\":true") != std::string::npos; }))
        << gxtest::readFile(file);

    ASSERT_TRUE(display.key(window, "Escape"));
    ASSERT_TRUE(waitForScene([](const rapidjson::Value& s) { return !showing("HostSettings")(s); }).IsObject());
    const gx::Image closed = capture(window);
    const uint8_t* q = pixelAt(closed, plain);
    EXPECT_LT(q[0] + q[1] + q[2], 3 * 120) << "the menu shows there again";
}

TEST_F(WindowHostRun, TheWheelScrollsTheStoreUnderThePointerAndStopsAtItsEdge) {
    const unsigned long window = start();
    ASSERT_NE(window, 0u);
    const rapidjson::Document menu = waitForScene(showing("btn_store"));
    ASSERT_TRUE(display.click(window, centreOf(menu, "btn_store")));
    // The store in place: two dumps in a row with the scroll view at the same spot.
    std::string lastBox;
    const rapidjson::Document store = waitForScene([&](const rapidjson::Value& scene) {
        const rapidjson::Value* view = gxtest::findDumpNode(scene, "ScrollView_1");
        if (!view) return false;
        const std::string at =
            std::to_string((*view)["wx"].GetFloat()) + "," + std::to_string((*view)["wy"].GetFloat());
        const bool still = at == lastBox;
        lastBox = at;
        return still;
    });
    ASSERT_TRUE(store.IsObject()) << "the store never settled";
    const gx::Rect view = windowRect(*gxtest::findDumpNode(gxtest::dumpScene(store), "ScrollView_1"));
    const gx::Point middle(view.getMidX(), view.getMidY());
    auto contentY = [](const rapidjson::Value& scene) {
        return gxtest::findDumpNode(scene, "ScrollView_1")->operator[]("children")[0]["y"].GetFloat();
    };
    const float start = contentY(gxtest::dumpScene(store));
    // The content's top shows at the view's height less the content's.
    const rapidjson::Value& scroll = *gxtest::findDumpNode(gxtest::dumpScene(store), "ScrollView_1");
    const float top = scroll["box"][3].GetFloat() - scroll["children"][0]["box"][3].GetFloat();
    const gx::Image before = capture(window);

    ASSERT_TRUE(display.scroll(window, middle, -1));
    const rapidjson::Document down = waitForScene([&](const rapidjson::Value& s) { return contentY(s) != start; });
    ASSERT_TRUE(down.IsObject()) << "the wheel did not scroll the store";
    EXPECT_FLOAT_EQ(contentY(gxtest::dumpScene(down)), start + gx::ScrollView::kWheelStep);
    const gx::Image scrolled = capture(window);
    const double moved = meanDifference(before, scrolled, view);

    // Up past the top: held at the top edge, which further turns do not pass.
    ASSERT_TRUE(display.scroll(window, middle, 12));
    ASSERT_TRUE(waitForScene([&](const rapidjson::Value& s) { return contentY(s) == top; }).IsObject())
        << "not held at the top, " << top;
    const gx::Image atTop = capture(window);
    ASSERT_TRUE(display.scroll(window, middle, 3));
    ASSERT_TRUE(display.scroll(window, {2, middle.y}, -3)) << "beside the view";
    const rapidjson::Document held = waitForScene([](const rapidjson::Value&) { return true; });
    EXPECT_EQ(contentY(gxtest::dumpScene(held)), top);
    const double still = meanDifference(atTop, capture(window), view);
    std::printf("store scrolled from %g to %g then held at %g; picture moved by %.2f, held within %.2f\n", start,
                start + gx::ScrollView::kWheelStep, top, moved, still);
    EXPECT_GT(moved, 4 * still + 2) << "the picture of the store moved with the wheel, and only then";
}

// The loudest sample of a WAV file OpenAL Soft's wave output wrote (0..1); -1 when unreadable.
float loudest(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return -1;
    std::vector<float> samples(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    const sf_count_t frames = sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    float peak = 0;
    for (sf_count_t i = 0; i < frames * info.channels; ++i)
        peak = std::max(peak, std::abs(samples[static_cast<size_t>(i)]));
    return peak;
}

TEST_F(WindowHostRun, TheEffectsVolumeScalesWhatTheSoundDeviceGetsAndNotTheGamesCalls) {
    // OpenAL Soft writes the mix to a file instead of a device; each run presses the menu's sound
    // button, which clicks. One run at the stored volume of 25%, one with nothing stored.
    const std::string config = path("alsoft.conf");
    auto playAt = [&](const char* stored, const std::string& name) -> float {
        const std::string data = path(name);
        std::filesystem::create_directories(data);
        if (stored) gxtest::writeFile(data + "/host_settings.json", stored);
        gxtest::writeFile(config,
                          "[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\n"
                          "sample-type = int16\n[wave]\nfile = " +
                              path(name + ".wav") + "\n");
        ::setenv("ALSOFT_CONF", config.c_str(), 1);
        launch({GYROLUME_BINARY, "--scene", "menu", "--frame", "720x960", "--window", "540x720", "--frames", "150",
                "--data-dir", data, "--config-server", "http://127.0.0.1:1/", "--audio-log", path(name + ".log"),
                "--input", script("60 tap-node btn_sound\n")});
        const int status = waitForExit(60s);
        ::unsetenv("ALSOFT_CONF");
        EXPECT_EQ(status, 0) << gxtest::readFile(path("game.err"));
        return loudest(path(name + ".wav"));
    };
    const float full = playAt(nullptr, "full");
    const float quarter = playAt(R"({"effectsVolume": 25})", "quarter");
    std::printf("the sound button's click peaks at %.4f at full volume, %.4f at 25%%\n", full, quarter);
    ASSERT_GT(full, 0.01f) << "nothing was heard";
    EXPECT_NEAR(quarter / full, 0.25f, 0.05f);
    EXPECT_EQ(gxtest::readFile(path("full.log")), gxtest::readFile(path("quarter.log")))
        << "the game played the same at either volume";
}

}  // namespace
