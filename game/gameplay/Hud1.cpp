/*
 * Fills the free-spin overlay from a layout and keeps its labels and bar in step with
 * PlayerProgress, which owns the numbers. The mode calls update() for the clock and plusScore()
 * for points; a full bar raises the level and opens a dialog whose Collect comes back through
 * collectLevelReward(). Coin awards start a tagged, delayed action before the balance changes, and
 * while it is pending onProgressChanged() leaves the coin label alone.
 */
#include "gameplay/Hud1.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "bridge/Tuklog.h"
#include "engine/actions/Action.h"
#include "engine/base/Random.h"
#include "engine/scene/Sprite.h"
#include "foundation/Effects.h"
#include "foundation/Factory.h"
#include "foundation/FreeSpinRules.h"
#include "foundation/NodeLookup.h"
#include "foundation/VisibleRect.h"
#include "gameplay/ModeDialogs.h"
#include "gameplay/Whirlo.h"

namespace {

const char* const kLayout = "cos/hud_1.csb";
const char* const kPayCoinSound = "sfx/sounds_pay_coin.mp3";
const char* const kCoinFrame = "coin.png";

// Caps the sprites, not the award: 40 coins fly as 15 sprites while the balance still gains 40.
constexpr int kMaxFlyingCoins = 15;
constexpr int kFirstSpread = 50;
constexpr int kSecondSpread = 70;
constexpr float kCoinFlightSeconds = 1.0f;
constexpr float kCoinStaggerSeconds = 0.05f;
// The 15th coin starts after 14 x 0.05 = 0.7 s and lands at 1.7 s, so the label changes just after
// the last landing. Raising the cap, flight time or stagger means raising this too.
constexpr float kCoinLabelDelaySeconds = 1.9f;
constexpr int kFlyingCoinZOrder = 9;
// The action that shows the balance once an award's coins have flown in.
constexpr int kAwardShowTag = 1900;
// The spinner's centre, below the top of the visible area.

std::string twoDecimals(float value) {
    // The largest float needs 39 digits, a sign and two decimals, so 64 characters never cut the
    // text short.
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Draws each axis on its own, so the offsets fill a square around the point, not a circle.
gx::Point randomOffset(int spread) {
    const float x = static_cast<float>(gx::randomInt(-spread, spread));
    const float y = static_cast<float>(gx::randomInt(-spread, spread));
    return {x, y};
}

}  // namespace

Hud1::Hud1()
    : _scoreLabel(nullptr),
      _coinLabel(nullptr),
      _expBar(nullptr),
      _maxExp(0),
      _levelLabel(nullptr),
      _timeLabel(nullptr),
      _time(0) {}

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
    // Loads before anything reads getLevel() or getScore(), which go straight to the owner. The
    // returned number is what plusScore() later checks to see whether this HUD's game is still the
    // current one.
    _game = progress().loadFreeSpin();
    _maxExp = FreeSpinRules::openingBar(getLevel());

    _scoreLabel = findChild<gx::TextBMFont>(root, "score");
    _coinLabel = findChild<gx::TextBMFont>(root, "coin");
    _expBar = findChild<gx::LoadingBar>(root, "explBar");
    _levelLabel = findChild<gx::TextBMFont>(root, "level");
    _timeLabel = findChild<gx::Text>(root, "time");
    auto* pauseButton = findChild<gx::Button>(root, "pause_btn");
    // Later code uses these widgets without null checks, so a layout lacking even one fails the
    // whole HUD.
    if (!_scoreLabel || !_coinLabel || !_expBar || !_levelLabel || !_timeLabel || !pauseButton) {
        Tuklog::e("hud1: layout %s lacks a widget", kLayout);
        return false;
    }

    _scoreLabel->setString(twoDecimals(getScore()));
    showCoin();
    showExpBar();
    _levelLabel->setString(std::to_string(getLevel()));
    showTime();
    pauseButton->addTouchEventListener([this](gx::Ref* s, gx::Widget::TouchEventType t) { cb_pause(s, t); });
    // Subscribed last, because the callback can reach showCoin(), which needs _coinLabel to be
    // set.
    _subscription = progress().subscribe([this](PlayerProgress::Value what) { onProgressChanged(what); });
    return true;
}

void Hud1::update(float dt) {
    // The score is the total over all games, so a player who returns with 1 or more stored sees
    // the clock run from the first frame.
    if (ModeDialogs::get().isOpen(ModeDialogs::Kind::GameOver) || getScore() < 1) return;
    _time -= dt;
    // Stops at exactly 0: with 0.01 s left and a frame of 0.016 s the label shows 0.00, not a
    // negative time.
    if (_time <= 0) _time = 0;
    showTime();
}

void Hud1::plusScore(const float& a) {
    PlayerProgress& owner = progress();
    if (!owner.isFreeSpinGame(_game)) return;
    owner.setFreeSpinScore(owner.freeSpinScore() + a);
    _scoreLabel->setString(std::to_string(PlayerProgress::wholePart(owner.freeSpinScore())));
    owner.setFreeSpinExp(owner.freeSpinExp() + a);
    // What goes past the bar is dropped: at 98 of 100, a gain of 5 leaves experience 0, not 3, and
    // one call raises at most one level. When the maximum is 0, the test holds even for a gain of
    // 0.
    if (owner.freeSpinExp() >= _maxExp) {
        owner.setFreeSpinLevel(owner.freeSpinLevel() + 1);
        owner.setFreeSpinExp(0);
        // The level is raised first, since the new bar, the label and the reward are all worked
        // out from it.
        _maxExp = FreeSpinRules::barAfterRise(owner.freeSpinLevel());
        _levelLabel->setString(std::to_string(owner.freeSpinLevel()));
        owner.storeLevelRise(FreeSpinRules::reward(owner.freeSpinLevel()));
        openLevelUp();
    }
    showExpBar();
}

void Hud1::plusCoin(const int& n) {
    if (n == 0) {
        showCoin();
        return;
    }
    showAwardLater();
    progress().addCoins(n);
    addGolds(n);
}

void Hud1::collectLevelReward(int coins) {
    showAwardLater();
    progress().payLevelReward(coins);
    // Only the sprites; payLevelReward() has already dealt with the balance.
    addGolds(coins);
}

void Hud1::showAwardLater() {
    // Started before the balance changes, so that the change finds the award's own display
    // pending.
    gx::Action* show = gx::Sequence::create(gx::DelayTime::create(kCoinLabelDelaySeconds),
                                            gx::CallFunc::create([this] { showCoin(); }));
    // awardShowing() finds the pending display by this tag. showCoin() reads the balance when it
    // fires, so coins added meanwhile are included.
    show->setTag(kAwardShowTag);
    runAction(show);
}

void Hud1::addGolds(const int& n) {
    // homePosition() is in world space, but the coins are children of this node, so both ends of
    // the flight are converted to its space.
    const gx::Point start = convertToNodeSpace(Whirlo::homePosition());
    const gx::Point target =
        convertToNodeSpace(_coinLabel->getParent()->convertToWorldSpace(_coinLabel->getPosition()));
    // Zero or a negative n gives a loop that never runs.
    const int count = std::min(n, kMaxFlyingCoins);
    float delay = 0;
    for (int i = 0; i < count; ++i) {
        gx::Sprite* coin = gx::Sprite::createWithSpriteFrameName(kCoinFrame);
        if (!coin) return;
        coin->setPosition(start);
        addChild(coin, kFlyingCoinZOrder);
        // The path wanders in two hops, the second measured from the first, so p2 lies at most 50
        // + 70 = 120 units from the start on either axis.
        const gx::Point p1 = start + randomOffset(kFirstSpread);
        const gx::Point p2 = p1 + randomOffset(kSecondSpread);
        // The coins all wait at the start and leave one by one; each plays its sound on arrival
        // and then removes itself, so nothing has to keep track of them.
        coin->runAction(gx::Sequence::create(
            gx::DelayTime::create(delay), gx::CatmullRomTo::create(kCoinFlightSeconds, {p1, p2, target}),
            gx::CallFunc::create([] { playEffectOnce(kPayCoinSound); }), gx::RemoveSelf::create()));
        delay += kCoinStaggerSeconds;
    }
}

void Hud1::cb_pause(gx::Ref*, gx::Widget::TouchEventType type) {
    if (type != gx::Widget::TouchEventType::ENDED) return;
    playButtonClick();
    // Both are stored before the dialog opens, so progress is kept even if the player leaves the
    // game from there.
    progress().storeCoins();
    progress().storeFreeSpin();
    ModeDialogs::get().openPause(_onResume);
}

void Hud1::onProgressChanged(PlayerProgress::Value what) {
    // Showing the balance during an award would give away the new total before its coins land.
    if (what == PlayerProgress::Value::Coins && !awardShowing()) showCoin();
}

bool Hud1::awardShowing() const { return getActionByTag(kAwardShowTag) != nullptr; }

// Experience 30 of 120 gives 25 percent.
void Hud1::showExpBar() {
    // Level 0 has no experience to fill (max exp 0): the bar shows empty until the first score
    // update raises the level.
    _expBar->setPercent(_maxExp > 0 ? getExp() / _maxExp * 100 : 0.f);
}

void Hud1::showTime() { _timeLabel->setString(twoDecimals(_time)); }

void Hud1::showCoin() { _coinLabel->setString(std::to_string(getCoin())); }

void Hud1::openLevelUp() {
    // The dialog goes with the scene; the HUD stays alive for as long as it may pay through it.
    gx::RefPtr<Hud1> self(this);
    ModeDialogs::get().openLevelUp(getLevel(), [self](const int& coins) { self->collectLevelReward(coins); });
}
