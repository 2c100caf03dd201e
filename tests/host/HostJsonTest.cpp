// The host's own JSON reader and writer.
#include <gtest/gtest.h>

#include "host/HostJson.h"

namespace {

using host::JsonValue;

TEST(HostJson, ValidTextReadsBackToTheSameCompactForm) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"a":1,"b":[true,false,null],"c":{"d":"e"}})", R"({"a":1,"b":[true,false,null],"c":{"d":"e"}})"},
        {" [ 1 , -0 , 2.5 , 1e3 , -1E-2 ] ", "[1,0,2.5,1000.0,-0.01]"},
        {R"("\u00E9\ud83c\udfa1\n\t\"\\\/")", "\"\xC3\xA9\xF0\x9F\x8E\xA1\\n\\t\\\"\\\\/\""},
        {"\"caf\xC3\xA9\"", "\"caf\xC3\xA9\""},
        {"9223372036854775807", "9223372036854775807"},
        {"9223372036854775808", "9223372036854775808.0"},  // past 64 bits: a real
        {R"({"k":1,"k":2})", R"({"k":1,"k":2})"},
        {"{}", "{}"},
        {"\"\\u0001\"", "\"\\u0001\""},
    };
    for (const auto& [text, compact] : cases) {
        JsonValue value;
        std::string error;
        ASSERT_TRUE(host::parseJson(text, value, error)) << text << ": " << error;
        EXPECT_EQ(host::writeJson(value), compact) << text;
    }
}

TEST(HostJson, InvalidTextIsRefusedWithTheReason) {
    // Nesting is allowed up to and including kJsonMaxDepth: one bracket more is refused here, and
    // exactly that many must parse below.
    const std::string tooDeep = std::string(host::kJsonMaxDepth + 1, '[') + std::string(host::kJsonMaxDepth + 1, ']');
    const std::string deepEnough = std::string(host::kJsonMaxDepth, '[') + std::string(host::kJsonMaxDepth, ']');
    // The texts holding a zero byte are given with their length. Without it "[1] \0 [2]" would end
    // after "[1] ", which is valid JSON.
    const std::string cases[] = {
        "", "{", "[1,]", "{\"a\":1,}", "01", "1.", ".5", "+1", "tru", "nul", "\"open", "{a:1}", "[1] [2]",
        "\"\\x\"", "\"\\u12\"", "\"\\ud800\"", "\"\\udc00\"", "\"\xFF\"", "\"\xC3\"", "\"\xE0\x80\x80\"",
        std::string("\"a\nb\""), std::string("\"a\0b\"", 5), std::string("[1] \0 [2]", 9), "1e999", "// comment\n1", tooDeep,
    };
    for (const auto& text : cases) {
        JsonValue value;
        std::string error;
        EXPECT_FALSE(host::parseJson(text, value, error)) << text.substr(0, 30);
        EXPECT_NE(error.find("at byte"), std::string::npos) << error;
    }
    JsonValue value;
    std::string error;
    EXPECT_TRUE(host::parseJson(deepEnough, value, error)) << error;
}

TEST(HostJson, TypedReadsFallBackForMissingOrMistypedMembers) {
    JsonValue v;
    std::string error;
    ASSERT_TRUE(host::parseJson(R"({"s":"x","b":true,"i":7,"r":0.5,"n":null})", v, error));
    EXPECT_EQ(v.getString("s"), "x");
    EXPECT_EQ(v.getString("i", "fallback"), "fallback");
    EXPECT_TRUE(v.getBool("b"));
    EXPECT_TRUE(v.getBool("s", true));
    EXPECT_EQ(v.getInteger("i"), 7);
    // A real is not cut down to an integer: 0.5 gives the fallback -1, not 0. The other direction
    // works, so the integer 7 reads as 7.0.
    EXPECT_EQ(v.getInteger("r", -1), -1);
    EXPECT_EQ(v.getNumber("i"), 7.0);
    EXPECT_EQ(v.getNumber("missing", 3.0), 3.0);
    // Writing does not fail on a byte that is not UTF-8; it puts U+FFFD (EF BF BD) in its place.
    EXPECT_EQ(host::quoteJson("bad \xFF"), "\"bad \xEF\xBF\xBD\"");
}

}  // namespace
