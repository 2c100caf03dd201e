// Chars: floating-point numbers to and from text as std::to_chars and std::from_chars do (the
// shortest text that reads back as the same value; the plain C-locale form, no leading space, no
// '+'). The engine, the host and the desktop program write and read their numbers through these,
// because the standard library of the browser build lacks the floating-point overloads: there
// they are made from printf and strtod, with the same results.
#pragma once

#include <charconv>

namespace gx {

std::to_chars_result toChars(char* first, char* last, double value);
std::to_chars_result toChars(char* first, char* last, float value);
std::from_chars_result fromChars(const char* first, const char* last, double& value);
std::from_chars_result fromChars(const char* first, const char* last, float& value);

// The same made from printf and strtod: the browser build's, and the tests compare them with the
// standard library's where it has them.
namespace printfChars {
std::to_chars_result toChars(char* first, char* last, double value);
std::to_chars_result toChars(char* first, char* last, float value);
std::from_chars_result fromChars(const char* first, const char* last, double& value);
std::from_chars_result fromChars(const char* first, const char* last, float& value);
}  // namespace printfChars

}  // namespace gx
