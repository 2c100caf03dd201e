// The game's build-time configuration. Values marked as settings come from settings.ini
// through the generated BuildSettings.h; the others are fixed by the game.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"

namespace Config {

extern const std::string GAME_PACKAGE_NAME;
extern const std::string RERUROVERU_ID;
extern const std::string ADS_BANNER_POSITION;
extern const std::string APP_NAME;
extern const std::string ADMOB_BANNER_ID;
extern const std::string ADMOB_INTERSTITIAL_ID;
extern const std::string ADMOB_REWARD_AD_ID;
extern const std::string ADMOB_NATIVE_ID;
extern const std::string MOPUB_BANNER_ID;
extern const std::string MOPUB_INTERSTITIAL_ID;
extern const std::string MOPUB_REWARD_AD_ID;
extern const bool SHOW_LOG;

// The configuration server's base address (ends in "/"), its API key, and the base address
// of the install-attribution links.
extern const std::string SERVER_BASE_URL;
extern const std::string API_KEY;
extern const std::string ATTRIBUTION_BASE_URL;
// The 128-bit key of the encrypted compressed textures, parts 0 to 3.
extern const std::array<uint32_t, 4> TEXTURE_KEY;

}  // namespace Config

// The design resolution, in design units.
extern const gx::Size designResolutionSize;
