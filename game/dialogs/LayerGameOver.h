// LayerGameOver: the dialog that closes every game of either mode. Shows the game's score, the
// best score as it was before the game, and the coin balance; stores the new best and the
// balance (both through PlayerProgress, which owns them: the balance shown and stored is the
// player's balance at that moment, so a purchase made during the game stands); offers Replay (the same mode), Menu,
// Rate and the leaderboards. Building one paces the interstitial ads (goCount counts the dialogs built since the last
// request), shows the banner and clears LayerWatchVideo::isWatchVideo. It stays until its scene is replaced.
#pragma once

#include "dialogs/Dialog.h"
#include "engine/base/Property.h"
#include "engine/ui/Text.h"
#include "services/PlayerProgress.h"

class LayerGameOver : public Dialog<LayerGameOver> {
public:
    static constexpr const char* kName = "LayerGameOver";

    // A player who pressed Rate while the review reward was offered gets an interstitial
    // request only after more game overs than this.
    static constexpr int kRatedInterstitialPace = 10;
    // Where the cross-promotion icon strip sits: this far below the top of the visible area.
    static constexpr float kPromoBelowTop = 70.f;

    // Game-over dialogs built since the last interstitial request; 0 at start, never stored.
    static int goCount;

    static LayerGameOver* create();
    bool init() override;

    // Shows the score, the stored best and the player's balance; stores the score as the best
    // when it is higher, and stores the balance again. `coin` is the balance the caller saw; the
    // owner's is what counts, so a stale copy can never hand back coins that were spent.
    void setup(const int& score, const int& coin, const int& mode);

    // Submits the stored best to "leaderboard_high_score" and the stored free-spin score to
    // "leaderboard_high_score_1" (the menu's leaderboard button does the same).
    static void submitScores();

    void cb_replay(gx::Ref* sender, gx::Widget::TouchEventType type);
    void cb_menu(gx::Ref* sender, gx::Widget::TouchEventType type);
    void cb_rate(gx::Ref* sender, gx::Widget::TouchEventType type);
    void cb_lb(gx::Ref* sender, gx::Widget::TouchEventType type);

    GX_PROPERTY(gx::TextBMFont*, scoreLabel, ScoreLabel)
    GX_PROPERTY(gx::TextBMFont*, bestLabel, BestLabel)
    GX_PROPERTY(gx::Text*, coinLabel, CoinLabel)
    GX_PROPERTY(int, score, Score)
    // The player's coin balance (the owner's).
    virtual int getCoin() const { return PlayerProgress::getInstance().coins(); }
    virtual void setCoin(int coin) { PlayerProgress::getInstance().setCoins(coin); }
    GX_PROPERTY(int, mode, Mode)

private:
    void wireButtons(gx::Node* root);
    void addPromotion();
    // Shows a ready interstitial, or requests one when the counter says so.
    static void paceInterstitials(bool rated, int showEvery);
};
