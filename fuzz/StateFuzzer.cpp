#include "core/TesselProcessor.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Feeds arbitrary bytes to TesselProcessor::setStateInformation as a host
// restoring a damaged or hostile project would. Whatever the bytes, the
// instance must come out with every parameter finite and within its range,
// vary ranges and rate within theirs, and a state that it saves must load
// into a new instance as exactly the same settings and save as the same bytes.
namespace
{
[[noreturn]] void fail (const char* what, const juce::String& detail = {})
{
    std::fprintf (stderr, "state fuzzer: %s %s\n", what, detail.toRawUTF8());
    std::abort();
}

void checkSettings (TesselProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            fail ("a parameter that is not ranged");

        const auto id = ranged->getParameterID();
        const auto normalised = ranged->getValue();
        if (! (normalised >= 0.0f && normalised <= 1.0f))
            fail ("normalised value out of range:", id + " = " + juce::String (normalised));

        const auto& range = ranged->getNormalisableRange();
        const auto raw = processor.apvts.getRawParameterValue (id)->load();
        if (! std::isfinite (raw) || raw < range.start || raw > range.end)
            fail ("plain value out of range:", id + " = " + juce::String (raw));
    }

    int active = 0;
    for (auto& range : processor.vary.ranges)
    {
        const auto value = range.load();
        if (! (value >= 0.0f && value <= 0.5f))
            fail ("vary range out of range:", juce::String (value));
        active += value > 0.0f ? 1 : 0;
    }

    if (processor.vary.activeCount.load() != active)
        fail ("vary count does not match the ranges");

    const auto rate = processor.vary.rateIndex.load();
    if (rate < 0 || rate >= (int) qv::vary::divisions().size())
        fail ("vary rate out of range:", juce::String (rate));

    const auto program = processor.getCurrentProgram();
    if (program < 0 || program >= processor.getNumPrograms())
        fail ("program out of range:", juce::String (program));
}

juce::MemoryBlock saveOf (TesselProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Parameters and their value tree want JUCE's message machinery.
    // Never destroyed: at exit JUCE's own statics may already be gone.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juce);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    TesselProcessor processor;
    processor.setStateInformation (data, (int) size);
    checkSettings (processor);

    const auto saved = saveOf (processor);
    if (saved.getSize() <= 9)
        fail ("nothing saved");

    TesselProcessor restored;
    restored.setStateInformation (saved.getData(), (int) saved.getSize());
    checkSettings (restored);

    for (int i = 0; i < processor.getParameters().size(); ++i)
        if (processor.getParameters()[i]->getValue() != restored.getParameters()[i]->getValue())
            fail ("a saved value loads differently:", processor.getParameters()[i]->getName (64));

    for (size_t i = 0; i < processor.vary.ranges.size(); ++i)
        if (processor.vary.ranges[i].load() != restored.vary.ranges[i].load())
            fail ("a saved vary range loads differently");

    if (processor.vary.rateIndex.load() != restored.vary.rateIndex.load()
        || processor.getCurrentProgram() != restored.getCurrentProgram())
        fail ("the saved rate or program loads differently");

    if (saveOf (restored) != saved)
        fail ("a saved state does not save again as the same bytes");

    return 0;
}
