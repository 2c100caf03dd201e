/*
 * Pins down how strTo turns text into each supported type and how split cuts a list, mostly
 * through tables of text and expected value. Malformed text yields a fallback value: zero for
 * numbers and points, white for colours, and a warning plus a default for blend functions. Size
 * and Rect build on the point grammar, whose prefixes depend on the design resolution of the
 * Director's current view. Tests of those prefixes therefore install a view first, and without one
 * the resolution counts as zero.
 */
#include "foundation/StrTo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/View.h"

namespace {

using namespace std::string_literals;

// Installs a view with the 720 x 1280 design resolution (the engine is reset after each test).
void useDesignResolution720x1280() {
    gx::View* view = gx::View::create("test");
    view->setDesignResolutionSize({720, 1280}, gx::ResolutionPolicy::NoBorder);
    gx::Director::getInstance()->setView(view);
}

}  // namespace

TEST(StrTo, StringIsTheTextUnchanged) {
    // The s suffix keeps the zero byte inside "x\0y"; a plain literal would end there and the case
    // would test nothing.
    for (const std::string& text : {""s, "  a b "s, "x\0y"s}) EXPECT_EQ(strTo<std::string>(text), text);
}

// The whole text has to match one of the words exactly: no trimming, no other capitalisation and
// no numeric form.
TEST(StrTo, BoolIsTrueOnlyForTheFourWords) {
    const struct {
        const char* text;
        bool expected;
    } cases[] = {
        {"yes", true},   {"Yes", true},    {"true", true},   {"True", true},  {"TRUE", false},
        {"YES", false},  {"1", false},     {"", false},      {"no", false},   {"false", false},
        {" true", false}, {"true ", false}, {"yess", false},
    };
    for (const auto& c : cases) EXPECT_EQ(strTo<bool>(c.text), c.expected) << '"' << c.text << '"';
}

// Leading white space and one sign are accepted and reading stops at the first character that is
// not a digit, so "3.9" gives 3 and "- 5" gives 0. Values out of range clamp to the nearest int
// limit, which std::atoi itself does not promise.
TEST(StrTo, IntFollowsAtoiAndSaturates) {
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"", 0},
        {"7 abc", 7},
        {"-12x", -12},
        {"  +5", 5},
        {"\t\n42", 42},
        {"3.9", 3},
        {"abc", 0},
        {"- 5", 0},
        {"2147483647", 2147483647},
        {"2147483648", std::numeric_limits<int>::max()},
        {"99999999999999999999999", std::numeric_limits<int>::max()},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"-99999999999999999999999", std::numeric_limits<int>::min()},
    };
    for (const auto& c : cases) EXPECT_EQ(strTo<int>(c.text), c.expected) << '"' << c.text << '"';
}

// The text is read as an int and then converted. So "-1" wraps to the largest value of each type,
// and "-99999999999" first clamps to -2147483648, which becomes 2147483648 as unsigned and
// 0xFFFFFFFF80000000 once sign-extended to 64 bits.
TEST(StrTo, UnsignedAndUint64ReinterpretTheIntRule) {
    const struct {
        const char* text;
        unsigned expectedUnsigned;
        uint64_t expectedUint64;
    } cases[] = {
        {"", 0u, 0u},
        {"42", 42u, 42u},
        {"-1", 4294967295u, UINT64_MAX},
        {"-2", 4294967294u, UINT64_MAX - 1},
        // The int rule saturates first, so values above INT_MAX do not reach the wider types.
        {"4294967295", 2147483647u, 2147483647u},
        {"99999999999", 2147483647u, 2147483647u},
        {"-99999999999", 2147483648u, 0xFFFFFFFF80000000u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(strTo<unsigned int>(c.text), c.expectedUnsigned) << '"' << c.text << '"';
        EXPECT_EQ(strTo<uint64_t>(c.text), c.expectedUint64) << '"' << c.text << '"';
    }
}

// The value is read as a double and narrowed afterwards, so there are two ways to infinity: "1e39"
// fits a double but not a float, while "1e400" already overflows the double. At the other end
// "1e-50" is too small for a float and becomes 0.
TEST(StrTo, FloatFollowsStrtodNarrowedToFloat) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* text;
        float expected;
    } cases[] = {
        {"", 0.f},
        {"1.5", 1.5f},
        {"  -2.25e2abc", -225.f},
        {"abc", 0.f},
        {"0x1p3", 8.f},
        {"1e39", inf},
        {"-1e39", -inf},
        {"1e400", inf},
        // Above FLT_MAX but nearer to it than to the next step: rounds to FLT_MAX, not infinity.
        {"3.4028235e38", std::numeric_limits<float>::max()},
        {"-3.4028235e38", -std::numeric_limits<float>::max()},
        {"1e-50", 0.f},
    };
    for (const auto& c : cases) EXPECT_EQ(strTo<float>(c.text), c.expected) << '"' << c.text << '"';
    // NaN compares unequal even to itself, so it cannot be a row in the table above.
    EXPECT_TRUE(std::isnan(strTo<float>("nan")));
}

// Each side of the first x is read as a float of its own, so in "1x2x3" the second part "2x3"
// gives 2. Splitting comes before number parsing: "0x10" is the point (0, 10), not hexadecimal 16.
// Without any x both coordinates are 0, even if the text starts with a number.
TEST(StrTo, PointWithoutPrefixSplitsAtTheFirstX) {
    const struct {
        const char* text;
        gx::Point expected;
    } cases[] = {
        {"12.5x-3", {12.5f, -3.f}},
        {"12.5,3", {0.f, 0.f}},
        {"", {0.f, 0.f}},
        {"x5", {0.f, 5.f}},
        {"5x", {5.f, 0.f}},
        {"1x2x3", {1.f, 2.f}},
        {" 3 x 4", {3.f, 4.f}},
        {"0x10", {0.f, 10.f}},
        // Prefixes are case-sensitive and matched whole; otherwise the text is a plain point.
        {"Right:10x20", {0.f, 20.f}},
        {"right10x20", {0.f, 20.f}},
    };
    // The view makes an unwanted prefix match visible: if "Right:" were accepted, x would be moved
    // by the width of 720 and not stay 0.
    useDesignResolution720x1280();
    for (const auto& c : cases) EXPECT_EQ(strTo<gx::Point>(c.text), c.expected) << '"' << c.text << '"';
}

// "frame:" multiplies by the resolution, so 0.5x0.25 becomes (360, 320); the other prefixes add a
// whole or half side. Nesting order matters: "right:frame:0.5x0.5" scales to 360 and then adds
// 720, giving 1080, while "frame:right:0.5x0.5" adds first and then multiplies 720.5 by 720.
TEST(StrTo, PointPrefixesPlaceRelativeToTheDesignResolution) {
    const struct {
        const char* text;
        gx::Point withView;  // 720 x 1280
        gx::Point withoutView;
    } cases[] = {
        {"frame:0.5x0.25", {360.f, 320.f}, {0.f, 0.f}},
        {"right:-10x20", {710.f, 20.f}, {-10.f, 20.f}},
        {"top:10x-20", {10.f, 1260.f}, {10.f, -20.f}},
        {"righttop:-10x-20", {710.f, 1260.f}, {-10.f, -20.f}},
        {"halfbottom:10x20", {370.f, 20.f}, {10.f, 20.f}},
        {"halftop:10x-20", {370.f, 1260.f}, {10.f, -20.f}},
        {"lefthalf:10x20", {10.f, 660.f}, {10.f, 20.f}},
        {"righthalf:-10x20", {710.f, 660.f}, {-10.f, 20.f}},
        {"right:", {720.f, 0.f}, {0.f, 0.f}},
        // Nested prefixes apply innermost first.
        {"right:top:10x20", {730.f, 1300.f}, {10.f, 20.f}},
        {"right:frame:0.5x0.5", {1080.f, 640.f}, {0.f, 0.f}},
        {"frame:right:0.5x0.5", {720.5f * 720.f, 640.f}, {0.f, 0.f}},
        {"halftop:lefthalf:0x0", {360.f, 1920.f}, {0.f, 0.f}},
    };
    // This pass has to run before the view is installed. With a resolution of zero the added
    // offsets vanish and "frame:" multiplies everything to 0.
    for (const auto& c : cases) EXPECT_EQ(strTo<gx::Point>(c.text), c.withoutView) << c.text << " (no view)";
    useDesignResolution720x1280();
    for (const auto& c : cases) EXPECT_EQ(strTo<gx::Point>(c.text), c.withView) << c.text;
}

// 100000 nested prefixes would overflow the stack if each one cost a level of recursion, so the
// chain has to be handled in a way that keeps the depth bounded.
TEST(StrTo, VeryLongPrefixChainDoesNotExhaustTheStack) {
    std::string chain;
    for (int i = 0; i < 100000; ++i) chain += "top:";
    EXPECT_EQ(strTo<gx::Point>(chain + "1x2"), gx::Point(1.f, 2.f));  // no view: H is 0
    useDesignResolution720x1280();
    const gx::Point p = strTo<gx::Point>(chain + "1x2");
    EXPECT_EQ(p.x, 1.f);
    // The sum is about 128 million, beyond the range where a float holds every whole number, so
    // rounding may build up over the additions. The tolerance is 0.1 percent, or 128000. Since
    // "top:" leaves x alone, x can be compared exactly.
    EXPECT_NEAR(p.y, 1280.f * 100000, 1280.f * 100000 * 1e-3);
}

TEST(StrTo, SizeUsesThePointGrammar) {
    useDesignResolution720x1280();
    EXPECT_EQ(strTo<gx::Size>("100x50"), gx::Size(100.f, 50.f));
    EXPECT_EQ(strTo<gx::Size>("frame:1x0.5"), gx::Size(720.f, 640.f));
    // Without an x the text is no point, so the width is lost too and the size is zero.
    EXPECT_EQ(strTo<gx::Size>("100"), gx::Size());
}

// The first part is the origin and the second the size. A missing or empty part counts as zero and
// parts after the second are ignored. Prefixes work in each part separately, so "frame:0.5x0.5" as
// a size gives 360 x 640.
TEST(StrTo, RectReadsOriginAndSizeFromCommaSeparatedPoints) {
    const struct {
        const char* text;
        gx::Rect expected;
    } cases[] = {
        {"0x0,100x50", {0.f, 0.f, 100.f, 50.f}},
        {"", {0.f, 0.f, 0.f, 0.f}},
        {"5x5", {5.f, 5.f, 0.f, 0.f}},
        {"1x2,3x4,9x9", {1.f, 2.f, 3.f, 4.f}},
        {",3x4", {0.f, 0.f, 3.f, 4.f}},
        {"right:-10x0,frame:0.5x0.5", {710.f, 0.f, 360.f, 640.f}},
    };
    useDesignResolution720x1280();
    for (const auto& c : cases) EXPECT_EQ(strTo<gx::Rect>(c.text), c.expected) << '"' << c.text << '"';
}

// Color3 takes exactly six hex digits and Color4 exactly eight, so each turns the other's form
// into white. "FF800040" reads as 255, 128, 0 and 0x40 = 64. Signs, blanks and a "0x" prefix,
// which the C number parsers accept, must be rejected here.
TEST(StrTo, ColorsReadHexOrFallBackToWhite) {
    const gx::Color3 white3{255, 255, 255};
    const gx::Color4 white4{255, 255, 255, 255};
    const struct {
        // A std::string and not a char pointer, so that the rows with an embedded zero byte keep
        // their full length of six or eight. Their literals are split after \0 because the digits
        // that follow would otherwise be taken into the octal escape.
        std::string text;
        gx::Color3 rgb;
        gx::Color4 rgba;
    } cases[] = {
        {"FF8000", {255, 128, 0}, white4},
        {"00ff7f", {0, 255, 127}, white4},
        {"FF800040", white3, {255, 128, 0, 64}},
        {"0a1B2c3D", white3, {10, 27, 44, 61}},
        {"", white3, white4},
        {"FF800", white3, white4},
        {"FF80004", white3, white4},
        {"FF8000401", white3, white4},
        {"GG0000", white3, white4},
        {"GG000000", white3, white4},
        {"FF 000", white3, white4},
        {"-F0000", white3, white4},
        {"+F0000FF", white3, white4},
        {"0x1234", white3, white4},
        {"0x123456", white3, white4},
        {"FF\0" "000"s, white3, white4},
        {"FF\0" "00000"s, white3, white4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(strTo<gx::Color3>(c.text), c.rgb) << '"' << c.text << '"';
        EXPECT_EQ(strTo<gx::Color4>(c.text), c.rgba) << '"' << c.text << '"';
    }
}

// An unknown name gives the same factors as "disable", so only the warning tells the two apart.
// Matching is case-sensitive and needs the full name.
TEST(StrTo, BlendFuncSelectsByNameAndWarnsOtherwise) {
    using F = gx::BlendFactor;
    const struct {
        const char* text;
        gx::BlendFunc expected;
        bool warns;
    } cases[] = {
        {"additive", {F::SrcAlpha, F::One}, false},
        {"disable", {F::One, F::Zero}, false},
        {"alphapremultiplied", {F::One, F::OneMinusSrcAlpha}, false},
        {"alphanonpremultiplied", {F::SrcAlpha, F::OneMinusSrcAlpha}, false},
        {"Additive", {F::One, F::Zero}, true},
        {"", {F::One, F::Zero}, true},
        {"alpha", {F::One, F::Zero}, true},
    };
    for (const auto& c : cases) {
        // A fresh capture for each row keeps one row's warning out of the next. Comparing all its
        // lines also proves that a known name logs nothing.
        gx::LogCapture capture;
        EXPECT_EQ(strTo<gx::BlendFunc>(c.text), c.expected) << '"' << c.text << '"';
        std::vector<std::string> expectedLines;
        if (c.warns) expectedLines.push_back("Warning: strToBlendFunc not know blending by string ["s + c.text + "]");
        EXPECT_EQ(capture.lines(), expectedLines);
    }
}

// Each separator ends a piece, and text left after the last one forms a final piece. So "a,,b,"
// gives no empty piece at the end, "," gives one empty piece and an empty text gives none. An
// empty separator leaves the text whole. Matches are taken from the left without overlap: "a:::b"
// cut at "::" gives "a" and ":b".
TEST(Split, CutsAtEverySeparatorAndAppends) {
    using List = std::vector<std::string>;
    const struct {
        const char* text;
        const char* separator;
        List expected;
    } cases[] = {
        {"a,,b,", ",", {"a", "", "b"}},
        {"a,b", ",", {"a", "b"}},
        {"", ",", {}},
        {"", "", {}},
        {"abc", "", {"abc"}},
        {"abc", ",", {"abc"}},
        {",", ",", {""}},
        {",a", ",", {"", "a"}},
        {",,", ",", {"", ""}},
        {"a::b::", "::", {"a", "b"}},
        {"a:::b", "::", {"a", ":b"}},
        {"ab", "abc", {"ab"}},
    };
    for (const auto& c : cases) {
        List list;
        split(list, c.text, c.separator);
        EXPECT_EQ(list, c.expected) << '"' << c.text << "\" by \"" << c.separator << '"';
    }
    // The list is not cleared first, so a caller that reuses one must empty it itself.
    List list{"kept"};
    split(list, "x y", " ");
    EXPECT_EQ(list, (List{"kept", "x", "y"}));
}
