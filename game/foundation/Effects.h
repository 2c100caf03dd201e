// How the screens play their sounds: once, not looped, at pitch 1, pan 0 and gain 1, through
// the sound manager (which honours the stored sound switch).
#pragma once

#include <string>

int playEffectOnce(const std::string& name);

// The sound every button handler plays first.
inline int playButtonClick() { return playEffectOnce("button_click"); }
