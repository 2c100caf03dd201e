// InputScript: the --input script of the game binary, one command a line ("#" starts a
// comment):
//   FRAME tap X Y | tap-node NAME | press X Y | move X Y | release X Y | swipe X1 Y1 X2 Y2 N
//   FRAME screenshot FILE | dump FILE | background | foreground | key NAME | wait NODE [MAX]
//   FRAME cancel | http TAG [N] | wheel X Y DX DY
// FRAME is the application's frame (from 1) at which the command runs; X, Y are design units in
// world space. "cancel" cancels the touch that is down (as leaving the screen does); "http" hands
// over the answer to the Nth request (default 1) sent with that tag, and while a script has
// such lines every answer waits for its line (a session record's network input); a tag is
// written with %XX for spaces, '#', '%' and other bytes outside printable ASCII, "%" alone for
// an empty tag; "wheel" turns the mouse wheel with the pointer at (X, Y), DX notches to the
// right and DY away from the player (negative: left, towards the player). A wait holds every
// later line until a visible node of that name shows (or fails after MAX frames): the lines
// after it form the next segment, whose frames count from the frame the wait ended at (1 is the
// frame after). Within a segment no line may come after the frame of the wait that ends it.
// Parsing checks every line and names the first bad one by its number.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

struct ScriptCommand {
    enum class Kind {
        Tap,
        TapNode,
        Press,
        Move,
        Release,
        Swipe,
        Screenshot,
        Dump,
        Background,
        Foreground,
        Key,
        Wait,
        Cancel,
        Http,
        Wheel
    };

    int line = 0;
    // The frame within the segment: from the script's start for segment 0, else from the frame
    // at which the wait before it ended.
    unsigned frame = 0;
    // How many waits come before this line.
    unsigned segment = 0;
    Kind kind = Kind::Tap;
    // Tap, press, move, release: `from`; swipe: `from` to `to` over `steps` frames; wheel: the
    // pointer at `from`, the notches in `to`.
    gx::Point from;
    gx::Point to;
    // Swipe: its frames; Wait: the most frames it waits; Http: the request's number.
    unsigned steps = 0;
    // TapNode, Wait: the node's name; Screenshot, Dump: the file; Key: the key's name; Http: the
    // request's tag (decoded).
    std::string text;
};

class InputScript {
public:
    // The script in the text; false with "line N: why" in `error` for the first bad line.
    static bool parse(const std::string& text, InputScript& out, std::string& error);

    // A wait with no MAX gives up after this many frames (10 s).
    static constexpr unsigned kDefaultWaitFrames = 600;

    // By segment, then by frame; commands of one frame in the order of their lines.
    const std::vector<ScriptCommand>& commands() const { return _commands; }
    bool hasScreenshots() const;
    // Whether any line hands over an HTTP answer (the script is a session record's).
    bool hasHttp() const;

    // A tag as one script word (the escapes above).
    static std::string encodeTag(const std::string& tag);

private:
    std::vector<ScriptCommand> _commands;
};
