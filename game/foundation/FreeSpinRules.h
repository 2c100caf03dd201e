// The free-spin mode's rules in one place: the experience that fills a level's bar, the coins a
// level rise pays, and the highest level a stored value may bring in. Pure values and
// functions; the HUD, the level-up dialog and the progress owner all take them from here.
#pragma once

namespace FreeSpinRules {

// Experience per level of the bar the HUD opens with.
inline constexpr float kExpPerLevel = 1000.f;
// A level reached in play needs half as much again as the level the HUD opens with.
inline constexpr float kRiseFactor = 1.5f;
inline constexpr int kCoinsPerLevel = 5;
// The highest level a stored value may bring in: beyond it the reward and the bar after a rise
// would leave the int range.
inline constexpr int kMaxLevel = 1000000;

// The experience that completes `level` when a HUD opens on it.
constexpr float openingBar(int level) { return static_cast<float>(level) * kExpPerLevel; }
// The experience that completes `level` once play has raised the level to it.
constexpr float barAfterRise(int level) { return static_cast<float>(level) * kExpPerLevel * kRiseFactor; }
// The coins the rise to `level` pays.
constexpr int reward(int level) { return level * kCoinsPerLevel; }

}  // namespace FreeSpinRules
