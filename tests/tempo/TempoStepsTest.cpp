#include "tempo/TempoSteps.h"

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

TEST (TempoSteps, StepContainingPutsABoundaryThatFallsOnASampleOnThatSample)
{
    // 120 bpm at 48 kHz: a "1/16" step is 6000 samples, and sample 48000 is
    // beat 2 exactly. The block starting at sample 47616 reaches it at its
    // 384th sample, where the sum comes out a hair below 2.
    const auto beatsPerSample = 120.0 / (60.0 * 48000.0);
    const auto beat = 47616.0 / 48000.0 * 120.0 / 60.0 + 384 * beatsPerSample;
    EXPECT_EQ (tempo::stepContaining (beat, 0.25), 8);
    EXPECT_EQ (tempo::stepContaining (beat - beatsPerSample, 0.25), 7);

    struct Case
    {
        double beat, stepBeats;
        int64_t expected;
    };
    const Case cases[] = {
        { 2.0, 0.25, 8 },
        { 2.0 - 1.0e-15, 0.25, 8 }, // rounding, not a sample earlier
        { 2.0 - 1.0e-6, 0.25, 7 }, // a fortieth of a sample at 48 kHz and 120 bpm: before
        { 0.1, 0.25, 0 },
        { -0.25, 0.25, -1 },
        { -0.25 - 1.0e-15, 0.25, -1 },
        { -0.25 - 1.0e-6, 0.25, -2 },
        { 1.0e5 - 1.0e-11, 0.125, 800000 }, // far into a song, the rounding is larger
        { 1.0e5 - 1.0e-6, 0.125, 799999 },
        { std::numeric_limits<double>::quiet_NaN(), 0.25, 0 },
        { std::numeric_limits<double>::infinity(), 0.25, (int64_t) 4.0e18 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tempo::stepContaining (c.beat, c.stepBeats), c.expected) << c.beat << " in steps of " << c.stepBeats;
}
