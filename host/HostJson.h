// The host's own JSON values, read and written with rapidjson's reader and writer, independent
// of the game's jansson (so that each checks the other on every message). Strict RFC 8259: one
// value, UTF-8 checked, no trailing commas or comments, nesting bounded (the reader runs
// iteratively); never reads past the text. Numbers without a fraction or exponent that fit 64
// signed bits are kept as integers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

class JsonValue {
public:
    enum class Kind { Null, Bool, Integer, Real, String, Array, Object };
    using Member = std::pair<std::string, JsonValue>;

    JsonValue() = default;
    static JsonValue boolean(bool b);
    static JsonValue integer(int64_t n);
    static JsonValue real(double d);
    static JsonValue string(std::string s);
    static JsonValue array(std::vector<JsonValue> elements = {});
    static JsonValue object(std::vector<Member> members = {});

    Kind kind() const { return _kind; }
    bool isObject() const { return _kind == Kind::Object; }
    bool isString() const { return _kind == Kind::String; }
    bool isNumber() const { return _kind == Kind::Integer || _kind == Kind::Real; }

    bool asBool() const { return _bool; }
    int64_t asInteger() const { return _integer; }
    // Integers converted; 0 for other kinds.
    double asNumber() const;
    const std::string& asString() const { return _string; }
    const std::vector<JsonValue>& elements() const { return _elements; }
    const std::vector<Member>& members() const { return _members; }

    // The member of an object (the first of that name), or null.
    const JsonValue* find(std::string_view key) const;
    // Typed member reads: the fallback when the member is missing or of another kind.
    std::string getString(std::string_view key, const std::string& fallback = "") const;
    bool getBool(std::string_view key, bool fallback = false) const;
    int64_t getInteger(std::string_view key, int64_t fallback = 0) const;
    double getNumber(std::string_view key, double fallback = 0) const;

    // Appends a member (objects) or an element (arrays).
    JsonValue& set(std::string key, JsonValue value);
    JsonValue& push(JsonValue value);

private:
    Kind _kind = Kind::Null;
    bool _bool = false;
    int64_t _integer = 0;
    double _real = 0;
    std::string _string;
    std::vector<JsonValue> _elements;
    std::vector<Member> _members;
};

// Deepest nesting of arrays and objects that parseJson accepts.
inline constexpr int kJsonMaxDepth = 512;

// Parses the whole text as one JSON value. False, with the reason and the byte offset in
// `error`, when it is not valid JSON.
bool parseJson(std::string_view text, JsonValue& out, std::string& error);

// Compact JSON text. Strings are written as UTF-8 with quotes, backslashes and control
// characters escaped; reals that are not finite are written as null.
std::string writeJson(const JsonValue& value);
// A JSON string literal of the text (bytes that are not valid UTF-8 become U+FFFD).
std::string quoteJson(std::string_view text);

}  // namespace host
