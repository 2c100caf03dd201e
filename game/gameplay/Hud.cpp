/*
 * Builds the overlay from a layout, finds its widgets once and then writes to the labels directly.
 * The score lives here and plusScore() updates its label itself, while coins go to PlayerProgress
 * and reach the label through the subscription. init() must have succeeded before either label is
 * updated, since plusScore() and showCoin() use the pointers unchecked.
 */
#include "gameplay/Hud.h"

#include <string>

#include "bridge/Tuklog.h"
#include "foundation/Effects.h"
#include "foundation/Factory.h"
#include "foundation/NodeLookup.h"
#include "foundation/VisibleRect.h"
#include "gameplay/ModeDialogs.h"

namespace {
const char* const kLayout = "cos/hud.csb";
}

Hud::Hud() : _scoreLabel(nullptr), _score(0), _coinLabel(nullptr) {}

bool Hud::init() {
    if (!gx::Node::init()) return false;
    gx::Node* root = Factory::getInstance()->getNodeCSB(kLayout);
    if (!root) {
        Tuklog::e("hud: layout %s could not be built", kLayout);
        return false;
    }
    root->setPosition(VisibleRect::top());
    VisibleRect::fitToVisibleWidth(root);
    addChild(root);

    _scoreLabel = findChild<gx::TextBMFont>(root, "score");
    _coinLabel = findChild<gx::Text>(root, "coin");
    auto* pause = findChild<gx::Button>(root, "pause_btn");
    if (!_scoreLabel || !_coinLabel || !pause) {
        Tuklog::e("hud: %s lacks \"score\", \"coin\" or \"pause_btn\"", kLayout);
        return false;
    }
    _score = 0;
    _scoreLabel->setString("0");
    showCoin();
    // Comes after the widget check because the callback uses _coinLabel; the showCoin() call above
    // supplies the starting balance, later changes arrive here.
    _subscription = PlayerProgress::getInstance().subscribe([this](PlayerProgress::Value what) {
        if (what == PlayerProgress::Value::Coins) showCoin();
    });
    pause->addTouchEventListener([this](gx::Ref* s, gx::Widget::TouchEventType t) { cb_pause(s, t); });
    return true;
}

void Hud::plusScore(const int& n) {
    _score += n;
    _scoreLabel->setString(std::to_string(_score));
}

void Hud::plusCoin(const int& n) { PlayerProgress::getInstance().addCoins(n); }

void Hud::showCoin() { _coinLabel->setString(std::to_string(getCoin())); }

void Hud::cb_pause(gx::Ref*, gx::Widget::TouchEventType type) {
    // Other touch phases are dropped, so a press opens the dialog on release, not on contact.
    if (type != gx::Widget::TouchEventType::ENDED) return;
    playButtonClick();
    ModeDialogs::get().openPause({});
}
