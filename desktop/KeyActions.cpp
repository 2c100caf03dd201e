#include "desktop/KeyActions.h"

#include "desktop/ScriptPlayer.h"
#include "dialogs/LayerGameOver.h"
#include "dialogs/LayerLevelUp.h"
#include "dialogs/LayerPause.h"
#include "dialogs/LayerStore.h"
#include "dialogs/LayerWatchVideo.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "gameplay/ColorAid.h"
#include "gameplay/WorldGame.h"

namespace {

struct NamedKey {
    const char* name;
    SDL_Keycode key;
};
constexpr NamedKey kScriptKeys[] = {
    {"Escape", SDLK_ESCAPE}, {"Space", SDLK_SPACE}, {"Return", SDLK_RETURN}, {"C", SDLK_c}, {"F11", SDLK_F11}};

// Each dialog by the name it has in the running scene, with the button that backs out of it.
struct DialogBack {
    const char* dialog;
    const char* button;
};
constexpr DialogBack kDialogBacks[] = {
    {LayerPause::kName, "btn_resume"}, {LayerStore::kName, "back_btn"},  {LayerWatchVideo::kName, "no_btn"},
    {LayerGameOver::kName, "btn_menu"}, {LayerLevelUp::kName, "btn_yes"},
};

const DialogBack* backOf(const gx::Node* child) {
    for (const DialogBack& d : kDialogBacks)
        if (child->getName() == d.dialog) return &d;
    return nullptr;
}

// The dialog drawn on top (the last in drawing order) and its back button; null when none is up.
std::pair<gx::Node*, const DialogBack*> topDialog(gx::Scene* scene) {
    if (!scene) return {nullptr, nullptr};
    const auto& children = scene->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (const DialogBack* back = backOf(*it)) return {*it, back};
    return {nullptr, nullptr};
}

}  // namespace

SDL_Keycode KeyActions::keyNamed(const std::string& name) {
    for (const NamedKey& k : kScriptKeys)
        if (name == k.name) return k.key;
    return SDLK_UNKNOWN;
}

std::string KeyActions::keyNames() {
    std::string names;
    const size_t count = std::size(kScriptKeys);
    for (size_t i = 0; i < count; ++i)
        names += std::string(i == 0 ? "" : i + 1 == count ? " or " : ", ") + kScriptKeys[i].name;
    return names;
}

KeyActions::KeyActions(TouchInput& touch, std::function<void()> toggleFullscreen)
    : _touch(touch), _toggleFullscreen(std::move(toggleFullscreen)) {}

void KeyActions::press(SDL_Keycode key, Uint16 modifiers) {
    const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
    if (key == SDLK_F11 || (enter && (modifiers & KMOD_ALT))) {
        if (_toggleFullscreen) _toggleFullscreen();
    } else if (key == SDLK_ESCAPE) {
        back();
    } else if (key == SDLK_SPACE || enter) {
        tapColorMatch();
    } else if (key == SDLK_c) {
        ColorAid::toggle();
    }
}

void KeyActions::back() {
    gx::Scene* scene = gx::Director::getInstance()->getRunningScene();
    if (auto [dialog, back] = topDialog(scene); dialog) {
        pressButton(ScriptPlayer::findVisibleNode(dialog, back->button));
        return;
    }
    pressButton(ScriptPlayer::findVisibleNode(scene, "pause_btn"));
}

void KeyActions::tapColorMatch() {
    gx::Scene* scene = gx::Director::getInstance()->getRunningScene();
    if (!scene || topDialog(scene).first) return;
    for (gx::Node* child : scene->getChildren()) {
        if (!dynamic_cast<WorldGame*>(child) || !child->isVisible()) continue;
        // The middle of the visible area: the play field, clear of the HUD's buttons at the top.
        auto* director = gx::Director::getInstance();
        const gx::Size visible = director->getVisibleSize();
        tapAt(director->getVisibleOrigin() + gx::Point(visible.width / 2, visible.height / 2));
        return;
    }
}

void KeyActions::pressButton(gx::Node* button) {
    auto* widget = dynamic_cast<gx::Widget*>(button);
    if (!widget) return;
    const gx::Size size = widget->getContentSize();
    const gx::Point centre = widget->convertToWorldSpace({size.width / 2, size.height / 2});
    if (widget->isClaimableAt(centre)) tapAt(centre);
}

void KeyActions::tapAt(gx::Point world) {
    const gx::Point pixel = TouchInput::worldToFrame(world);
    _touch.began(pixel);
    _touch.ended(pixel);
}
