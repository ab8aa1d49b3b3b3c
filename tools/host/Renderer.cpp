/*
 * Renders a buffer offline through a processor and checks buffers for non-finite samples. Each
 * block is copied from the input into one reused work buffer, processed in place, and copied to
 * the output, and only then is the play head advanced by the same count, so the processor always
 * sees the block's start position.
 */
#include "tools/host/Renderer.h"

#include <cmath>

juce::AudioBuffer<float> renderThrough (juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input,
                                        TransportPlayHead& playHead, const std::vector<int>& blockSizes,
                                        int tailSamples)
{
    const int numIns = processor.getTotalNumInputChannels();
    const int numOuts = processor.getTotalNumOutputChannels();
    const int inputLength = input.getNumSamples();
    const int length = inputLength + juce::jmax (0, tailSamples);
    // At least 1, so a processor that reports a block size of 0 still moves the loop forward.
    const int largestBlock = juce::jmax (1, processor.getBlockSize());

    juce::AudioBuffer<float> output (numOuts, length);
    output.clear();

    // processBlock reads and writes this one buffer, so it needs the larger of the input and
    // output channel counts.
    juce::AudioBuffer<float> work (juce::jmax (1, numIns, numOuts), largestBlock);
    juce::MidiBuffer midi;

    processor.setPlayHead (&playHead);

    size_t nextSize = 0;
    for (int start = 0; start < length;)
    {
        auto blockSize = blockSizes.empty() ? largestBlock : blockSizes[nextSize++ % blockSizes.size()];
        blockSize = juce::jlimit (1, largestBlock, blockSize);
        // Example: sizes {512, 100} with a largest block of 256 give 256, 100, 256 and so on, and
        // the last block is cut to what remains.
        blockSize = juce::jmin (blockSize, length - start, playHead.samplesUntilLoopEnd());

        work.setSize (work.getNumChannels(), blockSize, false, false, true);
        work.clear();

        const auto fromInput = juce::jlimit (0, blockSize, inputLength - start);
        for (int ch = 0; ch < numIns && input.getNumChannels() > 0 && fromInput > 0; ++ch)
            work.copyFrom (ch, 0, input, juce::jmin (ch, input.getNumChannels() - 1), start, fromInput);

        midi.clear();
        processor.processBlock (work, midi);

        for (int ch = 0; ch < numOuts; ++ch)
            output.copyFrom (ch, start, work, ch, 0, blockSize);

        playHead.advance (blockSize);
        start += blockSize;
    }

    processor.setPlayHead (nullptr);
    return output;
}

bool isFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const auto* samples = buffer.getReadPointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (samples[i]))
                return false;
    }

    return true;
}
