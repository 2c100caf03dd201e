/*
 * Writes a session's input as script lines that --input can replay, each event line headed by the
 * current application frame. create() opens the file and writes the header, the event methods add
 * lines through write(), and finish() closes the file and tells whether it is complete. While a
 * KeyScope is alive touches are left out, because the replayed key makes them again.
 */
#include "desktop/SessionRecorder.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "desktop/InputScript.h"
#include "desktop/TouchInput.h"
#include "engine/base/Chars.h"
#include "engine/base/Log.h"

namespace {

// Floats a rounding step of the frame mapping can move a point by; a few suffice.
constexpr int kNearbyFloats = 64;

// The shortest text that reads back as the same float.
std::string shortest(float value) {
    char text[32];
    const auto [end, ec] = gx::toChars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : "0";
}

// The float nearest `value` that `back` returns unchanged, searched outwards; `value` itself when
// none is found within kNearbyFloats.
template <class Back>
float nearestKept(float value, Back back) {
    // Both start at the value itself, so one that already survives is returned at once. After that
    // each round moves one float further out on both sides, and the upper one wins a tie.
    float above = value, below = value;
    for (int i = 0; i <= kNearbyFloats; ++i) {
        if (back(above) == above) return above;
        if (back(below) == below) return below;
        above = std::nextafter(above, std::numeric_limits<float>::infinity());
        below = std::nextafter(below, -std::numeric_limits<float>::infinity());
    }
    return value;
}

}  // namespace

std::unique_ptr<SessionRecorder> SessionRecorder::create(const std::string& path, unsigned long long seed,
                                                         const std::string& replayArguments) {
    // Mode "w" empties a file that already exists at this path.
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return nullptr;
    // From here the recorder owns the file, and its destructor closes it if finish() was not
    // reached.
    std::unique_ptr<SessionRecorder> recorder(new SessionRecorder(file, path));
    recorder->write("# A gyrolume session recorded with --record: its input by application frame.");
    recorder->write("# seed " + std::to_string(seed));
    recorder->write("# replay (from the same stored settings): build/gyrolume " + replayArguments + " --input " + path);
    return recorder;
}

SessionRecorder::SessionRecorder(std::FILE* file, std::string path) : _file(file), _path(std::move(path)) {}

SessionRecorder::~SessionRecorder() {
    if (_file) std::fclose(_file);
}

void SessionRecorder::touch(gx::TouchEvent::Code code, gx::Point world) {
    if (_inKey) return;
    using Code = gx::TouchEvent::Code;
    if (code == Code::Cancelled) {
        write(std::to_string(_frame) + " cancel");
        return;
    }
    const char* verb = code == Code::Began ? "press" : code == Code::Moved ? "move" : "release";
    write(std::to_string(_frame) + " " + verb + " " + shortest(world.x) + " " + shortest(world.y));
}

void SessionRecorder::wheel(gx::Point world, gx::Point notches) {
    write(std::to_string(_frame) + " wheel " + shortest(world.x) + " " + shortest(world.y) + " " + shortest(notches.x) +
          " " + shortest(notches.y));
}

void SessionRecorder::applicationEvent(bool background) {
    write(std::to_string(_frame) + (background ? " background" : " foreground"));
}

void SessionRecorder::http(const std::string& tag, unsigned number) {
    std::string line = std::to_string(_frame) + " http " + InputScript::encodeTag(tag);
    // Number 1 is left out of the line, while number 3 adds " 3" after the tag.
    if (number != 1) line += " " + std::to_string(number);
    write(line);
}

SessionRecorder::KeyScope::KeyScope(SessionRecorder* recorder, const char* keyName)
    : _recorder(keyName ? recorder : nullptr) {
    // Without a key name there is no key line to replay, so _inKey stays unset and touches are
    // recorded as usual.
    if (!_recorder) return;
    _recorder->write(std::to_string(_recorder->_frame) + " key " + keyName);
    _recorder->_inKey = true;
}

SessionRecorder::KeyScope::~KeyScope() {
    // Clears the flag outright instead of restoring it, so scopes must not be nested.
    if (_recorder) _recorder->_inKey = false;
}

// To be called once, as it closes the file. With _file null afterwards, write() ignores further
// lines and the destructor has nothing to close.
bool SessionRecorder::finish(unsigned lastFrame) {
    write("# the session ended after frame " + std::to_string(lastFrame) + ": add --frames " +
          std::to_string(lastFrame) + " to the replay to end it there");
    // Closing can still fail on buffered data, so its result counts as well.
    if (std::fclose(_file) != 0) _failed = true;
    _file = nullptr;
    if (_failed) gx::log("record: %s could not be written in full", _path.c_str());
    return !_failed;
}

// Replaying a point maps it to frame pixels, and rounding can shift it slightly on the way back.
// This picks a point close by that returns from the round trip unchanged.
gx::Point SessionRecorder::replayablePoint(gx::Point world) {
    // The axes map independently, so each is searched alone.
    auto back = [](gx::Point p) { return TouchInput::frameToWorld(TouchInput::worldToFrame(p)); };
    return {nearestKept(world.x,
                        [&](float x) {
                            return back({x, world.y}).x;
                        }),
            nearestKept(world.y, [&](float y) {
                return back({world.x, y}).y;
            })};
}

void SessionRecorder::write(const std::string& line) {
    if (!_file) return;
    // Flushing after each line hands it to the system at once, so a session that ends abruptly
    // keeps what came before. An error is only remembered here and reported by finish().
    if (std::fputs((line + "\n").c_str(), _file) < 0 || std::fflush(_file) != 0) _failed = true;
}
