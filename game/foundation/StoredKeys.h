// The keys of the game state kept in the engine's stored settings. The strings are opaque on
// purpose and are what installed games already hold: never change one.
#pragma once

namespace StoredKeys {

inline constexpr const char* kCoins = "jdmihhsjedncjjodeainjdnu";
inline constexpr const char* kFreeSpinLevel = "jdmihhsjeddddncjjodeainjdnu";
inline constexpr const char* kFreeSpinExp = "jdmihhsjedfffncjjodeainjdnu";
inline constexpr const char* kFreeSpinScore = "shfksjhjfsscorehud1nethien";
inline constexpr const char* kBestScore = "kjsdjhgfd";
inline constexpr const char* kSelectedSpinner = "fdskjljb56vcnl4mfeskjh";
inline constexpr const char* kSoundOn = "mlksgghdfds";
inline constexpr const char* kRewardReviewPressed = "rewardreviewpress";
inline constexpr const char* kRemoteConfigCopy = "vpnmlyfamfq";

// Keys of the desktop game's own additions; no installed game holds them.
inline constexpr const char* kColorAid = "gyrolume.colorAid";
inline constexpr const char* kColorMatchHintDone = "gyrolume.hint.colorMatch";
inline constexpr const char* kFreeSpinHintDone = "gyrolume.hint.freeSpin";
// The coins of level rises whose dialog has not paid them yet.
inline constexpr const char* kUnpaidLevelReward = "gyrolume.unpaidLevelReward";

}  // namespace StoredKeys
