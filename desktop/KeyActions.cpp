/*
 * Turns a key press into a host call, a toggle or a tap on the running scene. press() folds
 * equivalent keys into one, and act() records the key and dispatches it. Esc and Enter go to the
 * installed host first and reach the scene's dialogs and buttons when it declines or is absent.
 * The dialog on top is looked up afresh for each press, so no dialog state is kept here. Button
 * presses end in tapAt(), which sends an ordinary touch through TouchInput.
 */
#include "desktop/KeyActions.h"

#include <algorithm>

#include "desktop/ScriptPlayer.h"
#include "desktop/SessionRecorder.h"
#include "dialogs/LayerGameOver.h"
#include "dialogs/LayerLevelUp.h"
#include "dialogs/LayerPause.h"
#include "dialogs/LayerStore.h"
#include "dialogs/LayerWatchVideo.h"
#include "engine/director/Director.h"
#include "engine/platform/JniHelper.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "gameplay/ColorAid.h"
#include "gameplay/WorldGame.h"
#include "host/DesktopHost.h"

namespace {

struct NamedKey {
    const char* name;
    SDL_Keycode key;
};
// The recorder writes these names and a script's key command looks them up again through
// keyNamed(), so a name changed here no longer matches older recordings. The order is also the
// order of keyNames().
constexpr NamedKey kScriptKeys[] = {
    {"Escape", SDLK_ESCAPE}, {"Space", SDLK_SPACE}, {"Return", SDLK_RETURN}, {"C", SDLK_c},         {"F1", SDLK_F1},
    {"Up", SDLK_UP},         {"Down", SDLK_DOWN},   {"Left", SDLK_LEFT},     {"Right", SDLK_RIGHT}, {"F11", SDLK_F11}};

// Each dialog by the name it has in the running scene, with the button that backs out of it.
struct DialogBack {
    const char* dialog;
    const char* button;
};
// A dialog left out of this table is not seen as a dialog at all: Esc would go for the pause
// button and Space would tap the play field while it is up.
constexpr DialogBack kDialogBacks[] = {
    {LayerPause::kName, "btn_resume"},  {LayerStore::kName, "back_btn"},  {LayerWatchVideo::kName, "no_btn"},
    {LayerGameOver::kName, "btn_menu"}, {LayerLevelUp::kName, "btn_yes"},
};

const DialogBack* backOf(const gx::Node* child) {
    for (const DialogBack& d : kDialogBacks)
        if (child->getName() == d.dialog) return &d;
    return nullptr;
}

// The dialog drawn on top (the last in drawing order) and its back button; null when none is up.
std::pair<gx::Node*, const DialogBack*> topDialogIn(gx::Scene* scene) {
    if (!scene) return {nullptr, nullptr};
    const auto& children = scene->getChildren();
    // Only the scene's direct children are compared, so a dialog nested deeper is not found.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (const DialogBack* back = backOf(*it)) return {*it, back};
    return {nullptr, nullptr};
}

// Every widget under `node` that does something when tapped and that a tap would reach now.
void collectButtons(gx::Node* node, std::vector<KeyActions::DialogButton>& buttons) {
    auto* widget = dynamic_cast<gx::Widget*>(node);
    if (widget && widget->isTouchEnabled() && widget->getTouchEventListener())
        if (const std::optional<gx::Point> centre = KeyActions::tapPointOf(widget))
            buttons.push_back({widget, *centre});
    // Children are visited even when the node itself was left out, since a container that takes no
    // taps may hold buttons that do.
    for (gx::Node* child : node->getChildren()) collectButtons(child, buttons);
}

// The key whose action this press has: Alt+Enter toggles full screen as F11 does, and the
// keypad's Enter is Return.
SDL_Keycode actingKey(SDL_Keycode key, Uint16 modifiers) {
    const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
    // KMOD_ALT covers both Alt keys, so either one is enough. Other modifiers are ignored:
    // Shift+Enter is still Return.
    if (enter) return (modifiers & KMOD_ALT) ? SDLK_F11 : SDLK_RETURN;
    return key;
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
    // With the ten names above, i = 9 gets " or " and the ones before it ", ", which ends the text
    // in "Right or F11".
    for (size_t i = 0; i < count; ++i)
        names += std::string(i == 0 ? "" : i + 1 == count ? " or " : ", ") + kScriptKeys[i].name;
    return names;
}

const char* KeyActions::scriptNameOf(SDL_Keycode key, Uint16 modifiers) {
    const SDL_Keycode acting = actingKey(key, modifiers);
    for (const NamedKey& k : kScriptKeys)
        if (acting == k.key) return k.name;
    return nullptr;
}

KeyActions::KeyActions(TouchInput& touch, std::function<void()> toggleFullscreen)
    : _touch(touch), _toggleFullscreen(std::move(toggleFullscreen)) {}

void KeyActions::press(SDL_Keycode key, Uint16 modifiers) { act(actingKey(key, modifiers)); }

// Expects a key already folded by actingKey(), as the switch has no case for the keypad's Enter.
// The recording scope lasts until the function returns, so it covers the taps made in each case.
void KeyActions::act(SDL_Keycode key) {
    // The key line replays the taps the key makes, so those are not recorded as well.
    const SessionRecorder::KeyScope recorded(_touch.recorder(), scriptNameOf(key, KMOD_NONE));
    host::DesktopHost* host = installedHost();
    switch (key) {
        case SDLK_F11:
            if (_toggleFullscreen) _toggleFullscreen();
            break;
        case SDLK_ESCAPE:
            // The scene's turn comes only when the host returns false, so one Esc cannot both
            // close an overlay and press a button under it.
            if (host == nullptr || !host->back()) back();
            break;
        case SDLK_RETURN:
            if (host == nullptr || !host->confirm()) confirm();
            break;
        case SDLK_SPACE: tapColorMatch(); break;
        case SDLK_c: ColorAid::toggle(); break;
        case SDLK_F1:
            if (host) host->toggleSettings();
            break;
        case SDLK_UP:
        case SDLK_DOWN:
            if (host) host->moveSettingsFocus(key == SDLK_UP ? -1 : 1);
            break;
        case SDLK_LEFT:
        case SDLK_RIGHT:
            if (host) host->adjustSetting(key == SDLK_LEFT ? -1 : 1);
            break;
        default: break;
    }
}

gx::Node* KeyActions::topDialog() { return topDialogIn(gx::Director::getInstance()->getRunningScene()).first; }

std::vector<KeyActions::DialogButton> KeyActions::buttonsOfTopDialog() {
    std::vector<DialogButton> buttons;
    if (gx::Node* dialog = topDialog()) collectButtons(dialog, buttons);
    return buttons;
}

gx::Widget* KeyActions::firstButtonOfTopDialog() {
    const std::vector<DialogButton> buttons = buttonsOfTopDialog();
    // min_element() returns end() for an empty list, which must not be dereferenced.
    if (buttons.empty()) return nullptr;
    return std::min_element(buttons.begin(), buttons.end(),
                            [](const DialogButton& a, const DialogButton& b) {
                                // World y grows upwards, so the larger y comes first and x decides
                                // only between equal heights. Of centres (300, 200), (100, 200)
                                // and (50, 80), the one at (100, 200) is chosen.
                                return a.centre.y != b.centre.y ? a.centre.y > b.centre.y : a.centre.x < b.centre.x;
                            })
        ->widget;
}

// The cast also gives null when the installed host is of another type.
host::DesktopHost* KeyActions::installedHost() { return dynamic_cast<host::DesktopHost*>(gx::JniHelper::getHost()); }

std::optional<gx::Point> KeyActions::tapPointOf(const gx::Node* button) {
    // A null button gives a null widget too, so pressButton() can be handed the result of a search
    // that found nothing.
    auto* widget = dynamic_cast<const gx::Widget*>(button);
    if (!widget) return std::nullopt;
    const gx::Size size = widget->getContentSize();
    // The widget's own coordinates start at its corner: a size of 80 by 40 has its centre at (40,
    // 20) before the conversion.
    const gx::Point centre = widget->convertToWorldSpace({size.width / 2, size.height / 2});
    if (!widget->isClaimableAt(centre)) return std::nullopt;
    return centre;
}

void KeyActions::back() {
    gx::Scene* scene = gx::Director::getInstance()->getRunningScene();
    if (auto [dialog, back] = topDialogIn(scene); dialog) {
        // The search starts at the dialog, so a button of the same name elsewhere in the scene is
        // not pressed. The return below holds even when no button is found: Esc does not pause the
        // game beneath a dialog.
        pressButton(ScriptPlayer::findVisibleNode(dialog, back->button));
        return;
    }
    pause();
}

void KeyActions::confirm() {
    // A dialog without a reachable button still takes the Enter: pressButton() gets null and the
    // play field is not tapped.
    if (topDialog() != nullptr)
        pressButton(firstButtonOfTopDialog());
    else
        tapColorMatch();
}

void KeyActions::pause() {
    gx::Scene* scene = gx::Director::getInstance()->getRunningScene();
    // Without a running scene both searches give null and nothing is pressed, so no check is
    // needed here.
    if (topDialogIn(scene).first == nullptr) pressButton(ScriptPlayer::findVisibleNode(scene, "pause_btn"));
}

void KeyActions::tapColorMatch() {
    gx::Scene* scene = gx::Director::getInstance()->getRunningScene();
    if (scene == nullptr || topDialogIn(scene).first != nullptr) return;
    for (gx::Node* child : scene->getChildren()) {
        // In a scene without a visible WorldGame the loop finds nothing, and the key has no
        // effect.
        if (!dynamic_cast<WorldGame*>(child) || !child->isVisible()) continue;
        // The middle of the visible area: the play field, clear of the HUD's buttons at the top.
        auto* director = gx::Director::getInstance();
        const gx::Size visible = director->getVisibleSize();
        // The origin is added because the visible area need not start at zero: origin (0, 60) and
        // size 640 by 960 give (320, 540).
        tapAt(director->getVisibleOrigin() + gx::Point(visible.width / 2, visible.height / 2));
        return;
    }
}

void KeyActions::pressButton(gx::Node* button) {
    if (const std::optional<gx::Point> centre = tapPointOf(button)) tapAt(*centre);
}

void KeyActions::tapAt(gx::Point world) {
    // TouchInput takes frame pixels, while callers work in world space. Both events go out within
    // this call, so under act() they fall inside its recording scope.
    const gx::Point pixel = TouchInput::worldToFrame(world);
    _touch.began(pixel);
    _touch.ended(pixel);
}
