// LayoutBinary: the compact binary form of a layout document (the .csb file, described in
// LayoutFormat.md). Encoding is deterministic: the same document gives the same bytes. Decoding
// trusts nothing: it checks the magic, the version, every length, count, index and value, and
// never reads past the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/layout/LayoutDocument.h"

namespace gx {

inline constexpr uint8_t kLayoutMagic[4] = {'G', 'X', 'L', 'Y'};
inline constexpr uint16_t kLayoutBinaryVersion = 1;
// Deeper trees are refused: building them recurses, and no screen comes near this.
inline constexpr int kLayoutMaxDepth = 64;
// Longer timelines are refused, so that frame arithmetic stays far from overflow (77 hours).
inline constexpr int kLayoutMaxFrames = 1 << 24;

// The document's bytes.
std::vector<uint8_t> encodeLayout(const LayoutDocument& document);
// Fills *document from the whole buffer; false, with the first problem and its byte offset in
// *error, when the buffer is not a complete, valid layout.
bool decodeLayout(const uint8_t* data, size_t size, LayoutDocument* document, std::string* error);

}  // namespace gx
