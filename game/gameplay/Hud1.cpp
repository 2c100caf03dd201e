#include "gameplay/Hud1.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "bridge/Tuklog.h"
#include "dialogs/LayerGameOver.h"
#include "dialogs/LayerLevelUp.h"
#include "dialogs/LayerPause.h"
#include "engine/actions/Action.h"
#include "engine/base/Random.h"
#include "engine/scene/Sprite.h"
#include "foundation/Effects.h"
#include "foundation/Factory.h"
#include "foundation/Kit.h"
#include "foundation/NodeLookup.h"
#include "foundation/StoredKeys.h"
#include "foundation/VisibleRect.h"

namespace {

const char* const kLayout = "cos/hud_1.csb";
const char* const kPayCoinSound = "sfx/sounds_pay_coin.mp3";
const char* const kCoinFrame = "coin.png";

constexpr float kMaxExpPerLevel = 1000.f;
// A level reached in play needs half as much again as the level the HUD opens with.
constexpr float kRiseFactor = 1.5f;
constexpr int kMaxFlyingCoins = 15;
constexpr int kFirstSpread = 50;
constexpr int kSecondSpread = 70;
constexpr float kCoinFlightSeconds = 1.0f;
constexpr float kCoinStaggerSeconds = 0.05f;
constexpr float kCoinLabelDelaySeconds = 1.9f;
constexpr int kFlyingCoinZOrder = 9;
// The spinner's centre, below the top of the visible area.
const gx::Point kSpinnerOffset{0, 700};

std::string twoDecimals(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// A stored value brought into [low, high]; one logged line when it was outside.
int storedWithin(const char* key, int low, int high) {
    const int stored = Kit::loadInteger(key);
    const int value = std::clamp(stored, low, high);
    if (value != stored) Tuklog::w("hud1: stored %s %d out of range, using %d", key, stored, value);
    return value;
}

gx::Point randomOffset(int spread) {
    const float x = static_cast<float>(gx::randomInt(-spread, spread));
    const float y = static_cast<float>(gx::randomInt(-spread, spread));
    return {x, y};
}

}  // namespace

Hud1::Hud1()
    : _scoreLabel(nullptr), _score(0), _coinLabel(nullptr), _coin(0), _expBar(nullptr), _exp(0), _maxExp(0),
      _levelLabel(nullptr), _level(0), _timeLabel(nullptr), _time(0) {}

bool Hud1::init() {
    if (!Node::init()) return false;
    gx::Node* root = Factory::getInstance()->getNodeCSB(kLayout);
    if (!root) {
        Tuklog::e("hud1: layout %s could not be built", kLayout);
        return false;
    }
    root->setPosition(VisibleRect::top());
    VisibleRect::fitToVisibleWidth(root);
    addChild(root);

    _time = kGameSeconds;
    // Edited settings must not bring in a level or progress that the arithmetic cannot handle.
    _level = storedWithin(StoredKeys::kFreeSpinLevel, 0, kMaxLevel);
    _exp = static_cast<float>(storedWithin(StoredKeys::kFreeSpinExp, 0, INT_MAX));
    _score = static_cast<float>(storedWithin(StoredKeys::kFreeSpinScore, 0, INT_MAX));
    _maxExp = static_cast<float>(_level) * kMaxExpPerLevel;

    _scoreLabel = findChild<gx::TextBMFont>(root, "score");
    _coinLabel = findChild<gx::TextBMFont>(root, "coin");
    _expBar = findChild<gx::LoadingBar>(root, "explBar");
    _levelLabel = findChild<gx::TextBMFont>(root, "level");
    _timeLabel = findChild<gx::Text>(root, "time");
    auto* pauseButton = findChild<gx::Button>(root, "pause_btn");
    if (!_scoreLabel || !_coinLabel || !_expBar || !_levelLabel || !_timeLabel || !pauseButton) {
        Tuklog::e("hud1: layout %s lacks a widget", kLayout);
        return false;
    }

    _scoreLabel->setString(twoDecimals(_score));
    _coin = Kit::loadInteger(StoredKeys::kCoins);
    showCoin();
    showExpBar();
    _levelLabel->setString(std::to_string(_level));
    showTime();
    pauseButton->addTouchEventListener([this](gx::Ref* s, gx::Widget::TouchEventType t) { cb_pause(s, t); });
    return true;
}

void Hud1::update(float dt) {
    if (LayerGameOver::have() || _score < 1) return;
    _time -= dt;
    if (_time <= 0) _time = 0;
    showTime();
}

void Hud1::plusScore(const float& a) {
    _score += a;
    _scoreLabel->setString(std::to_string(wholePart(_score)));
    _exp += a;
    if (_exp >= _maxExp) {
        _level += 1;
        _exp = 0;
        _maxExp = static_cast<float>(_level) * kMaxExpPerLevel * kRiseFactor;
        _levelLabel->setString(std::to_string(_level));
        storeProgress();
        openLevelUp();
    }
    showExpBar();
}

void Hud1::plusCoin(const int& n) {
    if (n == 0) {
        showCoin();
        return;
    }
    // Added to the stored balance, not the HUD's own count: a purchase in the store while the
    // game is paused has changed the balance, and must not be handed back by this award.
    _coin = Kit::loadInteger(StoredKeys::kCoins) + n;
    runAction(gx::Sequence::create(gx::DelayTime::create(kCoinLabelDelaySeconds),
                                   gx::CallFunc::create([this] { showCoin(); })));
    Kit::saveInteger(StoredKeys::kCoins, _coin);
    addGolds(n);
}

void Hud1::addGolds(const int& n) {
    const gx::Point start = convertToNodeSpace(VisibleRect::top() - kSpinnerOffset);
    const gx::Point target =
        convertToNodeSpace(_coinLabel->getParent()->convertToWorldSpace(_coinLabel->getPosition()));
    const int count = std::min(n, kMaxFlyingCoins);
    float delay = 0;
    for (int i = 0; i < count; ++i) {
        gx::Sprite* coin = gx::Sprite::createWithSpriteFrameName(kCoinFrame);
        if (!coin) return;
        coin->setPosition(start);
        addChild(coin, kFlyingCoinZOrder);
        const gx::Point p1 = start + randomOffset(kFirstSpread);
        const gx::Point p2 = p1 + randomOffset(kSecondSpread);
        coin->runAction(gx::Sequence::create(gx::DelayTime::create(delay),
                                             gx::CatmullRomTo::create(kCoinFlightSeconds, {p1, p2, target}),
                                             gx::CallFunc::create([] { playEffectOnce(kPayCoinSound); }),
                                             gx::RemoveSelf::create()));
        delay += kCoinStaggerSeconds;
    }
}

void Hud1::cb_pause(gx::Ref*, gx::Widget::TouchEventType type) {
    if (type != gx::Widget::TouchEventType::ENDED) return;
    playButtonClick();
    Kit::saveInteger(StoredKeys::kCoins, _coin);
    storeProgress();
    if (LayerPause* pause = LayerPause::create()) pause->addToCurrentScene();
}

int Hud1::wholePart(float value) {
    const double whole = std::trunc(static_cast<double>(value));
    if (std::isnan(whole)) return 0;
    if (whole >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (whole <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(whole);
}

void Hud1::storeProgress() {
    Kit::saveInteger(StoredKeys::kFreeSpinLevel, _level);
    Kit::saveInteger(StoredKeys::kFreeSpinExp, wholePart(_exp));
    Kit::saveInteger(StoredKeys::kFreeSpinScore, wholePart(_score));
}

void Hud1::showExpBar() {
    // Level 0 has no experience to fill (max exp 0): the bar shows empty until the first score
    // update raises the level.
    _expBar->setPercent(_maxExp > 0 ? _exp / _maxExp * 100 : 0.f);
}

void Hud1::showTime() { _timeLabel->setString(twoDecimals(_time)); }

void Hud1::showCoin() { _coinLabel->setString(std::to_string(_coin)); }

void Hud1::openLevelUp() {
    LayerLevelUp* dialog = LayerLevelUp::create();
    if (!dialog) return;
    dialog->addToCurrentScene();
    // The dialog goes with the scene; the HUD stays alive for as long as it may pay through it.
    gx::RefPtr<Hud1> self(this);
    dialog->setup(_level, [self](const int& coins) { self->plusCoin(coins); });
}
