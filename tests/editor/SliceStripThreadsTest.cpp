#include "core/TesselProcessor.h"
#include "editor/SliceStrip.h"
#include "editor/TesselEditor.h"
#include "testsupport/EditorProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

// The window against the audio thread, as a host runs them: the strip ticks
// and paints and the editor refreshes on this (the message) thread while
// another thread plays audio through the processor and prepares it again at
// changing rates and block sizes, which replaces the capture store. The test
// command runs this suite under ThreadSanitizer, where any data race between
// the two is a failure.
namespace
{
struct PlayingSong : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (140.0);
        info.setPpqPosition (ppq);
        info.setIsPlaying (true);
        return info;
    }

    double ppq = 0.0;
};
} // namespace

TEST (SliceStripThreads, StripTicksAndPaintsWhileAudioPlaysAndThePluginIsPreparedAgain)
{
    TesselProcessor processor;
    PlayingSong song;
    processor.setPlayHead (&song);
    processor.prepareToPlay (22050.0, 256);
    processor.apvts.getParameter ("random")->setValueNotifyingHost (1.0f);

    TesselEditor editor (processor);
    auto& strip = EditorProbe::sliceStrip (editor);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, badBlocks { 0 };
    std::thread audio (
        [&]
        {
            const double rates[] = { 22050.0, 11025.0, 11025.0, 16000.0, 8000.0, 32000.0 };
            double rate = rates[0];
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            juce::Random random (7);
            for (int n = 0; n < 400 || ! stop.load(); ++n)
            {
                int blockSize = 256;
                if (n > 0 && n % 40 == 0)
                {
                    rate = rates[(size_t) (n / 40) % std::size (rates)];
                    blockSize = 128 + 64 * (n % 3);
                    processor.prepareToPlay (rate, blockSize);
                }
                buffer.setSize (2, blockSize, false, false, true);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
                processor.processBlock (buffer, midi);
                song.ppq += blockSize * 140.0 / (60.0 * rate);
                for (int ch = 0; ch < 2; ++ch)
                    if (! std::isfinite (buffer.getMagnitude (ch, 0, blockSize)))
                        ++badBlocks;
                blocks.store (n + 1);
            }
        });

    // One frame: a tick, the strip's paint, the editor's refresh; the whole
    // window now and then.
    juce::Image stripImage (juce::Image::ARGB, strip.getWidth(), strip.getHeight(), true);
    juce::Image windowImage (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    int frames = 0;
    bool peaksInRange = true;
    while (blocks.load() < 400 || frames < 100)
    {
        strip.tick (1.0 / 60.0);
        {
            juce::Graphics g (stripImage);
            strip.paintEntireComponent (g, false);
        }
        EditorProbe::refresh (editor);
        if (frames % 25 == 0)
        {
            juce::Graphics g (windowImage);
            editor.paintEntireComponent (g, false);
        }
        for (const auto& column : strip.getSlicePeaks())
            for (const auto value : column)
                peaksInRange = peaksInRange && value >= 0.0f && value <= 4.0f;
        ++frames;
    }
    stop.store (true);
    audio.join();
    processor.setPlayHead (nullptr);

    EXPECT_EQ (badBlocks.load(), 0);
    EXPECT_TRUE (peaksInRange);
    EXPECT_GE (frames, 100);
}
