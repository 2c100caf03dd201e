#include "app/GameServices.h"

#include <cassert>

#include "bridge/TukPlatform.h"
#include "bridge/TukUtils.h"
#include "foundation/Factory.h"
#include "foundation/PlayerProgress.h"
#include "foundation/SaveXml.h"
#include "foundation/Sound.h"
#include "services/FacebookAgent.h"
#include "services/TukAdsManager.h"
#include "services/TukGame.h"
#include "services/TukGameServices.h"
#include "services/TukReruRoveru.h"

GameServices::GameServices() {
    assert(!s_current && "one GameServices at a time");
    s_current = this;
}

GameServices::~GameServices() {
    reset();
    s_current = nullptr;
}

void GameServices::reset() {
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
}
