/*
 * Defines the constants declared in Config.h, from build-setting macros or fixed literals; the
 * strings and the key are built during static initialization, so static initializers in other
 * source files must not read them.
 */
#include "foundation/Config.h"

#include <cstdlib>

#include "BuildSettings.h"

namespace {

// Base 0 lets the prefix choose the radix: "0x10" gives 16, "010" gives 8, "10" gives 10. Text
// that starts with no number gives 0 without an error, and the cast keeps only the low 32 bits.
uint32_t keyPart(const char* text) { return static_cast<uint32_t>(std::strtoul(text, nullptr, 0)); }

}  // namespace

namespace Config {

// A namespace-scope const is private to its source file by default; the extern declarations in the
// included header give these external linkage.
const std::string GAME_PACKAGE_NAME = GYROLUME_SETTING_GAME_PACKAGE_NAME;
const std::string RERUROVERU_ID = GYROLUME_SETTING_RERUROVERU_ID;
const std::string ADS_BANNER_POSITION = "Bottom";
const std::string APP_NAME = "Twirlix_2";
const std::string ADMOB_BANNER_ID = GYROLUME_SETTING_ADMOB_BANNER_ID;
const std::string ADMOB_INTERSTITIAL_ID = GYROLUME_SETTING_ADMOB_INTERSTITIAL_ID;
const std::string ADMOB_REWARD_AD_ID = GYROLUME_SETTING_ADMOB_REWARD_AD_ID;
const std::string ADMOB_NATIVE_ID = "";
const std::string MOPUB_BANNER_ID = "";
const std::string MOPUB_INTERSTITIAL_ID = "";
const std::string MOPUB_REWARD_AD_ID = "";
const bool SHOW_LOG = GYROLUME_SETTING_SHOW_LOG;

const std::string SERVER_BASE_URL = GYROLUME_SETTING_SERVER_BASE_URL;
const std::string API_KEY = GYROLUME_SETTING_API_KEY;
const std::string ATTRIBUTION_BASE_URL = GYROLUME_SETTING_ATTRIBUTION_BASE_URL;
const std::array<uint32_t, 4> TEXTURE_KEY = {
    keyPart(GYROLUME_SETTING_TEXTURE_KEY_PART0), keyPart(GYROLUME_SETTING_TEXTURE_KEY_PART1),
    keyPart(GYROLUME_SETTING_TEXTURE_KEY_PART2), keyPart(GYROLUME_SETTING_TEXTURE_KEY_PART3)};

}  // namespace Config

const gx::Size designResolutionSize(720, 1280);
