// The JSON readers of data files, stored documents and bridge messages: arbitrary text read as
// an object and as an array. Whatever is read is written back, and that text must read again
// to an equal value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "foundation/JsonUtils.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gxfuzz::startEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gxfuzz::InputScope scope;
    const std::string text = gxfuzz::textOf(data, size);
    const gx::ValueMap map = JsonUtils::getValueMapFromJsonString(text);
    if (gx::Value(JsonUtils::getValueMapFromJsonString(JsonUtils::toJsonString(map))) != gx::Value(map)) std::abort();

    const gx::ValueVector vector = JsonUtils::getValueVectorFromJsonString(text);
    if (gx::Value(JsonUtils::getValueVectorFromJsonString(JsonUtils::toJsonString(vector))) != gx::Value(vector))
        std::abort();
    return 0;
}
