/*
 * Builds the settings rows from the menu's own values and the application's links, and turns a
 * press on a row into a change. A row's index in kItems is its number both in rows() and in
 * press(), so the two stay in step. Nothing is cached: rowOf() asks the links for their state each
 * time, and press() uses the same rowOf() to decide whether a row may act.
 */
#include "host/HostSettingsMenu.h"

#include <algorithm>
#include <iterator>

namespace host {

namespace {

const char* onOff(bool on) { return on ? "On" : "Off"; }

bool isOn(const SettingsLinks::Switch& link) { return link.isOn && link.isOn(); }

// A row for a switch of the application's: not enabled without its link.
SettingsRow linkedSwitch(const char* id, const char* label, const SettingsLinks::Switch& link) {
    // The toggle alone decides whether the row is enabled; a link without isOn shows "Off" but can
    // still be pressed.
    return {SettingsRow::Kind::Switch, id, label, onOff(isOn(link)), static_cast<bool>(link.toggle)};
}

}  // namespace

HostSettingsMenu::HostSettingsMenu(HostSettings& stored, const HostOptions& options)
    : _stored(stored),
      _adsReady(options.adsReady),
      _interstitials(options.showInterstitials.value_or(options.interstitialsByDefault)),
      _rewardedVideos(options.showRewardedVideos.value_or(true)),
      _effectsVolume(stored.getPercent(HostSettings::kEffectsVolume).value_or(100)) {}

void HostSettingsMenu::setLinks(SettingsLinks links) { _links = std::move(links); }

std::vector<SettingsRow> HostSettingsMenu::rows() const {
    std::vector<SettingsRow> rows;
    rows.reserve(std::size(kItems));
    for (Item item : kItems) rows.push_back(rowOf(item));
    return rows;
}

SettingsRow HostSettingsMenu::rowOf(Item item) const {
    using Kind = SettingsRow::Kind;
    switch (item) {
        case Item::Sound: return linkedSwitch("sound", "Sound", _links.sound);
        case Item::EffectsVolume:
            return {Kind::Level, "effectsVolume", "Effects volume", std::to_string(_effectsVolume) + "%"};
        case Item::Fullscreen: return linkedSwitch("fullscreen", "Full screen", _links.fullscreen);
        case Item::ColorAid: return linkedSwitch("colorAid", "Colour aid", _links.colorAid);
        case Item::Interstitials:
            // While ads are not ready this shows "Off" even if the choice is on; the choice itself
            // is kept.
            return {Kind::Switch, "interstitials", "Stand-in interstitials", onOff(showsInterstitials()), _adsReady};
        case Item::RewardedVideos:
            return {Kind::Switch, "rewardedVideos", "Stand-in rewarded videos", onOff(showsRewardedVideos()),
                    _adsReady};
        case Item::Hints: {
            const bool dismissed = _links.hintsDismissed && _links.hintsDismissed();
            // Enabled only while a hint is dismissed, as there is nothing to bring back otherwise.
            return {Kind::Action, "hints", "First-game hints", dismissed ? "Show again" : "Will show",
                    dismissed && static_cast<bool>(_links.showHintsAgain)};
        }
    }
    return {};
}

void HostSettingsMenu::press(size_t row, int step) {
    // The enabled check also guards the calls below: a row whose link is empty is not enabled, and
    // calling an empty std::function throws.
    if (row >= std::size(kItems) || !rowOf(kItems[row]).enabled) return;
    switch (kItems[row]) {
        case Item::Sound: _links.sound.toggle(); break;
        case Item::Fullscreen: _links.fullscreen.toggle(); break;
        case Item::ColorAid: _links.colorAid.toggle(); break;
        case Item::Interstitials: flipAdSwitch(_interstitials, HostSettings::kShowInterstitials); break;
        case Item::RewardedVideos: flipAdSwitch(_rewardedVideos, HostSettings::kShowRewardedVideos); break;
        case Item::Hints: _links.showHintsAgain(); break;
        case Item::EffectsVolume: {
            // Clamped, so 95 with step 1 gives 100. At 100 another "+" changes nothing, and the
            // check below then skips the file write.
            const int volume = std::clamp(_effectsVolume + step * kVolumeStep, 0, 100);
            if (volume == _effectsVolume) break;
            _effectsVolume = volume;
            _stored.setPercent(HostSettings::kEffectsVolume, volume);
            // Passed on at once, without waiting for the next update.
            keepEffectsVolume();
            break;
        }
    }
}

// `on` refers to the menu's own member, so rows() shows the new state even if the save fails.
void HostSettingsMenu::flipAdSwitch(bool& on, const char* key) {
    on = !on;
    _stored.setSwitch(key, on);
}

void HostSettingsMenu::keepEffectsVolume() const {
    if (_links.effectsVolume) _links.effectsVolume(static_cast<float>(_effectsVolume) / 100.f);
}

}  // namespace host
