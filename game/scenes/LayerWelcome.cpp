/*
 * Runs the start-up sequence: init shows the logo, starts the picture decoding and sends the
 * requests, and two per-frame jobs then run side by side. takePicturesAhead uploads decoded
 * pictures until none is left, while update waits for the catalogue and the social check, or for
 * the time cap. When update lets go, control passes once through animationChangeScene to
 * changeSceneMenu, which loads the launch data and fades to the menu.
 */
#include "scenes/LayerWelcome.h"

#include <string>
#include <vector>

#include "bridge/NDKHelper.h"
#include "bridge/Tuklog.h"
#include "engine/actions/Action.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/director/Transition.h"
#include "foundation/VisibleRect.h"
#include "scenes/LayerMenu.h"
#include "scenes/Navigation.h"
#include "services/FacebookAgent.h"
#include "services/TukAdsManager.h"
#include "services/TukGame.h"
#include "services/TukReruRoveru.h"

namespace {

constexpr const char* kLogoSheet = "res/res_logo.plist";
constexpr const char* kLogoTexture = "res/res_logo.png";
constexpr const char* kLogoLayout = "cos/layer_welcome_logo.csb";
constexpr int kLogoTag = 1;
constexpr float kWaitCap = 10.f;
// The pages and pictures that the menu, both modes, the store and every dialog draw: decoded
// while the welcome scene waits, so that opening those screens later decodes nothing. The
// fonts first (the host's overlays may write text at once), then in the order the screens come.
const std::vector<std::string> kPicturesAhead = {
    "fonts/plain.png",      "fonts/gold.png",     "fonts/score.png", "res/bg_menu.png",
    "res/game.png",         "res/spinners.png",   "res/spinners_big.png", "tukgame/tukgame.png",
    "res/panels.png",       "res/bg_game.png"};
// Bytes of those pictures sent to the renderer a frame: all of them are up long before the menu,
// and no frame spends more than a few milliseconds on it.
constexpr size_t kUploadBytesPerFrame = 2u << 20;
constexpr const char* kPicturesAheadKey = "picturesAhead";

}  // namespace

float LayerWelcome::elapsedTime = 0.f;

gx::Scene* LayerWelcome::createScene() {
    gx::Scene* scene = gx::Scene::create();
    // The reset precedes create() because the layer's init already sends requests to the platform.
    NDKHelper::reset();
    if (LayerWelcome* layer = create()) scene->addChild(layer);
    return scene;
}

LayerWelcome* LayerWelcome::create() { return gx::create<LayerWelcome>(); }

const std::vector<std::string>& LayerWelcome::firstPictures() {
    static const std::vector<std::string> kFirstPictures = {kLogoTexture, "res/bg_menu.png"};
    return kFirstPictures;
}

bool LayerWelcome::init() {
    if (!gx::ColorLayer::init(gx::Color4{255, 255, 255, 255})) return false;
    // The sheet is loaded before the logo and the indicator are built; onExit drops it again.
    gx::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kLogoSheet);
    TukAdsManager::getInstance()->setBannerVisible(false);
    ready = false;
    addLogo();
    addLoadingIndicator();
    scheduleUpdate();
    gx::TextureCache::getInstance().preloadImages(kPicturesAhead);
    // One flag per picture, at the same index as in kPicturesAhead; takePicturesAhead relies on
    // the two having equal length.
    uploadedAhead.assign(kPicturesAhead.size(), false);
    // An interval of 0 runs the job every frame. The key lets the job unschedule itself without
    // touching update.
    schedule([this](float) { takePicturesAhead(); }, 0.f, kPicturesAheadKey);
    TukGame::getInstance()->requestData();
    TukAdsManager::getInstance()->loadRewardAd("");
    // Until this half second has passed ready stays false, so only the time cap can let the scene
    // leave earlier.
    runAction(gx::Sequence::create(gx::DelayTime::create(0.5f),
                                   gx::CallFunc::create([this] { runSocialCheck(); })));
    return true;
}

void LayerWelcome::addLogo() {
    gx::Node* logo = gx::LayoutLoader::createNodeFromFile(kLogoLayout);
    if (!logo) return;
    logo->setPosition(VisibleRect::center());
    addChild(logo, 0, kLogoTag);
}

void LayerWelcome::addLoadingIndicator() {
    gx::Sprite* loading = gx::Sprite::createWithSpriteFrameName("imageLoading.png");
    if (!loading) return;
    gx::Point corner = VisibleRect::rightBottom();
    gx::Size sprite = loading->getContentSize();
    // The position is that of the sprite's centre: a sprite 100 wide is placed 50 + 20 = 70 left
    // of the corner, which leaves a margin of 20.
    loading->setPosition({corner.x - sprite.width / 2 - 20, corner.y + sprite.height / 2 + 20});
    loading->runAction(gx::RepeatForever::create(gx::RotateBy::create(2.f, 360.f)));
    addChild(loading);
}

void LayerWelcome::runSocialCheck() {
    if (FacebookAgent::isLoggedIn()) FacebookAgent::fetchFriends();
    // Set whether or not a user is signed in, so a player without an account is not held up.
    ready = true;
}

void LayerWelcome::takePicturesAhead() {
    gx::TextureCache& cache = gx::TextureCache::getInstance();
    // Pictures decoded since the last frame have to enter the cache first, or the lookups below
    // would miss them until the next frame.
    cache.addPreloadedImages();
    gx::Renderer* renderer = gx::Director::getInstance()->getRenderer();
    if (!renderer) return;
    // The budget is renewed on each call and shared by all pictures in the loop, not granted to
    // each of them.
    size_t budget = kUploadBytesPerFrame;
    bool allUploaded = true;
    for (size_t i = 0; i < kPicturesAhead.size(); ++i) {
        if (uploadedAhead[i]) continue;
        // Not cached yet: still decoding (or missing, which the screen that draws it reports).
        gx::Texture* texture = cache.getTextureForKey(kPicturesAhead[i]);
        if (texture && budget > 0) uploadedAhead[i] = renderer->uploadAhead(texture, budget);
        // A picture that is not cached or not fully uploaded keeps this false, and with it the job
        // alive for another frame.
        allUploaded = allUploaded && uploadedAhead[i];
    }
    if (allUploaded) unschedule(kPicturesAheadKey);
}

void LayerWelcome::update(float dt) {
    elapsedTime += dt;
    // With the check done at 0.5 s and the catalogue complete at 3 s, the scene leaves at about 3
    // s. If either never finishes, it leaves on the first frame past 10 s.
    bool mayLeave = elapsedTime > kWaitCap || (TukReruRoveru::getInstance()->isLoadedComplete() && ready);
    if (!mayLeave) return;
    animationChangeScene();
    // Makes the departure happen once; otherwise every following frame would queue another scene
    // change.
    unscheduleUpdate();
}

void LayerWelcome::animationChangeScene() {
    Tuklog::v("animationChangeScene");
    if (gx::Node* logo = getChildByTag(kLogoTag)) {
        if (gx::Timeline* timeline = gx::LayoutLoader::createTimelineFromFile(kLogoLayout)) {
            logo->runAction(timeline);
            timeline->gotoFrameAndPlay(0, 150, false);
        }
    }
    // The change is timed by its own delay on the layer, not by the logo's timeline, so the menu
    // comes even when the logo or its animation is missing.
    runAction(gx::Sequence::create(gx::DelayTime::create(2.f), gx::CallFunc::create([this] { changeSceneMenu(); })));
}

void LayerWelcome::changeSceneMenu() {
    // Has to come before the menu is created, as the menu and the screens after it use the sound
    // table and the spinner catalogue.
    Navigation::loadLaunchData();
    gx::Director::getInstance()->replaceScene(gx::TransitionFade::create(0.5f, LayerMenu::createScene()));
}

void LayerWelcome::onExit() {
    gx::ColorLayer::onExit();
    gx::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kLogoSheet);
    // Only the logo's page is released; the pictures decoded ahead stay cached for the screens
    // that follow.
    gx::TextureCache::getInstance().removeTexture(kLogoTexture);
}
