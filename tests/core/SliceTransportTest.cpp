/*
 * Tests of how the slice engine's clock follows the host transport, then how the processor turns a
 * play head into that transport. The EngineClock fixture prepares one engine at 48 kHz with
 * 512-sample blocks, and each process call builds a transport with HostTransport::read from a
 * tempo, a beat and a playing flag. Between calls, the engine's own step, beat, write position and
 * capture values are read back through EngineProbe. The processor tests go through a FixedPlayHead
 * that hands back whatever PositionInfo it holds.
 */
#include "tests/core/EngineRig.h"
#include "testsupport/EngineProbe.h"
#include "testsupport/ProcessorProbe.h"

#include "core/TesselProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace enginetest;

namespace
{
constexpr double rate = 48000.0;

class EngineClock : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (engine.prepare (rate, 512));
        // A fixed seed makes the random source draw the same values on every run, so slice choices
        // repeat.
        EngineProbe::sliceRandom (engine).setSeed (5);
    }

    void process (int n, double tempo, double beat, bool playing)
    {
        // The buffer keeps at least one sample so data() still points at something for n = 0,
        // while the engine is told the real n. Nonzero input gives allFinite real output to check.
        left.assign ((size_t) juce::jmax (1, n), 0.1f);
        right.assign ((size_t) juce::jmax (1, n), -0.1f);
        float* channels[2] = { left.data(), right.data() };
        engine.process (settings, tempo::HostTransport::read (tempo, beat, playing), channels, 2, n);
    }

    bool allFinite() const
    {
        for (size_t i = 0; i < left.size(); ++i)
            if (! std::isfinite (left[i]) || ! std::isfinite (right[i]))
                return false;
        return true;
    }

    SliceEngine engine;
    SliceSettings settings = plainSettings (rate);
    const double exact = exactTempo (rate);
    std::vector<float> left, right;
};
} // namespace

// 4 steps per beat: 3 * stepSamples + 1 samples from beat 0 land in step 3, and beat 10 is step
// 40.
TEST_F (EngineClock, StoppedHostRunsTheEnginesOwnCounterAtTheHostTempo)
{
    // The host's position is ignored while it does not play.
    process (3 * stepSamples + 1, exact, 1000.0, false);
    EXPECT_EQ (EngineProbe::currentStep (engine), 3);
    EXPECT_EQ (EngineProbe::beatPosition (engine), (3 * stepSamples + 1) / (double) samplesPerBeat);

    // Playing from beat 10, then stopping: the counter goes on from where the
    // host left it.
    process (100, exact, 10.0, true);
    EXPECT_EQ (EngineProbe::currentStep (engine), 40);
    EXPECT_EQ (EngineProbe::beatPosition (engine), 10.0 + 100.0 / samplesPerBeat);

    process (stepSamples, exact, 0.0, false);
    EXPECT_EQ (EngineProbe::currentStep (engine), 41);
    EXPECT_EQ (EngineProbe::beatPosition (engine), 10.0 + (100.0 + stepSamples) / samplesPerBeat);
}

// Steps 40 and 8 are both k = 0 in a cycle of 4, so the jump restarts the cycle and captures a
// window that ends at the jump. writeBefore is 100, less than a window, so the expected start
// wraps by one ring length.
TEST_F (EngineClock, JumpBackIntoAnotherStepStartsASliceAtTheFirstSample)
{
    process (100, exact, 10.0, true); // step 40, k = 0
    const auto writeBefore = EngineProbe::writePos (engine);

    process (1, exact, 2.0, true); // step 8, k = 0 again: a capture
    EXPECT_EQ (EngineProbe::currentStep (engine), 8);
    EXPECT_EQ (engine.uiCurrentSlice.load(), 0);
    EXPECT_EQ (engine.uiCaptureStart.load(), writeBefore - windowSamples + EngineProbe::ringLength (engine));

    process (1, exact, 2.0 + 3.0 / 16.0, true); // step 8 still: nothing new
    EXPECT_EQ (EngineProbe::currentStep (engine), 8);
    EXPECT_EQ (activeVoices (engine), 2); // the slice of step 40 still fades out

    // Moving on to k = 2 within the cycle captures nothing new: the capture start stays where the
    // jump put it.
    process (1, exact, 2.5, true); // step 10, k = 2: the same window
    EXPECT_EQ (EngineProbe::currentStep (engine), 10);
    EXPECT_EQ (engine.uiCurrentSlice.load(), 2);
    EXPECT_EQ (engine.uiCaptureStart.load(), writeBefore - windowSamples + EngineProbe::ringLength (engine));
}

TEST_F (EngineClock, JumpBackWithinTheStepStartsASliceFromAWindowCapturedThere)
{
    // Step 9 (k = 1) from beat 2.25; a quarter of a step later the host
    // loops back to beat 2.25. The step and its place in the cycle are the
    // same, but the slice is new, and its window ends at the jump.
    process (stepSamples + 1, exact, 2.0, true);
    ASSERT_EQ (EngineProbe::currentStep (engine), 9);
    // The first block left the song one sample past beat 2.25, so this position carries on without
    // a jump.
    process (stepSamples / 4, exact, 2.25 + 1.0 / samplesPerBeat, true);
    const auto writeBefore = EngineProbe::writePos (engine);

    process (1, exact, 2.25, true);
    EXPECT_EQ (EngineProbe::currentStep (engine), 9);
    EXPECT_EQ (engine.uiCurrentSlice.load(), 1);
    EXPECT_EQ (engine.uiCaptureStart.load(), writeBefore - windowSamples + EngineProbe::ringLength (engine));
    const auto* voice = playingVoice (engine);
    ASSERT_NE (voice, nullptr);
    // Position 1 after a one-sample block: the new voice began at the jump's first sample.
    EXPECT_EQ (voice->position, 1.0);

    // Forward again within the step: nothing new.
    process (1, exact, 2.4, true);
    EXPECT_EQ (playingVoice (engine), voice);
    EXPECT_EQ (voice->position, 2.0);
}

// Steps are floored and the cycle index kept in 0..3. For example, -0.3 beats is -1.2 steps,
// floored to -2, giving slice 2. Likewise -1.3 gives -5.2, then -6, then slice 2.
TEST_F (EngineClock, CountInBeforeTheSongStartKeepsTheCycleIndexInRange)
{
    struct Case
    {
        double beat;
        int64_t step;
        int slice;
    };
    const Case cases[] = { { -1.0, -4, 0 }, { -0.3, -2, 2 }, { -0.01, -1, 3 }, { -1.3, -6, 2 } };

    for (const auto& c : cases)
    {
        process (1, exact, c.beat, true);
        EXPECT_EQ (EngineProbe::currentStep (engine), c.step) << c.beat;
        EXPECT_EQ (engine.uiCurrentSlice.load(), c.slice) << c.beat;
    }
}

// The first sub-block moves the song at the host's 10 bpm to place the second. The clock then runs
// that sub-block at the clamped 20 bpm, which is why the expected beat adds both rates.
TEST_F (EngineClock, TempoIsClampedForTheClockButNotForPlacingSubBlocks)
{
    // Host at 10 bpm: the engine runs at 20, while the second 512-sample
    // sub-block still starts where the host's own 10 bpm put it.
    process (1024, 10.0, 1.0, true);
    EXPECT_EQ (EngineProbe::bpm (engine), 20.0);
    EXPECT_NEAR (EngineProbe::beatPosition (engine), 1.0 + 10.0 * 512 / (60.0 * rate) + 512 * 20.0 / (60.0 * rate),
                 1e-12);
    // Clamping also limits slice length: 20 bpm gives 36000 samples, and 400 bpm gives 60 / 400 *
    // 48000 / 4 = 1800.
    EXPECT_EQ (EngineProbe::sliceLength (engine), (int) (60.0 / 20.0 * rate * 0.25)); // 36000

    // Preparing again resets the clock, so each case starts fresh.
    engine.prepare (rate, 512);
    process (1, 1000.0, 0.0, true);
    EXPECT_EQ (EngineProbe::bpm (engine), 400.0);
    EXPECT_EQ (EngineProbe::sliceLength (engine), 1800);

    engine.prepare (rate, 512);
    process (1, -50.0, 0.0, true);
    EXPECT_EQ (EngineProbe::bpm (engine), 20.0);
}

TEST_F (EngineClock, TempoChangeMidSongCapturesTheNewLength)
{
    process (5 * stepSamples + 1, exact, 0.0, true); // step 5, k = 1
    EXPECT_EQ (engine.uiSliceLength.load(), stepSamples);

    // Half the tempo from the next sample on (32768 samples per beat): beat
    // 1.5, where step 6 (k = 2) starts, comes 8190 samples later, and its
    // slices are twice as long, so the window is captured anew.
    const auto slower = exact / 2.0;
    // The second block starts at sample 20481, one sample into step 5. Step 6 begins 24576 - 20481
    // = 4095 samples later at the old tempo, which is 8190 at half tempo.
    const int firstSample = 5 * stepSamples + 1;
    process (2 * stepSamples, slower, firstSample / (double) samplesPerBeat, true);
    EXPECT_EQ (EngineProbe::currentStep (engine), 6);
    EXPECT_EQ (engine.uiSliceLength.load(), 2 * stepSamples);
    // The window holds four slices of the new length, 4 * 2 * stepSamples, ending where step 6
    // begins.
    EXPECT_EQ (engine.uiCaptureStart.load(),
               firstSample + 8190 - 4 * 2 * stepSamples + EngineProbe::ringLength (engine));
    EXPECT_EQ (engine.uiCurrentSlice.load(), 2);
}

TEST_F (EngineClock, NonFiniteTransportCountsAsAbsent)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();

    // A NaN tempo falls back to 120 bpm, while the finite position still sets the step: 50 beats
    // is step 200.
    process (256, nan, 50.0, true);
    EXPECT_EQ (EngineProbe::bpm (engine), 120.0);
    EXPECT_EQ (EngineProbe::currentStep (engine), 50 * 4); // the position is fine: it is used

    engine.prepare (rate, 512);
    process (256, exact, nan, true); // no position: the own counter from 0
    EXPECT_EQ (EngineProbe::currentStep (engine), 0);
    EXPECT_EQ (EngineProbe::beatPosition (engine), 256.0 / samplesPerBeat);

    // Infinite tempo and position are both dropped, and the output must stay finite.
    process (256, inf, -inf, true);
    EXPECT_EQ (EngineProbe::bpm (engine), 120.0);
    EXPECT_TRUE (allFinite());
}

TEST_F (EngineClock, HugePositionsAndTempiSaturateAndTheClockRecovers)
{
    // A beat of 1e300 saturates the step at plus or minus 4e18, which int64 can hold.
    process (1024, exact, 1.0e300, true);
    EXPECT_EQ (EngineProbe::currentStep (engine), (int64_t) 4.0e18);
    EXPECT_TRUE (allFinite());

    process (1024, -exact, -1.0e300, true);
    EXPECT_EQ (EngineProbe::currentStep (engine), -(int64_t) 4.0e18);
    EXPECT_TRUE (allFinite());

    // 1.7e308 bpm puts the second sub-block at an infinite beat; the own
    // counter must not be left there.
    process (1024, 1.7e308, 0.0, true);
    EXPECT_TRUE (std::isfinite (EngineProbe::beatPosition (engine)));
    EXPECT_TRUE (allFinite());

    const auto stepBefore = EngineProbe::currentStep (engine);
    // Stopped at 120 bpm, the engine's own counter must move off the saturated step, so the clock
    // has recovered.
    process (3 * stepSamples, 120.0, 0.0, false);
    EXPECT_NE (EngineProbe::currentStep (engine), stepBefore);
    EXPECT_TRUE (allFinite());
}

TEST_F (EngineClock, EmptyBlocksChangeNothing)
{
    process (300, exact, 0.0, true);
    const auto writePos = EngineProbe::writePos (engine);
    const auto step = EngineProbe::currentStep (engine);
    const auto beat = EngineProbe::beatPosition (engine);
    const auto slice = engine.uiCurrentSlice.load();

    // A zero-length block ignores even a new position of beat 3: nothing moves.
    process (0, exact, 3.0, true);
    EXPECT_EQ (EngineProbe::writePos (engine), writePos);
    EXPECT_EQ (EngineProbe::currentStep (engine), step);
    EXPECT_EQ (EngineProbe::beatPosition (engine), beat);
    EXPECT_EQ (engine.uiCurrentSlice.load(), slice);
}

TEST (EngineUnprepared, PassesAudioThrough)
{
    SliceEngine engine;
    std::vector<float> left (64, 0.25f), right (64, -0.5f);
    float* channels[2] = { left.data(), right.data() };
    // An unprepared engine leaves the samples as they were and writes nothing to its ring.
    engine.process (plainSettings (rate), {}, channels, 2, 64);
    EXPECT_EQ (left[10], 0.25f);
    EXPECT_EQ (right[63], -0.5f);
    EXPECT_EQ (EngineProbe::writePos (engine), 0);
}

// ---------------------------------------------------------------------------
// The processor's framing of the transport.

namespace
{
class FixedPlayHead : public juce::AudioPlayHead
{
public:
    // An empty optional stands for a play head that gives no position.
    juce::Optional<PositionInfo> getPosition() const override { return position; }
    juce::Optional<PositionInfo> position;
};

struct ProcessorRig
{
    ProcessorRig()
    {
        processor.setParameterPlain ("freq", 1.0f); // "1/16"
        processor.setParameterPlain ("lock", 1.0f);
        // Parameters are set before preparing, so preparation starts from them.
        processor.prepareToPlay (rate, 512);
    }

    void process (int numSamples)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    SliceEngine& engine() { return ProcessorProbe::engine (processor); }

    TesselProcessor processor;
};
} // namespace

TEST (ProcessorTransport, NoPlayHeadRunsAt120OnTheOwnCounter)
{
    ProcessorRig rig;
    // With no play head the engine runs at 120 bpm: 60 / 120 * 48000 / 4 = 6000 samples per step,
    // so 6100 samples reach step 1.
    rig.process (6100); // 120 bpm, "1/16": 6000 samples per step
    EXPECT_EQ (EngineProbe::bpm (rig.engine()), 120.0);
    EXPECT_EQ (EngineProbe::currentStep (rig.engine()), 1);

    FixedPlayHead head; // a play head without a position
    rig.processor.setPlayHead (&head);
    // The counter carries on from 6100, and 12100 samples is step 2.
    rig.process (6000);
    EXPECT_EQ (EngineProbe::bpm (rig.engine()), 120.0);
    EXPECT_EQ (EngineProbe::currentStep (rig.engine()), 2);
    // The processor keeps a pointer to this stack object, so it is cleared before the object goes
    // out of scope.
    rig.processor.setPlayHead (nullptr);
}

TEST (ProcessorTransport, PlayingWithoutAQuarterNotePositionCountsAsStopped)
{
    ProcessorRig rig;
    FixedPlayHead head;
    juce::AudioPlayHead::PositionInfo info;
    info.setBpm (exactTempo (rate));
    info.setIsPlaying (true);
    head.position = info;
    rig.processor.setPlayHead (&head);

    // A tempo and a playing flag without a quarter-note position run the engine's own counter at
    // that tempo from 0.
    rig.process (stepSamples + 10);
    EXPECT_EQ (EngineProbe::bpm (rig.engine()), exactTempo (rate));
    EXPECT_EQ (EngineProbe::currentStep (rig.engine()), 1);

    // Once a position appears, it sets the step: 100 beats is step 400.
    info.setPpqPosition (100.0);
    head.position = info;
    rig.process (10);
    EXPECT_EQ (EngineProbe::currentStep (rig.engine()), 400);
    rig.processor.setPlayHead (nullptr);
}

TEST (ProcessorTransport, NonFinitePlayHeadValuesCountAsAbsent)
{
    ProcessorRig rig;
    FixedPlayHead head;
    juce::AudioPlayHead::PositionInfo info;
    info.setBpm (std::numeric_limits<double>::quiet_NaN());
    info.setPpqPosition (std::numeric_limits<double>::infinity());
    info.setIsPlaying (true);
    head.position = info;
    rig.processor.setPlayHead (&head);

    // A NaN tempo and an infinite position leave 120 bpm on the engine's own counter, step 1 after
    // 6100 samples.
    rig.process (6100);
    EXPECT_EQ (EngineProbe::bpm (rig.engine()), 120.0);
    EXPECT_EQ (EngineProbe::currentStep (rig.engine()), 1);
    rig.processor.setPlayHead (nullptr);
}

TEST (ProcessorTransport, EmptyBlockProcessesNoSample)
{
    ProcessorRig rig;
    rig.process (100);
    const auto writePos = EngineProbe::writePos (rig.engine());
    rig.process (0);
    EXPECT_EQ (EngineProbe::writePos (rig.engine()), writePos);
    // The write position moves by exactly the block's sample count.
    rig.process (5);
    EXPECT_EQ (EngineProbe::writePos (rig.engine()), writePos + 5);
}
