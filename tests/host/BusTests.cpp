/*
 * Checks the bus setup a host sees: one stereo input and one stereo output by default, only
 * matching mono or stereo pairs accepted, a refused layout leaving the current one in place, and a
 * mono instance rendering one finite channel. Each test makes its own instance and asserts it is
 * non-null before using it.
 */
#include "tests/host/HostTestSupport.h"
#include "tools/host/BusLayouts.h"

namespace
{
const auto mono = juce::AudioChannelSet::mono();
const auto stereo = juce::AudioChannelSet::stereo();
} // namespace

TEST (Buses, OneStereoInputAndOutputByDefault)
{
    auto instance = hosttest::newInstance();
    ASSERT_NE (instance, nullptr);

    ASSERT_EQ (instance->getBusCount (true), 1);
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (instance->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (instance->getChannelLayoutOfBus (true, 0), stereo);
    EXPECT_EQ (instance->getChannelLayoutOfBus (false, 0), stereo);
}

TEST (Buses, MatchingMonoOrStereoIsAcceptedAndNothingElse)
{
    struct Case
    {
        const char* name;
        juce::AudioChannelSet in, out;
        bool accepted;
    };

    const Case cases[] = {
        { "mono/mono", mono, mono, true },
        { "stereo/stereo", stereo, stereo, true },
        { "mono in, stereo out", mono, stereo, false },
        { "stereo in, mono out", stereo, mono, false },
        { "quad/quad", juce::AudioChannelSet::quadraphonic(), juce::AudioChannelSet::quadraphonic(), false },
    };

    auto instance = hosttest::newInstance();
    ASSERT_NE (instance, nullptr);

    for (const auto& c : cases)
    {
        // Each failure is tagged with its row's name, so the failing case in the table can be told
        // apart.
        SCOPED_TRACE (c.name);
        EXPECT_EQ (instance->checkBusesLayoutSupported (layoutOf (c.in, c.out)), c.accepted);
    }
}

TEST (Buses, AnAcceptedLayoutIsAppliedAndARefusedOneLeavesItInPlace)
{
    auto instance = hosttest::newInstance();
    ASSERT_NE (instance, nullptr);

    ASSERT_TRUE (instance->setBusesLayout (layoutOf (mono, mono)));
    EXPECT_EQ (instance->getChannelLayoutOfBus (true, 0), mono);
    EXPECT_EQ (instance->getChannelLayoutOfBus (false, 0), mono);

    // A refused request must return false and leave the mono/mono layout applied just before
    // untouched on both buses.
    EXPECT_FALSE (instance->setBusesLayout (layoutOf (mono, stereo)));
    EXPECT_EQ (instance->getChannelLayoutOfBus (true, 0), mono);
    EXPECT_EQ (instance->getChannelLayoutOfBus (false, 0), mono);

    ASSERT_TRUE (instance->setBusesLayout (layoutOf (stereo, stereo)));
    // Switching back to stereo must also change the channel totals, here 2 in and 2 out.
    EXPECT_EQ (instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
}

TEST (Buses, AMonoInstanceRendersOneFiniteChannel)
{
    auto instance = hosttest::newInstance (48000.0, 256);
    ASSERT_NE (instance, nullptr);
    // The layout is set before prepareToPlay, so the instance is prepared for one channel rather
    // than the default two.
    ASSERT_TRUE (instance->setBusesLayout (layoutOf (mono, mono)));
    instance->prepareToPlay (48000.0, 256);

    TransportPlayHead playHead (48000.0, 128.0);
    // The noise has one channel to match the mono layout, and its 10000 samples are the length the
    // output is checked against.
    const auto output = renderThrough (*instance, hosttest::noise (1, 10000), playHead, { 256, 100, 31 });

    EXPECT_EQ (output.getNumChannels(), 1);
    EXPECT_EQ (output.getNumSamples(), 10000);
    EXPECT_TRUE (isFinite (output));
    // Pairs with the prepareToPlay above.
    instance->releaseResources();
}
