/*
 * Stores one of ten kinds of data in a variant and converts between them on reading. The variant's
 * index is the Type, so the alternatives and the enumerators must stay in the same order. Scalar
 * readers switch on that type and answer zero, false or empty text for kinds they cannot convert;
 * floating-point numbers reach the integer types through saturate. Containers sit in boxes that
 * copy deeply; const access leaves the value alone, while mutable access may replace it.
 */
#include "engine/base/Value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/base/Chars.h"

namespace gx {

namespace {

// Brings a double into the range of Int, since casting one that does not fit is undefined. The
// limits are compared as doubles, which hold both 32-bit limits exactly; for unsigned, -5.0 gives
// 0 and 3.9 gives 3.
template <class Int>
Int saturate(double v) {
    // NaN fails both comparisons below and would otherwise reach the cast.
    if (std::isnan(v)) return 0;
    if (v <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    if (v >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    return static_cast<Int>(v);
}

// The atoi rule without atoi's undefined behaviour on overflow: optional blanks and sign, then
// leading digits; saturates at the int limits.
int parseInt(const std::string& s) {
    // strtoll clamps to the 64-bit range first, then saturate narrows to int: "3000000000" gives
    // 2147483647.
    return saturate<int>(static_cast<double>(std::strtoll(s.c_str(), nullptr, 10)));
}

template <class Float>
std::string shortestText(Float v) {
    // Longer than the shortest form of any double, which takes at most 24 characters.
    char buf[64];
    auto [end, ec] = toChars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

}  // namespace

const Value Value::Null;

Value::Value() = default;
Value::Value(bool v) : _data(v) {}
Value::Value(int v) : _data(v) {}
Value::Value(unsigned v) : _data(v) {}
Value::Value(float v) : _data(v) {}
Value::Value(double v) : _data(v) {}
// A null pointer becomes an empty string, and without this overload a literal would convert to
// bool.
Value::Value(const char* v) : _data(std::string(v ? v : "")) {}
Value::Value(std::string v) : _data(std::move(v)) {}
Value::Value(ValueVector v) : _data(Boxed<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : _data(Boxed<ValueMap>(std::move(v))) {}
Value::Value(ValueIntMap v) : _data(Boxed<ValueIntMap>(std::move(v))) {}
Value::Value(const Value& other) = default;
// A container value that was moved from keeps its type but holds a null box, so give it a new
// value before reading or copying it.
Value::Value(Value&& other) noexcept = default;
Value& Value::operator=(const Value& other) = default;
Value& Value::operator=(Value&& other) noexcept = default;
Value::~Value() = default;

bool Value::isNumber() const {
    switch (getType()) {
        case Type::Int: case Type::Unsigned: case Type::Float: case Type::Double: return true;
        default: return false;
    }
}

bool Value::asBool() const {
    switch (getType()) {
        case Type::Bool: return std::get<bool>(_data);
        case Type::Int: return std::get<int>(_data) != 0;
        case Type::Unsigned: return std::get<unsigned>(_data) != 0;
        case Type::Float: return std::get<float>(_data) != 0.f;
        case Type::Double: return std::get<double>(_data) != 0.0;
        case Type::String: {
            const auto& s = std::get<std::string>(_data);
            // Only these exact texts are false, so "0.0" and "False" are true.
            return !(s.empty() || s == "0" || s == "false");
        }
        default: return false;
    }
}

int Value::asInt() const {
    switch (getType()) {
        case Type::Bool: return std::get<bool>(_data) ? 1 : 0;
        case Type::Int: return std::get<int>(_data);
        case Type::Unsigned: return static_cast<int>(std::get<unsigned>(_data));
        case Type::Float: return saturate<int>(std::get<float>(_data));
        case Type::Double: return saturate<int>(std::get<double>(_data));
        case Type::String: return parseInt(std::get<std::string>(_data));
        default: return 0;
    }
}

unsigned Value::asUnsigned() const {
    switch (getType()) {
        case Type::Unsigned: return std::get<unsigned>(_data);
        case Type::Float: return saturate<unsigned>(std::get<float>(_data));
        case Type::Double: return saturate<unsigned>(std::get<double>(_data));
        default: return static_cast<unsigned>(asInt());
    }
}

double Value::asDouble() const {
    switch (getType()) {
        case Type::Bool: return std::get<bool>(_data) ? 1.0 : 0.0;
        case Type::Int: return std::get<int>(_data);
        case Type::Unsigned: return std::get<unsigned>(_data);
        case Type::Float: return std::get<float>(_data);
        case Type::Double: return std::get<double>(_data);
        // Reads fractions and exponents, so "1e3" gives 1000 here but 1 from asInt.
        case Type::String: return std::strtod(std::get<std::string>(_data).c_str(), nullptr);
        default: return 0.0;
    }
}

float Value::asFloat() const {
    if (getType() == Type::Float) return std::get<float>(_data);
    const double d = asDouble();
    // Beyond the float range the narrowing is undefined: go to the infinities explicitly.
    if (d > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (d < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    // NaN passes both tests and stays NaN; 1e39 has already become infinity.
    return static_cast<float>(d);
}

std::string Value::asString() const {
    switch (getType()) {
        case Type::Bool: return std::get<bool>(_data) ? "true" : "false";
        case Type::Int: return std::to_string(std::get<int>(_data));
        case Type::Unsigned: return std::to_string(std::get<unsigned>(_data));
        // The float overload keeps 0.1f as "0.1"; widened to double first it would print
        // 0.10000000149011612.
        case Type::Float: return shortestText(std::get<float>(_data));
        case Type::Double: return shortestText(std::get<double>(_data));
        case Type::String: return std::get<std::string>(_data);
        default: return {};
    }
}

const ValueVector& Value::asValueVector() const {
    // Shared by every mismatched read, so a reference to it stays valid after the value is gone.
    static const ValueVector empty;
    auto* box = std::get_if<Boxed<ValueVector>>(&_data);
    return box ? *box->ptr : empty;
}

const ValueMap& Value::asValueMap() const {
    static const ValueMap empty;
    auto* box = std::get_if<Boxed<ValueMap>>(&_data);
    return box ? *box->ptr : empty;
}

const ValueIntMap& Value::asIntKeyMap() const {
    static const ValueIntMap empty;
    auto* box = std::get_if<Boxed<ValueIntMap>>(&_data);
    return box ? *box->ptr : empty;
}

ValueVector& Value::asValueVector() {
    // A non-const value picks this overload even for a plain read, so a string read this way is
    // lost.
    if (getType() != Type::Vector) _data = Boxed<ValueVector>();
    return *std::get<Boxed<ValueVector>>(_data).ptr;
}

ValueMap& Value::asValueMap() {
    if (getType() != Type::Map) _data = Boxed<ValueMap>();
    return *std::get<Boxed<ValueMap>>(_data).ptr;
}

ValueIntMap& Value::asIntKeyMap() {
    if (getType() != Type::IntKeyMap) _data = Boxed<ValueIntMap>();
    return *std::get<Boxed<ValueIntMap>>(_data).ptr;
}

bool Value::operator==(const Value& other) const {
    // No conversion happens here: int 1 and double 1.0 differ.
    if (getType() != other.getType()) return false;
    switch (getType()) {
        case Type::Null: return true;
        // The const overload is chosen here, so comparing changes neither side; elements are
        // compared by this same operator, to any depth.
        case Type::Vector: return asValueVector() == other.asValueVector();
        case Type::Map: return asValueMap() == other.asValueMap();
        case Type::IntKeyMap: return asIntKeyMap() == other.asIntKeyMap();
        case Type::Bool: return std::get<bool>(_data) == std::get<bool>(other._data);
        case Type::Int: return std::get<int>(_data) == std::get<int>(other._data);
        case Type::Unsigned: return std::get<unsigned>(_data) == std::get<unsigned>(other._data);
        // NaN differs from itself, so a value holding it is not equal to its own copy.
        case Type::Float: return std::get<float>(_data) == std::get<float>(other._data);
        case Type::Double: return std::get<double>(_data) == std::get<double>(other._data);
        case Type::String: return std::get<std::string>(_data) == std::get<std::string>(other._data);
    }
    return false;
}

}  // namespace gx
