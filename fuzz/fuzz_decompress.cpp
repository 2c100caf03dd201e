// The stored copy of the remote configuration read back: arbitrary text through the base64 and
// zlib decoders. Whatever comes out must survive compressing and decompressing unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "bridge/TukUtils.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gxfuzz::startEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gxfuzz::InputScope scope;
    const std::string text = gxfuzz::textOf(data, size);
    TukUtils* utils = TukUtils::getInstance();
    const std::string inflated = utils->deCompress(text);
    if (utils->deCompress(utils->compress(inflated)) != inflated) std::abort();
    TukUtils::zLib_decompress_string(text);
    return 0;
}
