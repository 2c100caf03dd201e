// The ids of the game's two leaderboards, as the platform knows them.
#pragma once

namespace Leaderboards {

// The best score (both modes share one best).
inline constexpr const char* kBestScore = "leaderboard_high_score";
// The free-spin score summed over every free-spin game.
inline constexpr const char* kFreeSpinScore = "leaderboard_high_score_1";

}  // namespace Leaderboards
