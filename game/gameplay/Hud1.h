// Hud1: the overlay of the free-spin mode: the score summed over every free-spin game, the
// experience bar that raises the level (and opens the level-up dialog), the coin balance with
// its flying coins, and the 30-second countdown. The progress itself (score, experience, level,
// coins) belongs to PlayerProgress: the HUD loads the stored free-spin progress there when it is
// built, changes it there, and shows it; its score, coin, exp and level properties read and
// write the owner. The mode feeds it score and runs its countdown once per frame; it schedules
// nothing itself. The coin label follows every change of the balance at once, except that the
// HUD's own award shows 1.9 s later, when its coins have flown in.
#pragma once

#include <functional>

#include "engine/base/Property.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"
#include "services/PlayerProgress.h"

class Hud1 : public gx::Node {
public:
    // Built from the stored progress; null when the layout could not be built.
    static Hud1* create() { return gx::create<Hud1>(); }

    GX_PROPERTY(gx::TextBMFont*, _scoreLabel, ScoreLabel)
    // Free-spin score over all games (the owner's running value).
    virtual float getScore() const { return progress().freeSpinScore(); }
    virtual void setScore(float score) { progress().setFreeSpinScore(score); }
    GX_PROPERTY(gx::TextBMFont*, _coinLabel, CoinLabel)
    // The player's coin balance (the owner's, stored at once).
    virtual int getCoin() const { return progress().coins(); }
    virtual void setCoin(int coin) { progress().setCoins(coin); }
    // Loading bar, percent 0 to 100.
    GX_PROPERTY(gx::LoadingBar*, _expBar, ExpBar)
    // Experience inside the current level (the owner's running value).
    virtual float getExp() const { return progress().freeSpinExp(); }
    virtual void setExp(float exp) { progress().setFreeSpinExp(exp); }
    // Experience that completes the current level.
    GX_PROPERTY(float, _maxExp, MaxExp)
    GX_PROPERTY(gx::TextBMFont*, _levelLabel, LevelLabel)
    // Free-spin level (the owner's running value).
    virtual int getLevel() const { return progress().freeSpinLevel(); }
    virtual void setLevel(int level) { progress().setFreeSpinLevel(level); }
    GX_PROPERTY(gx::Text*, _timeLabel, TimeLabel)
    // Seconds left in this game.
    GX_PROPERTY(float, _time, Time)

public:
    Hud1();
    bool init() override;
    // The countdown: dt seconds off the time (never below 0) once the score has reached 1,
    // except while the game-over dialog is up.
    void update(float dt) override;

    // Adds a to the score and the experience; a full bar raises the level by one, stores the
    // progress with the reward it earns (unpaid until the dialog's Collect) and opens the
    // level-up dialog.
    void plusScore(const float& a);
    // Adds n coins (stored at once, shown on the label 1.9 s later, with flying coins); n = 0
    // only shows the balance on the label.
    void plusCoin(const int& n);
    // Flies min(n, 15) coins from the spinner's centre to the coin label.
    void addGolds(const int& n);
    // The pause button: on touch ended, a click, the free-spin progress stored, and the pause
    // dialog over the running scene, resuming through the callback given to setOnResume.
    void cb_pause(gx::Ref* sender, gx::Widget::TouchEventType type);
    // What the pause dialogs this HUD opens do on resume (the mode's; none by default).
    void setOnResume(const std::function<void()>& callback) { _onResume = callback; }

    static constexpr float kGameSeconds = 30.f;

private:
    static PlayerProgress& progress() { return PlayerProgress::getInstance(); }
    // A change of the balance made elsewhere (a purchase, a reward) shows at once.
    void onProgressChanged(PlayerProgress::Value what);
    bool awardShowing() const;
    // Shows the balance on the label once an award's coins have flown in.
    void showAwardLater();
    // The level-up dialog's Collect: the reward paid as plusCoin() pays coins.
    void collectLevelReward(int coins);
    void showExpBar();
    void showTime();
    void showCoin();
    void openLevelUp();

    // The free-spin game this HUD shows; once another has started, it changes nothing.
    int _game = 0;
    PlayerProgress::Subscription _subscription;
    std::function<void()> _onResume;
};
