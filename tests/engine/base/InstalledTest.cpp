// A service reached with no EngineServices installed: a broken contract, so a debug build stops
// there with a message naming it; a release build says so once and goes on with one stand-in.
// A probe type stands for a service, as the test program's own services are installed.
#include "engine/base/Installed.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"

namespace {

struct Probe {
    Probe() { ++made; }
    static inline int made = 0;
};

Probe& probe() {
    return gx::Installed<Probe>::require("the probe", [] { return new Probe(); });
}

#ifdef NDEBUG
TEST(Installed, NoneInstalledIsLoggedOnceAndServedByOneStandInThatLasts) {
    gx::LogCapture log;
    Probe* first = &probe();
    EXPECT_EQ(&probe(), first);
    EXPECT_EQ(&probe(), first);
    EXPECT_EQ(Probe::made, 1);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("engine: the probe was reached with no EngineServices installed"));
}
#else
TEST(InstalledDeathTest, NoneInstalledStopsADebugBuildNamingTheService) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(probe(), "the probe was reached with no EngineServices installed");
}
#endif

}  // namespace
