/*
 * Runs a dialog with two answers. init builds the layout and wires both buttons, and setup must
 * follow before a refusal so that the right score and mode are passed on. Accepting starts an
 * advertisement whose result reaches onVideoEnded later, possibly after the dialog has gone;
 * refusing swaps this dialog for the game-over one at once.
 */
#include "dialogs/LayerWatchVideo.h"

#include "bridge/TukUtils.h"
#include "dialogs/LayerGameOver.h"
#include "engine/layout/Timeline.h"
#include "foundation/Effects.h"
#include "foundation/NodeLookup.h"
#include "foundation/VisibleRect.h"
#include "services/TukAdsManager.h"

// Static, so the result can still be read after the dialog that set it is removed.
bool LayerWatchVideo::isWatchVideo = false;

LayerWatchVideo* LayerWatchVideo::create() { return gx::create<LayerWatchVideo>(); }

bool LayerWatchVideo::init() {
    score = mode = 0;
    gx::Node* root = loadLayout("cos/watch_video.csb", VisibleRect::center());
    if (!root) return false;
    using Type = gx::Widget::TouchEventType;
    wireButton(root, "yes_btn", [this](gx::Ref* s, Type t) { cb_yes(s, t); });
    wireButton(root, "no_btn", [this](gx::Ref* s, Type t) { cb_no(s, t); });
    if (gx::Timeline* timeline = timelineOf(root)) timeline->play("in", true);
    return true;
}

void LayerWatchVideo::setup(const int& score, const int& /*coin*/, const int& mode) {
    // The parameters hide the members of the same name, hence this->.
    this->score = score;
    this->mode = mode;
}

void LayerWatchVideo::cb_yes(gx::Ref*, gx::Widget::TouchEventType type) {
    // Other touch phases are ignored, so one tap gives one answer.
    if (type != gx::Widget::TouchEventType::ENDED) return;
    playButtonClick();
    TukAdsManager* ads = TukAdsManager::getInstance();
    if (!ads->isRewardAdReady()) {
        TukUtils::getInstance()->alert(kAlertTitle, kNoVideo);
        return;
    }
    // The answer comes later, through the bridge: the callback keeps the offer alive.
    gx::RefPtr<LayerWatchVideo> self(this);
    ads->showRewardAd([self](bool watched, int) { self->onVideoEnded(watched); });
}

void LayerWatchVideo::onVideoEnded(bool watched) {
    // An offer that has left the scene meanwhile has no game left to continue.
    if (!getParent()) return;
    if (!watched) {
        TukUtils::getInstance()->alert(kAlertTitle, kClosedTooSoon);
        return;
    }
    // Set before the removal, so the flag is already true for whatever runs as the offer leaves.
    isWatchVideo = true;
    removeFromParent();
}

void LayerWatchVideo::cb_no(gx::Ref*, gx::Widget::TouchEventType type) {
    if (type != gx::Widget::TouchEventType::ENDED) return;
    playButtonClick();
    gx::RefPtr<LayerWatchVideo> keepAlive(this);  // removing the offer releases it
    if (LayerGameOver* gameOver = LayerGameOver::create()) {
        gameOver->addToCurrentScene();
        gameOver->setup(score, getCoin(), mode);
        gameOver->popIn(0.f);
    }
    // Outside the if: the offer goes even when no game-over dialog could be created.
    removeFromParent();
}
