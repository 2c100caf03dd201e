/*
 * Turns a sorted map of typed values into escaped text lines and back, and keeps that map in step
 * with one file. The first getInstance() runs load(), which parses the file, salvages what it can
 * from a damaged one or starts empty. Getters read the map through find(); setters go through
 * set() to write(), which serializes the whole map. _dirty links the rest: a failed or batched
 * write sets it, a successful one clears it, and set(), deleteValueForKey() and flush() use it to
 * decide whether to write again.
 */
#include "engine/platform/StoredSettings.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string_view>

#include "engine/base/Chars.h"
#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileLookup.h"

namespace gx {

namespace {

constexpr std::string_view kHeader = "gyrolume-settings 1";
// The header without its version number. parse() compares this prefix to tell a settings file of
// another version from a file of another kind.
constexpr std::string_view kHeaderName = "gyrolume-settings ";
// No entry can be taken for this line: an entry has a space as its second character, and this has
// "n" there.
constexpr std::string_view kEnd = "end ";
constexpr std::string_view kNanPrefix = "nan:";
constexpr char kHexDigits[] = "0123456789ABCDEF";

// --- Text encoding of keys and strings -------------------------------------------------------

bool isLiteral(unsigned char c) { return c >= '!' && c <= '~' && c != '%' && c != '='; }

// Both "=" and line breaks are escaped, so the first "=" of a line ends the key and a value never
// spans lines. Example: "a b" becomes "a%20b", as the space is 0x20, with high digit 2 and low
// digit 0.
void appendEscaped(std::string& out, std::string_view bytes) {
    for (char ch : bytes) {
        auto c = static_cast<unsigned char>(ch);
        if (isLiteral(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 15];
        }
    }
}

// The digit's value from 0 to 15, or -1 for any other character. Lower case is read too, though
// appendEscaped() and appendFloat() write upper case.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The strict reverse of appendEscaped(): a raw byte that should have been escaped is refused, so a
// damaged line does not pass as a value. On false, `out` may hold the part decoded so far. Empty
// text is valid and gives an empty string.
bool unescape(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            // Both digits must exist: in "a%4" the "%" is at 1 and 1 + 2 reaches the size 3, so it
            // is refused, while "%41" passes with 2 < 3.
            if (i + 2 >= text.size()) return false;
            int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) return false;
            out += static_cast<char>(high * 16 + low);
            // Skips the two digits; the loop's own increment skips the "%".
            i += 2;
        } else if (isLiteral(c)) {
            out += static_cast<char>(c);
        } else {
            return false;
        }
    }
    return true;
}

// --- Numbers -------------------------------------------------------------------------------

template <class Float, class Bits>
void appendFloat(std::string& out, Float value) {
    char buffer[64];
    if (std::isnan(value)) {
        // The shortest text of a NaN loses its sign and payload; its bits keep both.
        Bits bits;
        std::memcpy(&bits, &value, sizeof bits);
        out += kNanPrefix;
        // Writes the highest hex digit first at full width: a float starts at shift 28 and gives 8
        // digits, a double at 60 and gives 16. Bits 0x7FC00000 become "nan:7FC00000".
        for (int shift = static_cast<int>(sizeof(Bits) * 8) - 4; shift >= 0; shift -= 4)
            out += kHexDigits[(bits >> shift) & 15];
        return;
    }
    auto [end, ec] = toChars(buffer, buffer + sizeof buffer, value);
    // On a failed conversion the range is empty and nothing is appended.
    out.append(buffer, ec == std::errc() ? end : buffer);
}

// Reads what appendFloat() writes. Bits must be an unsigned type of the same size as Float, since
// the bits are copied across with memcpy.
template <class Float, class Bits>
bool parseFloat(std::string_view text, Float& value) {
    if (text.substr(0, kNanPrefix.size()) == kNanPrefix) {
        std::string_view digits = text.substr(kNanPrefix.size());
        // The exact width also stops a float's 8 digits from being read as a double, which needs
        // 16.
        if (digits.size() != sizeof(Bits) * 2) return false;
        Bits bits = 0;
        for (char c : digits) {
            int digit = hexValue(c);
            if (digit < 0) return false;
            bits = static_cast<Bits>((bits << 4) | static_cast<Bits>(digit));
        }
        std::memcpy(&value, &bits, sizeof value);
        // The prefix may carry only a NaN: "nan:3F800000" holds the bits of 1.0f and is refused.
        return std::isnan(value);
    }
    if (text.empty()) return false;
    auto [end, ec] = fromChars(text.data(), text.data() + text.size(), value);
    // The number must take up the whole text, so "1.5x" fails although 1.5 was read from it.
    return ec == std::errc() && end == text.data() + text.size();
}

// Reads a decimal number that fills the whole text and lies within low..high, both included.
// `value` may already be changed, or still unset, when this returns false, so callers use it only
// after true.
bool parseInt(std::string_view text, long long low, long long high, long long& value) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

// --- The file ------------------------------------------------------------------------------

std::string serialize(const std::map<std::string, Value>& entries) {
    std::string out;
    out += kHeader;
    out += '\n';
    // The map iterates in key order, so equal maps give equal text. An int 5 under "coins" becomes
    // the line "i coins=5", and with no other entry the end line is "end 1".
    for (const auto& [key, value] : entries) {
        switch (value.getType()) {
            case Value::Type::Bool: out += "b "; break;
            case Value::Type::Int: out += "i "; break;
            case Value::Type::Float: out += "f "; break;
            case Value::Type::Double: out += "d "; break;
            default: out += "s "; break;
        }
        appendEscaped(out, key);
        out += '=';
        switch (value.getType()) {
            case Value::Type::Bool: out += value.asBool() ? "true" : "false"; break;
            case Value::Type::Int: out += std::to_string(value.asInt()); break;
            case Value::Type::Float: appendFloat<float, uint32_t>(out, value.asFloat()); break;
            case Value::Type::Double: appendFloat<double, uint64_t>(out, value.asDouble()); break;
            default: appendEscaped(out, value.asString()); break;
        }
        out += '\n';
    }
    out += kEnd;
    out += std::to_string(entries.size());
    out += '\n';
    return out;
}

// Reads the text after "=" by the line's type letter. `value` is assigned only on success; an
// unknown letter counts as a bad value.
bool parseValue(char type, std::string_view text, Value& value) {
    switch (type) {
        case 'b':
            if (text != "true" && text != "false") return false;
            value = Value(text == "true");
            return true;
        case 'i': {
            long long n;
            // The number is read as long long first so that the range check can work: 2147483648
            // reads well but exceeds the largest 32-bit int and is refused, not wrapped.
            if (!parseInt(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), n)) return false;
            value = Value(static_cast<int>(n));
            return true;
        }
        case 'f': {
            float f;
            if (!parseFloat<float, uint32_t>(text, f)) return false;
            value = Value(f);
            return true;
        }
        case 'd': {
            double d;
            if (!parseFloat<double, uint64_t>(text, d)) return false;
            value = Value(d);
            return true;
        }
        case 's': {
            std::string s;
            if (!unescape(text, s)) return false;
            value = Value(std::move(s));
            return true;
        }
        default: return false;
    }
}

// Reads the text serialize() writes. False, with a short reason, when the text is not such a
// file at all (empty, another format or version). Otherwise true, with every well-formed entry
// in `entries`; `damage` then names the first fault found (a bad or cut-short line, a missing or
// wrong end line, text after it) and is empty for an intact file. A cut-short line is dropped:
// its value may be cut short too. Never looks past the end of the text.
bool parse(std::string_view text, std::map<std::string, Value>& entries, std::string& damage) {
    entries.clear();
    damage.clear();
    if (text.empty()) {
        damage = "empty file";
        return false;
    }
    size_t pos = 0;
    int lineNumber = 0;
    std::string_view line;
    // Keeps the first fault only. Later ones often follow from it, as when a dropped entry also
    // makes the end line's count differ.
    auto noteDamage = [&](const std::string& what) {
        if (damage.empty()) damage = what;
    };
    // False at the end of the text; an unterminated last line is a truncation.
    auto nextLine = [&]() -> bool {
        if (pos >= text.size()) return false;
        size_t newline = text.find('\n', pos);
        if (newline == std::string_view::npos) {
            noteDamage("line " + std::to_string(lineNumber + 1) + " is cut short");
            pos = text.size();
            return false;
        }
        line = text.substr(pos, newline - pos);
        pos = newline + 1;
        ++lineNumber;
        return true;
    };

    // If the only line is cut short, nextLine() has already noted that, and "no header" does not
    // replace it.
    if (!nextLine()) {
        noteDamage("no header");
        return false;
    }
    if (line != kHeader) {
        damage = line.substr(0, kHeaderName.size()) == kHeaderName ? "unsupported version" : "not a settings file";
        return false;
    }
    std::string key;
    while (nextLine()) {
        std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (line.substr(0, kEnd.size()) == kEnd) {
            long long count;
            // The low bound 0 lets the count be cast to unsigned unchanged. When a whole line has
            // vanished, the count is what shows it: "end 3" after two good entries.
            if (!parseInt(line.substr(kEnd.size()), 0, std::numeric_limits<long long>::max(), count))
                noteDamage(where + "bad entry count");
            else if (static_cast<unsigned long long>(count) != entries.size())
                noteDamage("the end line counts " + std::to_string(count) + " entries, the file has " +
                           std::to_string(entries.size()));
            if (pos != text.size()) noteDamage("text after the end line");
            return true;
        }
        // The search starts after the type letter and the space. In "i coins=5" the "=" is at 7,
        // so the key is the 5 characters from 2 and the value starts at 8. An empty key is
        // allowed.
        size_t equals = line.find('=', 2);
        Value value;
        // The order of these tests matters: the size and the "=" are checked before line[1],
        // line[0] and the substrings are used. A line that fails is noted and skipped, and reading
        // goes on. For a duplicate key the first value stays.
        if (line.size() < 2 || line[1] != ' ' || equals == std::string_view::npos)
            noteDamage(where + "not an entry");
        else if (!unescape(line.substr(2, equals - 2), key))
            noteDamage(where + "bad key");
        else if (!parseValue(line[0], line.substr(equals + 1), value))
            noteDamage(where + "bad value");
        else if (!entries.emplace(key, std::move(value)).second)
            noteDamage(where + "duplicate key");
    }
    noteDamage("no end line");
    return true;
}

}  // namespace

std::unique_ptr<StoredSettings> StoredSettings::s_instance;

StoredSettings& StoredSettings::getInstance() {
    // The constructor reads the file, so the first call does file work and may log; FileLookup
    // must know the writable folder by then.
    if (!s_instance) s_instance.reset(new StoredSettings(FileLookup::getInstance().getWritablePath() + "settings.txt"));
    return *s_instance;
}

// Ends every reference got from getInstance(), so no WriteBatch may still be open. Nothing is
// written here: call flush() first if an earlier write may have failed.
void StoredSettings::destroyInstance() { s_instance.reset(); }

StoredSettings::StoredSettings(std::string filePath) : _filePath(std::move(filePath)) { load(); }

void StoredSettings::load() {
    removeCutWrites(std::filesystem::path(_filePath).parent_path().string(), false);
    std::string text, reason;
    if (!readRegularFile(_filePath, text, kMaxFileBytes)) {
        // The first run, or a writable folder that could not be made (logged by the lookup).
        if (errno == ENOENT || errno == ENOTDIR) return;
        reason = std::strerror(errno);
    } else {
        std::map<std::string, Value> entries;
        // An intact file may be empty of entries, but a damaged one without a single good entry is
        // treated as unreadable and goes to keepAside().
        if (parse(text, entries, reason) && (reason.empty() || !entries.empty())) {
            // Must come before salvage(), which counts and writes _values.
            _values = std::move(entries);
            if (!reason.empty()) salvage(text, reason);
            return;
        }
    }
    if (std::string aside = keepAside(_filePath); !aside.empty()) {
        log("settings: %s is unreadable (%s); kept as %s; starting from defaults", _filePath.c_str(), reason.c_str(),
            aside.c_str());
    } else {
        log("settings: %s is unreadable (%s); could not keep it as %s (%s); starting from defaults",
            _filePath.c_str(), reason.c_str(), (_filePath + ".corrupt").c_str(), std::strerror(errno));
    }
}

void StoredSettings::salvage(const std::string& damagedText, const std::string& damage) {
    // A copy aside, then the good values in place of the damaged file: a kill between the two
    // leaves the damaged file to be salvaged again, never no file.
    const std::string aside = keepCopyAside(_filePath, damagedText);
    log("settings: %s is damaged (%s); kept as %s; its %zu good values stay", _filePath.c_str(), damage.c_str(),
        aside.empty() ? "nothing, the copy failed" : aside.c_str(), _values.size());
    write();
}

StoredSettings::WriteBatch::~WriteBatch() {
    // The depth drops before flush(), or write() would still see an open batch and only mark the
    // change. With two nested batches, the inner end (2 to 1) writes nothing and the outer one (1
    // to 0) does, if anything changed.
    if (--_settings._batchDepth == 0) _settings.flush();
}

void StoredSettings::write() {
    if (_batchDepth > 0) {
        _dirty = true;
        return;
    }
    const std::string text = serialize(_values);
    std::string failure;
    if (text.size() > kMaxFileBytes) {
        // The next start would keep such a file aside unread and lose every value: the file
        // keeps the last state that fits.
        failure = "the values take " + std::to_string(text.size()) + " bytes, more than the " +
                  std::to_string(kMaxFileBytes) + " a read takes";
    } else if (writeFileAtomically(_filePath, text)) {
        _dirty = false;
        _failureLogged = false;
        return;
    } else {
        failure = std::strerror(errno);
    }
    // Makes the next set(), deleteValueForKey() or flush() try again, even when it changes
    // nothing. The log line comes once per run of failures, as only a success clears
    // _failureLogged.
    _dirty = true;
    if (!_failureLogged) {
        log("settings: cannot write %s (%s); the values are kept in memory", _filePath.c_str(), failure.c_str());
        _failureLogged = true;
    }
}

// Null when the key is absent, without adding it. The pointer leads into _values and ends when
// that entry is erased.
const Value* StoredSettings::find(const std::string& key) const {
    auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
}

void StoredSettings::set(const std::string& key, Value value) {
    // Adds an empty slot when the key is new; the reference stays valid through the assignment
    // below.
    Value& slot = _values[key];
    // The same value again (a balance saved unchanged) needs no write unless one failed.
    if (slot == value && !_dirty) return;
    slot = std::move(value);
    write();
}

bool StoredSettings::getBoolForKey(const std::string& key, bool defaultValue) const {
    const Value* value = find(key);
    // The default stands in for an absent key only; a value stored as another type is converted.
    // The other getters do the same.
    return value ? value->asBool() : defaultValue;
}

int StoredSettings::getIntegerForKey(const std::string& key, int defaultValue) const {
    const Value* value = find(key);
    return value ? value->asInt() : defaultValue;
}

float StoredSettings::getFloatForKey(const std::string& key, float defaultValue) const {
    const Value* value = find(key);
    return value ? value->asFloat() : defaultValue;
}

double StoredSettings::getDoubleForKey(const std::string& key, double defaultValue) const {
    const Value* value = find(key);
    return value ? value->asDouble() : defaultValue;
}

std::string StoredSettings::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    const Value* value = find(key);
    return value ? value->asString() : defaultValue;
}

// The argument's type picks the Value type and so the letter in the file, such as "f" for a float
// and "d" for a double. Setting a key with another type replaces the old type too.
void StoredSettings::setBoolForKey(const std::string& key, bool value) { set(key, Value(value)); }
void StoredSettings::setIntegerForKey(const std::string& key, int value) { set(key, Value(value)); }
void StoredSettings::setFloatForKey(const std::string& key, float value) { set(key, Value(value)); }
void StoredSettings::setDoubleForKey(const std::string& key, double value) { set(key, Value(value)); }
void StoredSettings::setStringForKey(const std::string& key, const std::string& value) { set(key, Value(value)); }

void StoredSettings::deleteValueForKey(const std::string& key) {
    if (_values.erase(key) > 0 || _dirty) write();
}

bool StoredSettings::flush() {
    if (_dirty) write();
    // Inside an open WriteBatch write() only marks the change, so this returns false while changes
    // are pending.
    return !_dirty;
}

std::vector<std::pair<std::string, Value>> StoredSettings::all() const {
    return {_values.begin(), _values.end()};
}

}  // namespace gx
