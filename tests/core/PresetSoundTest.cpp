/*
 * Runs every factory preset through the processor, once on eight seconds of seeded stereo noise
 * and once on a 120 bpm drum loop, in 512-sample blocks under a play head that always reports
 * playing. After each block the play head moves on by that block's length, so the next block sees
 * the position right after it. The slice generator is seeded to 42, so each case is repeatable.
 * The checks are that every sample is finite, the peak stays under 4, the level from the third
 * second on is more than a tenth of the input's, and the last second is at most about four times
 * as loud as the third.
 */
#include "core/FactoryPresets.h"
#include "core/TesselProcessor.h"
#include "testsupport/EngineProbe.h"
#include "testsupport/ProcessorProbe.h"
#include "tools/signals/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Every factory preset, played for a few seconds of noise and of a drum loop
// at 120 bpm, must stay finite, keep a sane level (no runaway feedback) and
// sound (no silence where a slice should play).
namespace
{
constexpr double sampleRate = 48000.0;
constexpr double tempo = 120.0;
constexpr int blockSize = 512;
constexpr int seconds = 8;
constexpr int totalSamples = (int) sampleRate * seconds;

class SteadyPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (tempo);
        info.setIsPlaying (true);
        info.setTimeInSamples (samplePosition);
        // Quarter notes elapsed at this tempo: for example, 24000 samples × 120 / (60 × 48000) =
        // 1.0.
        info.setPpqPosition ((double) samplePosition * tempo / (60.0 * sampleRate));
        return info;
    }

    // Public so that the test loop can advance it after each block.
    juce::int64 samplePosition = 0;
};

enum class Signal
{
    noise,
    drums
};

juce::AudioBuffer<float> makeSignal (Signal signal)
{
    juce::AudioBuffer<float> buffer (2, totalSamples);

    if (signal == Signal::drums)
    {
        const auto drums = signalgen::makeDrumLoop (totalSamples, sampleRate, tempo);
        buffer.copyFrom (0, 0, drums.left.data(), totalSamples);
        buffer.copyFrom (1, 0, drums.right.data(), totalSamples);
        return buffer;
    }

    // The fixed seed gives the same noise on every run, with each sample in [-0.5, 0.5).
    juce::Random random (1234);
    for (int i = 0; i < totalSamples; ++i)
    {
        buffer.setSample (0, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));
        buffer.setSample (1, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));
    }

    return buffer;
}

double rms (const juce::AudioBuffer<float>& buffer, int start, int length)
{
    double sum = 0.0;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = start; i < start + length; ++i)
            sum += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);
    // Mean square over every channel and sample in the window, so a zero length would divide by
    // zero.
    return std::sqrt (sum / (double) (length * buffer.getNumChannels()));
}

struct PresetCase
{
    int program;
    Signal signal;
};

class PresetSound : public ::testing::TestWithParam<PresetCase>
{
};
} // namespace

TEST_P (PresetSound, StaysFiniteBoundedAndAudible)
{
    const auto [program, signal] = GetParam();
    const auto input = makeSignal (signal);
    // The output starts as a copy of the input and is processed in place, leaving the input to
    // serve as the reference level.
    auto output = input;

    TesselProcessor processor;
    SteadyPlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.setCurrentProgram (program);
    EngineProbe::sliceRandom (ProcessorProbe::engine (processor)).setSeed (42);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::MidiBuffer midi;
    for (int start = 0; start < totalSamples; start += blockSize)
    {
        // The last block is cut short if the total is not a whole number of blocks; 384000 samples
        // make exactly 750 here.
        const auto n = juce::jmin (blockSize, totalSamples - start);
        // This buffer refers into the output's channels from the given offset without copying, so
        // processBlock writes straight into the output.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, n);
        processor.processBlock (block, midi);
        playHead.samplePosition += n;
    }

    float peak = 0.0f;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < totalSamples; ++i)
        {
            const auto x = output.getSample (channel, i);
            ASSERT_TRUE (std::isfinite (x)) << "sample " << i;
            peak = juce::jmax (peak, std::abs (x));
        }

    const auto name = factoryPresets[(size_t) program].name;
    EXPECT_LT (peak, 4.0f) << name;

    // The first window after preparation holds silence; from the third second
    // on every preset plays captured audio.
    const auto second = (int) sampleRate;
    const auto inputLevel = rms (input, 3 * second, 5 * second);
    const auto outputLevel = rms (output, 3 * second, 5 * second);
    // The window runs from the third second to the end (five seconds), skipping the silent start.
    EXPECT_GT (outputLevel, 0.1 * inputLevel) << name;

    // No runaway: the last second is not much louder than the third.
    EXPECT_LT (rms (output, 7 * second, second), 4.0 * rms (output, 3 * second, second) + 1.0e-3) << name;
}

// Two cases per preset, noise first, in program order.
static std::vector<PresetCase> allPresetCases()
{
    std::vector<PresetCase> cases;
    for (int program = 0; program < numFactoryPresets; ++program)
        for (auto signal : { Signal::noise, Signal::drums })
            cases.push_back ({ program, signal });
    return cases;
}

static std::string presetCaseName (const ::testing::TestParamInfo<PresetCase>& testInfo)
{
    // Gives names such as program3_drums, one per case, made of letters, digits and underscores
    // only.
    return "program" + std::to_string (testInfo.param.program)
           + (testInfo.param.signal == Signal::noise ? "_noise" : "_drums");
}

INSTANTIATE_TEST_SUITE_P (AllPrograms, PresetSound, ::testing::ValuesIn (allPresetCases()), presetCaseName);
