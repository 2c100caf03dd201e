// LayerWatchVideo: the second-chance offer at the first failure of a color-match game. Yes
// plays a rewarded video: watched to the end, isWatchVideo is set and the offer goes, so the
// game carries on; closed early or not ready, an alert says so and the offer stays. No opens
// the game-over dialog with the score and mode the offer holds and the player's balance as it
// is then (PlayerProgress owns it: a spinner bought while the offer waited stays paid for).
#pragma once

#include "dialogs/Dialog.h"
#include "engine/base/Property.h"
#include "services/PlayerProgress.h"

class LayerWatchVideo : public Dialog<LayerWatchVideo> {
public:
    static constexpr const char* kName = "LayerWatchVideo";
    static constexpr const char* kAlertTitle = "Watch Video";
    static constexpr const char* kClosedTooSoon = "You close video too soon.";
    static constexpr const char* kNoVideo = "Can't load video at this time, try again later.";

    // Set when a video was watched to the end; cleared whenever a game-over dialog is built.
    static bool isWatchVideo;

    static LayerWatchVideo* create();
    bool init() override;

    // Keeps the score and mode that the game-over dialog shows if the player declines; `coin`,
    // the balance the caller saw, is not kept: the owner's balance is read when it is needed.
    void setup(const int& score, const int& coin, const int& mode);

    void cb_yes(gx::Ref* sender, gx::Widget::TouchEventType type);
    void cb_no(gx::Ref* sender, gx::Widget::TouchEventType type);

    GX_PROPERTY(int, score, Score)
    // The player's coin balance (the owner's).
    virtual int getCoin() const { return PlayerProgress::getInstance().coins(); }
    virtual void setCoin(int coin) { PlayerProgress::getInstance().setCoins(coin); }
    GX_PROPERTY(int, mode, Mode)

private:
    void onVideoEnded(bool watched);
};
