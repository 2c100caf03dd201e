// PlayerProgress: the one owner of what the player has earned and bought: the coin balance, the
// best score, the free-spin level, experience and score, and the owned and selected spinners.
// Screens never keep a copy of these: they read them here, change them here, and subscribe to
// be told when one changes (a purchase made in the store while a game runs beneath it, a
// reward paid while the store is open).
//
// Storage: every value lives under its key in the stored settings (StoredKeys.h) and is written
// through Kit, which flushes at once. The coins, the best score and the spinners are read from
// storage on every query and written at the moment they change, so nothing here can go stale.
// The free-spin progress is the exception the game asks for: it changes every frame, so the
// running values are held here from loadFreeSpin() (a free-spin game starting) and written only
// when storeFreeSpin() is called (level rise, pause, game over); floats are stored as their
// whole part. Each load starts a new free-spin game; a view of an earlier game (the scene that
// is being replaced) asks isFreeSpinGame() and leaves the progress alone.
//
// Listeners: subscribe() returns a Subscription that unregisters when it is destroyed, so a view
// holds one as a member and can go away at any time, also from inside a notification. Listeners
// are told after the value was stored. A process-wide singleton built on first use and destroyed by GameServices; the
// subscriptions hold only a weak link to it, so they may outlive it. Engine thread only.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>

class PlayerProgress {
public:
    // What changed.
    enum class Value { Coins, BestScore, FreeSpin, Spinners };
    using Listener = std::function<void(Value)>;

private:
    struct Entry {
        Listener listener;
        bool live = true;
    };
    // The listeners; entries removed during a notification are dropped once it has finished.
    struct Registry {
        std::list<Entry> entries;
        int notifying = 0;
    };

public:
    // Unregisters its listener when destroyed or reset; move-only.
    class Subscription {
    public:
        Subscription() = default;
        ~Subscription() { reset(); }
        Subscription(Subscription&& other) noexcept { *this = std::move(other); }
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        void reset();

    private:
        friend class PlayerProgress;
        Subscription(std::weak_ptr<Registry> registry, std::list<Entry>::iterator at)
            : _registry(std::move(registry)), _at(at) {}
        std::weak_ptr<Registry> _registry;
        std::list<Entry>::iterator _at;
    };

    static PlayerProgress& getInstance();

    // Calls `listener` after every change until the subscription goes.
    [[nodiscard]] Subscription subscribe(Listener listener);

    // The stored coin balance (0 when never stored).
    int coins() const;
    // Adds n coins (n may be negative) to the stored balance.
    void addCoins(int n);
    // Takes `price` coins when the balance covers it; false, and nothing changes, when it does not.
    bool spendCoins(int price);
    void setCoins(int balance);
    // Writes the balance as it is again: the moments at which a screen stores the balance.
    void storeCoins();

    // The stored best score (0 when never stored).
    int bestScore() const;
    // Stores `score` as the best when it is strictly higher; whether it was.
    bool raiseBestScore(int score);

    // Takes the stored free-spin level, experience and score as the running values, brought
    // into range (an edited settings file must not bring in what the arithmetic cannot handle;
    // one logged line per value out of range). Returns the number of the game it starts.
    int loadFreeSpin();
    // Whether `game` (a number loadFreeSpin() returned) is the free-spin game running now.
    bool isFreeSpinGame(int game) const { return game == _freeSpinGame; }
    int freeSpinLevel() const { return _freeSpinLevel; }
    float freeSpinExp() const { return _freeSpinExp; }
    float freeSpinScore() const { return _freeSpinScore; }
    void setFreeSpinLevel(int level);
    void setFreeSpinExp(float exp);
    void setFreeSpinScore(float score);
    // Stores the running level, experience and score (whole parts).
    void storeFreeSpin();
    // Stores the running progress of a level rise and adds the reward it earns to the unpaid
    // reward, in one write: a kill while the level-up dialog shows can lose neither.
    void storeLevelRise(int reward);
    // Adds the coins of a level reward to the balance and takes them off the unpaid reward, in
    // one write.
    void payLevelReward(int coins);
    // Pays what the last run left unpaid (it ended while a level-up dialog showed); one logged
    // line when there was any. Called once at launch.
    void creditUnpaidReward();
    // The free-spin score as last stored: what the leaderboards are given.
    int storedFreeSpinScore() const;

    // The name of the selected spinner; empty when none.
    std::string selectedSpinner() const;
    void selectSpinner(const std::string& name);
    bool ownsSpinner(const std::string& name) const;
    // Owned and selected, for free (a new player's default spinner).
    void grantSpinner(const std::string& name);
    // Spends `price` when the balance covers it, then the spinner is owned and selected; false,
    // and nothing changes, when the balance is short. Ownership is stored before the coins are
    // taken: each save is a separate write, and a crash between them must not leave the player
    // charged for a spinner they do not own.
    bool buySpinner(const std::string& name, int price);

    // The whole part of a float, toward zero, held within the int range (stored values).
    static int wholePart(float value);

private:
    friend class GameServices;
    PlayerProgress();
    static void destroyInstance();
    void notify(Value what);
    // The stored unpaid level reward (never negative).
    static int unpaidReward();

    std::shared_ptr<Registry> _registry;
    int _freeSpinGame = 0;
    int _freeSpinLevel = 0;
    float _freeSpinExp = 0;
    float _freeSpinScore = 0;

    static PlayerProgress* s_instance;
};
