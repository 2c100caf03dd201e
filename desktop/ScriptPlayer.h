// ScriptPlayer: plays an input script into the running application, frame by frame. Before a
// frame runs it delivers the touches due (a tap's end, a swipe's moves) and the frame's input,
// key and application events; after the frame has run, its screenshots and dumps, then whether a
// pending wait is over: the node it waits for shows, so the next segment's frames count from
// this frame. A command that cannot be carried out (no such node, a file not written, a wait
// that ran out of frames) is logged with its line and counted; a wait that ran out drops the rest
// of the script, which is then finished.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop/InputScript.h"
#include "desktop/KeyActions.h"
#include "desktop/TouchInput.h"

namespace gx {
class Node;
}

class ScriptPlayer {
public:
    struct Hooks {
        std::function<void()> background;
        std::function<void()> foreground;
        // Saves the picture of the frame just run; false when it could not.
        std::function<bool(const std::string& path)> screenshot;
        // F11 from the script; empty where there is no window.
        std::function<void()> toggleFullscreen;
        // Hands over the answer to the numbered request with that tag; false when no such
        // request is waiting for it.
        std::function<bool(const std::string& tag, unsigned number)> releaseHttp;
    };

    ScriptPlayer(const InputScript& script, TouchInput& touch, Hooks hooks);

    void beforeFrame(unsigned frame);
    void afterFrame(unsigned frame);
    // Whether a screenshot is taken after that frame (so that it is drawn in pixels).
    bool takesScreenshotAt(unsigned frame) const;
    // Whether nothing is left for the frame `frame` or later: every command done or dropped,
    // every touch step delivered, no wait pending.
    bool isFinished() const;
    // Commands that could not be carried out so far.
    int failures() const { return _failures; }

    // The first node of that name in the tree, depth first in drawing order, that shows: it and
    // every ancestor visible. Null when there is none.
    static gx::Node* findVisibleNode(gx::Node* root, const std::string& name);

private:
    struct TouchStep {
        unsigned frame;
        gx::TouchEvent::Code code;
        gx::Point world;
    };

    // The application frame of the command; none while its segment has not started.
    std::optional<unsigned> frameOf(const ScriptCommand& command) const;
    // Whether the command is due at or before the frame.
    bool isDue(const ScriptCommand& command, unsigned frame) const;
    void checkWait(unsigned frame);
    void runInput(const ScriptCommand& command);
    void runOutput(const ScriptCommand& command, unsigned frame);
    void tap(unsigned frame, gx::Point world);
    void touch(gx::TouchEvent::Code code, gx::Point world);
    void fail(const ScriptCommand& command, const std::string& why);

    std::vector<ScriptCommand> _commands;
    size_t _nextInput = 0;
    size_t _nextOutput = 0;
    std::vector<TouchStep> _steps;  // in the order they were added
    // The application frame each started segment counts from (0 for the first).
    std::vector<unsigned> _segmentStarts{0};
    // The wait under way, with the last frame it may take.
    const ScriptCommand* _wait = nullptr;
    unsigned _waitDeadline = 0;
    TouchInput& _touch;
    Hooks _hooks;
    KeyActions _keys;
    int _failures = 0;
};
