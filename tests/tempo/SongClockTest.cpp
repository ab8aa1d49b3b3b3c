#include "tempo/SongClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using Move = tempo::SongClock::Move;

constexpr double rate = 48000.0;
constexpr int block = 480; // 0.02 beats at 120 bpm

// A clock that has taken its anchor at beat 10 and played one block since.
tempo::SongClock anchoredAtTen()
{
    tempo::SongClock clock;
    clock.setSampleRate (rate);
    clock.follow (10.0, 120.0, block);
    return clock;
}

const char* nameOf (Move move)
{
    switch (move)
    {
        case Move::started:
            return "started";
        case Move::continued:
            return "continued";
        case Move::retimed:
            return "retimed";
        case Move::jumpedForward:
            return "jumped forward";
        case Move::jumpedBack:
            return "jumped back";
    }
    return "?";
}
} // namespace

TEST (SongClock, ToleranceIsFiveMillisecondsOfBeatsAtMostAThirtySecondBeat)
{
    EXPECT_DOUBLE_EQ (tempo::SongClock::toleranceBeats (120.0), 0.01);
    EXPECT_DOUBLE_EQ (tempo::SongClock::toleranceBeats (20.0), 0.005 / 3.0);
    EXPECT_DOUBLE_EQ (tempo::SongClock::toleranceBeats (-120.0), 0.01);
    EXPECT_DOUBLE_EQ (tempo::SongClock::toleranceBeats (1000.0), 1.0 / 32.0);
    EXPECT_EQ (tempo::SongClock::toleranceBeats (0.0), 0.0);

    // More than the rounding of a host that counts 960 ticks to the quarter
    // note, twice over (the anchor may be off by it one way, a later position
    // the other), down to 20 bpm.
    EXPECT_GT (tempo::SongClock::toleranceBeats (20.0), 2.0 * 0.5 / 960.0);
}

TEST (SongClock, PositionsWithinTheToleranceMoveNothingAndOthersAnchorTheClock)
{
    const auto clockBeat = 10.0 + block * 120.0 / (60.0 * rate); // 10.02
    const auto tolerance = tempo::SongClock::toleranceBeats (120.0);

    struct Case
    {
        const char* what;
        double hostBeat, hostTempo;
        Move expectedMove;
        double expectedBeat;
    };
    const Case cases[] = {
        { "exactly on", clockBeat, 120.0, Move::continued, clockBeat },
        { "ahead within the tolerance", clockBeat + 0.9 * tolerance, 120.0, Move::continued, clockBeat },
        { "behind within the tolerance", clockBeat - 0.9 * tolerance, 120.0, Move::continued, clockBeat },
        { "ahead beyond it", clockBeat + 1.1 * tolerance, 120.0, Move::jumpedForward, clockBeat + 1.1 * tolerance },
        { "behind beyond it", clockBeat - 1.1 * tolerance, 120.0, Move::jumpedBack, clockBeat - 1.1 * tolerance },
        { "back to the loop's start", 10.0, 120.0, Move::jumpedBack, 10.0 },
        { "a new tempo on the clock", clockBeat + 0.001, 121.0, Move::retimed, clockBeat + 0.001 },
        { "a new tempo with a jump back", 8.0, 130.0, Move::jumpedBack, 8.0 },
        { "a position that is not a number", std::numeric_limits<double>::quiet_NaN(), 120.0, Move::jumpedForward,
          std::numeric_limits<double>::quiet_NaN() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto clock = anchoredAtTen();
        const auto next = clock.follow (c.hostBeat, c.hostTempo, block);
        EXPECT_STREQ (nameOf (next.move), nameOf (c.expectedMove));
        if (std::isnan (c.expectedBeat))
            EXPECT_TRUE (std::isnan (next.beat));
        else
            EXPECT_EQ (next.beat, c.expectedBeat);

        // The following block is measured from where this one put the clock.
        const auto then = next.beat + block * c.hostTempo / (60.0 * rate);
        if (std::isfinite (then))
        {
            const auto after = clock.follow (then, c.hostTempo, block);
            EXPECT_STREQ (nameOf (after.move), nameOf (Move::continued));
            EXPECT_NEAR (after.beat, then, 1.0e-12);
        }
    }
}

TEST (SongClock, RunsFromItsAnchorWithoutDriftWhateverTheRounding)
{
    // A host that rounds to 1/1920 of a quarter note, for an hour and a half
    // of 441-sample blocks at 44.1 kHz and 128 bpm.
    constexpr double rate44 = 44100.0, bpm = 128.0;
    tempo::SongClock clock;
    clock.setSampleRate (rate44);

    const auto startBeat = 17.0;
    for (int64_t n = 0; n < 540000; ++n)
    {
        const auto exact = startBeat + (double) (n * 441) * bpm / (60.0 * rate44);
        const auto reported = std::round (exact * 1920.0) / 1920.0;
        const auto next = clock.follow (n == 0 ? startBeat : reported, bpm, 441);

        ASSERT_EQ (next.move, n == 0 ? Move::started : Move::continued) << n;
        ASSERT_NEAR (next.beat, exact, 1.0e-9) << n;
    }
}

TEST (SongClock, AStopANewSampleRateOrAFirstBlockAnchorsAfresh)
{
    auto clock = anchoredAtTen();
    clock.forget();
    EXPECT_EQ (clock.follow (3.0, 120.0, block).move, Move::started);

    clock.setSampleRate (44100.0);
    EXPECT_EQ (clock.follow (3.0, 120.0, block).move, Move::started);
    // 480 samples at 44.1 kHz, not 48.
    const auto next = clock.follow (3.0 + block * 2.0 / 44100.0, 120.0, block);
    EXPECT_EQ (next.move, Move::continued);
    EXPECT_EQ (next.beat, 3.0 + block * (120.0 / (60.0 * 44100.0)));

    // A rate that cannot be counted in runs as 48 kHz.
    clock.setSampleRate (0.0);
    clock.follow (0.0, 120.0, block);
    EXPECT_EQ (clock.follow (0.025, 120.0, block).beat, block * (120.0 / (60.0 * 48000.0)));

    // An empty block counts nothing.
    clock.forget();
    clock.follow (1.0, 120.0, 0);
    EXPECT_EQ (clock.follow (1.0, 120.0, block).beat, 1.0);
}

TEST (SongClock, ANewStepIsAChangeOfStepOrAJumpBackButNoStepBackAtANewTempo)
{
    struct Case
    {
        Move move;
        bool firstSample;
        int64_t step, current;
        bool expected;
    };
    const Case cases[] = {
        { Move::continued, true, 5, 5, false },     { Move::continued, false, 6, 5, true },
        { Move::continued, true, 4, 5, true }, // the engine's own clock below 20 bpm may step back
        { Move::started, true, 5, 5, false },       { Move::started, true, 2, 5, true },
        { Move::jumpedForward, true, 5, 5, false }, // forward within the step
        { Move::jumpedForward, true, 6, 5, true },  { Move::jumpedBack, true, 5, 5, true }, // a loop inside one step
        { Move::jumpedBack, false, 5, 5, false },   { Move::jumpedBack, false, 6, 5, true },
        { Move::retimed, true, 4, 5, false }, // rounding at the new anchor
        { Move::retimed, false, 6, 5, true },       { Move::retimed, true, 5, 5, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tempo::entersNewStep (c.move, c.firstSample, c.step, c.current), c.expected)
            << nameOf (c.move) << (c.firstSample ? ", first sample, " : ", later sample, ") << c.step << " after "
            << c.current;
}
