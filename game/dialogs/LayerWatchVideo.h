// LayerWatchVideo: the second-chance offer at the first failure of a color-match game. Yes
// plays a rewarded video: watched to the end, isWatchVideo is set and the offer goes, so the
// game carries on; closed early or not ready, an alert says so and the offer stays. No opens
// the game-over dialog with the score, coins and mode the offer holds.
#pragma once

#include "dialogs/Dialog.h"
#include "engine/base/Property.h"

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

    // Keeps what the game-over dialog shows if the player declines.
    void setup(const int& score, const int& coin, const int& mode);

    void cb_yes(gx::Ref* sender, gx::Widget::TouchEventType type);
    void cb_no(gx::Ref* sender, gx::Widget::TouchEventType type);

    GX_PROPERTY(int, score, Score)
    GX_PROPERTY(int, coin, Coin)
    GX_PROPERTY(int, mode, Mode)

private:
    void onVideoEnded(bool watched);
};
