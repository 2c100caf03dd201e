// SessionRecorder: writes the session's input as an input script (--record FILE) while it is
// played, so that --input FILE with the same seed and options replays it exactly. It hears the
// input where it reaches the game: each touch as TouchInput dispatches it (press, move, release,
// cancel, in design units), each key press that KeyActions acts on (its taps are not written:
// the key line brings them back), each turn of the mouse wheel that scrolled (wheel X Y DX DY),
// the background and foreground the window or the script cause, and each HTTP completion as it
// runs (http TAG [N]). Lines carry the application frame set last by the run loop. The file
// starts with comment lines naming the seed and the options to replay with, and ends with one
// naming the last frame. Every line is flushed as it is written, so a session that crashes
// leaves its record up to the crash. Engine thread only.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/input/Touch.h"

class SessionRecorder {
public:
    // Creates the file and writes the header; `replayArguments` are the options that make the
    // same session ("--seed 7 --frame 720x960 ..."). Null when the file cannot be created.
    static std::unique_ptr<SessionRecorder> create(const std::string& path, unsigned long long seed,
                                                   const std::string& replayArguments);
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // The application frame the next lines belong to.
    void setFrame(unsigned frame) { _frame = frame; }

    // A touch as dispatched, at its world point (design units, a replayablePoint()); not written
    // while a key acts.
    void touch(gx::TouchEvent::Code code, gx::Point world);
    // A turn of the mouse wheel by `notches` with the pointer at `world` (design units).
    void wheel(gx::Point world, gx::Point notches);
    // The application went to the background (true) or came back (false).
    void applicationEvent(bool background);
    // The completion of the `number`th request with that tag has run.
    void http(const std::string& tag, unsigned number);

    // While it lives, a key press with that script name (null: a key that does nothing) is
    // written, and the touches it makes are not.
    class KeyScope {
    public:
        KeyScope(SessionRecorder* recorder, const char* keyName);
        ~KeyScope();
        KeyScope(const KeyScope&) = delete;
        KeyScope& operator=(const KeyScope&) = delete;

    private:
        SessionRecorder* _recorder;
    };

    // Writes the closing line and closes the file; false (with one logged line) when any write
    // failed.
    bool finish(unsigned lastFrame);

    // The point nearest `world` (within a few floats) that a script's way to the game (world to
    // frame pixels to world) keeps exactly as it is: some points do not come back as themselves,
    // so a recorded session touches at these instead. `world` when it is one.
    static gx::Point replayablePoint(gx::Point world);

private:
    SessionRecorder(std::FILE* file, std::string path);
    void write(const std::string& line);

    std::FILE* _file;
    std::string _path;
    unsigned _frame = 1;
    bool _inKey = false;
    bool _failed = false;
};
