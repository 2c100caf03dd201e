// JsonUtils: JSON text to engine values and back. The game itself calls none of it; the
// desktop's state dumps are written through it, and tests read them back. Reading never trusts
// the text: a parse error, a root of the wrong kind or nesting
// deeper than kMaxDepth gives an empty result and one logged line. Writing gives compact JSON.
#pragma once

#include <string>
#include <vector>

#include <rapidjson/fwd.h>

#include "engine/base/Value.h"

class JsonUtils {
public:
    // Containers nested deeper than this are refused: the conversion to values recurses, and
    // no data file of the game comes near it.
    static constexpr int kMaxDepth = 256;

    // The object in the file found by the engine's file lookup; empty (and one logged line)
    // when the file is missing or its text is refused as getValueMapFromJsonString refuses it.
    static gx::ValueMap getValueMapFromJsonFile(const std::string& path);
    // The array in the file found by the engine's file lookup; empty (and one logged line)
    // when the file is missing or its text is refused as getValueVectorFromJsonString refuses it.
    static gx::ValueVector getValueVectorFromJsonFile(const std::string& path);
    // The object the text holds; empty (and one logged line) when the text does not parse, the
    // root is not an object or it is nested too deeply.
    static gx::ValueMap getValueMapFromJsonString(const std::string& text);
    // The array the text holds; empty (and one logged line) when the text does not parse, the
    // root is not an array or it is nested too deeply.
    static gx::ValueVector getValueVectorFromJsonString(const std::string& text);

    // The value of a parsed JSON value: null, bool, string, map, vector; a real number gives a
    // double, an integer an int when it fits 32 bits (an unsigned one above INT_MAX keeps its
    // bits), any larger integer null. Null (and one logged line) when nested too deeply.
    static gx::Value parseValueFromJsonValue(const rapidjson::Value& value);

    // Compact JSON text. A single value that is neither a map nor a vector is logged as a
    // misuse and written anyway.
    static std::string toJsonString(const gx::Value& value);
    static std::string toJsonString(const gx::ValueMap& map);
    static std::string toJsonString(const gx::ValueVector& vector);
    static std::string toJsonString(const std::vector<std::string>& strings);
};

// Writes values as compact JSON into one text. Strings and keys are escaped; null, and floats
// that are not finite, are written as null; int-keyed maps become objects with decimal keys.
// Numbers and bools use the value's own text form.
class ValueJsonStringVisitor {
public:
    void visit(const gx::Value& value);
    void visit(const gx::ValueMap& map);
    void visit(const gx::ValueIntMap& map);
    void visit(const gx::ValueVector& vector);
    void visit(const std::vector<std::string>& strings);
    // Writes the text as a quoted, escaped JSON string.
    void visitString(const std::string& text);

    // The text written so far.
    const std::string& getOutput() const { return _output; }

private:
    std::string _output;
};
