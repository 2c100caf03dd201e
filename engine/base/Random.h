// The random source: one seedable generator for the whole engine, so that a seeded run
// (headless mode, tests) gives the same draws every time on every platform.
#pragma once

#include <cstdint>
#include <random>

namespace gx {

class Random {
public:
    static Random& getInstance();
    void seed(uint64_t value) { _engine.seed(value); }
    // Uniform integer in the closed range [low, high]; low when high < low.
    int uniformInt(int low, int high);
    // Uniform float in [0, 1).
    float uniformFloat();

private:
    std::mt19937_64 _engine{5489u};
};

// Uniform integer in [low, high] from the engine's random source.
inline int randomInt(int low, int high) { return Random::getInstance().uniformInt(low, high); }

}  // namespace gx
