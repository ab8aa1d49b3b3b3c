/*
 * Holds the shared pieces the benchmark files build on: a fixed-tempo transport, case
 * configuration, an output checksum, the processor and bare-reverb subjects, and the statistics
 * over block times. An Instance is constructed with its case and prepared. Then, for each block,
 * it is loaded from a signal, processed and finished, which folds the output into its checksum and
 * moves its transport on. Block times from several passes go through fastestOfPasses or
 * allOfPasses into summarise, and the figures land in the single Results that results() returns.
 */
#include "bench/BenchHarness.h"
#include "testsupport/EngineProbe.h"
#include "testsupport/ProcessorProbe.h"

#include "core/FactoryPresets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench
{
// Position follows from the sample count alone. For example, at sample 96000 ppq is 4, so the last
// bar started at beat 4 and the bar count is 1.
juce::Optional<juce::AudioPlayHead::PositionInfo> BenchPlayHead::getPosition() const
{
    PositionInfo info;
    const auto beat = ppq();
    info.setBpm (tempo);
    info.setTimeSignature (TimeSignature { 4, 4 });
    info.setTimeInSamples (samplePosition);
    info.setTimeInSeconds ((double) samplePosition / sampleRate);
    info.setPpqPosition (beat);
    info.setPpqPositionOfLastBarStart (std::floor (beat / 4.0) * 4.0);
    info.setBarCount ((int64_t) std::floor (beat / 4.0));
    info.setIsPlaying (true);
    return info;
}

// Never returns without a program: an unknown name prints a message and aborts the whole run.
int findProgram (const char* name)
{
    for (size_t i = 0; i < factoryPresets.size(); ++i)
        if (std::strcmp (factoryPresets[i].name, name) == 0)
            return (int) i;

    std::fprintf (stderr, "ondrel_bench: no factory program named \"%s\"\n", name);
    std::abort();
}

void configure (TesselProcessor& processor, const CaseSetup& setup)
{
    processor.setCurrentProgram (setup.program);

    // A soloEffect of -1 leaves the program as it is. Otherwise every effect's chance goes to 0
    // except the solo one at 1, and all amounts and the feedback go to 0.5.
    if (setup.soloEffect >= 0)
    {
        for (int i = 0; i < numFx; ++i)
        {
            processor.setParameterPlain (fxChanceId (i), i == setup.soloEffect ? 1.0f : 0.0f);
            processor.setParameterPlain (fxAmountId (i), 0.5f);
        }
        processor.setParameterPlain ("feedback", 0.5f);
    }
}

void Checksum::add (const float* samples, int count) noexcept
{
    // Hashing the raw bytes makes any bit change in the output show, -0.0 against 0.0 included.
    // absSum gives a figure that can be compared by size.
    const auto* bytes = reinterpret_cast<const unsigned char*> (samples);
    const auto numBytes = (size_t) count * sizeof (float);

    for (size_t i = 0; i < numBytes; ++i)
    {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }

    for (int i = 0; i < count; ++i)
        absSum += std::abs ((double) samples[i]);
}

void Checksum::add (const juce::AudioBuffer<float>& block) noexcept
{
    // Channels are added in order, so the same audio with its channels swapped gives a different
    // hash.
    for (int channel = 0; channel < block.getNumChannels(); ++channel)
        add (block.getReadPointer (channel), block.getNumSamples());
}

std::string Checksum::describe() const
{
    // 64 bytes hold the 16 hex digits, the slash and the exponent form of absSum.
    char text[64];
    std::snprintf (text, sizeof (text), "%016llx/%.6e", (unsigned long long) hash, absSum);
    return text;
}

Instance::Instance (const CaseSetup& setup) : processor (std::make_unique<TesselProcessor>())
{
    configure (*processor, setup);
    processor->setPlayHead (&playHead);
}

void Instance::prepare (double rate)
{
    // As a host does: the rate and block size first, then the preparation.
    processor->setRateAndBufferSizeDetails (rate, blockSize);
    processor->prepareToPlay (rate, blockSize);
    // Seeds go in after prepareToPlay, so every instance starts its random choices from the same
    // state.
    EngineProbe::sliceRandom (ProcessorProbe::engine (*processor)).setSeed (sliceSeed);
    processor->vary.setSeed (varySeed);
}

void Instance::load (const StereoSignal& signal, int frame) noexcept
{
    // frame wraps at the signal's length but the copy does not, so start plus blockSize must stay
    // within the signal.
    const auto start = (size_t) (frame % signal.numFrames());
    std::memcpy (buffer.getWritePointer (0), signal.left.data() + start, sizeof (float) * blockSize);
    std::memcpy (buffer.getWritePointer (1), signal.right.data() + start, sizeof (float) * blockSize);
}

void Instance::finishBlock() noexcept
{
    // The block's output is counted before the transport moves on.
    checksum.add (buffer);
    playHead.advance (blockSize);
}

ReverbInstance::ReverbInstance()
{
    // The same reverb parameters as the engine's, at the bench rate, so the reference does the
    // reverb work alone.
    reverb.setParameters (SliceEngine::reverbParameters());
    reverb.setSampleRate (sampleRate);
    reverb.reset();
}

void ReverbInstance::load (const StereoSignal& signal, int frame) noexcept
{
    const auto start = (size_t) (frame % signal.numFrames());
    std::memcpy (buffer.getWritePointer (0), signal.left.data() + start, sizeof (float) * blockSize);
    std::memcpy (buffer.getWritePointer (1), signal.right.data() + start, sizeof (float) * blockSize);
}

void ReverbInstance::process() noexcept
{
    // As processBlock does, so that both subjects run under the same FPU mode.
    juce::ScopedNoDenormals noDenormals;
    reverb.processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), blockSize);
}

double medianOf (std::vector<int64_t> values)
{
    if (values.empty())
        return 0.0;

    // values is a copy because nth_element reorders it. For an even count the upper middle is
    // taken: {1,2,3,4} gives 3.
    const auto middle = values.begin() + (std::ptrdiff_t) (values.size() / 2);
    std::nth_element (values.begin(), middle, values.end());
    return (double) *middle;
}

std::vector<int64_t> fastestOfPasses (const std::vector<std::vector<int64_t>>& passNs)
{
    if (passNs.empty())
        return {};

    // The result has the first pass's length, and a shorter pass only lowers the blocks it has.
    // For example, {5,9} and {7,4} give {5,4}.
    auto fastest = passNs.front();
    for (const auto& pass : passNs)
        for (size_t i = 0; i < fastest.size() && i < pass.size(); ++i)
            fastest[i] = std::min (fastest[i], pass[i]);
    return fastest;
}

std::vector<int64_t> allOfPasses (const std::vector<std::vector<int64_t>>& passNs)
{
    std::vector<int64_t> all;
    for (const auto& pass : passNs)
        all.insert (all.end(), pass.begin(), pass.end());
    return all;
}

BlockStats summarise (const std::vector<int64_t>& blockNs, const std::vector<char>& captureBlocks,
                      const std::vector<char>& stepBlocks)
{
    BlockStats stats;
    if (blockNs.empty())
        return stats;

    std::vector<int64_t> captureNs, stepNs;
    double total = 0.0;

    for (size_t i = 0; i < blockNs.size(); ++i)
    {
        total += (double) blockNs[i];

        // Strict > keeps the first of several equally slow blocks as worstBlock.
        if ((double) blockNs[i] > stats.worstNs)
        {
            stats.worstNs = (double) blockNs[i];
            stats.worstBlock = (int) i;
        }

        // Flags past the end of their vector count as 0, so shorter flag vectors are accepted.
        if (i < captureBlocks.size() && captureBlocks[i] != 0)
        {
            captureNs.push_back (blockNs[i]);
            stats.captureWorstNs = std::max (stats.captureWorstNs, (double) blockNs[i]);
        }

        if (i < stepBlocks.size() && stepBlocks[i] != 0)
            stepNs.push_back (blockNs[i]);
    }

    stats.meanNs = total / (double) blockNs.size();
    stats.medianNs = medianOf (blockNs);
    // With no capture or step blocks, these medians are 0 from medianOf's empty case.
    stats.captureMedianNs = medianOf (captureNs);
    stats.stepMedianNs = medianOf (stepNs);
    stats.captures = (int) captureNs.size();
    stats.steps = (int) stepNs.size();
    return stats;
}

Results& results()
{
    // Built on first call and shared by every benchmark and the summary.
    static Results all;
    return all;
}
} // namespace bench
