// The printf-made number texts (the browser build's) against the standard library's: the same
// text for every value, and the same parse of every text.
#include "engine/base/Chars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>

namespace {

// The value's bits, so that two NaNs or two zeros compare by their sign and payload too.
template <class Float>
auto bitsOf(Float value) {
    // memcpy needs a target of exactly the value's size, so a double gets a 64-bit integer and any
    // other type the 32-bit one.
    std::conditional_t<sizeof(Float) == 8, uint64_t, uint32_t> bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

template <class Float>
void expectSameAsLibrary(Float value) {
    // The value is written by both, then the library's text is parsed by both. A failed ASSERT
    // leaves this function alone, so the calling test goes on with its next value.
    char expected[64], made[64];
    const auto library = std::to_chars(expected, expected + sizeof expected, value);
    const auto ours = gx::printfChars::toChars(made, made + sizeof made, value);
    // to_chars writes no terminating zero; the text ends at the returned pointer.
    const std::string text(expected, library.ptr);
    ASSERT_EQ(text, std::string(made, ours.ptr));

    Float libraryValue{}, ourValue{};
    const auto libraryParse = std::from_chars(text.data(), text.data() + text.size(), libraryValue);
    const auto ourParse = gx::printfChars::fromChars(text.data(), text.data() + text.size(), ourValue);
    // Both parsers read the same buffer, so their end pointers can be compared directly.
    ASSERT_EQ(libraryParse.ptr, ourParse.ptr) << text;
    ASSERT_EQ(libraryParse.ec, ourParse.ec) << text;
    ASSERT_EQ(bitsOf(libraryValue), bitsOf(ourValue)) << text;
}

TEST(CharsTest, ValuesWriteAndReadAsTheStandardLibraryDoes) {
    for (double d : {0.0, -0.0, 1.0, 0.1, 100.0, 0.001, 1e-7, 1e15, 1e16, 1e20, 1e21, 1e22, 123456789.0, 5e-324,
                     1.7976931348623157e308})
        expectSameAsLibrary(d);
    for (float f : {0.f, 0.5f, 1.f, 0.1f, 100.f, 65536.f, 1e10f, 3.4e38f, 1e-45f}) expectSameAsLibrary(f);
    // Every bit pattern is a value: random doubles and floats, and short decimals of both.
    std::mt19937_64 random(1);
    for (int i = 0; i < 20000; ++i) {
        const uint64_t bits = random();
        double d;
        float f;
        // The float takes the low 32 bits of the number whose full 64 bits make the double.
        const auto low = static_cast<uint32_t>(bits);
        std::memcpy(&d, &bits, sizeof d);
        std::memcpy(&f, &low, sizeof f);
        expectSameAsLibrary(d);
        expectSameAsLibrary(f);
        // A numerator of 0 to 99999 over a divisor of 1 to 1000; the 1 added keeps the divisor
        // from being zero.
        expectSameAsLibrary(static_cast<double>(bits % 100000) / static_cast<double>(1 + (bits >> 40) % 1000));
        // Eighths up to 1999 / 8 = 249.875, which a float holds exactly.
        expectSameAsLibrary(static_cast<float>(bits % 2000) / 8.f);
    }
}

TEST(CharsTest, TextsOutsideThePlainFormAreParsedAsTheStandardLibraryDoes) {
    struct Case {
        const char* text;
    } cases[] = {{""},   {"+1"}, {" 1"},  {"0x10"}, {"1e"},     {"1e999"}, {"-1e-999"},
                 {".5"}, {"5."}, {"inf"}, {"-nan"}, {"1.5abc"}, {"e5"},    {"--1"}};
    for (const Case& c : cases) {
        const std::string text = c.text;
        double libraryValue = 7, ourValue = 7;
        const auto library = std::from_chars(text.data(), text.data() + text.size(), libraryValue);
        const auto ours = gx::printfChars::fromChars(text.data(), text.data() + text.size(), ourValue);
        EXPECT_EQ(library.ptr, ours.ptr) << text;
        EXPECT_EQ(library.ec, ours.ec) << text;
        // The value counts only after a successful parse. "-nan" does parse, but a NaN is unequal
        // even to itself, so EXPECT_EQ would fail on two matching results.
        if (library.ec == std::errc() && !std::isnan(libraryValue)) {
            EXPECT_EQ(libraryValue, ourValue) << text;
        }
    }
}

}  // namespace
