#include "TempoSteps.h"

#include <gtest/gtest.h>

#include <limits>

TEST (TempoSteps, FloorToStepFloorsAndSaturatesWhatCannotBeAStep)
{
    constexpr auto limit = (int64_t) 4.0e18;
    const auto infinity = std::numeric_limits<double>::infinity();

    struct Case
    {
        double value;
        int64_t expected;
    };
    const Case cases[] = {
        { 0.0, 0 },
        { 0.999999, 0 },
        { 1.0, 1 },
        { -0.25, -1 }, // a pre-roll before the song's start is step -1, not 0
        { -1.0, -1 },
        { 123456789.5, 123456789 },
        { 1.0e300, limit },
        { -1.0e300, -limit },
        { infinity, limit },
        { -infinity, -limit },
        { std::numeric_limits<double>::quiet_NaN(), 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tempo::floorToStep (c.value), c.expected) << c.value;
}
