/*
 * Packs code points into UTF-8 and back, six bits per continuation byte, with range checks when
 * decoding.
 */
#include "engine/base/Utf8.h"

namespace gx {

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // For U+20AC, 0xE0 | 2 gives E2, then 0x02 and 0x2C give 82 and AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

size_t decodeUtf8(std::string_view text, size_t i, char32_t& c) {
    if (i >= text.size()) return 0;
    const auto b = static_cast<unsigned char>(text[i]);
    size_t length;
    if (b < 0x80) {
        c = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        // C0 and C1 could start only overlong forms, so two-byte sequences need no range check
        // below.
        c = b & 0x1F;
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        c = b & 0x0F;
        length = 3;
    } else if (b >= 0xF0 && b <= 0xF4) {
        c = b & 0x07;
        length = 4;
    } else {
        return 0;
    }
    // From here on a 0 result leaves partial bits in c, so callers must test the length first.
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        c = (c << 6) | (next & 0x3F);
    }
    // E0 80 80 would decode to 0 and F4 90 80 80 to 0x110000; both pass the byte checks and are
    // refused here.
    if ((length == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)))
        return 0;
    return length;
}

}  // namespace gx
