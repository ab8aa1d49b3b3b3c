#include "tests/host/ConformanceRig.h"

using namespace conformance;

namespace
{
const int blockSizes[] = { 0, 1, 2, 17, 64, 512, 4096, 8192 };
} // namespace

TEST (ConformanceBlockSizes, EachSizeAsTheHostPreparedIt)
{
    auto instance = newInstance (48000.0, 512);
    ASSERT_NE (instance, nullptr);
    Rig rig (*instance);

    for (const auto size : blockSizes)
    {
        SCOPED_TRACE (size);
        rig.prepare (48000.0, size);
        // A tenth of a second, or a few hundred empty blocks.
        ASSERT_TRUE (rig.play (juce::jmax (4800, 2 * size), { size }));
    }

    instance->releaseResources();
}

TEST (ConformanceBlockSizes, BlocksLargerThanThePreparedMaximum)
{
    // Hosts are not meant to, and some do: an offline bounce or a changed
    // device buffer without a new prepare.
    struct Case
    {
        int prepared;
        std::vector<int> sizes;
    };

    const Case cases[] = {
        { 64, { 65, 512, 64, 4096 } },
        { 512, { 8192, 513, 1 } },
        { 1, { 2, 17, 1 } },
        { 0, { 1, 64, 0 } },
    };

    auto instance = newInstance (44100.0, 512);
    ASSERT_NE (instance, nullptr);
    Rig rig (*instance);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.prepared);
        rig.prepare (44100.0, c.prepared);
        ASSERT_TRUE (rig.play (20000, c.sizes));
    }

    instance->releaseResources();
}

TEST (ConformanceBlockSizes, ASizeThatChangesOnEveryCall)
{
    auto instance = newInstance (44100.0, 1024);
    ASSERT_NE (instance, nullptr);
    Rig rig (*instance);
    rig.prepare (44100.0, 1024);

    juce::Random random (99);
    std::vector<int> sizes;
    for (int n = 0; n < 400; ++n)
    {
        // Mostly anywhere up to the maximum, now and then an empty block or
        // the maximum itself.
        const auto pick = random.nextInt (10);
        sizes.push_back (pick == 0 ? 0 : pick == 1 ? 1024 : random.nextInt ({ 1, 1025 }));
    }

    EXPECT_TRUE (rig.play (44100 * 4, sizes));
    instance->releaseResources();
}

TEST (ConformanceBlockSizes, ALongBlockSoundsTheSameAsTheBlocksTheHostAnnounced)
{
    // A block past the announced maximum reaches the plug-in in pieces, with
    // the transport moved on for each: the audio matches what the host would
    // have got in blocks of the announced size. Slices in order and no
    // effects, so that two instances play the same.
    const auto render = [] (int blockSize)
    {
        auto instance = newInstance (44100.0, 512);
        EXPECT_NE (instance, nullptr);
        juce::AudioBuffer<float> result;
        if (instance == nullptr)
            return result;

        hosttest::chooseProgram (*instance, 0);
        hosttest::setPlain (*instance, "random", "0");

        instance->prepareToPlay (44100.0, 512);
        ScriptedPlayHead playHead;
        playHead.bpm = 132.0;
        instance->setPlayHead (&playHead);

        const auto input = hosttest::noise (2, 44100, 5);
        result.setSize (2, input.getNumSamples());
        juce::MidiBuffer midi;

        for (int start = 0; start < input.getNumSamples(); start += blockSize)
        {
            const auto length = juce::jmin (blockSize, input.getNumSamples() - start);
            juce::AudioBuffer<float> block (2, length);
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, input, ch, start, length);

            instance->processBlock (block, midi);

            for (int ch = 0; ch < 2; ++ch)
                result.copyFrom (ch, start, block, ch, 0, length);
            playHead.ppq += length * playHead.bpm / (60.0 * 44100.0);
            playHead.timeInSamples += length;
        }

        instance->setPlayHead (nullptr);
        instance->releaseResources();
        return result;
    };

    const auto announced = render (512);
    const auto longBlocks = render (4096);
    ASSERT_EQ (longBlocks.getNumSamples(), announced.getNumSamples());

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < announced.getNumSamples(); ++i)
            ASSERT_EQ (longBlocks.getSample (ch, i), announced.getSample (ch, i))
                << "channel " << ch << ", sample " << i;
}
