// The data-file value readers: arbitrary text read as every type, and split at a separator
// taken from the input's first bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "foundation/StrTo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gxfuzz::startEngine();
    gxtest::startScene();  // "frame:" and the edge prefixes read the design resolution
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gxfuzz::InputScope scope;
    const std::string text = gxfuzz::textOf(data, size);
    strTo<int>(text);
    strTo<unsigned int>(text);
    strTo<uint64_t>(text);
    strTo<bool>(text);
    strTo<float>(text);
    strTo<gx::Point>(text);
    strTo<gx::Size>(text);
    strTo<gx::Rect>(text);
    strTo<gx::Color3>(text);
    strTo<gx::Color4>(text);
    strTo<gx::BlendFunc>(text);

    // The first byte gives the separator's length (0..3), the rest is the text to cut.
    const size_t separatorLength = text.empty() ? 0 : std::min<size_t>(text.size() - 1, text[0] & 3);
    const std::string separator = text.empty() ? "" : text.substr(1, separatorLength);
    const std::string rest = text.empty() ? "" : text.substr(1 + separatorLength);
    std::vector<std::string> pieces;
    split(pieces, rest, separator);
    // Putting the pieces back together gives the text again, bar a trailing separator.
    if (!separator.empty()) {
        std::string joined;
        for (size_t i = 0; i < pieces.size(); ++i) joined += (i ? separator : "") + pieces[i];
        const bool trailing = rest.size() >= separator.size() &&
                              rest.compare(rest.size() - separator.size(), separator.size(), separator) == 0;
        if (joined != rest && !(trailing && joined + separator == rest)) std::abort();
    }
    return 0;
}
