#include "tests/core/EngineRig.h"
#include "testsupport/EngineProbe.h"
#include "testsupport/ProcessorProbe.h"

#include "core/FactoryPresets.h"
#include "core/TesselProcessor.h"
#include "tools/signals/Signals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>

// The processor's output, bit for bit, for every factory program at a few
// sample rates and host block sizes, against hashes recorded from the engine
// as it stood before its sample loop was reworked for speed. Saved takes and
// the builds of both platforms rely on the output staying exactly what it
// was: a faster sine, a reordered sum or another rounding shows here. A
// different maths library (sin, exp, tanh) would change the hashes as well.
namespace
{
constexpr double tempo = 120.0;
constexpr double seconds = 6.0;
constexpr int preparedBlock = 512;
constexpr int64_t sliceSeed = 0x51ce5eed;
constexpr uint32_t varySeed = 0x0a1e5eedu;

class SteadyPlayHead : public juce::AudioPlayHead
{
public:
    explicit SteadyPlayHead (double rateToUse) : rate (rateToUse) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (tempo);
        info.setIsPlaying (true);
        info.setTimeInSamples (samplePosition);
        info.setPpqPosition ((double) samplePosition * tempo / (60.0 * rate));
        return info;
    }

    double rate;
    juce::int64 samplePosition = 0;
};

uint64_t fnv1a (uint64_t hash, const float* samples, size_t count)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (samples);
    for (size_t i = 0; i < count * sizeof (float); ++i)
    {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

const signalgen::StereoSignal& drumLoopAt (double rate)
{
    static std::map<double, signalgen::StereoSignal> loops;
    auto& loop = loops[rate];
    if (loop.numFrames() == 0)
        loop = signalgen::makeDrumLoop ((int) (seconds * rate), rate, tempo);
    return loop;
}

// Called before each block with the block's first sample: a case may move
// parameters there.
using Automation = std::function<void (TesselProcessor&, int64_t)>;

// Plays the drum loop through a fresh processor and hashes both output
// channels (for a mono block, the one).
uint64_t render (int program, double rate, int blockSize, bool mono, const Automation& automate = {})
{
    const auto total = (int) (seconds * rate);
    const auto& drums = drumLoopAt (rate);
    juce::AudioBuffer<float> output (mono ? 1 : 2, total);
    output.copyFrom (0, 0, drums.left.data(), total);
    if (! mono)
        output.copyFrom (1, 0, drums.right.data(), total);

    TesselProcessor processor;
    SteadyPlayHead playHead (rate);
    processor.setPlayHead (&playHead);
    processor.setCurrentProgram (program);
    processor.setRateAndBufferSizeDetails (rate, preparedBlock);
    processor.prepareToPlay (rate, preparedBlock);
    EngineProbe::sliceRandom (ProcessorProbe::engine (processor)).setSeed (sliceSeed);
    processor.vary.setSeed (varySeed);

    juce::MidiBuffer midi;
    for (int start = 0; start < total; start += blockSize)
    {
        if (automate)
            automate (processor, start);
        const auto n = juce::jmin (blockSize, total - start);
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, n);
        processor.processBlock (block, midi);
        playHead.samplePosition += n;
    }

    auto hash = 0xcbf29ce484222325ull;
    for (int channel = 0; channel < output.getNumChannels(); ++channel)
        hash = fnv1a (hash, output.getReadPointer (channel), (size_t) total);
    return hash;
}

std::string hex (uint64_t value)
{
    char text[24];
    std::snprintf (text, sizeof (text), "0x%016llxull", (unsigned long long) value);
    return text;
}

// Moves the mix and the feedback every 4096 samples, on the block that
// starts there or first after it, so that both smoothers ramp.
void moveMixAndFeedback (TesselProcessor& processor, int64_t firstSample)
{
    constexpr float mixes[] = { 0.8f, 0.0f, 1.0f, 0.35f };
    constexpr float feedbacks[] = { 0.6f, 0.95f, 0.0f };
    const auto change = firstSample / 4096;
    processor.setParameterPlain ("mix", mixes[change % 4]);
    processor.setParameterPlain ("feedback", feedbacks[change % 3]);
}

constexpr double rates[] = { 44100.0, 48000.0, 96000.0 };

// Odd and short, the prepared size, and longer than prepared (cut into
// sub-blocks).
constexpr int blockSizes[] = { 17, preparedBlock, 1500 };

// Per program, at 44.1, 48 and 96 kHz; every block size gives the same.
constexpr uint64_t programGolden[numFactoryPresets][std::size (rates)] = {
    { 0x8a70bf11bc0eded5ull, 0x716394d9b1625ee5ull, 0xdd2e33ad72982e3bull }, // Init
    { 0x7074e692a0d43fdeull, 0xc9df3ca952868f19ull, 0x217f2babb1410a75ull }, // Everyday Chop
    { 0x0ed623a98dfe16bfull, 0x34e9f40643849ae2ull, 0x48673adc368753afull }, // Stutter
    { 0x21cc0d85160b8c84ull, 0x9a21136129456939ull, 0x1c90aae9dfff3e46ull }, // Vocal Flip
    { 0xbe5a82e94822bf1eull, 0x67872f5108985916ull, 0xdc5a148f0812684bull }, // Guitar Shards
    { 0x88ca2d213681d938ull, 0xfc22dc04a67d7f57ull, 0xbda334e93340f805ull }, // Dusty Loop
    { 0xb45dbb39f91a438bull, 0x45de4570eccb6646ull, 0x8c81d0271eb39342ull }, // Breakbeat Cut
    { 0x0af94137527293b9ull, 0x9d3a664f755e40e5ull, 0x61bdda3c6339e7adull }, // Echo Trail
    { 0x77951292b4610c30ull, 0xfc4661379dfb97abull, 0x4700e2e0a3232378ull }, // Chaos
};
} // namespace

class ProgramGolden : public ::testing::TestWithParam<int>
{
};

TEST_P (ProgramGolden, SameAtEveryRateAndBlockSize)
{
    const auto program = GetParam();
    for (size_t r = 0; r < std::size (rates); ++r)
        for (const auto blockSize : blockSizes)
        {
            SCOPED_TRACE (testing::Message() << factoryPresets[(size_t) program].name << ", " << rates[r]
                                             << " Hz, blocks of " << blockSize);
            EXPECT_EQ (hex (render (program, rates[r], blockSize, false)), hex (programGolden[program][r]));
        }
}

INSTANTIATE_TEST_SUITE_P (OutputGolden, ProgramGolden, ::testing::Range (0, numFactoryPresets));

TEST (OutputGolden, MovingMixAndFeedback)
{
    // "Echo Trail", per rate and block size: the ramps start on block
    // boundaries, so every block size has its own output.
    constexpr uint64_t golden[std::size (rates)][std::size (blockSizes)] = {
        { 0x4c847b59cd2f205aull, 0xd0a1a3817eab33beull, 0xb6043bb53c10decbull },
        { 0xcb40733be99efde9ull, 0xd0b540b9ebbce541ull, 0x00db7caecf34d96eull },
        { 0x661d69fe27657c87ull, 0xd5e3127b1641e20eull, 0x4c08c2a614e0328dull },
    };

    for (size_t r = 0; r < std::size (rates); ++r)
        for (size_t b = 0; b < std::size (blockSizes); ++b)
        {
            SCOPED_TRACE (testing::Message() << rates[r] << " Hz, blocks of " << blockSizes[b]);
            const auto hash = render (7, rates[r], blockSizes[b], false, moveMixAndFeedback);
            EXPECT_EQ (hex (hash), hex (golden[r][b]));
        }
}

TEST (OutputGolden, MonoBlocks)
{
    struct Case
    {
        int program;
        uint64_t hash;
    };
    constexpr Case cases[] = { { 1, 0x2aae4be202924da4ull }, { 8, 0xcf51d0baa9f6f8f3ull } };

    for (const auto& c : cases)
        for (const auto blockSize : blockSizes)
        {
            SCOPED_TRACE (testing::Message() << factoryPresets[(size_t) c.program].name << ", blocks of " << blockSize);
            EXPECT_EQ (hex (render (c.program, 48000.0, blockSize, true)), hex (c.hash));
        }
}

TEST (OutputGolden, VoicesJustBehindTheWritePosition)
{
    // Steps and sub-blocks of up to 8192 samples, slices of 2048: a window
    // ends where the ring is written, and its slices play less than a
    // sub-block behind, reading samples that the same sub-block writes.
    constexpr double rate = 48000.0;
    auto settings = enginetest::plainSettings (rate);
    settings.freqBeats = 0.5;
    settings.lengthBeats = 0.125;
    settings.sliceCount = 2;
    settings.random = 0.7f;
    settings.chance.fill (0.3f);
    settings.amount = { 0.5f, 0.6f, 0.5f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f };
    settings.feedback = 0.5f;
    settings.mix = 0.9f;
    settings.smoothMs = 20.0f;

    const auto& drums = drumLoopAt (rate);
    for (const auto blockSize : { 8192, 3000 })
    {
        SliceEngine engine;
        ASSERT_TRUE (engine.prepare (rate, 8192));
        EngineProbe::sliceRandom (engine).setSeed (sliceSeed);
        const auto out = enginetest::run (engine, settings, drums.left, &drums.right, enginetest::exactTempo (rate),
                                          enginetest::Clock::hostPlaying, enginetest::fixedBlocks (blockSize));
        auto hash = fnv1a (0xcbf29ce484222325ull, out.left.data(), out.left.size());
        hash = fnv1a (hash, out.right.data(), out.right.size());
        EXPECT_EQ (hex (hash), hex (0x0b9f88863be8aba7ull)) << "blocks of " << blockSize;
    }
}
