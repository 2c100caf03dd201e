/*
 * Builds the home screen from its layout and turns button touches into calls on shared services.
 * init() silences leftover effects and settles the ads before it loads the layout, then wires the
 * buttons, starts the entry animation and matches the sound icon to the current switch. The
 * handlers hold no state of their own. Starting a game goes through Navigation, which replaces the
 * scene, while the store is added to the current one.
 */
#include "scenes/LayerMenu.h"

#include "bridge/TukPlatform.h"
#include "bridge/TukUtils.h"
#include "bridge/Tuklog.h"
#include "dialogs/Dialog.h"
#include "dialogs/LayerGameOver.h"
#include "dialogs/LayerStore.h"
#include "engine/layout/Timeline.h"
#include "engine/ui/Button.h"
#include "foundation/Effects.h"
#include "foundation/Factory.h"
#include "foundation/GameModes.h"
#include "foundation/Kit.h"
#include "foundation/Leaderboards.h"
#include "foundation/NodeLookup.h"
#include "foundation/Sound.h"
#include "foundation/VisibleRect.h"
#include "scenes/Navigation.h"
#include "services/TukAdsManager.h"
#include "services/TukGameServices.h"

namespace {

// The screen-ratio class of 4:3 screens, on which the menu shows no banner.

}  // namespace

gx::Scene* LayerMenu::createScene() {
    gx::Scene* scene = gx::Scene::create();
    // A menu that cannot be built leaves an empty scene rather than a null one, and there is no
    // further screen to fall back to.
    if (LayerMenu* menu = create()) scene->addChild(menu);
    return scene;
}

LayerMenu* LayerMenu::create() { return gx::create<LayerMenu>(); }

std::string LayerMenu::soundIcon(bool soundOn) { return soundOn ? "icon_sound.png" : "icon_sound_off.png"; }

bool LayerMenu::init() {
    if (!gx::Layer::init()) return false;
    // Effects from the previous screen, looping ones included, would otherwise play on over the
    // menu.
    Sound::share()->stopAllSoundEffect();
    // Runs before the layout is loaded, so the ads are settled even when init() fails below.
    settleAds();

    gx::Node* root = Factory::getInstance()->getNodeCSB("cos/menu.csb");
    if (!root) {
        Tuklog::e("menu layout cos/menu.csb could not be built");
        return false;
    }
    root->setPosition(VisibleRect::center());
    VisibleRect::fitToVisibleWidth(root, root->getChildByName("bg"));
    addChild(root);
    wireButtons(root);
    // The timeline and the sound button are optional: without them the menu loses its animation or
    // the matching icon but still opens.
    if (gx::Timeline* timeline = timelineOf(root)) timeline->play("in", true);
    if (auto* sound = findChild<gx::Button>(root, "btn_sound"))
        sound->loadTextureNormal(soundIcon(Sound::share()->getSoundEnabled()), gx::TextureResType::PLIST);
    return true;
}

void LayerMenu::settleAds() {
    TukAdsManager* ads = TukAdsManager::getInstance();
    ads->setBannerVisible(!Kit::isFourByThree());
    if (!TukPlatform::isIntersAdReady()) ads->loadInterstitial("");
}

// The handlers capture this without owning it; the buttons belong to root, which init() has
// already made a child of this layer.
void LayerMenu::wireButtons(gx::Node* root) {
    using Type = gx::Widget::TouchEventType;
    wireButton(root, "play1_btn", [this](gx::Ref* s, Type t) { cb_play(s, t, GameModes::kColorMatch); });
    wireButton(root, "play2_btn", [this](gx::Ref* s, Type t) { cb_play(s, t, GameModes::kFreeSpin); });
    wireButton(root, "btn_rate", [this](gx::Ref* s, Type t) { cb_rate(s, t); });
    wireButton(root, "btn_sound", [this](gx::Ref* s, Type t) { cb_sound(s, t); });
    wireButton(root, "btn_lb", [this](gx::Ref* s, Type t) { cb_lb(s, t); });
    wireButton(root, "btn_store", [this](gx::Ref* s, Type t) { cb_store(s, t); });
}

// A touch reports several phases; acting on ENDED alone gives one action per completed tap. Both
// play buttons come here and differ only in mode.
void LayerMenu::cb_play(gx::Ref*, gx::Widget::TouchEventType type, int mode) {
    if (type != gx::Widget::TouchEventType::ENDED) return;
    playButtonClick();
    Navigation::startMode(mode);
}

void LayerMenu::cb_rate(gx::Ref*, gx::Widget::TouchEventType type) {
    if (type != gx::Widget::TouchEventType::ENDED) return;
    playButtonClick();
    TukUtils::getInstance()->rateGame();
}

void LayerMenu::cb_sound(gx::Ref* sender, gx::Widget::TouchEventType type) {
    if (type != gx::Widget::TouchEventType::ENDED) return;
    // The click plays before the switch flips: heard only when turning sound off.
    playButtonClick();
    Sound* sound = Sound::share();
    sound->SoundOnOff();
    // The switch is read again after the flip: from on, it is now false and the icon becomes
    // icon_sound_off.png. A sender that is not a button leaves the picture as it was.
    if (auto* button = dynamic_cast<gx::Button*>(sender))
        button->loadTextureNormal(soundIcon(sound->getSoundEnabled()), gx::TextureResType::PLIST);
}

void LayerMenu::cb_lb(gx::Ref*, gx::Widget::TouchEventType type) {
    if (type != gx::Widget::TouchEventType::ENDED) return;
    playButtonClick();
    // Submitted before the leaderboard is requested, so that the latest scores are already on
    // their way when it opens.
    LayerGameOver::submitScores();
    TukGameServices::getInstance()->showLeaderBoardIntent(Leaderboards::kBestScore);
}

void LayerMenu::cb_store(gx::Ref*, gx::Widget::TouchEventType type) {
    if (type != gx::Widget::TouchEventType::ENDED) return;
    playButtonClick();
    if (LayerStore* store = LayerStore::create()) store->addToCurrentScene();
}
