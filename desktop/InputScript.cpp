#include "desktop/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace {

// Frames and swipe lengths beyond these are surely mistakes.
constexpr unsigned kMaxFrame = 100'000'000;
constexpr unsigned kMaxSteps = 100'000;

struct Verb {
    const char* name;
    ScriptCommand::Kind kind;
    const char* arguments;  // for the error message; the count of words follows from it
    int count;
};

constexpr Verb kVerbs[] = {
    {"tap", ScriptCommand::Kind::Tap, "X Y", 2},
    {"tap-node", ScriptCommand::Kind::TapNode, "NAME", 1},
    {"press", ScriptCommand::Kind::Press, "X Y", 2},
    {"move", ScriptCommand::Kind::Move, "X Y", 2},
    {"release", ScriptCommand::Kind::Release, "X Y", 2},
    {"swipe", ScriptCommand::Kind::Swipe, "X1 Y1 X2 Y2 N", 5},
    {"screenshot", ScriptCommand::Kind::Screenshot, "FILE", 1},
    {"dump", ScriptCommand::Kind::Dump, "FILE", 1},
    {"background", ScriptCommand::Kind::Background, "", 0},
    {"foreground", ScriptCommand::Kind::Foreground, "", 0},
};

bool parseUnsigned(const std::string& word, unsigned& out) {
    if (word.empty() || word.front() == '+' || word.front() == '-') return false;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size();
}

bool parseCoordinate(const std::string& word, float& out) {
    const char* first = word.data() + (!word.empty() && word.front() == '+' ? 1 : 0);
    const auto [end, ec] = std::from_chars(first, word.data() + word.size(), out);
    return !word.empty() && ec == std::errc() && end == word.data() + word.size() && std::isfinite(out);
}

bool parsePoint(const std::string& x, const std::string& y, gx::Point& out) {
    return parseCoordinate(x, out.x) && parseCoordinate(y, out.y);
}

// The command of one line's words (frame and verb first); "" on success, else why not.
std::string parseCommand(const std::vector<std::string>& words, ScriptCommand& c) {
    if (!parseUnsigned(words[0], c.frame) || c.frame < 1 || c.frame > kMaxFrame)
        return "\"" + words[0] + "\" is not a frame number (1 or more)";
    if (words.size() < 2) return "a command is missing after the frame number";
    const Verb* verb = nullptr;
    for (const Verb& v : kVerbs)
        if (words[1] == v.name) verb = &v;
    if (!verb) return "unknown command \"" + words[1] + "\"";
    c.kind = verb->kind;
    const std::string usage = std::string(verb->name) + (verb->count ? " " : "") + verb->arguments;
    if (words.size() != static_cast<size_t>(verb->count) + 2) return "usage: FRAME " + usage;
    switch (c.kind) {
        case ScriptCommand::Kind::Tap:
        case ScriptCommand::Kind::Press:
        case ScriptCommand::Kind::Move:
        case ScriptCommand::Kind::Release:
            if (!parsePoint(words[2], words[3], c.from)) return "coordinates must be numbers: FRAME " + usage;
            break;
        case ScriptCommand::Kind::Swipe:
            if (!parsePoint(words[2], words[3], c.from) || !parsePoint(words[4], words[5], c.to))
                return "coordinates must be numbers: FRAME " + usage;
            if (!parseUnsigned(words[6], c.steps) || c.steps < 1 || c.steps > kMaxSteps)
                return "the swipe's frame count N must be a whole number from 1";
            break;
        case ScriptCommand::Kind::TapNode:
        case ScriptCommand::Kind::Screenshot:
        case ScriptCommand::Kind::Dump:
            c.text = words[2];
            break;
        case ScriptCommand::Kind::Background:
        case ScriptCommand::Kind::Foreground:
            break;
    }
    return "";
}

}  // namespace

bool InputScript::parse(const std::string& text, InputScript& out, std::string& error) {
    std::vector<ScriptCommand> commands;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream split(line);
        std::vector<std::string> words;
        for (std::string word; split >> word;) words.push_back(word);
        if (words.empty()) continue;
        ScriptCommand command;
        command.line = number;
        if (std::string why = parseCommand(words, command); !why.empty()) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
        commands.push_back(std::move(command));
    }
    std::ranges::stable_sort(commands, {}, &ScriptCommand::frame);
    out._commands = std::move(commands);
    return true;
}

unsigned InputScript::lastFrame() const {
    unsigned last = 0;
    for (const ScriptCommand& c : _commands) {
        unsigned end = c.frame;
        if (c.kind == ScriptCommand::Kind::Tap || c.kind == ScriptCommand::Kind::TapNode) end += 1;
        if (c.kind == ScriptCommand::Kind::Swipe) end += c.steps + 1;
        last = std::max(last, end);
    }
    return last;
}

bool InputScript::hasScreenshots() const {
    return std::ranges::any_of(_commands, [](const ScriptCommand& c) { return c.kind == ScriptCommand::Kind::Screenshot; });
}
