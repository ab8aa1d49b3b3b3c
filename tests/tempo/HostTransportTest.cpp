/*
 * Checks HostTransport::fromPlayHead against a table of play-head states. Each row builds an
 * optional PositionInfo, converts it and compares tempo, heldTempo(), playing and beat. The rows
 * show that an absent or non-finite tempo becomes 120. A finite tempo is kept as given, but
 * heldTempo() holds it to 20..400, so 19.5 gives 20 and -120 gives 20. Playing needs a finite ppq
 * position, and the beat is 0 whenever the transport does not count as playing.
 */
#include "tempo/HostTransport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (HostTransport, ReadsThePlayHeadTreatsNonFiniteValuesAsAbsentAndHoldsTheTempoToItsRange)
{
    using Position = juce::AudioPlayHead::PositionInfo;
    const auto nan = std::numeric_limits<double>::quiet_NaN();

    struct Case
    {
        const char* what;
        bool hasPosition;
        // An empty Optional ({}) stands for a field the host did not report.
        juce::Optional<double> bpm, ppq;
        bool isPlaying;
        double expectedTempo, expectedHeldTempo;
        bool expectedPlaying;
        double expectedPpq;
    };
    const Case cases[] = {
        { "no position", false, {}, {}, false, 120.0, 120.0, false, 0.0 },
        { "playing", true, 90.0, 12.5, true, 90.0, 90.0, true, 12.5 },
        { "stopped", true, 90.0, 12.5, false, 90.0, 90.0, false, 0.0 },
        { "playing without a position", true, 90.0, {}, true, 90.0, 90.0, false, 0.0 },
        { "no tempo", true, {}, 3.0, true, 120.0, 120.0, true, 3.0 },
        { "NaN tempo", true, nan, 3.0, true, 120.0, 120.0, true, 3.0 },
        { "infinite tempo", true, std::numeric_limits<double>::infinity(), 3.0, true, 120.0, 120.0, true, 3.0 },
        { "NaN position", true, 100.0, nan, true, 100.0, 100.0, false, 0.0 },
        { "infinite position", true, 100.0, std::numeric_limits<double>::infinity(), true, 100.0, 100.0, false, 0.0 },
        { "the slowest tempo", true, 20.0, 1.0, true, 20.0, 20.0, true, 1.0 },
        { "the fastest tempo", true, 400.0, 1.0, true, 400.0, 400.0, true, 1.0 },
        { "too slow", true, 19.5, 1.0, true, 19.5, 20.0, true, 1.0 },
        { "too fast", true, 400.5, 1.0, true, 400.5, 400.0, true, 1.0 },
        { "a negative tempo", true, -120.0, 1.0, true, -120.0, 20.0, true, 1.0 },
    };

    for (const auto& c : cases)
    {
        juce::Optional<Position> position;
        if (c.hasPosition)
        {
            Position info;
            // Setting an empty Optional leaves the field absent, so "no tempo" and "playing
            // without a position" pass through the same setters.
            info.setBpm (c.bpm);
            info.setPpqPosition (c.ppq);
            info.setIsPlaying (c.isPlaying);
            position = info;
        }

        const auto transport = tempo::HostTransport::fromPlayHead (position);
        EXPECT_EQ (transport.tempo, c.expectedTempo) << c.what;
        EXPECT_EQ (transport.heldTempo(), c.expectedHeldTempo) << c.what;
        EXPECT_EQ (transport.playing, c.expectedPlaying) << c.what;
        EXPECT_EQ (transport.beat, c.expectedPpq) << c.what;
    }
}
