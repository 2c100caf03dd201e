/*
 * Turns the text of an input script into a checked, ordered list of commands, and writes request
 * tags in the form the script reads back. The parser cuts each line into words, has them matched
 * against a table of verbs and converted into one command, and stamps that command with its line
 * number and segment. Once all lines are read, a second pass compares frames with the wait that
 * closes their segment, and only then is the list sorted. Errors travel up as strings in which
 * empty means success, and the first one ends the parse with the caller's script left as it was.
 */
#include "desktop/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "desktop/KeyActions.h"
#include "engine/base/Chars.h"

namespace {

// Frames and swipe lengths beyond these are surely mistakes.
constexpr unsigned kMaxFrame = 100'000'000;
constexpr unsigned kMaxSteps = 100'000;

// The counts exclude the frame number and the verb itself. They are what makes the fixed word
// indexes in parseCommand valid, so they must agree with the words its switch reads: wheel needs
// 4, which are words[2] to words[5].
struct Verb {
    const char* name;
    ScriptCommand::Kind kind;
    const char* arguments;  // for the error message
    int count;              // words it needs
    int optional = 0;       // words it may take after those
};

// A verb added here also needs its case in parseCommand's switch; without one its arguments would
// be counted but not stored.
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
    {"key", ScriptCommand::Kind::Key, "NAME", 1},
    {"wait", ScriptCommand::Kind::Wait, "NODE [MAX]", 1, 1},
    {"cancel", ScriptCommand::Kind::Cancel, "", 0},
    {"http", ScriptCommand::Kind::Http, "TAG [N]", 1, 1},
    {"wheel", ScriptCommand::Kind::Wheel, "X Y DX DY", 4},
};

// Bytes a tag word writes as %XX: those that would split or end the word, and '%' itself.
bool needsEscape(unsigned char c) { return c <= ' ' || c >= 0x7f || c == '#' || c == '%'; }

// Gives 0 to 15, or -1 for anything that is not a hex digit. Lower case is read too, although
// encodeTag writes upper case.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The tag of a word written by InputScript::encodeTag; false when an escape is malformed.
bool decodeTag(const std::string& word, std::string& out) {
    out.clear();
    // A lone "%" stands for the empty tag, which could not otherwise be a word. It cannot be
    // confused with a tag that is a percent sign, since that is written "%25".
    if (word == "%") return true;
    for (size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%') {
            out += word[i];
            continue;
        }
        // Both digits must lie inside the word: in "a%2" the escape starts at 1 and 1 + 2 is not
        // below the size 3, so high is -1 and the word is refused. The second digit is read only
        // when the first was good.
        const int high = i + 2 < word.size() ? hexDigit(word[i + 1]) : -1;
        const int low = high >= 0 ? hexDigit(word[i + 2]) : -1;
        if (low < 0) return false;
        // For "a%20b" the digits give 2 * 16 + 0 = 32, a space. The extra step of 2 below skips
        // the digits, and the loop's own increment skips the percent sign.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

// Digits only, and the whole word: "12x" stops at the x and is refused, as is a number too large
// for unsigned. On such a partial match `out` may already be written, so it counts only when the
// result is true.
bool parseUnsigned(const std::string& word, unsigned& out) {
    if (word.empty() || word.front() == '+' || word.front() == '-') return false;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size();
}

bool parseCoordinate(const std::string& word, float& out) {
    // from_chars takes a minus but no plus, so a leading plus is stepped over here to let "+5"
    // read as 5.
    const char* first = word.data() + (!word.empty() && word.front() == '+' ? 1 : 0);
    const auto [end, ec] = gx::fromChars(first, word.data() + word.size(), out);
    // The end check refuses trailing characters, and isfinite refuses words such as "inf" and
    // "nan", which from_chars reads as numbers.
    return !word.empty() && ec == std::errc() && end == word.data() + word.size() && std::isfinite(out);
}

bool parsePoint(const std::string& x, const std::string& y, gx::Point& out) {
    return parseCoordinate(x, out.x) && parseCoordinate(y, out.y);
}

// The command of one line's words (frame and verb first); "" on success, else why not.
std::string parseCommand(const std::vector<std::string>& words, ScriptCommand& c) {
    // words[0] is read unchecked: the caller passes only lines with at least one word.
    if (!parseUnsigned(words[0], c.frame) || c.frame < 1 || c.frame > kMaxFrame)
        return "\"" + words[0] + "\" is not a frame number (1 or more)";
    if (words.size() < 2) return "a command is missing after the frame number";
    const Verb* verb = nullptr;
    for (const Verb& v : kVerbs)
        if (words[1] == v.name) verb = &v;
    if (!verb) return "unknown command \"" + words[1] + "\"";
    c.kind = verb->kind;
    const std::string usage = std::string(verb->name) + (verb->count ? " " : "") + verb->arguments;
    // The frame and the verb are not arguments. "50 wait door 20" has 4 words, so 2 are given,
    // within wait's range of 1 to 2; a third would be answered with the usage text.
    const size_t given = words.size() - 2;
    if (given < static_cast<size_t>(verb->count) || given > static_cast<size_t>(verb->count) + static_cast<size_t>(verb->optional))
        return "usage: FRAME " + usage;
    switch (c.kind) {
        case ScriptCommand::Kind::Tap:
        case ScriptCommand::Kind::Press:
        case ScriptCommand::Kind::Move:
        case ScriptCommand::Kind::Release:
            if (!parsePoint(words[2], words[3], c.from)) return "coordinates must be numbers: FRAME " + usage;
            break;
        case ScriptCommand::Kind::Wheel:
            if (!parsePoint(words[2], words[3], c.from) || !parsePoint(words[4], words[5], c.to))
                return "coordinates and notches must be numbers: FRAME " + usage;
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
        case ScriptCommand::Kind::Key:
            // The name is looked up now so that a misspelt key stops the script before it starts,
            // rather than at its frame. The command keeps the name, not the key code.
            if (KeyActions::keyNamed(words[2]) == SDLK_UNKNOWN)
                return "unknown key \"" + words[2] + "\": FRAME key " + KeyActions::keyNames();
            c.text = words[2];
            break;
        case ScriptCommand::Kind::Wait:
            c.text = words[2];
            // The default goes in first and is overwritten only when a fourth word exists; the
            // size test must come first in the condition below, as words[3] may not be there.
            c.steps = InputScript::kDefaultWaitFrames;
            if (words.size() > 3 && (!parseUnsigned(words[3], c.steps) || c.steps < 1 || c.steps > kMaxFrame))
                return "the wait's MAX must be a whole number of frames from 1";
            break;
        case ScriptCommand::Kind::Http:
            if (!decodeTag(words[2], c.text)) return "a tag's % must be followed by two hex digits: FRAME " + usage;
            c.steps = 1;
            if (words.size() > 3 && (!parseUnsigned(words[3], c.steps) || c.steps < 1))
                return "the request's number N must be a whole number from 1";
            break;
        case ScriptCommand::Kind::Background:
        case ScriptCommand::Kind::Foreground:
        case ScriptCommand::Kind::Cancel:
            break;
    }
    return "";
}

// The segments' lines may not come after the frame of the wait that ends them: they would run
// while the later lines are already held. "" when none does, else why.
std::string checkSegments(const std::vector<ScriptCommand>& commands) {
    // waits[k] is the wait that ends segment k, because segments are numbered by the waits before
    // them. This relies on the commands still being in line order, so the check runs before the
    // sort. The pointers hold as long as the list is not changed.
    std::vector<const ScriptCommand*> waits;
    for (const ScriptCommand& c : commands)
        if (c.kind == ScriptCommand::Kind::Wait) waits.push_back(&c);
    for (const ScriptCommand& c : commands) {
        // Commands behind the last wait have no wait to end their segment and may use any frame. A
        // wait compared with itself has an equal frame and passes; a tap at frame 20 written above
        // a wait at frame 10 is refused.
        if (c.segment >= waits.size() || c.frame <= waits[c.segment]->frame) continue;
        const ScriptCommand& wait = *waits[c.segment];
        return "line " + std::to_string(c.line) + ": frame " + std::to_string(c.frame) + " comes after the wait on line " +
               std::to_string(wait.line) + " (frame " + std::to_string(wait.frame) +
               "); lines after a wait count from the frame it ended at";
    }
    return "";
}

}  // namespace

bool InputScript::parse(const std::string& text, InputScript& out, std::string& error) {
    std::vector<ScriptCommand> commands;
    std::istringstream lines(text);
    std::string line;
    unsigned segment = 0;
    for (int number = 1; std::getline(lines, line); ++number) {
        // The cut is made at the first '#' wherever it stands, even inside a word, which is why
        // encodeTag has to escape that character.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream split(line);
        std::vector<std::string> words;
        // Splitting at whitespace also drops the carriage return of a file with Windows line ends.
        for (std::string word; split >> word;) words.push_back(word);
        if (words.empty()) continue;
        ScriptCommand command;
        command.line = number;
        command.segment = segment;
        if (std::string why = parseCommand(words, command); !why.empty()) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
        // Raised only after the wait has taken its own number, so the wait belongs to the segment
        // it ends and the next line opens a new one.
        if (command.kind == ScriptCommand::Kind::Wait) ++segment;
        commands.push_back(std::move(command));
    }
    if (std::string why = checkSegments(commands); !why.empty()) {
        error = why;
        return false;
    }
    // Frames compare only within a segment, since each segment counts anew: frames 30, 10, 40 (a
    // wait), 5 become 10, 30, 40, 5. Stability keeps line order for equal frames, and with the
    // check above it leaves every wait as the last command of its segment.
    std::stable_sort(commands.begin(), commands.end(), [](const ScriptCommand& a, const ScriptCommand& b) {
        return a.segment != b.segment ? a.segment < b.segment : a.frame < b.frame;
    });
    out._commands = std::move(commands);
    return true;
}

bool InputScript::hasScreenshots() const {
    return std::any_of(_commands.begin(), _commands.end(),
                       [](const ScriptCommand& c) { return c.kind == ScriptCommand::Kind::Screenshot; });
}

bool InputScript::hasHttp() const {
    return std::any_of(_commands.begin(), _commands.end(), [](const ScriptCommand& c) { return c.kind == ScriptCommand::Kind::Http; });
}

// The inverse of decodeTag: decoding the word gives back the same bytes.
std::string InputScript::encodeTag(const std::string& tag) {
    if (tag.empty()) return "%";
    static const char kHex[] = "0123456789ABCDEF";
    std::string word;
    for (const char c : tag) {
        // A plain char may be signed, and shifting a negative value would index outside the digit
        // table. As an unsigned byte, 0xE9 gives 14 and 9, written "%E9".
        const auto byte = static_cast<unsigned char>(c);
        if (!needsEscape(byte)) {
            word += c;
            continue;
        }
        word += '%';
        word += kHex[byte >> 4];
        word += kHex[byte & 15];
    }
    return word;
}
