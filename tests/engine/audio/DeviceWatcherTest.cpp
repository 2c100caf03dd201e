/*
 * Checks when DeviceWatcher calls for a move to another output device. The tests pass the time
 * into moveDue themselves, so nothing sleeps, and a StandInProbe supplies the default device's
 * name and counts how often it is asked. The first moveDue sets the default that later polls are
 * compared with, and deviceOpened has to follow a move.
 */
#include "engine/audio/DeviceWatcher.h"

#include <gtest/gtest.h>

#include "tests/engine/audio/DeviceStandIns.h"

namespace {

using gx::DeviceWatcher;
using std::chrono::milliseconds;

constexpr auto kFrame = std::chrono::microseconds(16667);

TEST(DeviceWatcherTest, PolledEveryFrameItAsksAFewTimesASecondAndSeesNoChangeInAStableSystem) {
    gxtest::StandInProbe probe;
    DeviceWatcher watcher(probe);
    const DeviceWatcher::Clock::time_point start{};
    // Steps of 16667 us give 60 calls within the second, of which only three to five may reach the
    // probe.
    for (auto now = start; now < start + std::chrono::seconds(1); now += kFrame)
        EXPECT_FALSE(watcher.moveDue(false, now));
    EXPECT_GE(probe.defaultQueries, 3);
    EXPECT_LE(probe.defaultQueries, 5);
}

TEST(DeviceWatcherTest, AMoveIsDueAtTheNextPollForALostDeviceOrANewDefault) {
    struct Case {
        const char* what;
        bool lost;
        std::string defaultLater;
        bool due;
    };
    const Case cases[] = {
        {"the device is gone", true, "speakers", true},
        {"another device is the default", false, "headphones", true},
        {"the same default", false, "speakers", false},
        {"the default cannot be told", false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gxtest::StandInProbe probe;
        DeviceWatcher watcher(probe);
        const DeviceWatcher::Clock::time_point start{};
        EXPECT_FALSE(watcher.moveDue(false, start));  // learns the default the output opened on
        // The name changes only after the first call; set earlier, it would be learned as the
        // default in use and no move would fall due.
        probe.defaultName = c.defaultLater;
        EXPECT_FALSE(watcher.moveDue(c.lost, start + milliseconds(100))) << "between polls";
        EXPECT_EQ(watcher.moveDue(c.lost, start + DeviceWatcher::kPollInterval), c.due);
    }
}

TEST(DeviceWatcherTest, AfterAMoveTheNewDefaultIsTheOneInUse) {
    gxtest::StandInProbe probe;
    DeviceWatcher watcher(probe);
    const DeviceWatcher::Clock::time_point start{};
    watcher.moveDue(false, start);
    probe.defaultName = "headphones";
    ASSERT_TRUE(watcher.moveDue(false, start + DeviceWatcher::kPollInterval));
    watcher.deviceOpened();
    // Poll 1 was the move itself. Polls 2 to 5 stay quiet because headphones are now the device in
    // use, which is also why going back to speakers counts as a change at poll 6.
    for (int poll = 2; poll < 6; ++poll)
        EXPECT_FALSE(watcher.moveDue(false, start + poll * DeviceWatcher::kPollInterval));
    probe.defaultName = "speakers";
    EXPECT_TRUE(watcher.moveDue(false, start + 6 * DeviceWatcher::kPollInterval));
}

}  // namespace
