// HostSettingsMenu: the rows of the host's settings overlay and what pressing them does. The
// host's own settings (the stand-in interstitials and rewarded videos, the effects volume) are
// kept in HostSettings; the others act through the links the application sets: the game's sound
// switch, its colour aid and first-game hints, and the window's full screen. Every row is always
// there, in the same place, so that a session recorded in a window replays its taps headless; a
// row whose link is not set (full screen without a window) shows as not enabled. Pure model: the
// overlay nodes that show it are HostOverlays'. Engine thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/HostOptions.h"
#include "host/HostSettings.h"

namespace host {

// One row of the settings overlay.
struct SettingsRow {
    // Switch: a button that flips it; Level: a "-" and a "+" button; Action: a button that acts.
    enum class Kind { Switch, Level, Action };
    Kind kind = Kind::Switch;
    std::string id;     // a name for the row's nodes: "sound", "effectsVolume", ...
    std::string label;  // "Sound"
    std::string value;  // "On", "Off", "80%", "Show again"
    bool enabled = true;
    bool operator==(const SettingsRow&) const = default;
};

// What the settings overlay changes outside the host.
struct SettingsLinks {
    struct Switch {
        std::function<bool()> isOn;
        std::function<void()> toggle;
    };
    Switch sound;       // the game's sound switch, flipped as the menu's sound button flips it
    Switch fullscreen;  // the window's full screen
    Switch colorAid;    // the game's colour aid
    // Whether the player has dismissed a first-game hint, and bringing them all back.
    std::function<bool()> hintsDismissed;
    std::function<void()> showHintsAgain;
    // Sets the sound output's volume for effects (0..1). Called at every update with the volume
    // chosen, so that a sound device that opens later, or anew, gets it too.
    std::function<void(float gain)> effectsVolume;
};

class HostSettingsMenu {
public:
    // Percent one press of "-" or "+" moves the effects volume.
    static constexpr int kVolumeStep = 10;

    // The ad switches start as `options` has them resolved (HostSettings::resolveAdSwitches);
    // `stored` must outlive the menu.
    HostSettingsMenu(HostSettings& stored, const HostOptions& options);

    void setLinks(SettingsLinks links);
    // The rows as they are now, always the same ones in the same order.
    std::vector<SettingsRow> rows() const;
    // Acts on the row: a switch flips, a level moves by `step` presses of "+" (negative: "-"),
    // an action runs. Nothing for a row that is not there or not enabled.
    void press(size_t row, int step);

    bool showsInterstitials() const { return _adsReady && _interstitials; }
    bool showsRewardedVideos() const { return _adsReady && _rewardedVideos; }
    int effectsVolume() const { return _effectsVolume; }
    // Hands the effects volume to its link (each update).
    void keepEffectsVolume() const;

private:
    enum class Item { Sound, EffectsVolume, Fullscreen, ColorAid, Interstitials, RewardedVideos, Hints };
    static constexpr Item kItems[] = {Item::Sound,         Item::EffectsVolume,  Item::Fullscreen, Item::ColorAid,
                                      Item::Interstitials, Item::RewardedVideos, Item::Hints};

    SettingsRow rowOf(Item item) const;
    void flipAdSwitch(bool& on, const char* key);

    HostSettings& _stored;
    SettingsLinks _links;
    bool _adsReady;
    bool _interstitials;
    bool _rewardedVideos;
    int _effectsVolume;
};

}  // namespace host
