#include "foundation/JsonUtils.h"

#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/platform/FileLookup.h"

namespace {

gx::Value numberValue(const rapidjson::Value& v) {
    if (v.IsDouble()) return gx::Value(v.GetDouble());
    if (v.IsInt()) return gx::Value(v.GetInt());
    // Above INT_MAX but within 32 bits: keep the bits, as the game's ids and colours expect.
    if (v.IsUint()) return gx::Value(static_cast<int>(v.GetUint()));
    return gx::Value();
}

// Converts v, which lies inside `depth` containers, into out; false when some container in it
// would be deeper than kMaxDepth.
bool convert(const rapidjson::Value& v, int depth, gx::Value& out) {
    switch (v.GetType()) {
        case rapidjson::kNullType: out = gx::Value(); return true;
        case rapidjson::kFalseType: out = gx::Value(false); return true;
        case rapidjson::kTrueType: out = gx::Value(true); return true;
        case rapidjson::kStringType:
            // The length, not the terminator: strings may hold NUL bytes ("\u0000").
            out = gx::Value(std::string(v.GetString(), v.GetStringLength()));
            return true;
        case rapidjson::kNumberType: out = numberValue(v); return true;
        case rapidjson::kObjectType: {
            if (depth >= JsonUtils::kMaxDepth) return false;
            gx::ValueMap map;
            map.reserve(v.MemberCount());
            for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
                gx::Value child;
                if (!convert(it->value, depth + 1, child)) return false;
                // A repeated key keeps its last value.
                map[std::string(it->name.GetString(), it->name.GetStringLength())] = std::move(child);
            }
            out = gx::Value(std::move(map));
            return true;
        }
        case rapidjson::kArrayType: {
            if (depth >= JsonUtils::kMaxDepth) return false;
            gx::ValueVector vector;
            vector.reserve(v.Size());
            for (const auto& element : v.GetArray()) {
                vector.emplace_back();
                if (!convert(element, depth + 1, vector.back())) return false;
            }
            out = gx::Value(std::move(vector));
            return true;
        }
    }
    return false;
}

// Hands the parser's events on to a document, reading each number from its text with the C
// library, which rounds correctly: rapidjson's own full-precision reading returns garbage for a
// zero significand with a large exponent ("0e300" reads as -2.2e-75). Integers become integers
// where they fit 64 bits, as rapidjson makes them; every other number, a double.
class ExactNumbers {
public:
    explicit ExactNumbers(rapidjson::Document& document) : document(document) {}

    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        const std::string number(text, length);
        if (number.find_first_of(".eE") == std::string::npos) {
            errno = 0;
            if (number[0] == '-') {
                const long long value = std::strtoll(number.c_str(), nullptr, 10);
                if (errno == 0) return document.Int64(value);
            } else {
                const unsigned long long value = std::strtoull(number.c_str(), nullptr, 10);
                if (errno == 0) return document.Uint64(value);
            }
        }
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
        const double value = strtod_l(number.c_str(), nullptr, cLocale);
        return std::isfinite(value) && document.Double(value);  // beyond the double range: an error
    }

    bool Null() { return document.Null(); }
    bool Bool(bool b) { return document.Bool(b); }
    // The reader's handler needs these too, though numbers reach RawNumber only.
    bool Int(int i) { return document.Int(i); }
    bool Uint(unsigned u) { return document.Uint(u); }
    bool Int64(int64_t i) { return document.Int64(i); }
    bool Uint64(uint64_t u) { return document.Uint64(u); }
    bool Double(double d) { return document.Double(d); }
    bool String(const char* text, rapidjson::SizeType length, bool copy) {
        return document.String(text, length, copy);
    }
    bool StartObject() { return document.StartObject(); }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) { return document.Key(text, length, copy); }
    bool EndObject(rapidjson::SizeType members) { return document.EndObject(members); }
    bool StartArray() { return document.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) { return document.EndArray(elements); }

private:
    rapidjson::Document& document;
};

// The default grammar, parsed iteratively: the parser keeps its state on the heap, so deep
// nesting cannot overflow the stack (the conversion's depth limit is checked afterwards).
// Numbers are read exactly (ExactNumbers), because stored numbers must read back as written.
bool parseDocument(const std::string& text, rapidjson::Document& document) {
    constexpr unsigned kFlags =
        rapidjson::kParseDefaultFlags | rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
    rapidjson::ParseResult result;
    auto parse = [&](rapidjson::Document& target) {
        ExactNumbers handler(target);
        rapidjson::MemoryStream stream(text.data(), text.size());
        rapidjson::Reader reader;
        result = reader.Parse<kFlags>(stream, handler);
        return !result.IsError();
    };
    document.Populate(parse);
    if (result.IsError()) {
        gx::log("JSON parse error: %s at %zu", rapidjson::GetParseError_En(result.Code()), result.Offset());
        return false;
    }
    // The parser takes a NUL byte for the end of the text, so anything after one would be
    // ignored; a NUL cannot appear in valid JSON, so refuse it as trailing content.
    if (const size_t nul = text.find('\0'); nul != std::string::npos) {
        gx::log("JSON parse error: %s at %zu",
                rapidjson::GetParseError_En(rapidjson::kParseErrorDocumentRootNotSingular), nul);
        return false;
    }
    return true;
}

// The root's value; null and one logged line when it is nested too deeply.
gx::Value convertRoot(const rapidjson::Value& root) {
    gx::Value out;
    if (convert(root, 0, out)) return out;
    gx::log("JSON nested too deeply");
    return gx::Value();
}

// The file's text through the file lookup; false (and one logged line naming the file) when it
// is missing, so that a missing file is not reported as a parse error of "".
bool readJsonFile(const std::string& path, std::string& text) {
    const auto& files = gx::FileLookup::getInstance();
    text = files.getStringFromFile(path);
    if (!text.empty() || files.isFileExist(path)) return true;
    gx::log("JSON file not found: %s", path.c_str());
    return false;
}

}  // namespace

gx::ValueMap JsonUtils::getValueMapFromJsonFile(const std::string& path) {
    std::string text;
    if (!readJsonFile(path, text)) return {};
    return getValueMapFromJsonString(text);
}

gx::ValueVector JsonUtils::getValueVectorFromJsonFile(const std::string& path) {
    std::string text;
    if (!readJsonFile(path, text)) return {};
    return getValueVectorFromJsonString(text);
}

gx::ValueMap JsonUtils::getValueMapFromJsonString(const std::string& text) {
    rapidjson::Document document;
    if (!parseDocument(text, document)) return {};
    if (!document.IsObject()) {
        gx::log("JSON wasn't a ValueMap/Dict");
        return {};
    }
    gx::Value root = convertRoot(document);
    return std::move(root.asValueMap());
}

gx::ValueVector JsonUtils::getValueVectorFromJsonString(const std::string& text) {
    rapidjson::Document document;
    if (!parseDocument(text, document)) return {};
    if (!document.IsArray()) {
        gx::log("JSON wasn't a ValueVector/Array");
        return {};
    }
    gx::Value root = convertRoot(document);
    return std::move(root.asValueVector());
}

gx::Value JsonUtils::parseValueFromJsonValue(const rapidjson::Value& value) {
    return convertRoot(value);
}

std::string JsonUtils::toJsonString(const gx::Value& value) {
    switch (value.getType()) {
        case gx::Value::Type::Map:
        case gx::Value::Type::IntKeyMap:
        case gx::Value::Type::Vector: break;
        default: gx::log("Only map and vector are valid");
    }
    ValueJsonStringVisitor visitor;
    visitor.visit(value);
    return visitor.getOutput();
}

std::string JsonUtils::toJsonString(const gx::ValueMap& map) {
    ValueJsonStringVisitor visitor;
    visitor.visit(map);
    return visitor.getOutput();
}

std::string JsonUtils::toJsonString(const gx::ValueVector& vector) {
    ValueJsonStringVisitor visitor;
    visitor.visit(vector);
    return visitor.getOutput();
}

std::string JsonUtils::toJsonString(const std::vector<std::string>& strings) {
    ValueJsonStringVisitor visitor;
    visitor.visit(strings);
    return visitor.getOutput();
}

void ValueJsonStringVisitor::visit(const gx::Value& value) {
    switch (value.getType()) {
        case gx::Value::Type::Null: _output += "null"; return;
        case gx::Value::Type::Bool:
        case gx::Value::Type::Int:
        case gx::Value::Type::Unsigned: _output += value.asString(); return;
        case gx::Value::Type::Float:
        case gx::Value::Type::Double:
            // JSON has no text for infinities and NaN.
            if (std::isfinite(value.asDouble())) {
                const std::string text = value.asString();
                _output += text;
                // A whole number keeps a fraction so that it reads back as a real, not an int.
                if (text.find_first_of(".eE") == std::string::npos) _output += ".0";
            } else {
                _output += "null";
            }
            return;
        case gx::Value::Type::String: visitString(value.asString()); return;
        case gx::Value::Type::Vector: visit(value.asValueVector()); return;
        case gx::Value::Type::Map: visit(value.asValueMap()); return;
        case gx::Value::Type::IntKeyMap: visit(value.asIntKeyMap()); return;
    }
}

void ValueJsonStringVisitor::visit(const gx::ValueMap& map) {
    _output += '{';
    bool first = true;
    for (const auto& [key, value] : map) {
        if (!first) _output += ',';
        first = false;
        visitString(key);
        _output += ':';
        visit(value);
    }
    _output += '}';
}

void ValueJsonStringVisitor::visit(const gx::ValueIntMap& map) {
    _output += '{';
    bool first = true;
    for (const auto& [key, value] : map) {
        if (!first) _output += ',';
        first = false;
        _output += '"';
        _output += std::to_string(key);
        _output += "\":";
        visit(value);
    }
    _output += '}';
}

void ValueJsonStringVisitor::visit(const gx::ValueVector& vector) {
    _output += '[';
    for (size_t i = 0; i < vector.size(); ++i) {
        if (i) _output += ',';
        visit(vector[i]);
    }
    _output += ']';
}

void ValueJsonStringVisitor::visit(const std::vector<std::string>& strings) {
    _output += '[';
    for (size_t i = 0; i < strings.size(); ++i) {
        if (i) _output += ',';
        visitString(strings[i]);
    }
    _output += ']';
}

void ValueJsonStringVisitor::visitString(const std::string& text) { gx::appendJsonString(_output, text); }
