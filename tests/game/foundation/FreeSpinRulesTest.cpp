// The free-spin rules: the bars and rewards of the levels a player meets, and the highest level
// staying inside the int range for every rule.
#include "foundation/FreeSpinRules.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(FreeSpinRulesTest, BarsAndRewardsByLevel) {
    struct Case {
        int level;
        float openingBar, barAfterRise;
        int reward;
    };
    const Case cases[] = {
        {0, 0.f, 0.f, 0},
        {1, 1000.f, 1500.f, 5},
        {2, 2000.f, 3000.f, 10},
        {7, 7000.f, 10500.f, 35},
        {FreeSpinRules::kMaxLevel, 1e9f, 1.5e9f, 5000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(FreeSpinRules::openingBar(c.level), c.openingBar);
        EXPECT_EQ(FreeSpinRules::barAfterRise(c.level), c.barAfterRise);
        EXPECT_EQ(FreeSpinRules::reward(c.level), c.reward);
    }
    // The highest level keeps every rule inside the int range, with room for one more rise.
    EXPECT_LT(FreeSpinRules::barAfterRise(FreeSpinRules::kMaxLevel + 1), static_cast<float>(INT_MAX));
    EXPECT_LT(static_cast<long long>(FreeSpinRules::kMaxLevel + 1) * FreeSpinRules::kCoinsPerLevel, INT_MAX);
}

}  // namespace
