/*
 * Translates a preset description or a saved state into the normalised values a host should read
 * back, then compares them with what the instance's parameters report. Because those values may
 * reach the host only through queued messages, the wait helpers pump JUCE's message loop until the
 * values match or a timeout passes. chooseProgram joins these steps: it switches program, then
 * waits for that preset's values.
 */
#include "tests/host/HostReadback.h"

#include "common/effects/EffectTable.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace juce
{
// One step of JUCE's own message loop on Linux (runDispatchLoopUntil needs
// modal loops, which this JUCE is built without).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace readback
{
namespace
{
// The normalised value of a plain value, from the parameter ranges the
// plug-in documents: choices and the switch by their index, "feedback" over
// 0..0.95, "smooth" over 0.5..20 ms with skew 0.5, the rest over 0..1.
Expected fromPlain (const juce::String& id, double plain)
{
    // Stepped parameters map an index to index / (count - 1), so index 3 of 8 "freq" steps reads
    // 3/7, about 0.4286; these are flagged discrete and compared exactly.
    const auto step = [&id, plain] (int count) {
        return Expected { id, (float) juce::roundToInt (plain) / (float) (count - 1), true };
    };

    if (id == "freq" || id == "length")
        return step (8);
    if (id == "slices")
        return step (7);
    if (id == "lock")
        return step (2);
    if (id == "feedback")
        return { id, (float) (plain / 0.95), false };
    // Skew 0.5 makes the normalised value the square root of the linear proportion: 5.375 ms gives
    // sqrt (4.875 / 19.5) = sqrt (0.25) = 0.5.
    if (id == "smooth")
        return { id, (float) std::sqrt ((plain - 0.5) / 19.5), false };
    return { id, (float) plain, false };
}

// These two are recognised by display name alone, so they are excluded from hostValues and picked
// out by programParameter.
bool isProgramOrBypass (const juce::AudioProcessorParameter& parameter)
{
    const auto name = parameter.getName (64);
    return name == "Program" || name == "Bypass";
}
} // namespace

std::vector<Expected> ofPreset (const presettest::ExpectedPreset& preset)
{
    // The seven global parameters first, then a chance and an amount for each effect.
    std::vector<Expected> expected { fromPlain ("freq", preset.freq),        fromPlain ("lock", preset.lock ? 1 : 0),
                                     fromPlain ("length", preset.length),    fromPlain ("slices", preset.slices),
                                     fromPlain ("random", preset.random),    fromPlain ("mix", preset.mix),
                                     fromPlain ("feedback", preset.feedback) };

    // Nine effects, indexed into fxIds in table order.
    for (int i = 0; i < 9; ++i)
    {
        const juce::String fx (fxIds[i]);
        expected.push_back (fromPlain (fx + "_chance", preset.chance[i]));
        expected.push_back (fromPlain (fx + "_amt", preset.amount[i]));
    }
    return expected;
}

std::vector<Expected> ofState (const juce::MemoryBlock& state)
{
    std::vector<Expected> expected;
    const auto xml = hoststate::pluginXml (state);
    if (xml == nullptr)
    {
        ADD_FAILURE() << "no plug-in state";
        return expected;
    }

    // Each PARAM child contributes its id and plain value; children without them yield an empty id
    // and 0.
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        expected.push_back (fromPlain (child->getStringAttribute ("id"), child->getDoubleAttribute ("value")));
    return expected;
}

::testing::AssertionResult hostReads (juce::AudioPluginInstance& instance, const std::vector<Expected>& expected)
{
    juce::StringArray differences;
    for (const auto& e : expected)
    {
        auto* parameter = hostedparams::find (instance, e.id);
        if (parameter == nullptr)
        {
            differences.add (e.id + ": no such parameter");
            continue;
        }

        const auto value = parameter->getValue();
        // Stepped values must match bit for bit, while continuous ones may differ by one float
        // epsilon to absorb rounding in the conversion.
        const auto matches = e.discrete ? value == e.normalised
                                        : std::abs (value - e.normalised) <= std::numeric_limits<float>::epsilon();
        if (! matches)
            differences.add (e.id + " reads " + juce::String (value, 9) + ", not " + juce::String (e.normalised, 9));
    }

    if (differences.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differences.joinIntoString ("; ");
}

std::vector<float> hostValues (juce::AudioPluginInstance& instance)
{
    std::vector<float> values;
    for (auto* parameter : instance.getParameters())
        if (! isProgramOrBypass (*parameter))
            values.push_back (parameter->getValue());
    return values;
}

juce::AudioProcessorParameter* programParameter (juce::AudioPluginInstance& instance)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (64) == "Program")
            return parameter;

    ADD_FAILURE() << "no program parameter";
    return nullptr;
}

bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMs,
                        const std::function<void()>& afterEachTurn)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        // A false return means no message was pending, so the loop sleeps 1 ms instead of spinning
        // until the deadline.
        if (juce::dispatchNextMessageOnSystemQueue (true))
        {
            if (afterEachTurn)
                afterEachTurn();
        }
        else
        {
            juce::Thread::sleep (1);
        }
    }
    return true;
}

::testing::AssertionResult hostEventuallyReads (juce::AudioPluginInstance& instance,
                                                const std::vector<Expected>& expected, int timeoutMs)
{
    // The pump's result is discarded; reading once more afterwards yields the failure message
    // listing every parameter that still differs.
    pumpMessagesUntil ([&] { return (bool) hostReads (instance, expected); }, timeoutMs);
    return hostReads (instance, expected);
}

bool waitUntilHostReadsProgram (juce::AudioPluginInstance& instance, int index, int timeoutMs)
{
    // An index outside the known presets fails at once, without pumping messages.
    if (index < 0 || index >= (int) std::size (presettest::expectedPresets))
        return false;

    return (bool) hostEventuallyReads (instance, ofPreset (presettest::expectedPresets[index]), timeoutMs);
}
} // namespace readback

namespace hosttest
{
void chooseProgram (juce::AudioPluginInstance& instance, int index)
{
    instance.setCurrentProgram (index);
    // EXPECT rather than ASSERT, so a test continues after the host misses the program's values.
    EXPECT_TRUE (readback::waitUntilHostReadsProgram (instance, index))
        << "the host was never told the values of program " << index;
}
} // namespace hosttest
