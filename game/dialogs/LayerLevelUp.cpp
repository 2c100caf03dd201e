/*
 * Announces a level's reward and hands it over on a button press. init builds the layout and finds
 * the label, setup then works out the amount and keeps the callback, and cb_yes passes that same
 * amount to the callback before closing. setup needs a successful init first.
 */
#include "dialogs/LayerLevelUp.h"

#include <string>

#include "bridge/TukPlatform.h"
#include "bridge/Tuklog.h"
#include "foundation/Effects.h"
#include "foundation/FreeSpinRules.h"
#include "foundation/Leaderboards.h"
#include "foundation/NodeLookup.h"
#include "foundation/VisibleRect.h"
#include "services/PlayerProgress.h"
#include "services/TukAdsManager.h"
#include "services/TukGameServices.h"

namespace {

const char* const kLayout = "cos/level_up.csb";
const char* const kWinSound = "sfx/sounds_spin_win.mp3";

// Every level rise shows a ready interstitial; the next one is asked for once it closes, or at
// once when none is ready.
void showOrLoadInterstitial() {
    TukAdsManager* ads = TukAdsManager::getInstance();
    if (!TukPlatform::isIntersAdReady()) {
        ads->loadInterstitial("");
        return;
    }
    ads->showInterstitial([] { TukAdsManager::getInstance()->loadInterstitial(""); });
}

}  // namespace

LayerLevelUp::LayerLevelUp() : _coinLabel(nullptr), _coin(0) {}

bool LayerLevelUp::init() {
    if (!DialogNode::init()) return false;
    showOrLoadInterstitial();
    gx::Node* root = loadLayout(kLayout, VisibleRect::center());
    if (!root) return false;
    playEffectOnce(kWinSound);
    auto* yes = findChild<gx::Button>(root, "btn_yes");
    _coinLabel = findChild<gx::TextBMFont>(root, "lb_coin");
    // Both are required: without the button the reward could not be claimed, and setup would write
    // through a null label.
    if (!yes || !_coinLabel) {
        Tuklog::e("level up: layout %s lacks btn_yes or lb_coin", kLayout);
        return false;
    }
    yes->addTouchEventListener([this](gx::Ref* s, gx::Widget::TouchEventType t) { cb_yes(s, t); });
    TukGameServices::getInstance()->submitScore(Leaderboards::kFreeSpinScore,
                                                PlayerProgress::getInstance().storedFreeSpinScore());
    return true;
}

void LayerLevelUp::setup(const int& level, const RewardCallback& callback) {
    // The amount is fixed here once: at five coins per level, level 4 shows 20 and pays 20.
    _coin = FreeSpinRules::reward(level);
    _coinLabel->setString(std::to_string(_coin));
    _rewardCallback = callback;
}

void LayerLevelUp::cb_yes(gx::Ref*, gx::Widget::TouchEventType type) {
    if (type != gx::Widget::TouchEventType::ENDED) return;
    playButtonClick();
    // Paid before removal, which may destroy the dialog along with _coin and the callback; an
    // empty std::function would throw if called.
    if (_rewardCallback) _rewardCallback(_coin);
    removeFromParentAndCleanup(true);
}
