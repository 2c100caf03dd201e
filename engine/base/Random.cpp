/*
 * Maps one shared generator's 64-bit draws to integers and floats, so seed and call order decide
 * every result.
 */
#include "engine/base/Random.h"
#include "engine/base/Installed.h"

namespace gx {

Random& Random::getInstance() {
    return Installed<Random>::require("the random source", [] { return new Random(); });
}

int Random::uniformInt(int low, int high) {
    if (high <= low) return low;
    // Rejection sampling instead of std::uniform_int_distribution, whose draws differ between
    // standard libraries.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low) + 1;
    // The largest multiple of span that fits; draws from here up are redrawn, as their remainders
    // would favour low values.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t draw;
    do {
        draw = _engine();
    } while (draw >= limit);
    return static_cast<int>(static_cast<int64_t>(low) + static_cast<int64_t>(draw % span));
}

float Random::uniformFloat() {
    // A float holds 24 bits exactly, so the result stays below 1.
    return static_cast<float>(_engine() >> 40) / static_cast<float>(1ull << 24);
}

}  // namespace gx
