/*
 * Closes a game: it shows the result, stores it and offers the ways on. init plays the sound,
 * raises goCount, builds the layout and then decides about ads; setup must follow, since it
 * supplies the score and the mode that the replay button starts. The stored values live in
 * PlayerProgress, so setup writes the new best there and submitScores later reads it back. goCount
 * is static and carries the ad pacing from one dialog to the next.
 */
#include "dialogs/LayerGameOver.h"

#include <string>

#include "bridge/TukPlatform.h"
#include "bridge/TukUtils.h"
#include "dialogs/LayerWatchVideo.h"
#include "engine/base/Geometry.h"
#include "engine/platform/StoredSettings.h"
#include "foundation/Effects.h"
#include "foundation/Leaderboards.h"
#include "foundation/NodeLookup.h"
#include "foundation/ScreenExits.h"
#include "foundation/StoredKeys.h"
#include "foundation/VisibleRect.h"
#include "services/TukAdsManager.h"
#include "services/TukGame.h"
#include "services/TukGameServices.h"
#include "services/TukReruRoveru.h"

int LayerGameOver::goCount = 0;

LayerGameOver* LayerGameOver::create() { return gx::create<LayerGameOver>(); }

bool LayerGameOver::init() {
    scoreLabel = nullptr;
    bestLabel = nullptr;
    coinLabel = nullptr;
    score = mode = 0;

    playEffectOnce("sound_gameover");
    // Counted before the layout loads, so a build that fails below still counts towards the next
    // ad request.
    ++goCount;
    const bool rated = gx::StoredSettings::getInstance().getBoolForKey(StoredKeys::kRewardReviewPressed, false);
    const int showEvery = TukGame::getInstance()->getNumberShowInters();

    gx::Node* root = loadLayout("cos/gameover.csb", VisibleRect::center());
    if (!root) return false;
    scoreLabel = findChild<gx::TextBMFont>(root, "lb_score");
    bestLabel = findChild<gx::TextBMFont>(root, "lb_best");
    coinLabel = findChild<gx::Text>(root, "lb_coin");
    wireButtons(root);
    addPromotion();

    LayerWatchVideo::isWatchVideo = false;
    paceInterstitials(rated, showEvery);
    TukAdsManager::getInstance()->setBannerVisible(true);
    if (gx::Node* panel = findChild<gx::Node>(root, "panel1"))
        panel->setVisible(TukGame::getInstance()->isRewardReview());
    return true;
}

void LayerGameOver::wireButtons(gx::Node* root) {
    using Type = gx::Widget::TouchEventType;
    wireButton(root, "btn_rate", [this](gx::Ref* s, Type t) { cb_rate(s, t); });
    wireButton(root, "btn_replay", [this](gx::Ref* s, Type t) { cb_replay(s, t); });
    wireButton(root, "btn_lb", [this](gx::Ref* s, Type t) { cb_lb(s, t); });
    wireButton(root, "btn_menu", [this](gx::Ref* s, Type t) { cb_menu(s, t); });
}

void LayerGameOver::addPromotion() {
    gx::Node* icons = TukReruRoveru::getInstance()->getMoreGameListViewIconDefault();
    if (!icons) return;
    icons->setPosition(VisibleRect::top() - gx::Point(0.f, kPromoBelowTop));
    VisibleRect::fitToVisibleWidth(icons);
    addChild(icons);
}

void LayerGameOver::paceInterstitials(bool rated, int showEvery) {
    TukAdsManager* ads = TukAdsManager::getInstance();
    // A ready ad is shown whatever goCount says, and the counter is left as it is.
    if (TukPlatform::isIntersAdReady()) {
        // The dialog may be gone when the ad closes: the callback keeps its own copy of n.
        ads->showInterstitial([showEvery] {
            // At 1 or less the next ad is requested as this one closes; above that the request
            // waits for the counter on a later dialog.
            if (showEvery <= 1) TukAdsManager::getInstance()->loadInterstitial("");
        });
        return;
    }
    // The comparison is strict: with showEvery 3 and no ad ready, counts 1 to 3 pass, and the
    // fourth dialog requests one and restarts the count at 0; a rated player gets there at the
    // eleventh.
    if (goCount > (rated ? kRatedInterstitialPace : showEvery)) {
        ads->loadInterstitial("");
        goCount = 0;
    }
}

void LayerGameOver::setup(const int& score, const int& /*coin*/, const int& mode) {
    PlayerProgress& progress = PlayerProgress::getInstance();
    this->score = score;
    this->mode = mode;
    // The old best must go on the label before raiseBestScore: with 40 stored and a score of 55,
    // the labels read 40 and 55, and 55 is then stored.
    if (bestLabel) bestLabel->setString(std::to_string(progress.bestScore()));
    if (scoreLabel) scoreLabel->setString(std::to_string(score));
    if (coinLabel) coinLabel->setString(std::to_string(progress.coins()));
    progress.raiseBestScore(score);
    progress.storeCoins();
}

void LayerGameOver::submitScores() {
    TukGameServices* services = TukGameServices::getInstance();
    const PlayerProgress& progress = PlayerProgress::getInstance();
    services->submitScore(Leaderboards::kBestScore, progress.bestScore());
    services->submitScore(Leaderboards::kFreeSpinScore, progress.storedFreeSpinScore());
}

void LayerGameOver::cb_replay(gx::Ref*, gx::Widget::TouchEventType type) {
    if (type != gx::Widget::TouchEventType::ENDED) return;
    playButtonClick();
    // The mode comes from setup; init leaves it 0, which would be the mode started without that
    // call.
    ScreenExits::get().startMode(mode);
}

void LayerGameOver::cb_menu(gx::Ref*, gx::Widget::TouchEventType type) {
    if (type != gx::Widget::TouchEventType::ENDED) return;
    playButtonClick();
    ScreenExits::get().toMenu();
}

void LayerGameOver::cb_rate(gx::Ref*, gx::Widget::TouchEventType type) {
    if (type != gx::Widget::TouchEventType::ENDED) return;
    playButtonClick();
    // Stored only while the reward is on offer; the next dialog's init reads it and paces by
    // kRatedInterstitialPace.
    if (TukGame::getInstance()->isRewardReview())
        gx::StoredSettings::getInstance().setBoolForKey(StoredKeys::kRewardReviewPressed, true);
    TukUtils::getInstance()->rateGame();
}

void LayerGameOver::cb_lb(gx::Ref*, gx::Widget::TouchEventType type) {
    if (type != gx::Widget::TouchEventType::ENDED) return;
    playButtonClick();
    submitScores();
    TukGameServices::getInstance()->showLeaderBoardIntent("All");
}
