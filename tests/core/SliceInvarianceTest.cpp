/*
 * SliceEngine output must be bit-identical whatever block sizes the host uses, in playing and
 * stopped clock modes and in mono and stereo. The same seed must also reproduce the output, while
 * another seed changes it. render builds a fresh engine each time, seeds its slice generator with
 * 2024 and pushes identical noise through busySettings. That way every random draw and every
 * stateful effect is exercised.
 */
#include "tests/core/EngineRig.h"
#include "testsupport/EngineProbe.h"

#include <gtest/gtest.h>

#include <memory>

using namespace enginetest;

namespace
{
constexpr double rate = 48000.0;
// Some cases use blocks above this prepared maximum (1000 and 8192), so the engine must handle
// blocks larger than it was prepared for.
constexpr int preparedMaximum = 256;

// Random slices, every effect at chance 0.5, reverb, feedback and a partial
// mix: everything that draws from the generator or carries state.
SliceSettings busySettings()
{
    auto s = plainSettings (rate);
    s.random = 0.5f;
    s.chance.fill (0.5f);
    s.amount = { 0.5f, 0.6f, 0.5f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f };
    s.feedback = 0.6f;
    s.mix = 0.8f;
    s.smoothMs = 3.0f;
    return s;
}

Output render (Clock clock, bool mono, const std::function<int (int)>& blocks)
{
    // A new engine for every render means no state carries over from an earlier run.
    auto engine = std::make_unique<SliceEngine>();
    EXPECT_TRUE (engine->prepare (rate, preparedMaximum));
    EngineProbe::sliceRandom (*engine).setSeed (2024);
    // Seeds 1 and 2 give the channels different noise. Mono passes nullptr instead of the right
    // channel.
    const auto left = noise (5 * windowSamples, 1), right = noise (5 * windowSamples, 2);
    return run (*engine, busySettings(), left, mono ? nullptr : &right, exactTempo (rate), clock, blocks);
}

std::function<int (int)> changingBlocks()
{
    // The generator is held in a shared_ptr so that every copy of the std::function draws from the
    // same sequence, and the sizes include zero.
    auto random = std::make_shared<juce::Random> (77);
    return [random] (int) { return random->nextInt (700); }; // 0 to 699, around the prepared 256
}
} // namespace

TEST (BlockSizeInvariance, OutputIsBitIdenticalWhateverTheHostsBlocks)
{
    struct Case
    {
        const char* name;
        std::function<int (int)> blocks;
    };
    const Case cases[] = {
        { "1", fixedBlocks (1) },
        { "7", fixedBlocks (7) },
        { "prepared maximum", fixedBlocks (preparedMaximum) },
        { "1000, above the maximum", fixedBlocks (1000) },
        { "8192", fixedBlocks (8192) },
        { "changing, with empty blocks", changingBlocks() },
    };

    for (const auto clock : { Clock::hostPlaying, Clock::hostStopped })
    {
        for (const bool mono : { false, true })
        {
            // Each clock and channel combination gets a reference rendered with 128-sample blocks,
            // and every case must match it exactly.
            const auto reference = render (clock, mono, fixedBlocks (128));
            for (const auto& c : cases)
            {
                SCOPED_TRACE (testing::Message() << c.name << (clock == Clock::hostPlaying ? " playing" : " stopped")
                                                 << (mono ? " mono" : " stereo"));
                const auto out = render (clock, mono, c.blocks);
                ASSERT_EQ (out.left.size(), reference.left.size());
                for (size_t s = 0; s < out.left.size(); ++s)
                {
                    ASSERT_EQ (out.left[s], reference.left[s]) << s;
                    // A mono render is compared on the left channel only.
                    if (! mono)
                    {
                        ASSERT_EQ (out.right[s], reference.right[s]) << s;
                    }
                }
            }
        }
    }
}

TEST (BlockSizeInvariance, SameSeedSameSlicesAndEffects)
{
    const auto a = render (Clock::hostPlaying, false, fixedBlocks (128));
    const auto b = render (Clock::hostPlaying, false, fixedBlocks (128));
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);

    // A different seed rolls differently.
    auto engine = std::make_unique<SliceEngine>();
    ASSERT_TRUE (engine->prepare (rate, preparedMaximum));
    EngineProbe::sliceRandom (*engine).setSeed (2025);
    const auto left = noise (5 * windowSamples, 1), right = noise (5 * windowSamples, 2);
    const auto c =
        run (*engine, busySettings(), left, &right, exactTempo (rate), Clock::hostPlaying, fixedBlocks (128));
    EXPECT_NE (a.left, c.left);
}
