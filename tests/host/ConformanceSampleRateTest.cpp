#include "tests/host/ConformanceRig.h"

using namespace conformance;

namespace
{
// The usual studio rates, then the odd ones plug-in checkers try: a rate far
// below audio and one above a megahertz, where the capture ring alone would
// take about 700 MB. Each must either work or leave the instance passing
// audio through; nothing may crash.
const double sampleRates[] = { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 384000.0, 1234.5678, 1234567.8 };

// Enough blocks for several slices at any of the rates, in blocks of 512 and
// one odd size.
::testing::AssertionResult playAWhile (Rig& rig) { return rig.play (12000, { 512, 512, 333, 512 }); }
} // namespace

TEST (ConformanceSampleRates, OneInstancePreparedAtEveryRateInTurn)
{
    auto instance = newInstance (44100.0, 512);
    ASSERT_NE (instance, nullptr);
    Rig rig (*instance);
    rig.playHead.bpm = 128.0;

    // Up the list and down again, so that each change of ring size is made
    // in both directions, and a usual rate follows the refused one.
    std::vector<double> order;
    for (const auto rate : sampleRates)
        order.push_back (rate);
    for (auto rate = std::rbegin (sampleRates) + 1; rate != std::rend (sampleRates); ++rate)
        order.push_back (*rate);
    order.push_back (1234567.8);
    order.push_back (48000.0);

    for (const auto rate : order)
    {
        SCOPED_TRACE (rate);
        rig.prepare (rate, 512);
        ASSERT_TRUE (playAWhile (rig));
    }

    instance->releaseResources();
}

TEST (ConformanceSampleRates, ANewInstanceAtEachRate)
{
    for (const auto rate : sampleRates)
    {
        SCOPED_TRACE (rate);
        auto instance = newInstance (rate, 512);
        ASSERT_NE (instance, nullptr);
        Rig rig (*instance);

        rig.prepare (rate, 512);
        ASSERT_TRUE (playAWhile (rig));
        instance->releaseResources();
    }
}

TEST (ConformanceSampleRates, ARateTheEngineCannotRunAtPassesTheAudioThrough)
{
    // Clean failure means the host hears its own input, not silence or noise.
    auto instance = newInstance (1234567.8, 256);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (1234567.8, 256);

    juce::AudioBuffer<float> block (2, 256);
    SignalSource source (3);
    juce::MidiBuffer midi;

    for (int n = 0; n < 16; ++n)
    {
        source.fill (block, 256);
        const juce::AudioBuffer<float> input (block);
        instance->processBlock (block, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ (block.getSample (ch, i), input.getSample (ch, i)) << "block " << n;
    }

    // And it recovers at a usual rate.
    Rig rig (*instance);
    rig.prepare (48000.0, 256);
    EXPECT_TRUE (rig.play (48000, { 256 }));
    instance->releaseResources();
}
