// The owner of the player's progress: spending only what the balance covers, a purchase that
// stores ownership before it takes the coins, free-spin progress that is stored only when asked,
// and listeners that may go away at any moment, also while they are being told.
#include "services/PlayerProgress.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/platform/AtomicFile.h"
#include "foundation/Kit.h"
#include "foundation/StoredKeys.h"
#include "support/StorageFixture.h"

namespace {

using Value = PlayerProgress::Value;

class PlayerProgressTest : public gxtest::StorageTest {
protected:
    // A reference to the shared instance rather than a new object for each test, so starting
    // values are mostly seeded by writing to storage.
    PlayerProgress& progress = PlayerProgress::getInstance();
};

TEST_F(PlayerProgressTest, SpendingTakesOnlyWhatTheStoredBalanceCovers) {
    struct Case {
        int balance, price;
        bool spent;
        int after;
    };
    // The cases are a balance above the price (57 - 50 leaves 7), exactly the price, one coin
    // short, and a price of zero, which succeeds even with an empty balance.
    for (const Case c : {Case{57, 50, true, 7}, Case{50, 50, true, 0}, Case{49, 50, false, 49}, Case{0, 0, true, 0}}) {
        SCOPED_TRACE(testing::Message() << c.balance << " - " << c.price);
        // Written past the progress object, so spendCoins() has to look at the stored balance and
        // not at a value it remembers.
        Kit::saveInteger(StoredKeys::kCoins, c.balance);
        EXPECT_EQ(progress.spendCoins(c.price), c.spent);
        // Storage and the getter are both checked, so neither can lag behind the other after a
        // refusal or a purchase.
        EXPECT_EQ(Kit::loadInteger(StoredKeys::kCoins), c.after);
        EXPECT_EQ(progress.coins(), c.after);
    }
}

TEST_F(PlayerProgressTest, AwardsAndSpendingSaturateAtTheLimitsOfTheBalance) {
    struct Case {
        int balance, award, after;
    };
    // INT_MAX - 5 plus 5 lands exactly on the limit without clamping; the next two cases would
    // pass it, and the last would fall below INT_MIN. Signed overflow is undefined in C++, so the
    // sum must not be formed in a plain int.
    for (const Case c : {Case{5, 5, 10}, Case{INT_MAX - 5, 5, INT_MAX}, Case{INT_MAX, 10, INT_MAX},
                         Case{INT_MAX, INT_MAX, INT_MAX}, Case{INT_MIN, -1, INT_MIN}}) {
        SCOPED_TRACE(testing::Message() << c.balance << " + " << c.award);
        Kit::saveInteger(StoredKeys::kCoins, c.balance);
        progress.addCoins(c.award);
        EXPECT_EQ(Kit::loadInteger(StoredKeys::kCoins), c.after);
    }
    Kit::saveInteger(StoredKeys::kCoins, 0);
    // A balance of 0 covers a price of INT_MIN. Taking that price away would give 2147483648, one
    // more than INT_MAX, so the balance stops at the limit.
    EXPECT_TRUE(progress.spendCoins(INT_MIN));
    EXPECT_EQ(progress.coins(), INT_MAX);
}

TEST_F(PlayerProgressTest, ABalanceChangedInStorageIsWhatTheNextAwardAddsTo) {
    progress.setCoins(107);
    Kit::saveInteger(StoredKeys::kCoins, 57);  // written by an earlier launch's file, say
    // 57 + 5 gives 62; an award added to the remembered 107 would have stored 112.
    progress.addCoins(5);
    EXPECT_EQ(Kit::loadInteger(StoredKeys::kCoins), 62);
}

TEST_F(PlayerProgressTest, BuyingStoresOwnershipAndSelectionBeforeTheCoinsOrNothingWhenShort) {
    Kit::saveInteger(StoredKeys::kCoins, 40);
    // Ten coins short: ownership, balance and selection must all stay as they were.
    EXPECT_FALSE(progress.buySpinner("b", 50));
    EXPECT_FALSE(progress.ownsSpinner("b"));
    EXPECT_EQ(progress.coins(), 40);
    EXPECT_EQ(progress.selectedSpinner(), "");

    // What the file holds when the listeners hear of the ownership: owned, not yet charged.
    bool ownedBeforeCharged = false;
    // The subscription is kept in a variable because the listener is told only while it exists.
    // Declared after the flag, it is also destroyed before it, so the callback cannot write to a
    // dead local.
    auto watch = progress.subscribe([&](Value what) {
        // At this moment the balance must still be the full 60. With this order, a run that stops
        // between the two steps leaves the player with the spinner and the coins, not without
        // both.
        if (what == Value::Spinners) ownedBeforeCharged = progress.ownsSpinner("b") && progress.coins() == 60;
    });
    Kit::saveInteger(StoredKeys::kCoins, 60);
    EXPECT_TRUE(progress.buySpinner("b", 50));
    EXPECT_TRUE(ownedBeforeCharged);
    EXPECT_TRUE(progress.ownsSpinner("b"));
    EXPECT_EQ(progress.selectedSpinner(), "b");
    EXPECT_EQ(progress.coins(), 10);
}

TEST_F(PlayerProgressTest, TheBestIsStoredOnlyWhenBeaten) {
    Kit::saveInteger(StoredKeys::kBestScore, 10);
    // Equalling the best is not beating it: 10 against 10 returns false, and 11 is the first score
    // stored.
    EXPECT_FALSE(progress.raiseBestScore(10));
    EXPECT_FALSE(progress.raiseBestScore(3));
    EXPECT_EQ(progress.bestScore(), 10);
    EXPECT_TRUE(progress.raiseBestScore(11));
    EXPECT_EQ(Kit::loadInteger(StoredKeys::kBestScore), 11);
}

TEST_F(PlayerProgressTest, FreeSpinProgressIsStoredOnlyWhenAskedAndAsWholeParts) {
    Kit::saveInteger(StoredKeys::kFreeSpinLevel, 2);
    Kit::saveInteger(StoredKeys::kFreeSpinExp, 40);
    Kit::saveInteger(StoredKeys::kFreeSpinScore, 900);
    // The number returned identifies this game until the next load.
    const int game = progress.loadFreeSpin();
    EXPECT_TRUE(progress.isFreeSpinGame(game));
    // Setting changes only the running values; the two checks below still find 40 and 900 in
    // storage.
    progress.setFreeSpinExp(52.75f);
    progress.setFreeSpinScore(912.5f);
    EXPECT_EQ(Kit::loadInteger(StoredKeys::kFreeSpinExp), 40);
    EXPECT_EQ(progress.storedFreeSpinScore(), 900);

    progress.storeFreeSpin();
    EXPECT_EQ(Kit::loadInteger(StoredKeys::kFreeSpinLevel), 2);
    // The fractions are dropped, not rounded: 52.75 is stored as 52 and 912.5 as 912.
    EXPECT_EQ(Kit::loadInteger(StoredKeys::kFreeSpinExp), 52);
    EXPECT_EQ(progress.storedFreeSpinScore(), 912);

    // A new game starts from what is stored; the earlier one is no longer the running one.
    progress.setFreeSpinScore(1000.f);
    const int next = progress.loadFreeSpin();
    // The 1000 set above was never stored, so loading discards it and brings back 912.
    EXPECT_FLOAT_EQ(progress.freeSpinScore(), 912.f);
    // Loading makes the earlier number stale, so its holder can tell that the running progress is
    // no longer its own.
    EXPECT_FALSE(progress.isFreeSpinGame(game));
    EXPECT_TRUE(progress.isFreeSpinGame(next));
}

TEST_F(PlayerProgressTest, ALevelRiseAndItsRewardReachTheFileInOneWriteAndAnUnpaidOneIsCreditedAtLaunch) {
    progress.setCoins(10);
    progress.loadFreeSpin();
    int writes = 0;
    // Counts commits to the file. The hook refers to a local variable, so it has to be removed
    // before the test returns.
    gx::setCommitHook([&](const std::string&) { ++writes; });
    // What the file holds, read as a fresh launch would.
    auto stored = [](const char* key) {
        // Dropping the settings instance discards its copy in memory, so the load that follows
        // must read the file.
        gx::StoredSettings::destroyInstance();
        return Kit::loadInteger(key);
    };

    progress.setFreeSpinLevel(3);
    progress.storeLevelRise(15);
    // One write for both values means that a run killed at this point cannot keep the new level
    // and lose its reward.
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(stored(StoredKeys::kFreeSpinLevel), 3);
    EXPECT_EQ(stored(StoredKeys::kUnpaidLevelReward), 15);

    writes = 0;
    progress.payLevelReward(15);
    // Adding the coins and removing the debt also share a write; apart, a stop between them could
    // pay the reward twice or not at all. The balance goes from 10 to 25.
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(stored(StoredKeys::kCoins), 25);
    // Getting the default back proves that the key is gone, which a stored zero would not.
    EXPECT_EQ(Kit::loadString(StoredKeys::kUnpaidLevelReward, "absent"), "absent");

    // Two rises left unpaid (the run was killed on the dialog): the next launch pays both, once.
    progress.storeLevelRise(5);
    // The second rise adds to the first instead of replacing it: 5 + 10 leaves 15 unpaid, and 25 +
    // 15 gives the 40 expected below.
    progress.storeLevelRise(10);
    gx::StoredSettings::destroyInstance();
    progress.creditUnpaidReward();
    // The repeated call finds nothing owed and must leave the balance alone.
    progress.creditUnpaidReward();
    EXPECT_EQ(stored(StoredKeys::kCoins), 40);
    EXPECT_EQ(Kit::loadString(StoredKeys::kUnpaidLevelReward, "absent"), "absent");
    gx::setCommitHook(nullptr);
}

TEST_F(PlayerProgressTest, ListenersAreToldUntilTheirSubscriptionGoesEvenFromInsideANotification) {
    std::vector<Value> heard;
    // Held by pointer so that the callback can destroy the subscription objects themselves while
    // it is being called.
    auto first = std::make_unique<PlayerProgress::Subscription>();
    auto second = std::make_unique<PlayerProgress::Subscription>();
    int secondCalls = 0;
    // The first listener ends both subscriptions (a view closing another) while being told.
    *first = progress.subscribe([&](Value what) {
        heard.push_back(what);
        // This ends the subscription whose callback is running. The notifier has to keep the
        // callable alive until it returns, since the next statement still uses its captures.
        first.reset();
        second.reset();
    });
    *second = progress.subscribe([&](Value) { ++secondCalls; });
    PlayerProgress::Subscription third = progress.subscribe([&](Value what) { heard.push_back(what); });

    progress.addCoins(1);
    // The two entries come from the first and third listeners. The second was dropped before its
    // turn, and its loss must not stop the round from reaching the third.
    EXPECT_EQ(heard, (std::vector<Value>{Value::Coins, Value::Coins}));
    EXPECT_EQ(secondCalls, 0);

    progress.raiseBestScore(5);
    EXPECT_EQ(heard.back(), Value::BestScore);
    EXPECT_EQ(heard.size(), 3u) << "only the third is still subscribed";

    // Ends the subscription through its own reset(), while the object stays in scope; the award
    // after it adds nothing to the list.
    third.reset();
    progress.addCoins(1);
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(PlayerProgressTest, WholePartsTruncateTowardZeroWithinTheIntRange) {
    struct Case {
        float value;
        int whole;
    };
    // Converting a float outside the int range, or NaN, to int is undefined, so such values must
    // be caught before the cast. NaN compares false with both limits and needs a case of its own,
    // giving 0.
    for (const Case c :
         {Case{12.75f, 12}, Case{-12.75f, -12}, Case{3e10f, INT_MAX}, Case{-3e10f, INT_MIN}, Case{std::nanf(""), 0}}) {
        EXPECT_EQ(PlayerProgress::wholePart(c.value), c.whole) << c.value;
    }
}

}  // namespace
