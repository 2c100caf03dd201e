#include "desktop/GamepadInput.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "gameplay/WorldGame1.h"
#include "host/DesktopHost.h"
#include "services/PlayerProgress.h"

namespace {

using Target = KeyActions::DialogButton;

// The target nearest to `from` in the direction (a unit vector), favouring those straight
// ahead over those off to the side; null when none lies that way.
const Target* nearestToward(const std::vector<Target>& targets, gx::Point from, gx::Point direction) {
    // A side step counts this many times a step ahead, so that the button below is chosen over
    // a nearer one below and to the side.
    constexpr float kSideWeight = 2.f;
    const Target* best = nullptr;
    float bestScore = 0.f;
    for (const Target& t : targets) {
        const gx::Point d = t.centre - from;
        const float ahead = d.x * direction.x + d.y * direction.y;
        if (ahead < 1.f) continue;
        const float score = ahead + kSideWeight * std::abs(d.x * direction.y - d.y * direction.x);
        if (!best || score < bestScore) {
            best = &t;
            bestScore = score;
        }
    }
    return best;
}

// The spinner's centre in world space while free-spin plays with no dialog up; none otherwise.
// The free-spin layer's spinner is the child named after the selected store item.
std::optional<gx::Point> freeSpinCentre() {
    gx::Scene* scene = gx::Director::getInstance()->getRunningScene();
    if (!scene || KeyActions::topDialog()) return std::nullopt;
    for (gx::Node* child : scene->getChildren()) {
        if (!dynamic_cast<WorldGame1*>(child) || !child->isVisible()) continue;
        gx::Node* spinner = child->getChildByName(PlayerProgress::getInstance().selectedSpinner());
        if (spinner) return child->convertToWorldSpace(spinner->getPosition());
    }
    return std::nullopt;
}

float stickFraction(Sint16 value) { return std::clamp(static_cast<float>(value) / 32767.f, -1.f, 1.f); }

}  // namespace

GamepadInput::GamepadInput(TouchInput& touch, KeyActions& keys) : _touch(touch), _keys(keys) {
    _started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!_started) gx::log("gamepad: game controllers are off (%s)", SDL_GetError());
}

GamepadInput::~GamepadInput() {
    while (!_pads.empty()) close(_pads.begin()->first);
    if (_started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void GamepadInput::handle(const SDL_Event& event) {
    if (!_started) return;
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: open(event.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: close(event.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (_pads.count(event.cbutton.which)) button(event.cbutton.button);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) break;
            if (const auto pad = _pads.find(event.caxis.which); pad != _pads.end()) stick(pad->first, pad->second);
            break;
        default: break;
    }
}

void GamepadInput::open(int deviceIndex) {
    // One controller may be reported twice (at the subsystem's start and again when a mapping
    // for it arrives); it is opened once.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || _pads.count(id)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        gx::log("gamepad: controller %d cannot be opened (%s)", deviceIndex, SDL_GetError());
        return;
    }
    const char* name = SDL_GameControllerName(controller);
    gx::log("gamepad: %s connected", name ? name : "a controller");
    if (_pads.empty())
        gx::Director::getInstance()->getScheduler().scheduleUpdate(
            this, [this](float) { refreshFocus(); }, 0, false);
    _pads[id] = controller;
}

void GamepadInput::close(SDL_JoystickID id) {
    const auto it = _pads.find(id);
    if (it == _pads.end()) return;
    if (_stickOwner == id) lift();
    const char* name = SDL_GameControllerName(it->second);
    gx::log("gamepad: %s disconnected", name ? name : "a controller");
    SDL_GameControllerClose(it->second);
    _pads.erase(it);
    if (!_pads.empty()) return;
    gx::Director::getInstance()->getScheduler().unscheduleUpdate(this);
    setFocus(nullptr);
}

// Where the host's overlay is up, its keys act instead: the game's dialogs below it cannot be
// reached.
void GamepadInput::button(Uint8 button) {
    const host::DesktopHost* host = KeyActions::installedHost();
    if (host != nullptr && host->takesInput()) {
        hostButton(button);
        return;
    }
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            refreshFocus();
            if (_focused)
                _keys.pressButton(_focused.get());
            else
                _keys.tapColorMatch();
            break;
        case SDL_CONTROLLER_BUTTON_B: _keys.act(SDLK_ESCAPE); break;
        case SDL_CONTROLLER_BUTTON_BACK: _keys.act(SDLK_F1); break;
        case SDL_CONTROLLER_BUTTON_START: _keys.pause(); break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: moveFocus({0, 1}); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: moveFocus({0, -1}); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: moveFocus({-1, 0}); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: moveFocus({1, 0}); break;
        default: break;
    }
}

void GamepadInput::hostButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: _keys.act(SDLK_RETURN); break;
        case SDL_CONTROLLER_BUTTON_B: _keys.act(SDLK_ESCAPE); break;
        case SDL_CONTROLLER_BUTTON_BACK: _keys.act(SDLK_F1); break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: _keys.act(SDLK_UP); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: _keys.act(SDLK_DOWN); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: _keys.act(SDLK_LEFT); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: _keys.act(SDLK_RIGHT); break;
        default: break;
    }
}

void GamepadInput::stick(SDL_JoystickID id, SDL_GameController* controller) {
    if (_stickOwner && *_stickOwner != id) return;
    // Both axes as they are now, not the one the event names: SDL reports a diagonal move as
    // two events, and the first alone would put the touch somewhere the stick never was.
    const float x = stickFraction(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX));
    const float y = stickFraction(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
    const float reach = std::hypot(x, y);
    if (_stickOwner && reach < kStickUp) {
        lift();
        return;
    }
    if (!_stickOwner) {
        if (reach < kStickDown || _touch.isDown()) return;
        const std::optional<gx::Point> centre = freeSpinCentre();
        if (!centre) return;
        _stickCentre = *centre;
    }
    // The stick's y is down; the world's is up.
    const gx::Point at = _stickCentre + gx::Point(x, -y) * (kStickRadius / reach);
    if (_stickOwner && at == _stickAt) return;
    _stickAt = at;
    if (_stickOwner) {
        _touch.moved(TouchInput::worldToFrame(at));
        return;
    }
    _stickOwner = id;
    _touch.began(TouchInput::worldToFrame(at));
}

void GamepadInput::lift() {
    _stickOwner.reset();
    _touch.ended(TouchInput::worldToFrame(_stickAt));
}

void GamepadInput::refreshFocus() {
    const std::vector<Target> targets = KeyActions::buttonsOfTopDialog();
    const bool stillThere =
        std::any_of(targets.begin(), targets.end(), [this](const Target& t) { return t.widget == _focused.get(); });
    if (!stillThere) setFocus(KeyActions::firstButtonOfTopDialog());
}

void GamepadInput::moveFocus(gx::Point direction) {
    refreshFocus();
    if (!_focused) return;
    const std::vector<Target> targets = KeyActions::buttonsOfTopDialog();
    const auto current =
        std::find_if(targets.begin(), targets.end(), [this](const Target& t) { return t.widget == _focused.get(); });
    if (current == targets.end()) return;
    if (const Target* next = nearestToward(targets, current->centre, direction)) setFocus(next->widget);
}

void GamepadInput::setFocus(gx::Node* button) {
    if (button == _focused.get()) return;
    // The frame leaves the old button before that button may go.
    if (button) {
        if (!_frame) _frame = FocusFrame::create();
        _frame->attachTo(button);
    } else if (_frame) {
        _frame->removeFromParent();
        _frame = nullptr;
    }
    _focused = button;
}
