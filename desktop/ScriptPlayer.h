// ScriptPlayer: plays an input script into the running application, frame by frame. Before a
// frame runs it delivers the touches due (a tap's end, a swipe's moves) and the frame's input and
// application events; after the frame has run, its screenshots and dumps. A command that cannot
// be carried out (no such node, a file not written) is logged with its line and counted.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "desktop/InputScript.h"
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
    };

    ScriptPlayer(const InputScript& script, TouchInput& touch, Hooks hooks);

    void beforeFrame(unsigned frame);
    void afterFrame(unsigned frame);
    // Whether a screenshot is taken after that frame (so that it is drawn in pixels).
    bool takesScreenshotAt(unsigned frame) const;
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

    void runInput(const ScriptCommand& command);
    void runOutput(const ScriptCommand& command, unsigned frame);
    void tap(unsigned frame, gx::Point world);
    void touch(gx::TouchEvent::Code code, gx::Point world);
    void fail(const ScriptCommand& command, const std::string& why);

    std::vector<ScriptCommand> _commands;
    size_t _nextInput = 0;
    size_t _nextOutput = 0;
    std::vector<TouchStep> _steps;  // in the order they were added
    TouchInput& _touch;
    Hooks _hooks;
    int _failures = 0;
};
