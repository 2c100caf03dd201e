/*
 * Turns an AudioCall into one line of JSON text, built by hand in a single string. toLogLine
 * writes the frame and the operation's name for every call, then picks the further fields by
 * operation. Paths go through appendJsonString and floats through appendNumber. Nothing is kept
 * between calls, and the line break is left to the caller.
 */
#include "engine/audio/AudioBackend.h"

#include <charconv>
#include <cmath>

#include "engine/base/Chars.h"
#include "engine/base/JsonText.h"

namespace gx {

namespace {

void appendNumber(std::string& out, float value) {
    // JSON has no literal for NaN or infinity, and the front ends log arguments as given, so such
    // values can reach this point.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[32];
    const auto result = toChars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

}  // namespace

const char* audioOpName(AudioCall::Op op) {
    using Op = AudioCall::Op;
    switch (op) {
    case Op::Play: return "play";
    case Op::Stop: return "stop";
    case Op::StopAll: return "stopAll";
    case Op::PauseAll: return "pauseAll";
    case Op::ResumeAll: return "resumeAll";
    case Op::AudioPlay: return "audioPlay";
    case Op::AudioStop: return "audioStop";
    case Op::AudioStopAll: return "audioStopAll";
    case Op::AudioPause: return "audioPause";
    case Op::AudioResume: return "audioResume";
    case Op::AudioSetVolume: return "audioSetVolume";
    }
    // Reached only by a value outside the enumerators. With no default case above, a compiler can
    // warn when a new operation lacks a name.
    return "?";
}

std::string toLogLine(const AudioCall& call) {
    using Op = AudioCall::Op;
    std::string line = "{\"frame\": " + std::to_string(call.frame) + ", \"op\": \"" + audioOpName(call.op) + "\"";
    auto id = [&] { line += ", \"id\": " + std::to_string(call.id); };
    auto pathAndLoop = [&] {
        line += ", \"path\": ";
        appendJsonString(line, call.path);
        line += call.loop ? ", \"loop\": true" : ", \"loop\": false";
    };
    switch (call.op) {
    case Op::Play:
        pathAndLoop();
        line += ", \"pitch\": ";
        appendNumber(line, call.pitch);
        line += ", \"pan\": ";
        appendNumber(line, call.pan);
        line += ", \"gain\": ";
        appendNumber(line, call.gain);
        id();
        break;
    case Op::AudioPlay:
        pathAndLoop();
        line += ", \"volume\": ";
        appendNumber(line, call.volume);
        id();
        break;
    case Op::AudioSetVolume:
        id();
        line += ", \"volume\": ";
        appendNumber(line, call.volume);
        break;
    case Op::Stop:
    case Op::AudioStop:
    case Op::AudioPause:
    case Op::AudioResume:
        id();
        break;
    // These act on no single voice, so the id is not written.
    case Op::StopAll:
    case Op::PauseAll:
    case Op::ResumeAll:
    case Op::AudioStopAll:
        break;
    }
    line += '}';
    return line;
}

}  // namespace gx
