// Codec: the byte-level pieces shared by every reader and writer of packed data (the particle
// files' embedded pictures, the bridge's compressed text): base64 digits and a zlib stream run
// over a whole input. Pure functions, any thread; nothing is logged here.
#pragma once

#include <zlib.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace gx {

// "A".."Z", "a".."z", "0".."9", "+", "/": the 64 digits of base64 in order.
inline constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value (0 to 63) of a base64 digit; -1 for any other byte ("=" included).
int base64DigitValue(unsigned char c);

// Feeds `input` through a zlib stream that the caller has set up (deflateInit or inflateInit*)
// in window-sized steps and appends what comes out to `out`. `step(stream, last)` runs deflate
// or inflate once; `last` is true once all of the input has been handed over. Returns zlib's last
// result: Z_STREAM_END when the stream ended, Z_MEM_ERROR once `out` would pass `limit` bytes.
template <class Step>
int pumpZlib(z_stream& stream, std::string_view input, std::string& out, Step step, size_t limit = SIZE_MAX) {
    constexpr size_t kWindow = 32768;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    size_t remaining = input.size();
    char window[kWindow];
    int result;
    do {
        // zlib counts input in uInt: hand over what fits, the rest on later calls.
        if (stream.avail_in == 0 && remaining > 0) {
            stream.avail_in = static_cast<uInt>(remaining > UINT_MAX ? UINT_MAX : remaining);
            remaining -= stream.avail_in;
        }
        stream.next_out = reinterpret_cast<Bytef*>(window);
        stream.avail_out = sizeof window;
        result = step(stream, remaining == 0);
        const size_t produced = sizeof window - stream.avail_out;
        if (out.size() + produced > limit) return Z_MEM_ERROR;
        out.append(window, produced);
    } while (result == Z_OK);
    return result;
}

}  // namespace gx
