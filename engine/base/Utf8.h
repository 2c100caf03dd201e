// UTF-8 helpers shared by text handling (bridge strings, JSON, labels).
#pragma once

#include <string>
#include <string_view>

namespace gx {

// Appends the code point's UTF-8 bytes (1 to 4) to `out`.
void appendUtf8(std::string& out, char32_t codePoint);
// Decodes the UTF-8 sequence that starts at text[i] into `codePoint`; returns its length (1 to
// 4), or 0 when it is malformed (a bad lead or continuation byte, cut short, overlong, an encoded
// surrogate or past U+10FFFF). Never reads past the text.
size_t decodeUtf8(std::string_view text, size_t i, char32_t& codePoint);

}  // namespace gx
