#include "host/HostJson.h"

#include <charconv>
#include <cmath>

#include "engine/base/Utf8.h"

namespace host {

namespace {

class Parser {
public:
    explicit Parser(std::string_view text) : _text(text) {}

    bool parseDocument(JsonValue& out, std::string& error) {
        skipSpace();
        if (!parseValue(out, 0)) return fail(error);
        skipSpace();
        if (_pos != _text.size()) {
            _reason = "text after the value";
            return fail(error);
        }
        return true;
    }

private:
    bool fail(std::string& error) {
        error = _reason + " at byte " + std::to_string(_pos);
        return false;
    }
    bool bad(const char* reason) {
        _reason = reason;
        return false;
    }
    void skipSpace() {
        while (_pos < _text.size() &&
               (_text[_pos] == ' ' || _text[_pos] == '\t' || _text[_pos] == '\n' || _text[_pos] == '\r'))
            ++_pos;
    }
    bool literal(std::string_view word) {
        if (_text.substr(_pos, word.size()) != word) return bad("unknown literal");
        _pos += word.size();
        return true;
    }

    bool parseValue(JsonValue& out, int depth) {
        if (_pos >= _text.size()) return bad("unexpected end");
        switch (_text[_pos]) {
            case '{': return parseObject(out, depth + 1);
            case '[': return parseArray(out, depth + 1);
            case '"': {
                std::string s;
                if (!parseString(s)) return false;
                out = JsonValue::string(std::move(s));
                return true;
            }
            case 't':
                out = JsonValue::boolean(true);
                return literal("true");
            case 'f':
                out = JsonValue::boolean(false);
                return literal("false");
            case 'n':
                out = JsonValue();
                return literal("null");
            default: return parseNumber(out);
        }
    }

    bool parseObject(JsonValue& out, int depth) {
        if (depth > kJsonMaxDepth) return bad("nested too deeply");
        ++_pos;  // '{'
        out = JsonValue::object();
        skipSpace();
        if (_pos < _text.size() && _text[_pos] == '}') {
            ++_pos;
            return true;
        }
        for (;;) {
            skipSpace();
            if (_pos >= _text.size() || _text[_pos] != '"') return bad("expected a member name");
            std::string key;
            if (!parseString(key)) return false;
            skipSpace();
            if (_pos >= _text.size() || _text[_pos] != ':') return bad("expected ':'");
            ++_pos;
            skipSpace();
            JsonValue value;
            if (!parseValue(value, depth)) return false;
            out.set(std::move(key), std::move(value));
            skipSpace();
            if (_pos < _text.size() && _text[_pos] == ',') {
                ++_pos;
                continue;
            }
            if (_pos < _text.size() && _text[_pos] == '}') {
                ++_pos;
                return true;
            }
            return bad("expected ',' or '}'");
        }
    }

    bool parseArray(JsonValue& out, int depth) {
        if (depth > kJsonMaxDepth) return bad("nested too deeply");
        ++_pos;  // '['
        out = JsonValue::array();
        skipSpace();
        if (_pos < _text.size() && _text[_pos] == ']') {
            ++_pos;
            return true;
        }
        for (;;) {
            skipSpace();
            JsonValue value;
            if (!parseValue(value, depth)) return false;
            out.push(std::move(value));
            skipSpace();
            if (_pos < _text.size() && _text[_pos] == ',') {
                ++_pos;
                continue;
            }
            if (_pos < _text.size() && _text[_pos] == ']') {
                ++_pos;
                return true;
            }
            return bad("expected ',' or ']'");
        }
    }

    bool hex4(char32_t& value) {
        if (_pos + 4 > _text.size()) return bad("short \\u escape");
        value = 0;
        for (int k = 0; k < 4; ++k) {
            const char h = _text[_pos++];
            value <<= 4;
            if (h >= '0' && h <= '9') value |= static_cast<char32_t>(h - '0');
            else if (h >= 'a' && h <= 'f') value |= static_cast<char32_t>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') value |= static_cast<char32_t>(h - 'A' + 10);
            else return bad("bad \\u escape");
        }
        return true;
    }

    bool parseString(std::string& out) {
        ++_pos;  // '"'
        for (;;) {
            if (_pos >= _text.size()) return bad("unterminated string");
            const auto c = static_cast<unsigned char>(_text[_pos]);
            if (c == '"') {
                ++_pos;
                return true;
            }
            if (c < 0x20) return bad("control character in a string");
            if (c == '\\') {
                if (++_pos >= _text.size()) return bad("unterminated escape");
                const char e = _text[_pos++];
                switch (e) {
                    case '"': out += '"'; break;
                    case '\\': out += '\\'; break;
                    case '/': out += '/'; break;
                    case 'b': out += '\b'; break;
                    case 'f': out += '\f'; break;
                    case 'n': out += '\n'; break;
                    case 'r': out += '\r'; break;
                    case 't': out += '\t'; break;
                    case 'u': {
                        char32_t u;
                        if (!hex4(u)) return false;
                        if (u >= 0xD800 && u <= 0xDBFF) {
                            char32_t low;
                            if (_text.substr(_pos, 2) != "\\u") return bad("high surrogate without its pair");
                            _pos += 2;
                            if (!hex4(low)) return false;
                            if (low < 0xDC00 || low > 0xDFFF) return bad("high surrogate without its pair");
                            u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                        } else if (u >= 0xDC00 && u <= 0xDFFF) {
                            return bad("lone low surrogate");
                        }
                        gx::appendUtf8(out, u);
                        break;
                    }
                    default: return bad("unknown escape");
                }
                continue;
            }
            char32_t decoded;
            const size_t length = gx::decodeUtf8(_text, _pos, decoded);
            if (length == 0) return bad("text is not UTF-8");
            out.append(_text.substr(_pos, length));
            _pos += length;
        }
    }

    bool parseNumber(JsonValue& out) {
        const size_t start = _pos;
        auto digits = [&] {
            const size_t from = _pos;
            while (_pos < _text.size() && _text[_pos] >= '0' && _text[_pos] <= '9') ++_pos;
            return _pos - from;
        };
        if (_pos < _text.size() && _text[_pos] == '-') ++_pos;
        if (_pos >= _text.size()) return bad("bad number");
        if (_text[_pos] == '0') {
            ++_pos;
        } else if (digits() == 0) {
            return bad("unexpected character");
        }
        bool integral = true;
        if (_pos < _text.size() && _text[_pos] == '.') {
            ++_pos;
            integral = false;
            if (digits() == 0) return bad("bad number");
        }
        if (_pos < _text.size() && (_text[_pos] == 'e' || _text[_pos] == 'E')) {
            ++_pos;
            integral = false;
            if (_pos < _text.size() && (_text[_pos] == '+' || _text[_pos] == '-')) ++_pos;
            if (digits() == 0) return bad("bad number");
        }
        const char* first = _text.data() + start;
        const char* last = _text.data() + _pos;
        if (integral) {
            int64_t n;
            auto [end, ec] = std::from_chars(first, last, n);
            if (ec == std::errc() && end == last) {
                out = JsonValue::integer(n);
                return true;
            }
        }
        double d;
        auto [end, ec] = std::from_chars(first, last, d);
        if (end != last || ec != std::errc()) return bad("number out of range");
        out = JsonValue::real(d);
        return true;
    }

    std::string_view _text;
    size_t _pos = 0;
    std::string _reason;
};

void write(const JsonValue& value, std::string& out) {
    switch (value.kind()) {
        case JsonValue::Kind::Null: out += "null"; break;
        case JsonValue::Kind::Bool: out += value.asBool() ? "true" : "false"; break;
        case JsonValue::Kind::Integer: out += std::to_string(value.asInteger()); break;
        case JsonValue::Kind::Real: {
            const double d = value.asNumber();
            if (!std::isfinite(d)) {
                out += "null";
                break;
            }
            char buffer[32];
            auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
            std::string_view text(buffer, static_cast<size_t>(end - buffer));
            out += text;
            // Keep reals recognisable as reals when read back.
            if (text.find_first_of(".eE") == std::string_view::npos) out += ".0";
            break;
        }
        case JsonValue::Kind::String: out += quoteJson(value.asString()); break;
        case JsonValue::Kind::Array: {
            out += '[';
            bool first = true;
            for (const auto& element : value.elements()) {
                if (!first) out += ',';
                first = false;
                write(element, out);
            }
            out += ']';
            break;
        }
        case JsonValue::Kind::Object: {
            out += '{';
            bool first = true;
            for (const auto& [key, member] : value.members()) {
                if (!first) out += ',';
                first = false;
                out += quoteJson(key);
                out += ':';
                write(member, out);
            }
            out += '}';
            break;
        }
    }
}

}  // namespace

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

double JsonValue::asNumber() const {
    if (_kind == Kind::Integer) return static_cast<double>(_integer);
    if (_kind == Kind::Real) return _real;
    return 0;
}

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

int64_t JsonValue::getInteger(std::string_view key, int64_t fallback) const {
    const JsonValue* v = find(key);
    return v && v->kind() == Kind::Integer ? v->asInteger() : fallback;
}

double JsonValue::getNumber(std::string_view key, double fallback) const {
    const JsonValue* v = find(key);
    return v && v->isNumber() ? v->asNumber() : fallback;
}

JsonValue& JsonValue::set(std::string key, JsonValue value) {
    _members.emplace_back(std::move(key), std::move(value));
    return *this;
}

JsonValue& JsonValue::push(JsonValue value) {
    _elements.push_back(std::move(value));
    return *this;
}

bool parseJson(std::string_view text, JsonValue& out, std::string& error) {
    Parser parser(text);
    JsonValue value;
    if (!parser.parseDocument(value, error)) return false;
    out = std::move(value);
    return true;
}

std::string writeJson(const JsonValue& value) {
    std::string out;
    write(value, out);
    return out;
}

std::string quoteJson(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20) {
            switch (c) {
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                default:
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
            }
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else {
            char32_t decoded;
            const size_t length = gx::decodeUtf8(text, i, decoded);
            if (length == 0) {
                out += "\xEF\xBF\xBD";
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
        }
    }
    out += '"';
    return out;
}

}  // namespace host
