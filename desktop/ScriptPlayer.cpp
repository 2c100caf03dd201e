/*
 * Plays script commands in two passes per frame: beforeFrame() sends input, and afterFrame() takes
 * screenshots and dumps and then checks the pending wait. Each pass has its own cursor over the
 * same list and steps over the other's kinds. A command's frame counts from the start of its
 * segment, and frameOf() has no answer until the wait before that segment is met, which holds both
 * cursors there. Taps and swipes queue their later touches in _steps. The caller must run both
 * passes for consecutive frames.
 */
#include "desktop/ScriptPlayer.h"

#include <algorithm>

#include "desktop/StateDump.h"
#include "desktop/WheelScroll.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

namespace {

bool isOutput(const ScriptCommand& c) {
    return c.kind == ScriptCommand::Kind::Screenshot || c.kind == ScriptCommand::Kind::Dump;
}

}  // namespace

// _hooks is declared before _keys, so it is already filled when _keys reads toggleFullscreen from
// it. The commands are copied, and _wait later points into that copy, so the list must not change
// afterwards.
ScriptPlayer::ScriptPlayer(const InputScript& script, TouchInput& touch, Hooks hooks)
    : _commands(script.commands()), _touch(touch), _hooks(std::move(hooks)), _keys(touch, _hooks.toggleFullscreen) {}

void ScriptPlayer::beforeFrame(unsigned frame) {
    // Steps added by earlier frames' commands first; steps added now are for later frames.
    std::vector<TouchStep> due;
    // Steps need the exact frame, while commands also run late. A frame number left out by the
    // caller would strand its steps and keep isFinished() false.
    std::erase_if(_steps, [&](const TouchStep& s) {
        if (s.frame != frame) return false;
        due.push_back(s);
        return true;
    });
    for (const TouchStep& s : due) touch(s.code, s.world);
    // Stops at the first command not yet due, so one command holds back those listed after it.
    for (; _nextInput < _commands.size() && isDue(_commands[_nextInput], frame); ++_nextInput)
        if (!isOutput(_commands[_nextInput])) runInput(_commands[_nextInput]);
}

void ScriptPlayer::afterFrame(unsigned frame) {
    for (; _nextOutput < _commands.size() && isDue(_commands[_nextOutput], frame); ++_nextOutput)
        if (isOutput(_commands[_nextOutput])) runOutput(_commands[_nextOutput], frame);
    // Comes last, so the input and output of a segment started here begin with the next frame's
    // passes.
    checkWait(frame);
}

bool ScriptPlayer::takesScreenshotAt(unsigned frame) const {
    return std::any_of(_commands.begin(), _commands.end(), [&](const ScriptCommand& c) {
        // An empty frameOf() equals no number, so a screenshot in a segment that has not started
        // gives false.
        return c.kind == ScriptCommand::Kind::Screenshot && frameOf(c) == frame;
    });
}

bool ScriptPlayer::isFinished() const {
    return _nextInput == _commands.size() && _nextOutput == _commands.size() && _steps.empty() && _wait == nullptr;
}

std::optional<unsigned> ScriptPlayer::frameOf(const ScriptCommand& c) const {
    if (c.segment >= _segmentStarts.size()) return std::nullopt;
    // A command at frame 30 of a segment that started at frame 120 belongs to application frame
    // 150.
    return _segmentStarts[c.segment] + c.frame;
}

bool ScriptPlayer::isDue(const ScriptCommand& c, unsigned frame) const {
    const std::optional<unsigned> at = frameOf(c);
    return at && *at <= frame;
}

void ScriptPlayer::checkWait(unsigned frame) {
    if (!_wait) return;
    // Looked at before the deadline, so a node that first shows in the last allowed frame still
    // counts.
    if (findVisibleNode(gx::Director::getInstance()->getRunningScene(), _wait->text)) {
        _segmentStarts.push_back(frame);
        _wait = nullptr;
        return;
    }
    if (frame < _waitDeadline) return;
    fail(*_wait, "no visible node named \"" + _wait->text + "\" showed within " + std::to_string(_wait->steps) +
                     " frames; the rest of the script is dropped");
    _wait = nullptr;
    // Queued steps are kept, so a tap or swipe already begun still gets its end.
    _nextInput = _nextOutput = _commands.size();
}

gx::Node* ScriptPlayer::findVisibleNode(gx::Node* root, const std::string& name) {
    // A hidden node ends the search of its whole subtree, whatever its children say of themselves.
    if (!root || !root->isVisible()) return nullptr;
    if (root->getName() == name) return root;
    for (gx::Node* child : root->getChildren())
        if (gx::Node* found = findVisibleNode(child, name)) return found;
    return nullptr;
}

void ScriptPlayer::runInput(const ScriptCommand& c) {
    using Kind = ScriptCommand::Kind;
    using Code = gx::TouchEvent::Code;
    // Has a value here, as beforeFrame() passes on only commands that isDue() accepted.
    const unsigned at = *frameOf(c);
    switch (c.kind) {
        case Kind::Tap:
            tap(at, c.from);
            break;
        case Kind::TapNode: {
            gx::Node* node = findVisibleNode(gx::Director::getInstance()->getRunningScene(), c.text);
            if (!node) {
                fail(c, "no visible node named \"" + c.text + "\"");
                break;
            }
            const gx::Size size = node->getContentSize();
            // Unlike KeyActions::tapPointOf(), this takes a node of any type and does not ask
            // whether the tap would reach it.
            tap(at, node->convertToWorldSpace({size.width / 2, size.height / 2}));
            break;
        }
        case Kind::Press:
            touch(Code::Began, c.from);
            break;
        case Kind::Move:
            touch(Code::Moved, c.from);
            break;
        case Kind::Release:
            touch(Code::Ended, c.from);
            break;
        case Kind::Swipe:
            touch(Code::Began, c.from);
            // With 4 steps from x = 0 to x = 100, the moves fall on the next four frames at 25,
            // 50, 75 and 100, and the end on the fifth. With 0 steps there are no moves, and the
            // end comes on the next frame.
            for (unsigned k = 1; k <= c.steps; ++k) {
                const float t = static_cast<float>(k) / static_cast<float>(c.steps);
                _steps.push_back({at + k, Code::Moved, c.from + (c.to - c.from) * t});
            }
            _steps.push_back({at + c.steps + 1, Code::Ended, c.to});
            break;
        case Kind::Background:
            if (_hooks.background) _hooks.background();
            break;
        case Kind::Foreground:
            if (_hooks.foreground) _hooks.foreground();
            break;
        case Kind::Key:
            _keys.press(KeyActions::keyNamed(c.text), KMOD_NONE);
            break;
        case Kind::Cancel:
            _touch.cancelled();
            break;
        case Kind::Wheel:
            WheelScroll::turn(_touch.recorder(), c.from, c.to);
            break;
        case Kind::Http:
            // A hook that is not set counts as a failure here, while the background and foreground
            // hooks are skipped silently.
            if (!_hooks.releaseHttp || !_hooks.releaseHttp(c.text, c.steps))
                fail(c, "no request \"" + c.text + "\" number " + std::to_string(c.steps) + " is waiting for its answer");
            break;
        case Kind::Wait:
            // A wait of 60 frames that starts at frame 100 has its deadline at 159.
            _wait = &c;
            // The frame it starts at counts as the first of its frames.
            _waitDeadline = at + c.steps - 1;
            break;
        case Kind::Screenshot:
        case Kind::Dump:
            break;
    }
}

void ScriptPlayer::runOutput(const ScriptCommand& c, unsigned frame) {
    if (c.kind == ScriptCommand::Kind::Screenshot) {
        if (!_hooks.screenshot || !_hooks.screenshot(c.text)) fail(c, "the screenshot was not saved");
    } else if (!writeStateDump(c.text, frame)) {
        fail(c, "the dump was not written");
    }
}

void ScriptPlayer::tap(unsigned frame, gx::Point world) {
    touch(gx::TouchEvent::Code::Began, world);
    // The end waits for the next frame, so the application runs one frame with the touch held
    // down.
    _steps.push_back({frame + 1, gx::TouchEvent::Code::Ended, world});
}

void ScriptPlayer::touch(gx::TouchEvent::Code code, gx::Point world) {
    const gx::Point pixel = TouchInput::worldToFrame(world);
    switch (code) {
        case gx::TouchEvent::Code::Began:
            _touch.began(pixel);
            break;
        case gx::TouchEvent::Code::Moved:
            _touch.moved(pixel);
            break;
        default:
            _touch.ended(pixel);
            break;
    }
}

void ScriptPlayer::fail(const ScriptCommand& c, const std::string& why) {
    ++_failures;
    gx::log("input: line %d (frame %u): %s", c.line, frameOf(c).value_or(c.frame), why.c_str());
}
