// InputScript: the --input script of the game binary, one command a line ("#" starts a
// comment):
//   FRAME tap X Y | tap-node NAME | press X Y | move X Y | release X Y | swipe X1 Y1 X2 Y2 N
//   FRAME screenshot FILE | dump FILE | background | foreground
// FRAME is the application's frame (from 1) at which the command runs; X, Y are design units in
// world space. Parsing checks every line and names the first bad one by its line number.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

struct ScriptCommand {
    enum class Kind { Tap, TapNode, Press, Move, Release, Swipe, Screenshot, Dump, Background, Foreground };

    int line = 0;
    unsigned frame = 0;
    Kind kind = Kind::Tap;
    // Tap, press, move, release: `from`; swipe: `from` to `to` over `steps` frames.
    gx::Point from;
    gx::Point to;
    unsigned steps = 0;
    // TapNode: the node's name; Screenshot, Dump: the file.
    std::string text;
};

class InputScript {
public:
    // The script in the text; false with "line N: why" in `error` for the first bad line.
    static bool parse(const std::string& text, InputScript& out, std::string& error);

    // By frame; commands of one frame in the order of their lines.
    const std::vector<ScriptCommand>& commands() const { return _commands; }
    // The last frame any command needs, counting the touch ends that taps and swipes add; 0 for
    // an empty script.
    unsigned lastFrame() const;
    bool hasScreenshots() const;

private:
    std::vector<ScriptCommand> _commands;
};
