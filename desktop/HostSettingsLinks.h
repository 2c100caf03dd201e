// HostSettingsLinks: what the host's settings overlay changes outside the host, connected here
// since the host never calls the game: the game's sound switch by the call the menu's sound
// button makes (its icon follows when the menu shows), the colour aid, the first-game hints
// (their stored keys removed, as on a fresh install, so that every mode shows its hint again),
// the window's full screen (as F11; none without a window), and the effects volume as the gain of
// the sound output (OpenAL's listener): the game's own calls, and so the audio log, stay as they
// are, and silent back ends are never touched. Engine thread only.
#pragma once

#include <functional>

#include "host/HostSettingsMenu.h"

namespace gx {
class SdlWindowRenderer;
}

// `window` gives the window once it has shown its first picture (the sound device is opened by
// then), null before and without one; an empty function: never a window.
host::SettingsLinks hostSettingsLinks(const std::function<gx::SdlWindowRenderer*()>& window);
