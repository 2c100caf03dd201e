#include "engine/base/Chars.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace gx {

namespace {

template <class Float>
Float readBack(const char* text, char** end) {
    if constexpr (std::is_same_v<Float, float>)
        return std::strtof(text, end);
    else
        return std::strtod(text, end);
}

// The value's shortest decimal digits (no dot) and the exponent of the first one: the fewest
// significant digits whose correctly rounded value reads back as the same number.
template <class Float>
void shortestDigits(Float value, std::string& digits, int& exponent) {
    char text[48];
    for (int precision = 0; precision <= std::numeric_limits<Float>::max_digits10; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision, static_cast<double>(value));
        if (readBack<Float>(text, nullptr) == value) break;
    }
    const char* e = std::strchr(text, 'e');
    digits.clear();
    for (const char* p = text; p < e; ++p)
        if (*p >= '0' && *p <= '9') digits += *p;
    exponent = std::atoi(e + 1);
}

std::string scientific(const std::string& digits, int exponent) {
    std::string text(1, digits[0]);
    if (digits.size() > 1) text += "." + digits.substr(1);
    char power[16];
    std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return text + power;
}

// A whole number in the fixed form has its exact digits, not the shortest ones padded with zeros.
template <class Float>
std::string fixed(Float value, const std::string& digits, int exponent) {
    if (exponent < 0) return "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    const size_t whole = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= whole) {
        char exact[400];
        std::snprintf(exact, sizeof exact, "%.0f", static_cast<double>(value));
        return exact;
    }
    return digits.substr(0, whole) + "." + digits.substr(whole);
}

std::to_chars_result copyOut(char* first, char* last, const std::string& text) {
    if (static_cast<size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    return {std::copy(text.begin(), text.end(), first), std::errc()};
}

// The shorter of the fixed and the scientific form, fixed on a tie, as std::to_chars chooses.
template <class Float>
std::to_chars_result shortest(char* first, char* last, Float value) {
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value)) return copyOut(first, last, sign + "nan");
    if (std::isinf(value)) return copyOut(first, last, sign + "inf");
    std::string digits;
    int exponent = 0;
    shortestDigits(std::fabs(value), digits, exponent);
    const std::string asFixed = fixed(std::fabs(value), digits, exponent), asScientific = scientific(digits, exponent);
    return copyOut(first, last, sign + (asFixed.size() <= asScientific.size() ? asFixed : asScientific));
}

// The characters of the plain form: no space, no hexadecimal prefix reaches strtod.
bool isPlainChar(char c) { return (c >= '0' && c <= '9') || std::strchr(".eE+-infatyINFATY", c) != nullptr; }

template <class Float>
std::from_chars_result parse(const char* first, const char* last, Float& value) {
    std::string text;
    for (const char* p = first; p < last && isPlainChar(*p); ++p) text += *p;
    if (text.empty() || text[0] == '+') return {first, std::errc::invalid_argument};
    char* end = nullptr;
    errno = 0;
    const Float parsed = readBack<Float>(text.c_str(), &end);
    const char* stop = first + (end - text.c_str());
    if (stop == first) return {first, std::errc::invalid_argument};
    // Too large, or too small to be anything but zero; a subnormal value is a value.
    if (errno == ERANGE && (parsed == 0 || std::isinf(parsed))) return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc()};
}

}  // namespace

namespace printfChars {

std::to_chars_result toChars(char* first, char* last, double value) { return shortest(first, last, value); }
std::to_chars_result toChars(char* first, char* last, float value) { return shortest(first, last, value); }
std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return parse(first, last, value);
}
std::from_chars_result fromChars(const char* first, const char* last, float& value) {
    return parse(first, last, value);
}

}  // namespace printfChars

// The browser build's standard library has no floating-point to_chars and from_chars.
template <class Float>
std::to_chars_result libraryToChars(char* first, char* last, Float value) {
#ifdef __EMSCRIPTEN__
    return shortest(first, last, value);
#else
    return std::to_chars(first, last, value);
#endif
}

template <class Float>
std::from_chars_result libraryFromChars(const char* first, const char* last, Float& value) {
#ifdef __EMSCRIPTEN__
    return parse(first, last, value);
#else
    return std::from_chars(first, last, value);
#endif
}

std::to_chars_result toChars(char* first, char* last, double value) { return libraryToChars(first, last, value); }
std::to_chars_result toChars(char* first, char* last, float value) { return libraryToChars(first, last, value); }
std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return libraryFromChars(first, last, value);
}
std::from_chars_result fromChars(const char* first, const char* last, float& value) {
    return libraryFromChars(first, last, value);
}

}  // namespace gx
