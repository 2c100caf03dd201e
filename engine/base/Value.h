// Value: the engine's variant (null, bool, int, unsigned, float, double, string, vector,
// string-keyed map, int-keyed map), the parameter type of bridge messages and data files.
// Reading a value as another type converts it by the rules of asBool/asInt/... below; a
// conversion never fails and never has undefined behaviour (out-of-range numbers saturate).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace gx {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;
using ValueIntMap = std::unordered_map<int, Value>;

class Value {
public:
    enum class Type { Null, Bool, Int, Unsigned, Float, Double, String, Vector, Map, IntKeyMap };

    Value();
    Value(bool v);
    Value(int v);
    Value(unsigned v);
    Value(float v);
    Value(double v);
    Value(const char* v);
    Value(std::string v);
    Value(ValueVector v);
    Value(ValueMap v);
    Value(ValueIntMap v);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    static const Value Null;

    Type getType() const { return static_cast<Type>(_data.index()); }
    bool isNull() const { return getType() == Type::Null; }
    bool isNumber() const;

    // Numbers: non-zero is true. Strings: false for "", "0" and "false", true otherwise.
    // Null and containers: false.
    bool asBool() const;
    // Numbers truncate toward zero and saturate at the type's limits (NaN gives 0); strings are
    // read with the atoi/strtod rules (leading garbage gives 0); bools give 0 or 1.
    int asInt() const;
    unsigned asUnsigned() const;
    float asFloat() const;
    double asDouble() const;
    // The value's text form: "true"/"false", decimal integers, the shortest text that reads back
    // as the same float or double, the string itself; "" for null and containers.
    std::string asString() const;

    // The contained container, or an empty one when the value holds another type.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    const ValueIntMap& asIntKeyMap() const;
    // Mutable access; a value of another type is replaced by an empty container first.
    ValueVector& asValueVector();
    ValueMap& asValueMap();
    ValueIntMap& asIntKeyMap();

    bool operator==(const Value& other) const;

private:
    // A container kept behind a pointer so that Value can hold containers of itself; copying
    // copies the contents.
    template <class T>
    struct Boxed {
        std::unique_ptr<T> ptr;
        Boxed() : ptr(std::make_unique<T>()) {}
        explicit Boxed(T v) : ptr(std::make_unique<T>(std::move(v))) {}
        Boxed(const Boxed& o) : ptr(std::make_unique<T>(*o.ptr)) {}
        Boxed(Boxed&&) noexcept = default;
        Boxed& operator=(const Boxed& o) { ptr = std::make_unique<T>(*o.ptr); return *this; }
        Boxed& operator=(Boxed&&) noexcept = default;
    };

    std::variant<std::monostate, bool, int, unsigned, float, double, std::string, Boxed<ValueVector>,
                 Boxed<ValueMap>, Boxed<ValueIntMap>>
        _data;
};

}  // namespace gx
