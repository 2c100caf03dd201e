/*
 * Finds a base64 digit's value from its ASCII range, so 'b' gives 1 + 26 = 27.
 */
#include "engine/base/Codec.h"

namespace gx {

int base64DigitValue(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace gx
