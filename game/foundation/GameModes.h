// The game modes' ids, as the dialogs and the navigation carry them: 1 is the color-match mode,
// any other the free-spin mode.
#pragma once

namespace GameModes {

inline constexpr int kColorMatch = 1;
inline constexpr int kFreeSpin = 2;

}  // namespace GameModes
