/*
 * Turns JSON text into a tree of JsonValue objects and such a tree back into compact text. Parsing
 * is driven by events: rapidjson's reader calls a handler for each token, and the handler keeps a
 * stack of unfinished containers and a stack of waiting keys until one root value is left. Writing
 * walks the tree recursively and repairs strings and real numbers on the way out, so that the
 * output stays valid JSON whatever the values hold. The typed getters read members of a finished
 * tree and fall back when a member is missing or of another kind.
 */
#include "host/HostJson.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <charconv>
#include <climits>
#include <cmath>

#include "engine/base/Chars.h"
#include "engine/base/Utf8.h"

namespace host {

namespace {

// Walks from one decoded character to the next; a step of 0 is the decoder's sign for bytes it
// cannot decode. Empty text passes, as the loop never runs.
bool isUtf8(std::string_view text) {
    char32_t decoded;
    for (size_t i = 0, step = 0; i < text.size(); i += step)
        if ((step = gx::decodeUtf8(text, i, decoded)) == 0) return false;
    return true;
}

// Builds JsonValues from the reader's events. Nesting is counted here, so that a deep text is
// refused before it costs memory; the reader itself runs iteratively, never recursing.
class Builder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Builder> {
public:
    bool Null() { return add(JsonValue()); }
    bool Bool(bool b) { return add(JsonValue::boolean(b)); }
    bool Int(int n) { return add(JsonValue::integer(n)); }
    // The unsigned value widens to 64 signed bits, so 4294967295 stays positive.
    bool Uint(unsigned n) { return add(JsonValue::integer(n)); }
    bool Int64(int64_t n) { return add(JsonValue::integer(n)); }
    // Past 64 signed bits an integer is kept as a real, as every other number that does not fit.
    bool Uint64(uint64_t n) {
        // The reader reports a non-negative integer too big for 32 bits here, even when it fits a
        // signed one: 5000000000 stays an integer, while 9223372036854775808, one past the limit,
        // becomes a real.
        return add(n <= static_cast<uint64_t>(INT64_MAX) ? JsonValue::integer(static_cast<int64_t>(n))
                                                         : JsonValue::real(static_cast<double>(n)));
    }
    bool Double(double d) { return add(JsonValue::real(d)); }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        if (!checkUnicode(text, length)) return false;
        return add(JsonValue::string(std::string(text, length)));
    }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        if (!checkUnicode(text, length)) return false;
        // The key waits here until its value is complete, which for a container is only at its end
        // event.
        _keys.emplace_back(text, length);
        return true;
    }
    bool StartObject() { return open(JsonValue::object()); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(JsonValue::array()); }
    bool EndArray(rapidjson::SizeType) { return close(); }

    // Why the builder stopped the reader, or null when it did not.
    const char* refusal() const { return _refusal; }
    // Moves the root out, so it is good for one call, after a parse that succeeded.
    JsonValue take() { return std::move(_root); }

private:
    bool open(JsonValue container) {
        // Tested before the push: 512 containers may be open at once, and the start of a 513th
        // stops the reader.
        if (_open.size() >= static_cast<size_t>(kJsonMaxDepth)) {
            _refusal = "nested too deeply";
            return false;
        }
        _open.push_back(std::move(container));
        return true;
    }
    // The reader decodes a lone low surrogate escape (\udc00) into bytes that are not UTF-8.
    bool checkUnicode(const char* text, rapidjson::SizeType length) {
        if (isUtf8(std::string_view(text, length))) return true;
        _refusal = "lone surrogate";
        return false;
    }
    bool close() {
        // The container must leave the stack before it is added, so that add sees its parent on
        // top. For {"a":{"b":1}} the 1 uses up key b, the inner object closes, and key a, now the
        // last one waiting, names it in the outer object.
        JsonValue done = std::move(_open.back());
        _open.pop_back();
        return add(std::move(done));
    }
    bool add(JsonValue value) {
        // With no container open, the value is the root itself.
        if (_open.empty()) {
            _root = std::move(value);
        } else if (_open.back().isObject()) {
            _open.back().set(std::move(_keys.back()), std::move(value));
            _keys.pop_back();
        } else {
            _open.back().push(std::move(value));
        }
        return true;
    }

    // Containers begun but not ended, outermost first; the last one receives the next value.
    std::vector<JsonValue> _open;
    // Keys still waiting for their value, at most one for each open object.
    std::vector<std::string> _keys;
    JsonValue _root;
    const char* _refusal = nullptr;
};

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// The text with every byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t decoded;
        const size_t length = gx::decodeUtf8(text, i, decoded);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            // Moves on by a single byte, so decoding picks up again at the next good character: an
            // FF byte between a and b gives a, U+FFFD, b, and two FF bytes in a row give two
            // replacements.
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

// The writer as configured here copies bytes above 7F without checking them, so the text is
// repaired first.
void writeString(Writer& writer, std::string_view text) {
    const std::string valid = validUtf8(text);
    writer.String(valid.data(), static_cast<rapidjson::SizeType>(valid.size()));
}

// Reals in their shortest exact form, kept recognisable as reals (a ".0" where the form has
// neither a point nor an exponent); not-finite ones as null.
void writeReal(Writer& writer, double d) {
    if (!std::isfinite(d)) {
        writer.Null();
        return;
    }
    char buffer[40];
    // The last two bytes are held back from the conversion, so that the ".0" below has room.
    // Without that suffix 3.0 would be written as 3 and come back from parseJson as an Integer.
    auto [end, ec] = gx::toChars(buffer, buffer + sizeof buffer - 2, d);
    std::string_view text(buffer, static_cast<size_t>(end - buffer));
    if (text.find_first_of(".eE") == std::string_view::npos) {
        *end++ = '.';
        *end++ = '0';
    }
    // RawValue copies the finished digits as they are, while the writer still places the commas
    // and colons around them.
    writer.RawValue(buffer, static_cast<size_t>(end - buffer), rapidjson::kNumberType);
}

// Recurses once for each level of nesting; a value that came from parseJson is at most
// kJsonMaxDepth containers deep.
void write(Writer& writer, const JsonValue& value) {
    switch (value.kind()) {
        case JsonValue::Kind::Null: writer.Null(); break;
        case JsonValue::Kind::Bool: writer.Bool(value.asBool()); break;
        case JsonValue::Kind::Integer: writer.Int64(value.asInteger()); break;
        case JsonValue::Kind::Real: writeReal(writer, value.asNumber()); break;
        case JsonValue::Kind::String: writeString(writer, value.asString()); break;
        case JsonValue::Kind::Array:
            writer.StartArray();
            for (const auto& element : value.elements()) write(writer, element);
            writer.EndArray();
            break;
        case JsonValue::Kind::Object:
            writer.StartObject();
            for (const auto& [key, member] : value.members()) {
                // Keys are repaired like strings, so two keys that differ only in their invalid
                // bytes can come out the same.
                const std::string name = validUtf8(key);
                writer.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
                write(writer, member);
            }
            writer.EndObject();
            break;
    }
}

}  // namespace

// Like the other factories, fills the one field that belongs to its kind and leaves the rest at
// their defaults. An accessor of another kind therefore reads false, 0 or empty.
JsonValue JsonValue::boolean(bool b) {
    JsonValue v;
    v._kind = Kind::Bool;
    v._bool = b;
    return v;
}

JsonValue JsonValue::integer(int64_t n) {
    JsonValue v;
    v._kind = Kind::Integer;
    v._integer = n;
    return v;
}

JsonValue JsonValue::real(double d) {
    JsonValue v;
    v._kind = Kind::Real;
    v._real = d;
    return v;
}

JsonValue JsonValue::string(std::string s) {
    JsonValue v;
    v._kind = Kind::String;
    v._string = std::move(s);
    return v;
}

JsonValue JsonValue::array(std::vector<JsonValue> elements) {
    JsonValue v;
    v._kind = Kind::Array;
    v._elements = std::move(elements);
    return v;
}

JsonValue JsonValue::object(std::vector<Member> members) {
    JsonValue v;
    v._kind = Kind::Object;
    v._members = std::move(members);
    return v;
}

// An integer beyond 2^53 may be rounded, as a double has 53 bits of precision.
double JsonValue::asNumber() const {
    if (_kind == Kind::Integer) return static_cast<double>(_integer);
    if (_kind == Kind::Real) return _real;
    return 0;
}

// Searches in the order of insertion, so {"a":1,"a":2} yields 1. The pointer refers into this
// value's own member list and must not be used after a later set.
const JsonValue* JsonValue::find(std::string_view key) const {
    if (_kind != Kind::Object) return nullptr;
    for (const auto& [name, value] : _members)
        if (name == key) return &value;
    return nullptr;
}

std::string JsonValue::getString(std::string_view key, const std::string& fallback) const {
    const JsonValue* v = find(key);
    return v && v->isString() ? v->asString() : fallback;
}

bool JsonValue::getBool(std::string_view key, bool fallback) const {
    const JsonValue* v = find(key);
    return v && v->kind() == Kind::Bool ? v->asBool() : fallback;
}

// Goes by the stored kind, not the numeric value: 3.0 in the text is a Real and gives the fallback
// here, whereas getNumber takes both kinds.
int64_t JsonValue::getInteger(std::string_view key, int64_t fallback) const {
    const JsonValue* v = find(key);
    return v && v->kind() == Kind::Integer ? v->asInteger() : fallback;
}

double JsonValue::getNumber(std::string_view key, double fallback) const {
    const JsonValue* v = find(key);
    return v && v->isNumber() ? v->asNumber() : fallback;
}

// Does not look for an existing member of the same name: a second set of a key is stored and
// written, but find keeps returning the first.
JsonValue& JsonValue::set(std::string key, JsonValue value) {
    _members.emplace_back(std::move(key), std::move(value));
    return *this;
}

JsonValue& JsonValue::push(JsonValue value) {
    _elements.push_back(std::move(value));
    return *this;
}

// Leaves `out` untouched on failure and `error` untouched on success, so a caller may start with
// an empty error and test it afterwards.
bool parseJson(std::string_view text, JsonValue& out, std::string& error) {
    // The iterative flag makes the reader keep its own stack on the heap in place of recursing.
    constexpr unsigned kStrict = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;
    rapidjson::MemoryStream bytes(text.data(), text.size());
    rapidjson::Reader reader;
    Builder builder;
    const rapidjson::ParseResult result = reader.Parse<kStrict>(bytes, builder);
    if (result.IsError()) {
        // The builder's reason goes first, since for a handler that returned false the reader
        // itself knows no more than that parsing was terminated.
        const char* reason = builder.refusal() ? builder.refusal() : rapidjson::GetParseError_En(result.Code());
        error = std::string(reason) + " at byte " + std::to_string(result.Offset());
        return false;
    }
    // The reader takes a NUL byte for the end of the text; anything from there on is not JSON.
    if (bytes.Tell() != text.size()) {
        error = "text after the value at byte " + std::to_string(bytes.Tell());
        return false;
    }
    out = builder.take();
    return true;
}

std::string writeJson(const JsonValue& value) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    write(writer, value);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The surrounding quotes are part of the result, which can be placed in JSON text as it stands.
std::string quoteJson(std::string_view text) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writeString(writer, text);
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace host
