/*
 * Builds the pause dialog from its layout and routes its three buttons to resume, menu and store.
 * init refuses to build unless all three are found, then adds the promotion; setup stores the
 * resume callback, which cb_continue runs. Resume removes the dialog, the menu leaves through
 * ScreenExits, and the store opens with the dialog still in place beneath.
 */
#include "dialogs/LayerPause.h"

#include <algorithm>

#include "bridge/TukPlatform.h"
#include "dialogs/LayerStore.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widgets.h"
#include "foundation/Effects.h"
#include "foundation/NodeLookup.h"
#include "foundation/ScreenExits.h"
#include "foundation/VisibleRect.h"
#include "services/TukAdsManager.h"
#include "services/TukReruRoveru.h"

namespace {

// How far below the top of the visible area the promotion picture sits (design units).
constexpr float kPromotionDrop = 300.f;

// Scales each picture of the promotion's panel to fit inside it, keeping its proportions: the
// pictures come from the server at whatever size, and the panel clips what overflows.
void fitPicturesToPanel(gx::Node* promotion) {
    gx::Node* panel = promotion->getChildByName("panel");
    if (!panel) return;
    const gx::Size box = panel->getContentSize();
    for (gx::Node* child : panel->getChildren()) {
        auto* picture = dynamic_cast<gx::Sprite*>(child);
        const gx::Size size = picture ? picture->getContentSize() : gx::Size();
        // A child that is no sprite was given a zero size, so it is skipped together with empty
        // pictures; this keeps a null pointer and a division by zero out of the next step.
        if (size.width <= 0 || size.height <= 0) continue;
        // The smaller ratio wins, so both sides fit: a 1200x600 picture in a 600x400 panel gives
        // min(0.5, 0.67) and becomes 600x300. A picture smaller than the panel is enlarged the
        // same way.
        picture->setScale(std::min(box.width / size.width, box.height / size.height));
    }
}

}  // namespace

LayerPause* LayerPause::create() { return gx::create<LayerPause>(); }

void LayerPause::setup(const ResumeCallback& callback) { _resumeCallback = callback; }

bool LayerPause::init() {
    // Asked for early, so that an ad may be ready by the time the menu button is pressed.
    if (!TukPlatform::isIntersAdReady()) TukAdsManager::getInstance()->loadInterstitial("");
    gx::Node* root = loadLayout("cos/pause.csb", VisibleRect::top());
    if (!root) return false;
    auto* resume = findChild<gx::Button>(root, "btn_resume");
    auto* menu = findChild<gx::Button>(root, "btn_menu");
    auto* store = findChild<gx::Button>(root, "btn_store");
    if (!resume || !menu || !store) {
        gx::log("pause: cos/pause.csb lacks btn_resume, btn_menu or btn_store");
        return false;
    }
    resume->addTouchEventListener([this](gx::Ref* s, gx::Widget::TouchEventType t) { cb_continue(s, t); });
    menu->addTouchEventListener([this](gx::Ref* s, gx::Widget::TouchEventType t) { cb_menu(s, t); });
    store->addTouchEventListener([this](gx::Ref* s, gx::Widget::TouchEventType t) { cb_store(s, t); });
    addPromotion();
    return true;
}

void LayerPause::addPromotion() {
    gx::Node* promotion = TukReruRoveru::getInstance()->getMoreGameInters();
    if (!promotion) return;
    fitPicturesToPanel(promotion);
    promotion->setPosition(VisibleRect::top() - gx::Point(0, kPromotionDrop));
    VisibleRect::fitToVisibleWidth(promotion);
    addChild(promotion);
}

void LayerPause::cb_continue(gx::Ref*, gx::Widget::TouchEventType type) {
    if (type != gx::Widget::TouchEventType::ENDED) return;
    playButtonClick();
    // Runs while the dialog still exists: removal may destroy it and the callback it holds.
    if (_resumeCallback) _resumeCallback();
    removeFromParentAndCleanup(true);
}

void LayerPause::cb_menu(gx::Ref*, gx::Widget::TouchEventType type) {
    if (type != gx::Widget::TouchEventType::ENDED) return;
    playButtonClick();
    // toMenu does not wait for the ad, so the closing callback captures nothing of the dialog,
    // which may be gone by then.
    if (TukPlatform::isIntersAdReady())
        TukAdsManager::getInstance()->showInterstitial([] { TukAdsManager::getInstance()->loadInterstitial(""); });
    ScreenExits::get().toMenu();
}

void LayerPause::cb_store(gx::Ref*, gx::Widget::TouchEventType type) {
    if (type != gx::Widget::TouchEventType::ENDED) return;
    if (LayerStore* store = LayerStore::create()) store->addToCurrentScene();
}
