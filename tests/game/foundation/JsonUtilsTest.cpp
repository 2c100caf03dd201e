/*
 * Checks the conversion between JSON text and gx::Value trees in both directions: reading from
 * strings, files and rapidjson values, and writing compact text. Reading reports failure through
 * an empty map or vector, or a null value, together with one log line, so these tests open a
 * gx::LogCapture before the call and check result and log together. Most tests walk a table of
 * cases and make a new capture for each, which keeps the lines of one case out of the next. The
 * writer is checked against exact text first and then by reading its output back.
 */
#include "foundation/JsonUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/base/Log.h"
#include "support/TempDir.h"

namespace {

using gx::Value;
using gx::ValueIntMap;
using gx::ValueMap;
using gx::ValueVector;
using namespace std::string_literals;

// nested(2, "1") gives "[[1]]". Without an inner text the innermost array is empty, and it still
// counts as one level.
std::string nested(int depth, const std::string& inner = "") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

// How many containers deep the first-element chain of a value goes.
int depthOf(const Value& v) {
    // For [[1]] the loop steps through two vectors, stops at the number and gives 2. For [[]] it
    // meets the empty inner vector at depth 1 and gives 1 + 1 = 2. Being a loop, it needs no stack
    // for deep values.
    int depth = 0;
    for (const Value* p = &v; p->getType() == Value::Type::Vector; ++depth) {
        if (p->asValueVector().empty()) return depth + 1;
        p = &p->asValueVector().front();
    }
    return depth;
}

}  // namespace

TEST(JsonUtils, ParsesEachJsonKindIntoItsValue) {
    // A number with a point or exponent is read as a double, so 1E2 is 100.0. Whole numbers become
    // a 32-bit int: those from 2147483648 to 4294967295 wrap, so 3000000000 turns into -1294967296
    // and 4294967295 into -1. Anything further out, on either side, becomes null.
    const struct {
        std::string json;
        Value expected;
    } cases[] = {
        {"null", Value()},
        {"true", Value(true)},
        {"false", Value(false)},
        {R"("text")", Value("text")},
        {R"("a\u0000b")", Value("a\0b"s)},
        {R"("\u00e9\u2713")", Value("\xc3\xa9\xe2\x9c\x93")},
        {"1", Value(1)},
        {"-7", Value(-7)},
        {"1.0", Value(1.0)},
        {"-0.5", Value(-0.5)},
        {"1e20", Value(1e20)},
        {"1E2", Value(100.0)},
        {"2147483647", Value(INT_MAX)},
        {"-2147483648", Value(INT_MIN)},
        {"3000000000", Value(static_cast<int>(3000000000u))},
        {"4294967295", Value(-1)},
        {"-2147483649", Value()},
        {"4294967296", Value()},
        {"9007199254740993", Value()},
        {"18446744073709551615", Value()},
        {"1.3927926388013963e-143", Value(1.3927926388013963e-143)},
        {"5.409760742964738e+124", Value(5.409760742964738e+124)},
        // A zero significand with a large exponent is zero (the parser's own reading gave garbage).
        {"0e300", Value(0.0)},
        {"-0.0e200", Value(-0.0)},
        {"0.00000e-300", Value(0.0)},
        {"1e-400", Value(0.0)},
        {"[]", Value(ValueVector{})},
        {R"([1, "x", [true]])", Value(ValueVector{Value(1), Value("x"), Value(ValueVector{Value(true)})})},
        {"{}", Value(ValueMap{})},
        {R"({"k": {"n": null}, "e": []})",
         Value(ValueMap{{"k", Value(ValueMap{{"n", Value()}})}, {"e", Value(ValueVector{})}})},
        {R"({"a": 1, "a": 2})", Value(ValueMap{{"a", Value(2)}})},
    };
    for (const auto& c : cases) {
        gx::LogCapture capture;
        // Each text is read once as a map member and once as an array element, so both entry
        // points must convert it alike.
        const ValueMap map = JsonUtils::getValueMapFromJsonString(R"({"v": )" + c.json + "}");
        // Checked first because at() throws on a missing key.
        ASSERT_EQ(map.count("v"), 1u) << c.json;
        EXPECT_TRUE(map.at("v") == c.expected) << c.json << " read as " << map.at("v").asString();
        const ValueVector vector = JsonUtils::getValueVectorFromJsonString("[" + c.json + "]");
        ASSERT_EQ(vector.size(), 1u) << c.json;
        EXPECT_TRUE(vector[0] == c.expected) << c.json;
        // This covers the wrapped and out-of-range integers too: they change their value without a
        // log line.
        EXPECT_TRUE(capture.lines().empty()) << c.json;
    }

    // Keys keep their NUL bytes too.
    const ValueMap map = JsonUtils::getValueMapFromJsonString(R"({"k\u0000ey": 1})");
    // The s suffix keeps the whole key; a plain literal would end at the NUL and look for "k".
    EXPECT_EQ(map.count("k\0ey"s), 1u);
}

TEST(JsonUtils, ParsesFromARapidjsonValue) {
    rapidjson::Document document;
    document.Parse(R"({"list": [1, 2.5, "s"], "flag": true})");
    ASSERT_FALSE(document.HasParseError());
    const Value expected(ValueMap{{"list", Value(ValueVector{Value(1), Value(2.5), Value("s")})}, {"flag", Value(true)}});
    EXPECT_TRUE(JsonUtils::parseValueFromJsonValue(document) == expected);
    // Conversion can start at any value inside a document, not just at its root.
    EXPECT_TRUE(JsonUtils::parseValueFromJsonValue(document["list"][2]) == Value("s"));
}

TEST(JsonUtils, RootOfTheWrongKindGivesAnEmptyResultAndOneLine) {
    // These texts are all valid JSON, so what is refused is the kind of the root and not the
    // syntax.
    const char* const notObjects[] = {"[1]", "3", R"("s")", "null", "true"};
    for (const char* text : notObjects) {
        gx::LogCapture capture;
        EXPECT_TRUE(JsonUtils::getValueMapFromJsonString(text).empty()) << text;
        EXPECT_EQ(capture.lines(), std::vector<std::string>{"JSON wasn't a ValueMap/Dict"}) << text;
    }
    // The first text holds an array under a key: only the root counts, and no array is searched
    // for further in.
    const char* const notArrays[] = {R"({"a": [1]})", "3", R"("s")", "null", "false"};
    for (const char* text : notArrays) {
        gx::LogCapture capture;
        EXPECT_TRUE(JsonUtils::getValueVectorFromJsonString(text).empty()) << text;
        EXPECT_EQ(capture.lines(), std::vector<std::string>{"JSON wasn't a ValueVector/Array"}) << text;
    }
}

TEST(JsonUtils, ParseErrorsGiveAnEmptyResultAndOneLineWithTheOffset) {
    // The offset is the byte where parsing stopped: 5 for {"a":}, at the brace that stands in
    // place of a value, and 14 for the unterminated string, at the end of the text. A number too
    // large for a double is reported at its first digit. The NUL cases show that the full length
    // of the string is parsed, since text ending at the NUL would leave "[1]" valid.
    const struct {
        std::string text;
        size_t offset;
    } cases[] = {
        {"", 0},
        {"   ", 3},
        {"{", 1},
        {R"({"a":})", 5},
        {R"({"a":1,})", 7},
        {"{} x", 3},
        {"[1,]", 3},
        {"{'a':1}", 1},
        {"[NaN]", 1},
        {"[1e400]", 1},
        {R"(["unterminated)", 14},
        {"[\"raw\0nul\"]"s, 5},
        {"[\"raw\nnewline\"]", 5},
        {"[1]\0[2]"s, 3},
        {"{} \0"s, 3},
    };
    for (const auto& c : cases) {
        // Syntax is checked before the kind of root, so "[1,]" gives the same parse error when a
        // map is asked for.
        for (bool asMap : {true, false}) {
            gx::LogCapture capture;
            const bool empty = asMap ? JsonUtils::getValueMapFromJsonString(c.text).empty()
                                     : JsonUtils::getValueVectorFromJsonString(c.text).empty();
            EXPECT_TRUE(empty) << c.text;
            ASSERT_EQ(capture.lines().size(), 1u) << c.text;
            const std::string& line = capture.lines()[0];
            // rfind() with position 0 can match only at the start, which makes this a prefix test.
            EXPECT_EQ(line.rfind("JSON parse error: ", 0), 0u) << line;
            // The space before the number matters: an offset of 13 must not pass for 3.
            EXPECT_TRUE(line.ends_with(" at " + std::to_string(c.offset))) << c.text << " -> " << line;
        }
    }
}

TEST(JsonUtils, NestingIsLimitedWithoutExhaustingTheStack) {
    const int limit = JsonUtils::kMaxDepth;
    {
        gx::LogCapture capture;
        // The root array counts towards the limit, so exactly kMaxDepth brackets are still
        // accepted.
        const ValueVector deepest = JsonUtils::getValueVectorFromJsonString(nested(limit, "1"));
        ASSERT_EQ(deepest.size(), 1u);
        EXPECT_EQ(depthOf(Value(deepest)), limit);
        // The object takes up one level, which leaves limit - 1 for the arrays inside it.
        const ValueMap inMap = JsonUtils::getValueMapFromJsonString(R"({"a":)" + nested(limit - 1) + "}");
        EXPECT_EQ(depthOf(inMap.at("a")), limit - 1);
        EXPECT_TRUE(capture.lines().empty());
    }
    // The shortest of these is one level over the limit. In the last one the deep array follows a
    // shallow element, so the limit has to hold for later elements as well as the first.
    const std::string tooDeep[] = {
        nested(limit + 1),
        nested(100000),
        R"({"a":)" + nested(limit) + "}",
        R"([{"a": 1}, )" + nested(limit) + "]",
    };
    for (const std::string& text : tooDeep) {
        gx::LogCapture capture;
        // The entry point is picked by the first character so that the root has the right kind and
        // only the depth can be refused.
        const bool empty = text[0] == '{' ? JsonUtils::getValueMapFromJsonString(text).empty()
                                          : JsonUtils::getValueVectorFromJsonString(text).empty();
        EXPECT_TRUE(empty) << text.size();
        EXPECT_EQ(capture.lines(), std::vector<std::string>{"JSON nested too deeply"}) << text.size();
    }
    {
        // Unterminated deep nesting is a parse error found by the parser, still without recursion.
        gx::LogCapture capture;
        EXPECT_TRUE(JsonUtils::getValueVectorFromJsonString(std::string(100000, '[')).empty());
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.lines()[0].rfind("JSON parse error: ", 0), 0u);
    }
    {
        rapidjson::Document document;
        const std::string text = nested(limit + 1);
        document.Parse(text.c_str());
        // The parser itself accepts this depth, so the null below comes from the limit in the
        // conversion, which also guards callers that bring their own document.
        ASSERT_FALSE(document.HasParseError());
        gx::LogCapture capture;
        EXPECT_TRUE(JsonUtils::parseValueFromJsonValue(document).isNull());
        EXPECT_EQ(capture.lines(), std::vector<std::string>{"JSON nested too deeply"});
    }
}

TEST(JsonUtils, WritesCompactJson) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A whole real keeps its ".0" so that it reads back as a real. NaN and the infinities have no
    // JSON form and become null. The float 0.1f is written as 0.1, without the extra digits of its
    // double value, and 3000000000u stays positive. Control characters below 0x20 are escaped,
    // while the slash, 0x7f and UTF-8 bytes go out unchanged. Integer keys are written as strings.
    const struct {
        ValueVector values;
        const char* expected;
    } cases[] = {
        {{}, "[]"},
        {{Value(1), Value(-3), Value("a"), Value(true), Value(false), Value(), Value(2.5)},
         R"([1,-3,"a",true,false,null,2.5])"},
        {{Value(0.1f), Value(1e20), Value(3000000000u)}, "[0.1,1e+20,3000000000]"},
        {{Value(1.0), Value(-2.0f), Value(1712345678901.0)}, "[1.0,-2.0,1712345678901.0]"},  // still reals
        {{Value(nan), Value(inf), Value(-inf), Value(std::numeric_limits<float>::infinity())}, "[null,null,null,null]"},
        {{Value("q\"b\\s/\n\r\t\b\f\x01\x1f\x7f"), Value("nul\0end"s)},
         R"(["q\"b\\s/\n\r\t\b\f\u0001\u001F)" "\x7f" R"(","nul\u0000end"])"},
        {{Value("\xc3\xa9\xe2\x9c\x93")}, "[\"\xc3\xa9\xe2\x9c\x93\"]"},
        {{Value(ValueMap{{"k\"ey", Value(ValueVector{Value(1)})}})}, R"([{"k\"ey":[1]}])"},
        {{Value(ValueIntMap{{-7, Value("x")}})}, R"([{"-7":"x"}])"},
        {{Value(ValueVector{Value(ValueVector{}), Value(ValueMap{})})}, "[[[],{}]]"},
    };
    for (const auto& c : cases) EXPECT_EQ(JsonUtils::toJsonString(c.values), c.expected);

    EXPECT_EQ(JsonUtils::toJsonString(ValueMap{}), "{}");
    EXPECT_EQ(JsonUtils::toJsonString(ValueMap{{"k", Value("v")}}), R"({"k":"v"})");
    EXPECT_EQ(JsonUtils::toJsonString(std::vector<std::string>{}), "[]");
    EXPECT_EQ(JsonUtils::toJsonString(std::vector<std::string>{"a", "b\"c", ""}), R"(["a","b\"c",""])");
}

TEST(JsonUtils, WrittenTextParsesBackToTheSameValues) {
    const std::string awkward[] = {
        "plain", "", "quote\"inside", "back\\slash", "line\nfeed\r\n", "tab\tand\b\f",
        "\x01\x02\x1f\x7f", "nul\0inside"s, "caf\xc3\xa9 \xe2\x9c\x93 \xe6\x97\xa5\xf0\x9f\x8c\x80", "\\\"\\u0041",
    };
    ValueMap map;
    ValueVector strings;
    for (size_t i = 0; i < std::size(awkward); ++i) {
        // Each string serves as key and as value, so escaping is tested in both places. The prefix
        // keeps these keys apart from the ones added below.
        map["key " + awkward[i]] = Value(awkward[i]);
        strings.push_back(Value(awkward[i]));
    }
    map["strings"] = Value(strings);
    // These are numbers that survive the trip: the ends of the int range and reals that need all
    // their digits. NaN would come back as null, and whole numbers above INT_MAX would come back
    // wrapped or null, so neither belongs here.
    map["numbers"] = Value(ValueVector{Value(0), Value(INT_MIN), Value(INT_MAX), Value(0.1), Value(-2.5e-8),
                                       Value(1e300), Value(1.3927926388013963e-143), Value(5.409760742964738e+124),
                                       Value(1.0), Value(1712345678901.0)});
    map["flags"] = Value(ValueVector{Value(true), Value(false), Value()});
    map["nested"] = Value(ValueMap{{"inner", Value(ValueMap{{"list", Value(ValueVector{Value(ValueMap{})})}})}});

    gx::LogCapture capture;
    const std::string text = JsonUtils::toJsonString(map);
    // Both sides are wrapped in a Value so that one comparison covers the whole tree.
    EXPECT_TRUE(Value(JsonUtils::getValueMapFromJsonString(text)) == Value(map)) << text;
    const std::string listText = JsonUtils::toJsonString(strings);
    EXPECT_TRUE(Value(JsonUtils::getValueVectorFromJsonString(listText)) == Value(strings)) << listText;
    EXPECT_TRUE(capture.lines().empty());
}

TEST(JsonUtils, SingleValueIsWrittenWithAWarning) {
    // A lone scalar is still written correctly and the log line is only a warning. Maps,
    // integer-keyed maps included, and vectors pass without one, even when empty.
    const struct {
        Value value;
        const char* expected;
        bool warns;
    } cases[] = {
        {Value(5), "5", true},
        {Value("a\""), R"("a\"")", true},
        {Value(), "null", true},
        {Value(true), "true", true},
        {Value(ValueMap{}), "{}", false},
        {Value(ValueVector{Value(1)}), "[1]", false},
        {Value(ValueIntMap{{1, Value(2)}}), R"({"1":2})", false},
    };
    for (const auto& c : cases) {
        gx::LogCapture capture;
        EXPECT_EQ(JsonUtils::toJsonString(c.value), c.expected);
        const std::vector<std::string> expectedLines =
            c.warns ? std::vector<std::string>{"Only map and vector are valid"} : std::vector<std::string>{};
        EXPECT_EQ(capture.lines(), expectedLines) << c.expected;
    }
}

TEST(JsonUtils, ReadsFilesThroughTheFileLookup) {
    gxtest::TempDir dir;
    const auto write = [&](const std::string& name, const std::string& text) {
        // The stream is a temporary, so it is closed and its bytes are written out by the end of
        // this statement, before the path is returned. Binary mode keeps the text from being
        // altered on the way.
        std::ofstream(dir.path() + "/" + name, std::ios::binary) << text;
        return dir.path() + "/" + name;
    };
    const std::string mapFile = write("map.json", R"({"a": [1, "two"]})");
    const std::string listFile = write("list.json", R"(["x", 2.5])");
    const std::string emptyFile = write("empty.json", "");
    const std::string missingFile = dir.path() + "/missing.json";

    gx::LogCapture capture;
    EXPECT_TRUE(Value(JsonUtils::getValueMapFromJsonFile(mapFile)) ==
                Value(ValueMap{{"a", Value(ValueVector{Value(1), Value("two")})}}));
    EXPECT_TRUE(Value(JsonUtils::getValueVectorFromJsonFile(listFile)) == Value(ValueVector{Value("x"), Value(2.5)}));
    EXPECT_TRUE(capture.lines().empty());

    EXPECT_TRUE(JsonUtils::getValueMapFromJsonFile(listFile).empty());
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"JSON wasn't a ValueMap/Dict"});
    // One capture serves the whole test, so it is cleared after each check to keep earlier lines
    // out of the next comparison.
    capture.clear();

    EXPECT_TRUE(JsonUtils::getValueMapFromJsonFile(missingFile).empty());
    EXPECT_TRUE(JsonUtils::getValueVectorFromJsonFile(missingFile).empty());
    // Two equal lines are expected, one from the map reader and one from the vector reader.
    EXPECT_EQ(capture.lines(), std::vector<std::string>(2, "JSON file not found: " + missingFile));
    capture.clear();

    // An empty file is found and read, so it fails as a parse error and not as a missing file.
    EXPECT_TRUE(JsonUtils::getValueVectorFromJsonFile(emptyFile).empty());
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].rfind("JSON parse error: ", 0), 0u);
}
