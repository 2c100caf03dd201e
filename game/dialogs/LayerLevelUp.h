// LayerLevelUp: the dialog of a level rise in the free-spin mode. Announces the reward, five
// coins per level, and pays it through the callback it was given when its one button is
// pressed; leaving the scene without pressing pays nothing. Opening it shows a ready
// interstitial (or asks for one) and submits the stored free-spin score to its leaderboard.
#pragma once

#include <functional>

#include "dialogs/Dialog.h"
#include "engine/base/Property.h"
#include "engine/ui/Widgets.h"

class LayerLevelUp : public Dialog<LayerLevelUp> {
public:
    static constexpr const char* kName = "LayerLevelUp";
    // Pays the coins of the reward.
    using RewardCallback = std::function<void(const int&)>;

    // Built and unparented (autoreleased); null when its layout could not be built.
    static LayerLevelUp* create() { return gx::create<LayerLevelUp>(); }

    GX_PROPERTY(gx::TextBMFont*, _coinLabel, CoinLabel)
    // The reward in coins.
    GX_PROPERTY(int, _coin, Coin)

public:
    LayerLevelUp();
    bool init() override;
    // The reward for the new level (level x 5, shown on the label) and how to pay it; a later
    // call replaces the callback.
    void setup(const int& level, const RewardCallback& callback);
    // Pays the reward and closes the dialog.
    void cb_yes(gx::Ref* sender, gx::Widget::TouchEventType type);

private:
    RewardCallback _rewardCallback;
};
