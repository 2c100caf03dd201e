#include "desktop/HostSettingsLinks.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <memory>

#include "desktop/ScriptPlayer.h"
#include "engine/director/Director.h"
#include "engine/platform/StoredSettings.h"
#include "engine/render/SdlWindowRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "foundation/Kit.h"
#include "foundation/Sound.h"
#include "foundation/StoredKeys.h"
#include "gameplay/ColorAid.h"
#include "scenes/LayerMenu.h"

namespace {

// Every mode's first-game hint, by the key that stores it as dismissed.
constexpr const char* kHintKeys[] = {StoredKeys::kColorMatchHintDone, StoredKeys::kFreeSpinHintDone};

void toggleSound() {
    Sound* sound = Sound::share();
    sound->SoundOnOff();
    // The menu's button shows the switch; it is drawn afresh only when pressed itself.
    gx::Node* shown = ScriptPlayer::findVisibleNode(gx::Director::getInstance()->getRunningScene(), "btn_sound");
    if (auto* button = dynamic_cast<gx::Button*>(shown))
        button->loadTextureNormal(LayerMenu::soundIcon(sound->getSoundEnabled()), gx::TextureResType::PLIST);
}

bool hintDismissed() {
    for (const char* key : kHintKeys)
        if (Kit::loadBool(key, false)) return true;
    return false;
}

void showHintsAgain() {
    for (const char* key : kHintKeys) gx::StoredSettings::getInstance().deleteValueForKey(key);
}

// The listener's gain of the OpenAL context in use, set again whenever the context changes (the
// device opens anew after it went away). Without a context (no device, or the silent back end)
// there is nothing to set.
class OutputGain {
public:
    void keep(float gain) {
        ALCcontext* context = alcGetCurrentContext();
        if (!context || (context == _context && gain == _gain)) return;
        alListenerf(AL_GAIN, gain);
        _context = context;
        _gain = gain;
    }

private:
    ALCcontext* _context = nullptr;
    float _gain = 1.f;
};

}  // namespace

host::SettingsLinks hostSettingsLinks(const std::function<gx::SdlWindowRenderer*()>& window) {
    host::SettingsLinks links;
    links.sound = {[] { return Sound::share()->getSoundEnabled(); }, toggleSound};
    links.colorAid = {ColorAid::isOn, ColorAid::toggle};
    links.hintsDismissed = hintDismissed;
    links.showHintsAgain = showHintsAgain;
    if (window) {
        links.fullscreen = {[window] { return window() != nullptr && window()->isFullscreen(); },
                            [window] {
                                if (gx::SdlWindowRenderer* w = window()) w->toggleFullscreen();
                            }};
    }
    // Only with a window: headless runs never open a sound device, and OpenAL is not called.
    links.effectsVolume = [window, gain = std::make_shared<OutputGain>()](float volume) {
        if (window && window() != nullptr) gain->keep(volume);
    };
    return links;
}
