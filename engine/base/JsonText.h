// JsonText: a JSON string literal written by rapidjson's writer, for the log lines and text
// that the engine and the game write by hand around it. Quotes, backslashes and control
// characters are escaped; other bytes pass through as they are (the caller's text is UTF-8).
// Pure functions, any thread.
#pragma once

#include <string>
#include <string_view>

namespace gx {

// Appends the text as a JSON string literal, quotes included.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace gx
