#pragma once

#include <cstdint>
#include <limits>

namespace signalgen
{
// Uniform random draws for a generated signal. One source feeds a whole
// signal, so the order of the draws is part of what it sounds like.
class RandomSource
{
public:
    virtual ~RandomSource() = default;

    // Uniform in -1 to 1.
    virtual double nextBipolar() = 0;
    // Uniform in 0 to 1.
    virtual float nextUnit() = 0;
    // Uniform in 0 to limit - 1, for a limit above 0.
    virtual int nextBelow (int limit) = 0;
};

// xorshift32: tiny, and the same on every platform and library version.
class Xorshift32 final : public RandomSource
{
public:
    explicit Xorshift32 (uint32_t seed) : state (seed != 0 ? seed : 0x6D2B79F5u) {}

    double nextBipolar() override { return (double) nextWord() / 2147483648.0 - 1.0; }
    float nextUnit() override { return (float) (nextWord() >> 8) * 0x1.0p-24f; }
    int nextBelow (int limit) override { return (int) (((uint64_t) nextWord() * (uint64_t) limit) >> 32); }

private:
    uint32_t nextWord() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

    uint32_t state;
};

// The 48-bit linear congruential generator of java.util.Random, which
// juce::Random uses too: a seed gives the same draws as juce::Random's.
class Lcg48 final : public RandomSource
{
public:
    explicit Lcg48 (int64_t seed) : state (seed) {}

    double nextBipolar() override { return (double) nextWord() / 4294967296.0 * 2.0 - 1.0; }

    float nextUnit() override
    {
        // A word near 2^32 rounds up to it as a float.
        const auto unit = (float) nextWord() / 4294967296.0f;
        return unit < 1.0f ? unit : 1.0f - std::numeric_limits<float>::epsilon();
    }

    int nextBelow (int limit) override { return (int) (((uint64_t) nextWord() * (uint64_t) limit) >> 32); }

private:
    uint32_t nextWord() noexcept
    {
        state = (int64_t) (((uint64_t) state * 0x5DEECE66Du + 11u) & 0xFFFFFFFFFFFFu);
        return (uint32_t) (state >> 16);
    }

    int64_t state;
};
} // namespace signalgen
