/*
 * Ties the game's singletons to one owner: construction publishes the owner and its two members
 * through static pointers, and destruction tears the singletons down before withdrawing those
 * pointers.
 */
#include "app/GameServices.h"

#include <cassert>

#include "bridge/NDKHelper.h"
#include "bridge/TukPlatform.h"
#include "bridge/TukUtils.h"
#include "dialogs/LayerGameOver.h"
#include "dialogs/LayerStore.h"
#include "dialogs/LayerWatchVideo.h"
#include "foundation/Factory.h"
#include "foundation/SaveXml.h"
#include "foundation/Sound.h"
#include "gameplay/WorldGame1.h"
#include "scenes/LayerWelcome.h"
#include "services/FacebookAgent.h"
#include "services/PlayerProgress.h"
#include "services/TukAdsManager.h"
#include "services/TukGame.h"
#include "services/TukGameServices.h"
#include "services/TukReruRoveru.h"

GameServices::GameServices() {
    assert(!s_current && "one GameServices at a time");
    s_current = this;
    ModeDialogs::install(&_dialogs);
    ScreenExits::install(&_exits);
}

GameServices::~GameServices() {
    // Runs first, so that the exits, the dialogs and current() still answer while the game objects
    // go. The installed pointers must then be cleared here, because both members die right after
    // this body.
    reset();
    ScreenExits::install(nullptr);
    ModeDialogs::install(nullptr);
    s_current = nullptr;
}

void GameServices::reset() {
    // The bridge registrations call back into the objects that go.
    NDKHelper::reset();
    TukGame::destroyInstance();
    TukReruRoveru::destroyInstance();
    TukAdsManager::destroyInstance();
    TukGameServices::destroyInstance();
    FacebookAgent::reset();
    TukUtils::destroyInstance();
    TukPlatform::destroyInstance();
    PlayerProgress::destroyInstance();
    Sound::destroyInstance();
    Factory::destroyInstance();
    SaveXml::destroyInstance();
    // Comes after every destroy call, so a value that a destructor changes still ends at its
    // starting state.
    resetClassWideState();
}

void GameServices::resetClassWideState() {
    LayerStore::_xmlData.clear();
    LayerGameOver::goCount = 0;
    LayerWatchVideo::isWatchVideo = false;
    WorldGame1::spinSoundTimer = 0;
    LayerWelcome::elapsedTime = 0;
}
