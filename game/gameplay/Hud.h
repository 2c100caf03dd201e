// Hud: the overlay of the color-match mode. Shows the score of the current game and the
// player's coin balance (stored under StoredKeys::kCoins), and carries the pause button, which opens the
// pause dialog. The mode raises score and coins on every catch and reads both when a game ends.
#pragma once

#include "engine/base/Property.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/StoredKeys.h"

class Hud : public gx::Node {
public:
    // The stored key of the coin balance (an integer, 0 when never written).

    // A new HUD (autoreleased) built from "cos/hud.csb" at the top centre of the visible area;
    // null when the layout or one of its widgets is missing.
    static Hud* create() { return gx::create<Hud>(); }
    Hud();

    GX_PROPERTY(gx::TextBMFont*, _scoreLabel, ScoreLabel)
    // Points of the current game.
    GX_PROPERTY(int, _score, Score)
    GX_PROPERTY(gx::Text*, _coinLabel, CoinLabel)
    // The coin balance as last read or written.
    GX_PROPERTY(int, _coin, Coin)

public:
    bool init() override;

    // score += n, shown at once.
    void plusScore(const int& n);
    // Adds n coins to the stored balance (read afresh, so purchases made meanwhile count),
    // stores it and shows it.
    void plusCoin(const int& n);
    // Takes the stored balance as it is now (after a purchase in the store) and shows it.
    void refreshCoin();

    // The pause button: on touch ended, a click and the pause dialog over the running scene.
    void cb_pause(gx::Ref* sender, gx::Widget::TouchEventType type);

private:
    void showCoin(int balance);
};
