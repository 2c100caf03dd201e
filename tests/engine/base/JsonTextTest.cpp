// JSON string literals written for log lines and value conversion.
#include <gtest/gtest.h>

#include "engine/base/JsonText.h"

namespace {

TEST(JsonText, EscapesWhatJsonRequiresAndPassesTheRestThrough) {
    // The nul case passes an explicit length of 5, since a plain literal would stop at the zero
    // byte and test only "nul".
    const std::pair<std::string, std::string> cases[] = {
        {"", "\"\""},
        {"sfx/spin.mp3", "\"sfx/spin.mp3\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"\x1f", "\"\\u001F\""},
        {"caf\xC3\xA9 \xF0\x9F\x8E\xA1", "\"caf\xC3\xA9 \xF0\x9F\x8E\xA1\""},
    };
    for (const auto& [text, literal] : cases) {
        // Starting from "x=" proves that the literal is appended after text already there.
        std::string out = "x=";
        gx::appendJsonString(out, text);
        EXPECT_EQ(out, "x=" + literal);
    }
}

}  // namespace
