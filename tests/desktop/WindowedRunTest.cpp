// The game binary in a window under a virtual X display, as a player starts it: from launch
// through the welcome scene (the configuration server's port is closed, so it leaves after its
// check) to the menu and a game in play, 600 steps of 1/60 s paced by real time. Skipped where
// xvfb-run is missing.
#include <algorithm>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/BinaryRun.h"
#include "desktop/FrameClock.h"

namespace {

using WindowedRunTest = desktoptest::BinaryRun;

std::vector<double> readFrameTimes(const std::string& path) {
    std::istringstream lines(gxtest::readFile(path));
    std::vector<double> times;
    for (std::string line; std::getline(lines, line);) {
        size_t used = 0;
        const double ms = std::stod(line, &used);
        EXPECT_EQ(used, line.size()) << line;
        times.push_back(ms);
    }
    return times;
}

TEST_F(WindowedRunTest, FromLaunchToAGameInPlayAtAPacedFrameRate) {
    const std::string xvfb = GYROLUME_XVFB_RUN;
    if (xvfb.empty() || xvfb.ends_with("NOTFOUND")) GTEST_SKIP() << "xvfb-run is missing";
    const std::string d = dir.path();
    const std::string input = script("400 tap-node play1_btn\n"
                                     "430 dump " + d + "/play.json\n"
                                     "430 screenshot " + d + "/play.png\n");
    ASSERT_EQ(shell(xvfb + " -a -s '-screen 0 1280x1024x24' " + GYROLUME_BINARY +
                    " --frames 600 --config-server http://127.0.0.1:1/ --data-dir " + d + "/data --input " + input +
                    " --frame-times " + d + "/times.txt"),
              0)
        << errors;

    const rapidjson::Document dump = gxtest::readDump(d + "/play.json");
    ASSERT_TRUE(dump.IsObject());
    const rapidjson::Value& scene = gxtest::dumpScene(dump);
    EXPECT_NE(gxtest::findDumpNode(scene, "gamescene"), nullptr);
    EXPECT_NE(gxtest::findDumpNode(scene, "hud"), nullptr);
    gx::Image shot;
    ASSERT_TRUE(shot.initWithFile(d + "/play.png"));
    EXPECT_EQ(shot.getWidth(), 720);
    EXPECT_EQ(shot.getHeight(), 960);
    EXPECT_TRUE(desktoptest::isVaried(shot));

    // One line per drawn picture; a picture may carry several of the 600 steps.
    std::vector<double> times = readFrameTimes(d + "/times.txt");
    ASSERT_LE(times.size(), 600u);
    ASSERT_GE(times.size(), 600u / FrameClock::kMaxSteps);
    const double total = std::accumulate(times.begin(), times.end(), 0.0);
    std::ranges::sort(times);
    const double median = times[times.size() / 2];
    const double p99 = times[times.size() * 99 / 100];
    std::printf("windowed frame times over %zu pictures: median %.2f ms, 99th percentile %.2f ms, longest %.2f ms, "
                "%.2f s in all\n",
                times.size(), median, p99, times.back(), total / 1000);
    RecordProperty("frame_time_p99_ms", std::to_string(p99));
    // Steps of 1/60 s follow real time: 600 of them take ten seconds, never less (the first
    // is taken at once); a slow machine only makes the pictures fewer or the run longer.
    EXPECT_GT(total, 9800.0);
    EXPECT_GT(median, 12.0);
    EXPECT_GT(times.front(), 0.0);
}

}  // namespace
