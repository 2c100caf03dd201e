// LayoutSource: reads the readable JSON source of a layout (NAME.layout.json, described in
// LayoutFormat.md) into a document, refusing anything it does not know, with the place of the
// problem. Used by the layout compiler and by tests that write layouts as text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/layout/LayoutDocument.h"

namespace gx {

// Fills *document from the source text; false with one line naming the place and the problem
// ("root/children[1]/position: expected [x, y]") in *error.
bool parseLayoutSource(const std::string& text, LayoutDocument* document, std::string* error);

// The .csb bytes of a source text (parse, then encode); empty with *error on a problem.
std::vector<uint8_t> compileLayoutSource(const std::string& text, std::string* error);

}  // namespace gx
