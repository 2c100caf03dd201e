/*
 * Has rapidjson quote and escape the text in a temporary buffer, then appends the result by
 * length, keeping what `out` already holds.
 */
#include "engine/base/JsonText.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace gx {

void appendJsonString(std::string& out, std::string_view text) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    out.append(buffer.GetString(), buffer.GetSize());
}

}  // namespace gx
