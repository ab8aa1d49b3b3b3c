/*
 * Turns beat positions into 64-bit step indices, clamped at ±4e18 so the cast stays in range.
 */
#include "tempo/TempoSteps.h"

#include <cmath>

namespace tempo
{
int64_t floorToStep (double value) noexcept
{
    constexpr double limit = 4.0e18;
    if (std::isnan (value))
        return 0;
    if (value >= limit)
        return (int64_t) limit;
    if (value <= -limit)
        return -(int64_t) limit;
    return (int64_t) std::floor (value);
}

int64_t stepContaining (double beat, double stepBeats) noexcept
{
    const auto steps = beat / stepBeats;
    // Example: beat 0.4999999999 in steps of 0.5 is 0.9999999998 steps, nudged to 1.0000000008, so
    // step 1.
    return floorToStep (steps + 1.0e-9 + 1.0e-12 * std::abs (steps));
}
} // namespace tempo
