/*
 * Checks how a Value holding one type reads as another, what happens to numbers too big for the
 * target, and how containers are copied, compared and created on access. Reading through the const
 * accessors leaves the value as it is, while a non-const container accessor may replace the stored
 * type. Equality looks at the type as well as the contents.
 */
#include "engine/base/Value.h"

#include <gtest/gtest.h>

#include <limits>

using gx::Value;

TEST(Value, ConvertsBetweenScalarTypesByTheStoreRules) {
    struct Case {
        Value value;
        bool asBool;
        int asInt;
        double asDouble;
        std::string asString;
    };
    // The unsigned 3000000000 wraps when read as int: 3000000000 - 4294967296 = -1294967296.
    // Doubles out of range saturate instead, as the next test shows. Strings give their leading
    // number, so "  -3.5e1x" is -35 as a double, but as an int it stops at the point and gives -3.
    const Case cases[] = {
        {Value(), false, 0, 0.0, ""},
        {Value(true), true, 1, 1.0, "true"},
        {Value(-7), true, -7, -7.0, "-7"},
        {Value(3000000000u), true, -1294967296, 3e9, "3000000000"},
        {Value(2.5f), true, 2, 2.5, "2.5"},
        {Value(-12.75), true, -12, -12.75, "-12.75"},
        {Value("42abc"), true, 42, 42.0, "42abc"},
        {Value("false"), false, 0, 0.0, "false"},
        {Value("0"), false, 0, 0.0, "0"},
        {Value(""), false, 0, 0.0, ""},
        {Value("  -3.5e1x"), true, -3, -35.0, "  -3.5e1x"},
        {Value(gx::ValueVector{Value(1)}), false, 0, 0.0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.asBool(), c.asBool) << c.asString;
        EXPECT_EQ(c.value.asInt(), c.asInt) << c.asString;
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble) << c.asString;
        EXPECT_EQ(c.value.asString(), c.asString);
    }
}

TEST(Value, OutOfRangeNumbersSaturateInsteadOfOverflowing) {
    EXPECT_EQ(Value(1e300).asInt(), std::numeric_limits<int>::max());
    EXPECT_EQ(Value(-1e300).asInt(), std::numeric_limits<int>::min());
    // NaN has no nearest int, so it reads as 0.
    EXPECT_EQ(Value(std::numeric_limits<double>::quiet_NaN()).asInt(), 0);
    EXPECT_EQ(Value("99999999999999999999").asInt(), std::numeric_limits<int>::max());
    EXPECT_EQ(Value(-5.0).asUnsigned(), 0u);
    EXPECT_EQ(Value(1e300).asFloat(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(Value("-1e300").asFloat(), -std::numeric_limits<float>::infinity());
}

TEST(Value, ContainersCopyDeeplyAndCompareByContents) {
    gx::ValueMap inner{{"n", Value(1)}};
    Value original(gx::ValueMap{{"list", Value(gx::ValueVector{Value(inner), Value("x")})}});
    Value copy = original;
    copy.asValueMap()["list"].asValueVector()[1] = Value("changed");
    EXPECT_EQ(original.asValueMap().at("list").asValueVector()[1].asString(), "x");
    EXPECT_FALSE(copy == original);
    copy.asValueMap()["list"].asValueVector()[1] = Value("x");
    EXPECT_TRUE(copy == original);
    EXPECT_FALSE(Value(1) == Value(1.0));
}

TEST(Value, MutableContainerAccessReplacesAnotherType) {
    Value v(5);
    // The cast picks the const overload, which gives an empty vector for an int and leaves the
    // type alone.
    EXPECT_TRUE(static_cast<const Value&>(v).asValueVector().empty());
    EXPECT_EQ(v.getType(), Value::Type::Int);
    v.asIntKeyMap()[3] = Value("three");
    EXPECT_EQ(v.getType(), Value::Type::IntKeyMap);
    EXPECT_EQ(v.asIntKeyMap().at(3).asString(), "three");
}
