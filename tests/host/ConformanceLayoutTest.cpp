/*
 * Tests bus layout changes between plays: mono and stereo in turn with a release and a prepare at
 * each change, refused layouts that must leave the current one applied, buses switched off and on
 * again, and a full-scale mono render with high feedback. hasLayout checks the main input and
 * output buses together and, on failure, gives both descriptions. Every play runs through Rig,
 * which fails a block with a non-finite, subnormal or out-of-bounds sample.
 */
#include "tests/host/ConformanceRig.h"

using namespace conformance;

namespace
{
const auto mono = juce::AudioChannelSet::mono();
const auto stereo = juce::AudioChannelSet::stereo();
const auto disabled = juce::AudioChannelSet::disabled();

::testing::AssertionResult hasLayout (juce::AudioPluginInstance& instance, const juce::AudioChannelSet& set)
{
    // Only bus 0 in each direction is compared, the one bus the plug-in has.
    const auto in = instance.getChannelLayoutOfBus (true, 0);
    const auto out = instance.getChannelLayoutOfBus (false, 0);
    if (in == set && out == set)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "in " << in.getDescription() << ", out " << out.getDescription();
}
} // namespace

TEST (ConformanceLayouts, MonoAndStereoInTurnWithAPrepareBetween)
{
    auto instance = newInstance (48000.0, 256);
    ASSERT_NE (instance, nullptr);
    Rig rig (*instance);

    // Includes the same layout twice in a row, so re-applying an unchanged layout is covered too.
    const juce::AudioChannelSet order[] = { mono, stereo, mono, mono, stereo, stereo, mono };
    const double rates[] = { 48000.0, 44100.0, 96000.0 };

    for (size_t n = 0; n < std::size (order); ++n)
    {
        const auto& set = order[n];
        SCOPED_TRACE (set.getDescription() + " #" + juce::String ((int) n));

        // Processing is released before each layout change, as a host stops the plug-in first.
        instance->releaseResources();
        ASSERT_TRUE (instance->setBusesLayout (layoutOf (set, set)));
        ASSERT_TRUE (hasLayout (*instance, set));

        // Rates cycle with n; for example, n = 4 plays at 44100 Hz.
        const auto rate = rates[n % std::size (rates)];
        rig.prepare (rate, 256);
        // One output channel for mono and two for stereo.
        EXPECT_EQ (instance->getTotalNumOutputChannels(), set.size());
        ASSERT_TRUE (rig.play (12000, { 256, 100, 256 }));
    }

    instance->releaseResources();
}

TEST (ConformanceLayouts, ARefusedLayoutIsNotAppliedAndProcessingGoesOn)
{
    struct Case
    {
        const char* name;
        juce::AudioChannelSet in, out;
    };

    // Every row is either an unequal pair or wider than stereo, none of which the plug-in accepts.
    const Case refused[] = {
        { "mono in, stereo out", mono, stereo },
        { "stereo in, mono out", stereo, mono },
        { "5.1", juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1() },
        { "quad in, stereo out", juce::AudioChannelSet::quadraphonic(), stereo },
        { "7.1 in, mono out", juce::AudioChannelSet::create7point1(), mono },
    };

    auto instance = newInstance (44100.0, 512);
    ASSERT_NE (instance, nullptr);
    Rig rig (*instance);

    // Every refused layout is tried from both mono and stereo, so a refusal can't fall back to a
    // fixed default unnoticed.
    for (const auto& current : { mono, stereo })
    {
        instance->releaseResources();
        ASSERT_TRUE (instance->setBusesLayout (layoutOf (current, current)));

        for (const auto& c : refused)
        {
            SCOPED_TRACE (current.getDescription() + ", then " + c.name);

            instance->releaseResources();
            // Called while released, as a host would be; the request must fail.
            EXPECT_FALSE (instance->setBusesLayout (layoutOf (c.in, c.out)));
            EXPECT_TRUE (hasLayout (*instance, current));

            // After a refusal and a fresh prepare, the channel totals must still be those of the
            // current layout.
            rig.prepare (44100.0, 512);
            EXPECT_EQ (instance->getTotalNumInputChannels(), current.size());
            EXPECT_EQ (instance->getTotalNumOutputChannels(), current.size());
            ASSERT_TRUE (rig.play (8192, { 512 }));
        }
    }

    instance->releaseResources();
}

TEST (ConformanceLayouts, BusesTheHostSwitchesOffAndOnAgain)
{
    // A VST3 host may deactivate either bus whatever the plug-in supports;
    // the instance then gets silence in or its output is ignored, and plays
    // on as before once the bus is back. (JUCE's hosting keeps the last
    // enabled layout for a switched-off bus and may not manage every one of
    // these; what it does manage must play safely.)
    auto instance = newInstance (44100.0, 512);
    ASSERT_NE (instance, nullptr);
    Rig rig (*instance);

    for (const auto& current : { mono, stereo })
    {
        const juce::AudioProcessor::BusesLayout switchedOff[] = {
            layoutOf (disabled, current),
            layoutOf (current, disabled),
            layoutOf (disabled, disabled),
        };

        for (const auto& layout : switchedOff)
        {
            SCOPED_TRACE (current.getDescription() + ": in " + layout.getMainInputChannelSet().getDescription()
                          + ", out " + layout.getMainOutputChannelSet().getDescription());

            instance->releaseResources();
            // The result is not checked: JUCE may or may not apply a switched-off bus, and either
            // way the following play must pass.
            instance->setBusesLayout (layout);
            rig.prepare (44100.0, 512);
            ASSERT_TRUE (rig.play (8192, { 512, 100 }));

            instance->releaseResources();
            // Turning both buses back on must succeed and restore the layout exactly.
            ASSERT_TRUE (instance->setBusesLayout (layoutOf (current, current)));
            ASSERT_TRUE (hasLayout (*instance, current));
            rig.prepare (44100.0, 512);
            ASSERT_TRUE (rig.play (8192, { 512, 100 }));
        }
    }

    instance->releaseResources();
}

TEST (ConformanceLayouts, AMonoBlockWithTheInputAtFullScaleStaysInBounds)
{
    // Mono folds both sides of the engine into one channel: loud stereo-wide
    // material must not add up past the bound.
    auto instance = newInstance (44100.0, 512);
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->setBusesLayout (layoutOf (mono, mono)));

    const auto state = stateWithVary (*instance, 8, 0.5, 0); // "Chaos", everything varied at 1/64
    hosttest::load (*instance, state);
    // Feedback goes to 0.95 on top of the loaded state, the value the mono fold has to keep within
    // bounds.
    hosttest::setPlain (*instance, "feedback", "0.95");

    Rig rig (*instance);
    rig.prepare (44100.0, 512);
    // Three seconds in 512-sample blocks, with every block's samples checked by the Rig.
    EXPECT_TRUE (rig.play (44100 * 3, { 512 }));
    instance->releaseResources();
}
