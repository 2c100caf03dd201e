/*
 * Moves the player's progress between the stored settings and the screens, and tells the listeners
 * after each change. loadFreeSpin() has to come before storeFreeSpin(), whose members start at
 * zero and would overwrite the saved progress. A level reward passes through two steps:
 * storeLevelRise() records it as unpaid and payLevelReward() moves it to the balance, with
 * creditUnpaidReward() finishing the second step if a run ended in between.
 */
#include "services/PlayerProgress.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "bridge/Tuklog.h"
#include "engine/platform/StoredSettings.h"
#include "foundation/FreeSpinRules.h"
#include "foundation/Kit.h"
#include "foundation/StoredKeys.h"

namespace {

// A balance saturates at the limits of its 32 bits rather than wrapping round.
int saturatedSum(int balance, long long change) {
    // The sum is formed in 64 bits, so it cannot overflow before the clamp: 2147483647 + 1 gives
    // 2147483648 and is returned as 2147483647.
    return static_cast<int>(std::clamp<long long>(balance + change, INT_MIN, INT_MAX));
}

// A stored value brought into [low, high]; one logged line when it was outside.
int storedWithin(const char* key, int low, int high) {
    // The corrected value is only returned; storage keeps the old one until the next save of that
    // key.
    const int stored = Kit::loadInteger(key);
    const int value = std::clamp(stored, low, high);
    if (value != stored) Tuklog::w("progress: stored %s %d out of range, using %d", key, stored, value);
    return value;
}

}  // namespace

PlayerProgress::Subscription& PlayerProgress::Subscription::operator=(Subscription&& other) noexcept {
    if (this == &other) return *this;
    // Drops the listener held so far. The source's link is cleared below, or both objects would
    // erase the same entry.
    reset();
    _registry = std::move(other._registry);
    _at = other._at;
    other._registry.reset();
    return *this;
}

void PlayerProgress::Subscription::reset() {
    // Once the registry is gone the lock fails, and _at must not be touched because its list no
    // longer exists.
    std::shared_ptr<Registry> registry = _registry.lock();
    _registry.reset();
    if (!registry) return;
    // The listener may be the one running now: it is only marked, and dropped after the round.
    if (registry->notifying > 0)
        _at->live = false;
    else
        registry->entries.erase(_at);
}

PlayerProgress* PlayerProgress::s_instance = nullptr;

PlayerProgress& PlayerProgress::getInstance() {
    if (!s_instance) s_instance = new PlayerProgress();
    return *s_instance;
}

void PlayerProgress::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

PlayerProgress::PlayerProgress() : _registry(std::make_shared<Registry>()) {}

PlayerProgress::Subscription PlayerProgress::subscribe(Listener listener) {
    _registry->entries.push_back({std::move(listener)});
    return Subscription(_registry, std::prev(_registry->entries.end()));
}

void PlayerProgress::notify(Value what) {
    // Held, so that a listener that ends the last view cannot take the registry with it.
    std::shared_ptr<Registry> registry = _registry;
    // Counts nested rounds, as a listener may change a value itself. An inner round brings the
    // count from 2 to 1 and sweeps nothing; the outer one reaches 0 and removes the dead entries,
    // so no loop loses the entry it stands on.
    ++registry->notifying;
    // Listeners subscribed during the round are appended and told as well: a list keeps every
    // other entry where it is.
    for (Entry& entry : registry->entries)
        if (entry.live) entry.listener(what);
    if (--registry->notifying == 0) registry->entries.remove_if([](const Entry& e) { return !e.live; });
}

int PlayerProgress::coins() const { return Kit::loadInteger(StoredKeys::kCoins); }

void PlayerProgress::addCoins(int n) { setCoins(saturatedSum(coins(), n)); }

bool PlayerProgress::spendCoins(int price) {
    const int balance = coins();
    if (balance < price) return false;
    // Widened before the minus sign, because negating INT_MIN as an int would overflow.
    setCoins(saturatedSum(balance, -static_cast<long long>(price)));
    return true;
}

void PlayerProgress::setCoins(int balance) {
    Kit::saveInteger(StoredKeys::kCoins, balance);
    notify(Value::Coins);
}

void PlayerProgress::storeCoins() { Kit::saveInteger(StoredKeys::kCoins, coins()); }

int PlayerProgress::bestScore() const { return Kit::loadInteger(StoredKeys::kBestScore); }

bool PlayerProgress::raiseBestScore(int score) {
    if (score <= bestScore()) return false;
    Kit::saveInteger(StoredKeys::kBestScore, score);
    notify(Value::BestScore);
    return true;
}

int PlayerProgress::loadFreeSpin() {
    _freeSpinLevel = storedWithin(StoredKeys::kFreeSpinLevel, 0, FreeSpinRules::kMaxLevel);
    // A float cannot hold INT_MAX exactly: 2147483647 becomes 2147483648, which wholePart() brings
    // back into range on saving.
    _freeSpinExp = static_cast<float>(storedWithin(StoredKeys::kFreeSpinExp, 0, INT_MAX));
    _freeSpinScore = static_cast<float>(storedWithin(StoredKeys::kFreeSpinScore, 0, INT_MAX));
    notify(Value::FreeSpin);
    // The first game gets number 1, so a view still holding 0 matches no game once one has been
    // loaded.
    return ++_freeSpinGame;
}

void PlayerProgress::setFreeSpinLevel(int level) {
    _freeSpinLevel = level;
    notify(Value::FreeSpin);
}

void PlayerProgress::setFreeSpinExp(float exp) {
    _freeSpinExp = exp;
    notify(Value::FreeSpin);
}

void PlayerProgress::setFreeSpinScore(float score) {
    _freeSpinScore = score;
    notify(Value::FreeSpin);
}

void PlayerProgress::storeFreeSpin() {
    Kit::saveInteger(StoredKeys::kFreeSpinLevel, _freeSpinLevel);
    Kit::saveInteger(StoredKeys::kFreeSpinExp, wholePart(_freeSpinExp));
    Kit::saveInteger(StoredKeys::kFreeSpinScore, wholePart(_freeSpinScore));
}

void PlayerProgress::storeLevelRise(int reward) {
    // The batch lasts until the function returns and so joins the three progress values with the
    // reward. With 50 unpaid, a reward of 100 stores 150.
    gx::StoredSettings::WriteBatch together(gx::StoredSettings::getInstance());
    storeFreeSpin();
    Kit::saveInteger(StoredKeys::kUnpaidLevelReward, saturatedSum(unpaidReward(), reward));
}

void PlayerProgress::payLevelReward(int reward) {
    {
        // The inner block closes the batch before notify(), so listeners run after the write is
        // complete.
        gx::StoredSettings::WriteBatch together(gx::StoredSettings::getInstance());
        // With 150 unpaid, paying 100 leaves 50; paying 200 gives 0 and removes the key. The
        // balance receives the full reward either way.
        const int unpaid = std::max(0, unpaidReward() - reward);
        if (unpaid > 0)
            Kit::saveInteger(StoredKeys::kUnpaidLevelReward, unpaid);
        else
            gx::StoredSettings::getInstance().deleteValueForKey(StoredKeys::kUnpaidLevelReward);
        Kit::saveInteger(StoredKeys::kCoins, saturatedSum(coins(), reward));
    }
    notify(Value::Coins);
}

void PlayerProgress::creditUnpaidReward() {
    const int unpaid = unpaidReward();
    if (unpaid == 0) return;
    Tuklog::i("progress: %d coins of a level reward the last run left unpaid are credited", unpaid);
    // Paying the whole amount removes the key, so a second call finds 0 and returns without a log
    // line or notification.
    payLevelReward(unpaid);
}

// A negative stored value counts as 0, so it cannot take coins from the balance.
int PlayerProgress::unpaidReward() { return std::max(0, Kit::loadInteger(StoredKeys::kUnpaidLevelReward)); }

int PlayerProgress::storedFreeSpinScore() const { return Kit::loadInteger(StoredKeys::kFreeSpinScore); }

std::string PlayerProgress::selectedSpinner() const { return Kit::loadString(StoredKeys::kSelectedSpinner, ""); }

void PlayerProgress::selectSpinner(const std::string& name) {
    Kit::saveString(StoredKeys::kSelectedSpinner, name);
    notify(Value::Spinners);
}

// The spinner's name is itself the storage key, so a renamed spinner would no longer count as
// owned.
bool PlayerProgress::ownsSpinner(const std::string& name) const { return Kit::loadBool(name, false); }

void PlayerProgress::grantSpinner(const std::string& name) {
    Kit::saveBool(name, true);
    // Selecting comes last because it sends the notification, and listeners then find the spinner
    // already owned.
    selectSpinner(name);
}

bool PlayerProgress::buySpinner(const std::string& name, int price) {
    const int balance = coins();
    if (balance < price) return false;
    Kit::saveBool(name, true);
    Kit::saveString(StoredKeys::kSelectedSpinner, name);
    // Listeners told here still read the old balance; setCoins() then sends Coins. With 500 coins
    // and a price of 200 they next read 300.
    notify(Value::Spinners);
    setCoins(balance - price);
    return true;
}

// Converting an out-of-range float or NaN to int is undefined, so the limits are tested first, in
// double, which holds both exactly. For example -2.7 gives -2, 3e9 gives INT_MAX and NaN gives 0.
int PlayerProgress::wholePart(float value) {
    const double whole = std::trunc(static_cast<double>(value));
    if (std::isnan(whole)) return 0;
    if (whole >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (whole <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(whole);
}
