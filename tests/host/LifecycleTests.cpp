/*
 * Drives instances from the bundle through their lifecycle: many create, prepare, render and
 * release cycles at several sample rates, doubled prepare and release calls, several instances
 * alive at once with programs of their own, and renders under many transport states. Every render
 * goes through renderAFewBlocks or renderThrough, and each check is the same: two channels, as
 * many samples as the input, and only finite values.
 */
#include "tests/host/HostTestSupport.h"

namespace
{
// Renders noise six blocks long against a 124 BPM transport and checks its shape and that every
// sample is finite.
void renderAFewBlocks (juce::AudioPluginInstance& instance, double sampleRate, int blockSize)
{
    TransportPlayHead playHead (sampleRate, 124.0);
    const auto output = renderThrough (instance, hosttest::noise (2, blockSize * 6), playHead, { blockSize });
    EXPECT_EQ (output.getNumChannels(), 2);
    EXPECT_EQ (output.getNumSamples(), blockSize * 6);
    EXPECT_TRUE (isFinite (output));
}
} // namespace

TEST (Lifecycle, InstancesSurviveManyCreatePrepareDestroyCycles)
{
    // Twenty cycles of three rates each make 60 prepare, render and release rounds, and each
    // instance is destroyed when its cycle ends.
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        SCOPED_TRACE (cycle);
        auto instance = hosttest::newInstance (44100.0, 512);
        ASSERT_NE (instance, nullptr);

        for (const double rate : { 44100.0, 48000.0, 96000.0 })
        {
            instance->prepareToPlay (rate, 512);
            renderAFewBlocks (*instance, rate, 512);
            instance->releaseResources();
        }
    }
}

TEST (Lifecycle, ARepeatedPrepareWithoutReleaseIsHarmless)
{
    auto instance = hosttest::newInstance();
    ASSERT_NE (instance, nullptr);

    instance->prepareToPlay (48000.0, 256);
    // A second prepare changes both the rate and the block size with no release in between, and
    // the render uses the second settings.
    instance->prepareToPlay (96000.0, 1024);
    renderAFewBlocks (*instance, 96000.0, 1024);
    instance->releaseResources();
    instance->releaseResources();
}

TEST (Lifecycle, SeveralInstancesLiveAndPlayAtOnce)
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    const double rates[] = { 44100.0, 48000.0, 96000.0, 44100.0 };

    for (const auto rate : rates)
    {
        instances.push_back (hosttest::newInstance (rate, 256));
        ASSERT_NE (instances.back(), nullptr);
        instances.back()->prepareToPlay (rate, 256);
    }

    // Each instance keeps its own settings.
    hosttest::chooseProgram (*instances[0], 8);
    hosttest::chooseProgram (*instances[1], 2);
    // Program 8 leaves instance 0 on "freq" step 0 and program 2 puts instance 1 on step 1.
    // Instance 2 is never changed and stays on step 3, so it shows that neither choice leaked into
    // it.
    EXPECT_EQ (hosttest::choiceIndex (*instances[0], "freq"), 0);
    EXPECT_EQ (hosttest::choiceIndex (*instances[1], "freq"), 1);
    EXPECT_EQ (hosttest::choiceIndex (*instances[2], "freq"), 3);

    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < instances.size(); ++i)
            renderAFewBlocks (*instances[i], rates[i], 256);

    // Destroyed out of creation order.
    instances.erase (instances.begin() + 1);
    // After the erase, index 0 still holds the first instance, which must play on unaffected.
    renderAFewBlocks (*instances[0], rates[0], 256);
    instances.clear();
}

TEST (Lifecycle, RendersStayFiniteWhateverTheTransportDoes)
{
    auto instance = hosttest::newInstance (48000.0, 512);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);

    const auto input = hosttest::noise (2, 48000);

    // Each case takes a name for the trace, a change to a fresh 120 BPM play head, and the list of
    // block lengths to render with.
    struct Case
    {
        const char* name;
        std::function<void (TransportPlayHead&)> setUp;
        std::vector<int> blocks;
    };

    const Case cases[] = {
        { "running, odd blocks", [] (TransportPlayHead&) {}, { 1, 17, 512, 64, 333 } },
        { "stopped", [] (TransportPlayHead& p) { p.setPlaying (false); }, { 512 } },
        { "no position", [] (TransportPlayHead& p) { p.setHasPosition (false); }, { 128 } },
        { "short loop", [] (TransportPlayHead& p) { p.setLoop (1.0, 1.5); }, { 500 } },
        { "fast tempo", [] (TransportPlayHead& p) { p.setTempo (300.0); }, { 256 } },
        { "far into the song", [] (TransportPlayHead& p) { p.jumpTo (100000.0); }, { 512 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets a fresh play head, so no case inherits another's loop, tempo or position,
        // while the same prepared instance carries over.
        TransportPlayHead playHead (48000.0, 120.0);
        c.setUp (playHead);
        const auto output = renderThrough (*instance, input, playHead, c.blocks);
        EXPECT_EQ (output.getNumChannels(), 2);
        EXPECT_EQ (output.getNumSamples(), input.getNumSamples());
        EXPECT_TRUE (isFinite (output));
    }

    // A tempo change and a jump back between blocks, as a host may do.
    TransportPlayHead playHead (48000.0, 90.0);
    // One play head serves both renders, so the tempo change and the jump fall between them, as
    // when a host moves the transport.
    auto first = renderThrough (*instance, input, playHead, { 512 });
    playHead.setTempo (174.0);
    playHead.jumpTo (2.0);
    auto second = renderThrough (*instance, input, playHead, { 512 });
    EXPECT_TRUE (isFinite (first));
    EXPECT_TRUE (isFinite (second));

    instance->releaseResources();
}
