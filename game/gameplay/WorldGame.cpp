/*
 * Runs the color-match game: each frame steps the HUD, then several sub-steps that turn the
 * spinner, move the ball and judge where it is. The ball's dead flag links these steps: a catch or
 * a loss sets it, and the end of the same sub-step puts the ball back at the top with a new
 * colour. A loss goes through loadGameOver(), which picks the dialog to open. The spinner and HUD
 * may be missing and are checked at each use, while init() fails without the background or the
 * ball.
 */
#include "gameplay/WorldGame.h"

#include <cstdio>
#include <string>

#include "bridge/Tuklog.h"
#include "engine/actions/Action.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/input/TouchListener.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "foundation/Effects.h"
#include "foundation/Factory.h"
#include "foundation/GameModes.h"
#include "foundation/Kit.h"
#include "foundation/ScreenExits.h"
#include "foundation/StoredKeys.h"
#include "foundation/StrTo.h"
#include "foundation/VisibleRect.h"
#include "gameplay/ColorAid.h"
#include "gameplay/ModeDialogs.h"
#include "services/PlayerProgress.h"
#include "services/TukAdsManager.h"

namespace {

const char* const kSceneLayout = "cos/gamescene.csb";
const char* const kBallLayout = "cos/ball.csb";
const char* const kBurst = "particle/dropOfIce.plist";
// The burst picture of a ball, by its colour id (only the special ball has one).
const char* const kBurstTextureFormat = "particle/dropOfIce%d.png";

// The spinner's centre sits this far below the top of the visible area.
// A new ball starts this far above the visible area, up to kBallSpread left or right of centre.
constexpr float kBallAboveTop = 100.f;
constexpr int kBallSpread = 120;
constexpr float kShakeStep = 0.05f;
constexpr float kShakeDistance = 50.f;
// The shake takes 4 x 0.05 = 0.2 s, so it is over before the offer pops in.
constexpr float kOfferDelay = 0.5f;
constexpr float kBurstLifetime = 1.5f;
constexpr int kBurstZOrder = 10;
constexpr int kSpecialBallCoins = 3;
// The first-game hint, between the spinner and the bottom of the screen, over the particles.
const char* const kHintText = "Tap to reverse the spinner";
constexpr float kHintBelowSpinner = 200.f;
constexpr int kHintZOrder = 20;

ModeDialogs& dialogs() { return ModeDialogs::get(); }

// Scales 0 to 255 channels to 0 to 1, so 51 becomes 0.2; alpha is always 1.
gx::Color4F opaque(gx::Color3 c) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, 1.f}; }

}  // namespace

gx::Scene* WorldGame::createScene() {
    WorldGame* layer = WorldGame::create();
    Hud* hud = Hud::create();
    // Either one missing (its layout could not be built, and it said so) is no game to play.
    if (!layer || !hud) return nullptr;
    gx::Scene* scene = gx::Scene::create();
    scene->addChild(layer, 0);
    scene->addChild(hud, 1);
    // The HUD is the layer's sibling, not its child, so the layer needs this reference to drive
    // the HUD's step and pass it points and coins.
    layer->setHud(hud);
    return scene;
}

WorldGame::WorldGame() = default;

WorldGame::~WorldGame() = default;

bool WorldGame::init() {
    if (!gx::Layer::init()) return false;
    TukAdsManager::getInstance()->setBannerVisible(!Kit::isFourByThree());

    gx::Node* background = Factory::getInstance()->getNodeCSB(kSceneLayout);
    if (!background) return refuse((std::string("layout ") + kSceneLayout).c_str());
    background->setPosition(VisibleRect::center());
    addChild(background, -1);
    // A missing spinner is not refused here: the game still starts, but no ball can be caught.
    createWhirlo();
    createBall();
    // createBall() returns nothing, so an empty _ball is the sign that its layout failed.
    if (!_ball) return refuse((std::string("layout ") + kBallLayout).c_str());
    showColorAid();
    _hint = FirstGameHint::showUnlessDone(this, StoredKeys::kColorMatchHintDone, kHintText,
                                          Whirlo::homePosition() - gx::Point(0, kHintBelowSpinner), kHintZOrder);
    addTouchListener();
    scheduleUpdate();
    return true;
}

bool WorldGame::refuse(const char* what) {
    Tuklog::e("colormatch: %s could not be built; back to the menu", what);
    return false;
}

void WorldGame::createWhirlo() {
    const auto data = ModeDialogs::get().selectedSpinner();
    // This mode uses the entry's "result2" layout; the free-spin mode builds its spinner from
    // "result".
    const auto layout = data.find("result2");
    gx::Node* node = layout == data.end() ? nullptr : Factory::getInstance()->getNodeCSB(layout->second);
    if (!node) return;
    node->setPosition(Whirlo::homePosition());
    addChild(node, 0);
    // create() hands over a reference that is already counted; adopt() takes it without adding
    // another, which would keep the spinner alive for good.
    _spinner = gx::RefPtr<Whirlo>::adopt(Whirlo::create(node));
}

void WorldGame::createBall() {
    gx::Node* node = Factory::getInstance()->getNodeCSB(kBallLayout);
    if (!node) return;
    addChild(node, 0);
    _ball = gx::RefPtr<Ball>::adopt(Ball::create(node));
    _ball->setDead(true);

    const auto data = ModeDialogs::get().selectedSpinner();
    std::vector<gx::Color3> palette;
    // Colours are read by number until the first gap: with color1, color2 and color4 the palette
    // has two colours.
    for (int i = 1;; ++i) {
        const auto color = data.find("color" + std::to_string(i));
        if (color == data.end()) break;
        if (i >= Ball::kSpecialColorId) {
            // Colour id 10 is the special ball's: an ordinary ball of that id would act as one.
            Tuklog::w("colormatch: spinner palette cut to %d colours", Ball::kSpecialColorId - 1);
            break;
        }
        palette.push_back(strTo<gx::Color3>(color->second));
    }
    _ball->setColors(palette);
}

void WorldGame::addTouchListener() {
    gx::TouchListener* listener = gx::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](gx::Touch* touch, gx::TouchEvent* event) { return onTouchBegan(touch, event); };
    gx::Director::getInstance()->getEventDispatcher().addListenerWithSceneGraphPriority(listener, this);
}

bool WorldGame::onTouchBegan(gx::Touch*, gx::TouchEvent*) {
    // Dismissed before the spinner check, so the hint goes on the first tap even when there is no
    // spinner.
    FirstGameHint::dismiss(_hint);
    if (_spinner) _spinner->changeDirection();
    return false;
}

void WorldGame::update(float dt) {
    // Runs before the pause check, so a switch changed while the pause dialog is up shows at once.
    showColorAid();
    if (_hud) _hud->update(dt);
    if (dialogs().isOpen(ModeDialogs::Kind::Pause)) return;
    // Each sub-step gets the whole frame's dt, not a fifth of it. The spinner ignores dt and turns
    // a fixed step, so at its starting speed of 0.8 it turns 4 degrees per frame; changing
    // kSubSteps changes the pace of the game.
    for (int i = 0; i < kSubSteps; ++i) subStep(dt);
}

void WorldGame::showColorAid() {
    const bool on = ColorAid::isOn();
    if (_spinner) _spinner->showColorAid(on);
    if (_ball) _ball->showColorAid(on);
}

void WorldGame::subStep(float dt) {
    if (_spinner) _spinner->update(dt);
    if (!_ball) return;
    // Asked in every sub-step, not once per frame, because an earlier sub-step of the same frame
    // may have lost the ball and opened a dialog.
    if (!dialogs().isOpen(ModeDialogs::Kind::SecondChance) && !dialogs().isOpen(ModeDialogs::Kind::GameOver))
        fallAndJudge(dt);
    // Outside the dialog check, so a lost ball is replaced at once and waits above the screen
    // until play goes on.
    if (_ball->getDead()) placeBallAtTop();
}

void WorldGame::fallAndJudge(float dt) {
    _ball->update(dt);
    if (_ball->getDead()) return;
    // Height is measured in the layer's own space, and a miss is settled before any arm is tested.
    if (_ball->getSprite()->getPositionY() < 0) {
        _ball->setDead(true);
        loadGameOver();
        return;
    }
    const int hit = _spinner ? _spinner->collisionWith(_ball->boundingBox()) : 0;
    if (hit == 0) return;
    const int colorId = _ball->getColorId();
    // Arm numbers and colour ids share one numbering from 1: colour 2 on arm 2 is a catch, on arm
    // 3 a loss. If the ball touches two arms, the lower number decides.
    if (colorId != hit && colorId != Ball::kSpecialColorId) {
        _ball->setDead(true);
        loadGameOver();
        return;
    }
    if (_hud) {
        // The point is added before particleCorrectColor(), which picks its sound from the new
        // score.
        _hud->plusScore(1);
        _hud->plusCoin(colorId == Ball::kSpecialColorId ? kSpecialBallCoins : 1);
    }
    // Must run while the ball still has its place and colour, since placeBallAtTop() changes both
    // later in this sub-step.
    particleCorrectColor();
    _ball->setDead(true);
}

void WorldGame::placeBallAtTop() {
    const float x = VisibleRect::center().x + static_cast<float>(gx::randomInt(-kBallSpread, kBallSpread));
    _ball->getSprite()->setPosition(x, VisibleRect::top().y + kBallAboveTop);
    _ball->setDead(false);
    _ball->randomColor();
}

void WorldGame::loadGameOver() {
    // A hint has nothing to say over the dialogs of a finished game.
    FirstGameHint::withdraw(_hint);
    playEffectOnce("sound_dead");
    const int score = _hud ? _hud->getScore() : 0;
    // Read from the owner of the balance, so the figure is right even without a HUD.
    const int coin = PlayerProgress::getInstance().coins();
    if (!dialogs().secondChanceTaken()) {
        // Only the offer comes with a shake; once the second chance is taken, the game-over dialog
        // opens without one.
        particleCollisionDead();
        if (dialogs().openSecondChance(score, coin, GameModes::kColorMatch, kOfferDelay)) return;
        // No offer to make (its layout said why): the game ends as it does once the offer is spent.
    }
    // With no dialog up, nothing would hold the game and the next ball would simply fall, so the
    // last resort is to leave for the menu.
    if (!dialogs().openGameOver(score, coin, GameModes::kColorMatch)) {
        Tuklog::e("colormatch: no game-over dialog; back to the menu");
        ScreenExits::get().toMenu();
    }
}

void WorldGame::particleCollisionDead() {
    // The offsets run 50, 0, -50, 0. The four moves must add up to zero, or every loss would leave
    // the layer shifted.
    runAction(gx::Sequence::create(
        gx::MoveBy::create(kShakeStep, {0, kShakeDistance}), gx::MoveBy::create(kShakeStep, {0, -kShakeDistance}),
        gx::MoveBy::create(kShakeStep, {0, -kShakeDistance}), gx::MoveBy::create(kShakeStep, {0, kShakeDistance})));
}

void WorldGame::particleCorrectColor() {
    const int score = _hud ? _hud->getScore() : 0;
    // Odd scores play one sound and even ones the other, so catches worth one point alternate.
    // Without a HUD the score counts as 0, which is even.
    playEffectOnce(score % 2 != 0 ? "sound_change_color" : "sound_score");

    gx::ParticleSystem* burst = gx::ParticleSystem::create(kBurst);
    // The burst is only decoration: if it fails to load, the catch still counts and its sound has
    // already played.
    if (!burst) return;
    const int colorId = _ball->getColorId();
    if (colorId != Ball::kSpecialColorId) {
        // Start and end get the same colour, so the particles do not drift away from the ball's
        // colour as they age.
        burst->setStartColor(opaque(_ball->getColorBall()));
        burst->setEndColor(opaque(_ball->getColorBall()));
    } else {
        char file[64];
        std::snprintf(file, sizeof file, kBurstTextureFormat, colorId);
        // If the picture cannot be loaded, the burst keeps the texture it was created with.
        if (gx::Texture* texture = gx::TextureCache::getInstance().addImage(file)) burst->setTexture(texture);
    }
    // The ball's node and the burst are both children of this layer, so the position carries over
    // without conversion.
    burst->setPosition(_ball->getSprite()->getPosition());
    addChild(burst, kBurstZOrder);
    // Without the removal, every catch would leave another finished particle system on the layer.
    burst->runAction(gx::Sequence::create(gx::DelayTime::create(kBurstLifetime), gx::RemoveSelf::create()));
}
