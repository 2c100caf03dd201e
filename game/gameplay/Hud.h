// Hud: the overlay of the color-match mode. Shows the score of the current game and the
// player's coin balance, and carries the pause button, which opens the pause dialog. The
// balance belongs to PlayerProgress: the HUD pays catches into it and its label follows every
// change (a spinner bought in the store while paused shows as soon as it is bought). The mode
// raises score and coins on every catch and reads the score when a game ends.
#pragma once

#include "engine/base/Property.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "services/PlayerProgress.h"

class Hud : public gx::Node {
public:
    // A new HUD (autoreleased) built from "cos/hud.csb" at the top centre of the visible area;
    // null when the layout or one of its widgets is missing.
    static Hud* create() { return gx::create<Hud>(); }
    Hud();

    GX_PROPERTY(gx::TextBMFont*, _scoreLabel, ScoreLabel)
    // Points of the current game.
    GX_PROPERTY(int, _score, Score)
    GX_PROPERTY(gx::Text*, _coinLabel, CoinLabel)
    // The player's coin balance (the owner's, stored at once).
    virtual int getCoin() const { return PlayerProgress::getInstance().coins(); }
    virtual void setCoin(int coin) { PlayerProgress::getInstance().setCoins(coin); }

public:
    bool init() override;

    // score += n, shown at once.
    void plusScore(const int& n);
    // Adds n coins to the player's balance, which stores it; the label follows.
    void plusCoin(const int& n);

    // The pause button: on touch ended, a click and the pause dialog over the running scene.
    void cb_pause(gx::Ref* sender, gx::Widget::TouchEventType type);

private:
    void showCoin();

    PlayerProgress::Subscription _subscription;
};
