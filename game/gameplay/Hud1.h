// Hud1: the overlay of the free-spin mode and the keeper of that mode's long-term progress: the
// score summed over every free-spin game, the experience bar that raises the level (and opens
// the level-up dialog), the coin balance with its flying coins, and the 30-second countdown. The
// mode feeds it score and runs its countdown once per frame; it schedules nothing itself.
#pragma once

#include "engine/base/Property.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"

class Hud1 : public gx::Node {
public:
    // Built from the stored progress; null when the layout could not be built.
    static Hud1* create() { return gx::create<Hud1>(); }

    GX_PROPERTY(gx::TextBMFont*, _scoreLabel, ScoreLabel)
    // Free-spin score over all games.
    GX_PROPERTY(float, _score, Score)
    GX_PROPERTY(gx::TextBMFont*, _coinLabel, CoinLabel)
    GX_PROPERTY(int, _coin, Coin)
    // Loading bar, percent 0 to 100.
    GX_PROPERTY(gx::LoadingBar*, _expBar, ExpBar)
    // Experience inside the current level.
    GX_PROPERTY(float, _exp, Exp)
    // Experience that completes the current level.
    GX_PROPERTY(float, _maxExp, MaxExp)
    GX_PROPERTY(gx::TextBMFont*, _levelLabel, LevelLabel)
    GX_PROPERTY(int, _level, Level)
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
    // progress and opens the level-up dialog.
    void plusScore(const float& a);
    // Adds n coins (stored at once, shown on the label 1.9 s later, with flying coins); n = 0
    // only shows the balance on the label.
    void plusCoin(const int& n);
    // Flies min(n, 15) coins from the spinner's centre to the coin label.
    void addGolds(const int& n);
    void cb_pause(gx::Ref* sender, gx::Widget::TouchEventType type);

    // The whole part of a float, toward zero, held within the int range (stored values).
    static int wholePart(float value);

    // Stored-setting keys of the free-spin progress and the coin balance.

    static constexpr float kGameSeconds = 30.f;
    // The highest level a stored value may bring in; beyond it the reward (level x 5) and the
    // bar (level x 1500) would leave the int range.
    static constexpr int kMaxLevel = 1000000;

private:
    void storeProgress();
    void showExpBar();
    void showTime();
    void showCoin();
    void openLevelUp();
};
