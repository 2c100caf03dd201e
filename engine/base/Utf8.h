// UTF-8 helpers shared by text handling (bridge strings, JSON, labels).
#pragma once

#include <string>

namespace gx {

// Appends the code point's UTF-8 bytes (1 to 4) to `out`.
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace gx
