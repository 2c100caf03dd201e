// Property lists: reads the XML plist form (sprite sheets, particle files) into a Value: dict ->
// map, array -> vector, string -> string, integer -> int, real -> double, true/false -> bool,
// data -> string (its base64 text without white space), date -> string. Strict: anything else,
// a key without a value, a number that does not read whole, or more than one root value is an
// error. Reads only the given text (tinyxml2 on an explicit length).
#pragma once

#include <string>

#include "engine/base/Value.h"

namespace gx {

// The plist in `fileOrText`: XML text when it starts with "<" (after white space), otherwise a
// file name looked up with FileLookup. A null Value on failure, with the reason in *error when
// given; logs nothing (the caller says what the file was for).
Value readPlist(const std::string& fileOrText, std::string* error = nullptr);
// The same for text alone, of `size` bytes (never read past).
Value readPlistText(const char* text, size_t size, std::string* error = nullptr);

}  // namespace gx
