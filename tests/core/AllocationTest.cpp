/*
 * Checks that processing audio neither allocates nor locks. A processor with every effect, vary
 * and capture path turned up runs 600 blocks of changing size, channel count and transport state
 * inside a counting window. A second test proves the counter sees a new/delete pair, a heap block
 * and a lock, so a zero count means something.
 */
#include "testsupport/AllocationCounter.h"
#include "testsupport/EngineProbe.h"
#include "testsupport/ProcessorProbe.h"

#include "core/TesselProcessor.h"

#include <gtest/gtest.h>

namespace
{
// A play head whose report the test sets before each block; an empty position stands for a host
// that gives none.
class ScriptedPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return position; }
    juce::Optional<PositionInfo> position;
};
} // namespace

TEST (RealTime, ProcessBlockAllocatesNothingAndTakesNoLock)
{
    if (! ondrel::test::allocationCountingAvailable())
        GTEST_SKIP() << "allocation counting is not compiled into this build";

    TesselProcessor processor;
    for (int i = 0; i < numFx; ++i)
    {
        processor.setParameterPlain (fxChanceId (i), 1.0f);
        processor.setParameterPlain (fxAmountId (i), 0.6f);
    }
    processor.setParameterPlain ("feedback", 0.9f);
    processor.setParameterPlain ("random", 0.5f);
    processor.setParameterPlain ("mix", 0.7f);
    processor.setParameterPlain ("freq", 0.0f); // "1/32": many slices, many captures
    processor.setParameterPlain ("lock", 0.0f);
    processor.setParameterPlain ("length", 2.0f);
    processor.setParameterPlain ("slices", 2.0f);

    // Gives a range to each vary slot that has a parameter, so the vary clock has values to move.
    for (int i = 0; i < processor.vary.size(); ++i)
        if (processor.vary.parameterAt (i) != nullptr)
            processor.vary.setRange (i, 0.4f);
    processor.vary.setRateIndex (0); // "1/64": the vary clock steps often
    ASSERT_GT (processor.vary.activeCount.load(), 0);

    ScriptedPlayHead head;
    processor.setPlayHead (&head);
    // Prepared before the window opens, so its buffers are allocated outside the count.
    processor.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> stereo (2, 4096), mono (1, 4096);
    juce::MidiBuffer midi;
    juce::Random random (3);
    // Sizes cycle through 1, 0 and the full 4096 as well as odd sizes, to reach the edges of the
    // block loop.
    const int sizes[] = { 512, 1, 0, 333, 4096, 512, 77 };
    juce::AudioPlayHead::PositionInfo info;
    info.setBpm (140.0);

    ondrel::test::AllocationTally tally;
    {
        ondrel::test::AllocationWindow counter;
        double beat = 0.0;
        for (int block = 0; block < 600; ++block)
        {
            const int n = sizes[block % 7];
            // Every fifth block is mono, so the processor also meets a changed channel count.
            auto& buffer = block % 5 == 4 ? mono : stereo;
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (ch, i, random.nextFloat() - 0.5f);

            // Playing, stopped, looping back, no position, no play head at all.
            info.setIsPlaying (block % 11 != 0);
            // Every 37th block reports beat 0, a jump back from the running beat.
            info.setPpqPosition (block % 37 == 0 ? 0.0 : beat);
            head.position = info;
            if (block % 13 == 0)
                head.position = {};
            // Example: block 0 is stopped (0 % 11), at beat 0, has no position (0 % 13) and no
            // play head (0 % 17).
            processor.setPlayHead (block % 17 == 0 ? nullptr : &head);

            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), n);
            processor.processBlock (view, midi);
            // At 140 bpm and 48 kHz, 512 samples advance 512 * 140 / 2,880,000, about 0.0249
            // beats.
            beat += n * 140.0 / (60.0 * 48000.0);
        }
        // Read inside the scope, while the window is still open.
        tally = counter.tally();
    }

    EXPECT_EQ (tally.allocations(), 0u);
    EXPECT_EQ (tally.releases, 0u);
    if (ondrel::test::lockCountingAvailable())
    {
        EXPECT_EQ (tally.locks, 0u);
    }

    // The engine did work: slices were captured and played.
    EXPECT_GT (processor.getEngine().uiSliceLength.load(), 0);
    // Non-zero results rule out a pass in which the engine did no work at all.
    EXPECT_NE (EngineProbe::currentStep (ProcessorProbe::engine (processor)), SliceEngine::noStep);
    // The play head is destroyed before the processor, so it is detached first.
    processor.setPlayHead (nullptr);
}

TEST (RealTime, TheCounterSeesAllocationsAndLocks)
{
    if (! ondrel::test::allocationCountingAvailable())
        GTEST_SKIP() << "allocation counting is not compiled into this build";

    ondrel::test::AllocationWindow counter;
    // Through a volatile pointer, so that the compiler cannot elide the pairs.
    static void* volatile sink = nullptr;
    auto* p = new int (3);
    sink = p;
    delete static_cast<int*> (sink);
    // A heap block takes the malloc path rather than new, so that path is checked too.
    juce::HeapBlock<float> block (100);
    sink = block.get();
    block.free();
    if (ondrel::test::lockCountingAvailable())
    {
        // On glibc a critical section locks through pthread_mutex_lock, which the counter
        // replaces.
        juce::CriticalSection lock;
        const juce::ScopedLock sl (lock);
    }
    const auto tally = counter.tally();
    // At least rather than exactly: the library may allocate or lock on its own inside the window.
    EXPECT_GE (tally.allocations(), 2u);
    EXPECT_GE (tally.releases, 2u);
    if (ondrel::test::lockCountingAvailable())
    {
        EXPECT_GE (tally.locks, 1u);
    }
}
