/*
 * Takes the application from an empty window to a running scene, then pauses and resumes it. The
 * launch steps depend on their order: the view has to exist before the design resolution is set on
 * it, and the search path, texture key and alpha mode are set before the scene factory runs, so
 * that pictures the first scene loads find them in place.
 */
#include "app/AppDelegate.h"

#include "engine/director/Director.h"
#include "engine/platform/FileLookup.h"
#include "engine/render/CompressedTextures.h"
#include "engine/render/WindowAttributes.h"
#include "engine/scene/Scene.h"
#include "foundation/Config.h"
#include "foundation/Kit.h"
#include "foundation/Sound.h"
#include "services/PlayerProgress.h"

namespace {

// The frame size of a view the application makes itself (no platform made one).
const gx::Size kDefaultFrameSize(720, 960);
// Kit::getRatio()'s class of 4:3 screens.

}  // namespace

AppDelegate::AppDelegate(SceneFactory firstScene) : _firstScene(std::move(firstScene)) {}

void AppDelegate::initGLContextAttrs() {
    gx::WindowAttributes attributes;
    attributes.redBits = 8;
    attributes.greenBits = 8;
    attributes.blueBits = 8;
    attributes.alphaBits = 8;
    attributes.depthBits = 24;
    attributes.stencilBits = 8;
    gx::requestWindowAttributes(attributes);
}

bool AppDelegate::applicationDidFinishLaunching() {
    auto* director = gx::Director::getInstance();
    // A view the platform has already set keeps its own frame size; only one made here gets the
    // default.
    if (!director->getView()) {
        gx::View* view = gx::View::create("Gyrolume");
        director->setView(view);
        view->setFrameSize(kDefaultFrameSize);
    }
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    director->getView()->setDesignResolutionSize(designResolutionSize, gx::ResolutionPolicy::NoBorder);

    gx::FileLookup::getInstance().setSearchPaths({resourceFolder()});

    // The engine's part count drives the loop, so Config::TEXTURE_KEY needs at least kKeyParts
    // entries.
    for (int part = 0; part < gx::CompressedTextures::kKeyParts; ++part)
        gx::CompressedTextures::setEncryptionKeyPart(part, Config::TEXTURE_KEY[static_cast<size_t>(part)]);
    gx::CompressedTextures::setPremultipliedAlpha(true);

    PlayerProgress::getInstance().creditUnpaidReward();
    // Calling an empty std::function would throw, so a missing factory becomes a null scene and a
    // failed launch.
    gx::Scene* scene = _firstScene ? _firstScene() : nullptr;
    if (!scene) return false;
    director->runWithScene(scene);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    gx::Director::getInstance()->stopAnimation();
    Sound::share()->pauseMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    gx::Director::getInstance()->startAnimation();
    Sound::share()->resumeMusic();
}

std::string AppDelegate::resourceFolder() { return Kit::isFourByThree() ? "cos_ipad" : "cos"; }
