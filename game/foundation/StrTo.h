// StrTo: reading the game's data-file texts as typed values (numbers, flags, points, sizes,
// rectangles, colours, blend functions), and splitting a text at a separator. Every reading is
// total: a malformed text gives the documented fallback, never undefined behaviour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/BlendFunc.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

// Only the specialisations below exist; any other T fails to link.
template <class T>
T strTo(const std::string& text);

// The text unchanged.
template <> std::string strTo<std::string>(const std::string& text);
// The atoi rule (blanks, sign, leading digits; the rest ignored), saturating at the int limits;
// "" and texts without leading digits give 0.
template <> int strTo<int>(const std::string& text);
// The int rule, reinterpreted as unsigned ("-1" gives 4294967295).
template <> unsigned int strTo<unsigned int>(const std::string& text);
// The int rule, sign-extended to 64 bits ("-1" gives 2^64 - 1).
template <> uint64_t strTo<uint64_t>(const std::string& text);
// True exactly for "yes", "Yes", "true" and "True".
template <> bool strTo<bool>(const std::string& text);
// The strtod rule narrowed to float; beyond the float range gives +/- infinity, "" gives 0.
template <> float strTo<float>(const std::string& text);
// "XxY", optionally behind prefixes placing it relative to the design resolution:
// "frame:" (fractions of it), "right:", "top:", "righttop:", "halfbottom:", "halftop:",
// "lefthalf:", "righthalf:" (offsets from that edge or middle). Prefixes nest; a text without
// an "x" gives (0, 0).
template <> gx::Point strTo<gx::Point>(const std::string& text);
// The point grammar, x as width and y as height.
template <> gx::Size strTo<gx::Size>(const std::string& text);
// "ORIGIN,SIZE", each by the point grammar; a missing part gives zeros.
template <> gx::Rect strTo<gx::Rect>(const std::string& text);
// "RRGGBB" in hexadecimal; "" or any malformed text gives white.
template <> gx::Color3 strTo<gx::Color3>(const std::string& text);
// "RRGGBBAA" in hexadecimal; "" or any malformed text gives opaque white.
template <> gx::Color4 strTo<gx::Color4>(const std::string& text);
// "additive", "disable", "alphapremultiplied" or "alphanonpremultiplied"; any other text logs
// a warning and gives DISABLE.
template <> gx::BlendFunc strTo<gx::BlendFunc>(const std::string& text);

// Appends the pieces of `text` cut at each `separator` to `list`. Empty pieces between two
// separators stay, a trailing separator adds no empty last piece, an empty text adds nothing and
// an empty separator adds the whole text.
void split(std::vector<std::string>& list, const std::string& text, const std::string& separator);
