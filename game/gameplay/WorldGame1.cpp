#include "gameplay/WorldGame1.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "bridge/Tuklog.h"
#include "engine/audio/EffectPlayer.h"
#include "engine/director/Director.h"
#include "engine/input/TouchListener.h"
#include "foundation/Factory.h"
#include "foundation/GameModes.h"
#include "foundation/Kit.h"
#include "foundation/ScreenExits.h"
#include "foundation/Sound.h"
#include "foundation/StoredKeys.h"
#include "foundation/VisibleRect.h"
#include "gameplay/ModeDialogs.h"
#include "services/PlayerProgress.h"
#include "services/TukAdsManager.h"

float WorldGame1::spinSoundTimer = 0;

namespace {

const char* const kBackgroundLayout = "cos/gamescene.csb";
constexpr float kSpinnerScale = 1.42f;
constexpr float kRotationWrap = 3600.f;
constexpr double kDecay = 1.01;
constexpr double kRestSpeed = 0.007;
// Radians swept to degrees per frame: the factor is pi/180 (not 180/pi), times 100.
constexpr double kSwipeFactor = 0.017453292;
constexpr double kSwipeScale = 100;
constexpr float kPitchPerSpeed = 40.f;
constexpr float kMinPitch = 0.1f;
constexpr float kSoundRestartRise = 5.f;
constexpr float kSoundStopSpeed = 0.2f;
constexpr double kSoundRefreshSeconds = 0.4;
constexpr float kSoundPan = 1.0f;
constexpr float kSoundGain = 1.0f;
// The first-game hint, between the spinner and the score, over the spinner.
const char* const kHintText = "Swipe around the spinner";
const gx::Point kHintAboveSpinner{0, 260};
constexpr int kHintZOrder = 20;

// The direction of the vector from `from` to `to`, in radians (-pi..pi), scaled as swipes count.
double swipeAngle(gx::Point from, gx::Point to) {
    return std::atan2(to.y - from.y, to.x - from.x) * kSwipeFactor * kSwipeScale;
}

bool sameSign(double a, double b) { return (a < 0 && b < 0) || (a > 0 && b > 0); }

}  // namespace

gx::Scene* WorldGame1::createScene() {
    WorldGame1* layer = WorldGame1::create();
    Hud1* hud = Hud1::create();
    // Either one missing (its layout could not be built, and it said so) is no game to play.
    if (!layer || !hud) return nullptr;
    gx::Scene* scene = gx::Scene::create();
    scene->addChild(layer, 0, kLayerName);
    scene->addChild(hud, 1);
    layer->setHud(hud);
    // Resuming from pause rebuilds the spinner: one chosen in the store meanwhile comes into play.
    hud->setOnResume([game = gx::RefPtr<WorldGame1>(layer)] { game->createWhirlo(); });
    return scene;
}

WorldGame1::WorldGame1() : _hud(nullptr), _speed(0), spinSoundId(0), spinSoundSpeed(0) {}

bool WorldGame1::init() {
    if (!Layer::init()) return false;
    TukAdsManager::getInstance()->setBannerVisible(!Kit::isFourByThree());
    gx::Node* background = Factory::getInstance()->getNodeCSB(kBackgroundLayout);
    if (!background) {
        Tuklog::e("free spin: layout %s could not be built; back to the menu", kBackgroundLayout);
        return false;
    }
    background->setPosition(VisibleRect::center());
    addChild(background, -1);
    _spinner = nullptr;
    _hud = nullptr;
    _speed = 0;
    spinSoundSpeed = 0;
    Sound::share()->stopAllSoundEffect();
    createWhirlo();
    _hint = FirstGameHint::showUnlessDone(this, StoredKeys::kFreeSpinHintDone, kHintText,
                                          Whirlo::homePosition() + kHintAboveSpinner, kHintZOrder);
    addTouchListener();
    scheduleUpdate();
    return true;
}

void WorldGame1::onExit() {
    // The whirr loops: it must not go on in the next scene.
    stopSpinSound();
    Layer::onExit();
}

void WorldGame1::createWhirlo() {
    const auto data = ModeDialogs::get().selectedSpinner();
    const auto result = data.find("result");
    gx::Node* node = result == data.end() ? nullptr : Factory::getInstance()->getNodeCSB(result->second);
    if (!node) {
        Tuklog::e("free spin: the selected spinner has no layout");
    } else {
        node->setPosition(Whirlo::homePosition());
        node->setScale(kSpinnerScale);
        addChild(node, 0);
    }
    // Shows the balance as it is now, after whatever was bought while paused.
    if (_hud) _hud->plusCoin(0);
    if (!node) return;
    if (!_spinner) {
        _spinner = gx::RefPtr<Whirlo>::adopt(Whirlo::create(node));
        return;
    }
    if (gx::Node* old = _spinner->getSprite()) {
        node->setRotation(old->getRotation());
        old->removeFromParent();
    }
    _spinner->setSprite(node);
}

void WorldGame1::addTouchListener() {
    gx::TouchListener* listener = gx::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](gx::Touch* t, gx::TouchEvent* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](gx::Touch* t, gx::TouchEvent* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [](gx::Touch*, gx::TouchEvent*) {};
    gx::Director::getInstance()->getEventDispatcher().addListenerWithSceneGraphPriority(listener, this);
}

bool WorldGame1::swipesAccepted() const {
    return _hud && _hud->getTime() > 0 && !ModeDialogs::get().isOpen(ModeDialogs::Kind::LevelUp);
}

bool WorldGame1::onTouchBegan(gx::Touch* touch, gx::TouchEvent*) {
    if (!swipesAccepted()) return false;
    lastTouch = touch->getLocation();
    return true;
}

void WorldGame1::onTouchMoved(gx::Touch* touch, gx::TouchEvent*) {
    if (!swipesAccepted() || !_spinner || !_spinner->getSprite()) return;
    FirstGameHint::dismiss(_hint);
    const gx::Point p = touch->getLocation();
    const gx::Point centre = _spinner->getSprite()->getPosition();
    const double current = swipeAngle(p, centre);
    const double previous = swipeAngle(lastTouch, centre);
    // Only moves on one side of the horizontal line through the centre count, which also keeps
    // out the jump of the angle at +/-pi.
    if (sameSign(current, previous)) _speed = static_cast<float>(_speed + (previous - current));
    lastTouch = p;
}

void WorldGame1::update(float dt) {
    if (!_hud) return;
    _hud->update(dt);
    if (ModeDialogs::get().isOpen(ModeDialogs::Kind::GameOver)) return;
    turnSpinner();
    decay();
    Tuklog::d("Speed: %f", _speed);
    _hud->plusScore(_speed * _speed / 100);
    const float pitch = std::max(std::fabs(_speed) / kPitchPerSpeed, kMinPitch);
    spinSoundTimer += dt;
    updateSpinSound(pitch);
    // A level-up dialog still open holds a reward the player has been shown: the game over,
    // whose card would cover its button, waits until it has been collected.
    if (_speed == 0 && _hud->getTime() <= 0 && !ModeDialogs::get().isOpen(ModeDialogs::Kind::LevelUp)) loadGameOver();
}

void WorldGame1::turnSpinner() {
    if (!_spinner || !_spinner->getSprite()) return;
    gx::Node* node = _spinner->getSprite();
    float rotation = node->getRotation() + _speed;
    if (rotation > kRotationWrap)
        rotation -= kRotationWrap;
    else if (rotation < -kRotationWrap)
        rotation += kRotationWrap;
    node->setRotation(rotation);
}

void WorldGame1::decay() {
    if (std::fabs(static_cast<double>(_speed)) < kRestSpeed)
        _speed = 0;
    else
        _speed = static_cast<float>(_speed / kDecay);
}

void WorldGame1::updateSpinSound(float pitch) {
    const float speed = std::fabs(_speed);
    if (speed - static_cast<float>(std::abs(spinSoundSpeed)) > kSoundRestartRise) {
        spinSoundSpeed = PlayerProgress::wholePart(_speed);
        restartSpinSound(pitch);
    } else if (speed <= kSoundStopSpeed) {
        stopSpinSound();
    } else if (spinSoundTimer > kSoundRefreshSeconds) {
        spinSoundTimer = 0;
        restartSpinSound(pitch);
    }
}

void WorldGame1::restartSpinSound(float pitch) {
    stopSpinSound();
    spinSoundId = Sound::share()->PlaySoundEffect_SimpleAudio(kSpinSound, true, pitch, kSoundPan, kSoundGain);
}

void WorldGame1::stopSpinSound() { gx::EffectPlayer::getInstance()->stopEffect(spinSoundId); }

void WorldGame1::loadGameOver() {
    // A hint has nothing to say over the dialogs of a finished game.
    FirstGameHint::withdraw(_hint);
    PlayerProgress& progress = PlayerProgress::getInstance();
    // The score too, or what this game added since the last level rise or pause would be lost.
    progress.storeFreeSpin();
    if (!ModeDialogs::get().openGameOver(PlayerProgress::wholePart(progress.freeSpinScore()), progress.coins(),
                                         GameModes::kFreeSpin)) {
        Tuklog::e("free spin: no game-over dialog; back to the menu");
        ScreenExits::get().toMenu();
    }
}
