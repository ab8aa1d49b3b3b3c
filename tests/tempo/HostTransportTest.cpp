#include "HostTransport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (HostTransport, ReadsThePlayHeadAndTreatsNonFiniteValuesAsAbsent)
{
    using Position = juce::AudioPlayHead::PositionInfo;
    const auto nan = std::numeric_limits<double>::quiet_NaN();

    struct Case
    {
        const char* what;
        bool hasPosition;
        juce::Optional<double> bpm, ppq;
        bool isPlaying;
        bool expectedHasTempo;
        double expectedTempo;
        bool expectedPlaying;
        double expectedPpq;
    };
    const Case cases[] = {
        { "no position", false, {}, {}, false, false, 120.0, false, 0.0 },
        { "playing", true, 90.0, 12.5, true, true, 90.0, true, 12.5 },
        { "stopped", true, 90.0, 12.5, false, true, 90.0, false, 0.0 },
        { "playing without a position", true, 90.0, {}, true, true, 90.0, false, 0.0 },
        { "no tempo", true, {}, 3.0, true, false, 120.0, true, 3.0 },
        { "NaN tempo", true, nan, 3.0, true, false, 120.0, true, 3.0 },
        { "NaN position", true, 100.0, nan, true, true, 100.0, false, 0.0 },
        { "infinite position", true, 100.0, std::numeric_limits<double>::infinity(), true, true, 100.0, false, 0.0 },
    };

    for (const auto& c : cases)
    {
        juce::Optional<Position> position;
        if (c.hasPosition)
        {
            Position info;
            info.setBpm (c.bpm);
            info.setPpqPosition (c.ppq);
            info.setIsPlaying (c.isPlaying);
            position = info;
        }

        const auto transport = tempo::HostTransport::fromPlayHead (position);
        EXPECT_EQ (transport.hasTempo, c.expectedHasTempo) << c.what;
        EXPECT_EQ (transport.tempo, c.expectedTempo) << c.what;
        EXPECT_EQ (transport.playing, c.expectedPlaying) << c.what;
        EXPECT_EQ (transport.beat, c.expectedPpq) << c.what;
    }
}
