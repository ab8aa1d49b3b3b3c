#include "core/TesselProcessor.h"
#include "testsupport/VaryProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

// The processor's audio thread against its message thread, as a host runs
// them: the message thread reads what the engine publishes, changes the vary
// model and calls the program and state functions while blocks are being
// processed. The test command runs these under ThreadSanitizer as well, which
// turns any data race among them into a failure.
namespace
{
// A play head that moves on with the audio, written and read by the audio
// thread only.
struct SongPosition : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setIsPlaying (true);
        return info;
    }

    double bpm = 128.0, ppq = 0.0;
};

// The audio thread's part: blocks of noise within +-1 until told to stop,
// with a hook between blocks. Counts blocks whose output is not finite or
// not within the bound.
class AudioThread
{
public:
    AudioThread (TesselProcessor& processorToRun, double rate, int block) :
        processor (processorToRun), sampleRate (rate), blockSize (block)
    {
        processor.setPlayHead (&position);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    ~AudioThread()
    {
        stop();
        processor.setPlayHead (nullptr);
    }

    void start (int minimumBlocks, std::function<void (int)> betweenBlocks = {})
    {
        thread = std::thread (
            [this, minimumBlocks, betweenBlocks]
            {
                juce::AudioBuffer<float> buffer (2, blockSize);
                juce::MidiBuffer midi;
                juce::Random random (12);

                for (int n = 0; n < minimumBlocks || ! stopRequested.load(); ++n)
                {
                    if (betweenBlocks)
                        betweenBlocks (n);

                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < blockSize; ++i)
                            buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

                    processor.processBlock (buffer, midi);
                    position.ppq += blockSize * position.bpm / (60.0 * sampleRate);

                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < blockSize; ++i)
                            if (const auto x = buffer.getSample (ch, i); ! std::isfinite (x) || std::abs (x) >= 16.0f)
                                ++badBlocks;

                    blocks.store (n + 1);
                }
            });
    }

    void stop()
    {
        stopRequested.store (true);
        if (thread.joinable())
            thread.join();
    }

    // For the message thread to pace itself by.
    std::atomic<int> blocks { 0 };
    int badBlocks = 0; // read after stop()

    TesselProcessor& processor;
    double sampleRate;
    int blockSize;

private:
    SongPosition position;
    std::thread thread;
    std::atomic<bool> stopRequested { false };
};
} // namespace

TEST (ProcessorThreads, RingAndPeaksAreReadWhileTheAudioThreadPlaysAndPreparesAgain)
{
    TesselProcessor processor;
    AudioThread audio (processor, 22050.0, 256);

    // Every 40 blocks the host prepares again, at sizes that replace the ring
    // and at one that keeps it.
    const double rates[] = { 22050.0, 11025.0, 11025.0, 16000.0, 8000.0 };
    audio.start (400,
                 [&] (int block)
                 {
                     if (block > 0 && block % 40 == 0)
                         processor.prepareToPlay (rates[(size_t) (block / 40) % std::size (rates)],
                                                  128 + 64 * (block % 3));
                 });

    // Two readers as the editor's slice strip and a slice export would be:
    // the published window, its samples and the peaks.
    std::atomic<bool> done { false };
    std::atomic<int> reads { 0 }, wrong { 0 };
    const auto read = [&]
    {
        while (! done.load())
        {
            const auto store = processor.getEngine().getCaptureStore();
            if (store == nullptr)
                continue;

            const auto length = store->getRingLength();
            const auto start = processor.getEngine().uiCaptureStart.load();
            const auto sliceLength = processor.getEngine().uiSliceLength.load();
            const auto count = processor.getEngine().uiSliceCount.load();
            const auto current = processor.getEngine().uiCurrentSlice.load();
            const auto progress = processor.getEngine().uiProgress.load();

            if (count < 1 || count > 16 || current < -1 || current >= 16 || ! (progress >= 0.0f && progress <= 1.0f))
                ++wrong;

            // At most one slice's worth, as a copy would take, wrapping the ring.
            const auto span = juce::jlimit (0, 4096, sliceLength);
            for (int j = 0; j < span; j += 7)
            {
                const auto index = (int) (((juce::int64) start + j) % length + length) % length;
                const auto left = store->sample (0, index), right = store->sample (1, index);
                if (! std::isfinite (left) || ! std::isfinite (right) || std::abs (left) > 4.0f
                    || std::abs (right) > 4.0f)
                    ++wrong;
            }

            for (int b = 0; b < store->getPeakCount(); b += 13)
                if (const auto peak = store->peak (b); ! (peak >= 0.0f && peak <= 4.0f))
                    ++wrong;

            ++reads;
        }
    };

    // The audio thread plays on until the readers have had their turns too:
    // on a loaded machine they may not run at all during the first 400 blocks.
    std::thread slices (read), peaks (read);
    while (audio.blocks.load() < 400 || reads.load() < 100)
        std::this_thread::yield();
    audio.stop();
    done.store (true);
    slices.join();
    peaks.join();

    EXPECT_EQ (audio.badBlocks, 0);
    EXPECT_GT (reads.load(), 0);
    EXPECT_EQ (wrong.load(), 0);
}

TEST (ProcessorThreads, VaryRangesAndRateChangeWhileProcessing)
{
    TesselProcessor processor;
    AudioThread audio (processor, 44100.0, 256);
    audio.start (300);

    // What the editor's knobs and rate box do, and a preset that clears them.
    juce::Random random (5);
    const auto size = juce::jmin (processor.vary.size(), qv::vary::maxParameters);
    float liveSum = 0.0f;

    for (int round = 0; audio.blocks.load() < 300; ++round)
    {
        const auto index = (size_t) random.nextInt (size);
        VaryProbe::set (processor.vary.ranges[index], random.nextFloat() * 0.6f);
        processor.vary.setRateIndex (random.nextInt ({ -2, 20 }));
        processor.vary.countActive();

        for (int i = 0; i < size; ++i)
            liveSum += processor.vary.liveOffsets[(size_t) i].load();

        if (round % 50 == 49)
            processor.vary.restore (juce::ValueTree());
        std::this_thread::yield();
    }

    audio.stop();
    EXPECT_EQ (audio.badBlocks, 0);
    EXPECT_TRUE (std::isfinite (liveSum));
}

TEST (ProcessorThreads, ProgramAndStateFunctionsAreCalledWhileProcessing)
{
    TesselProcessor processor;

    // States to load: each program with a few ranges set.
    std::vector<juce::MemoryBlock> states;
    for (int program = 0; program < processor.getNumPrograms(); ++program)
    {
        TesselProcessor source;
        source.setCurrentProgram (program);
        source.vary.setRange (program + 4, 0.4f);
        source.vary.setRateIndex (program);
        states.emplace_back();
        source.getStateInformation (states.back());
    }

    AudioThread audio (processor, 44100.0, 256);
    audio.start (300);

    juce::Random random (9);
    for (int round = 0; audio.blocks.load() < 300; ++round)
    {
        switch (round % 6)
        {
            case 0:
                processor.setCurrentProgram (random.nextInt (processor.getNumPrograms()));
                break;
            case 1:
            {
                const auto& state = states[(size_t) random.nextInt ((int) states.size())];
                processor.setStateInformation (state.getData(), (int) state.getSize());
                break;
            }
            case 2:
            {
                juce::MemoryBlock saved;
                processor.getStateInformation (saved);
                EXPECT_GT (saved.getSize(), 9u);
                break;
            }
            case 3:
                processor.randomiseSlicing();
                processor.randomiseFx();
                break;
            case 4:
                processor.setParameterPlain ("feedback", random.nextFloat());
                processor.setParameterPlain ("smooth", 0.5f + 19.5f * random.nextFloat());
                break;
            default:
                EXPECT_GE (processor.getCurrentProgram(), 0);
                break;
        }
    }

    audio.stop();
    EXPECT_EQ (audio.badBlocks, 0);
}
