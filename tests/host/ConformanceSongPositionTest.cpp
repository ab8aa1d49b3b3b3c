#include "tests/host/ConformanceRig.h"
#include "tests/host/DawPlayHead.h"

#include <cmath>

namespace
{
// At 125 bpm a "1/16" step is 5292, 5760 or 11520 samples at 44.1, 48 and
// 96 kHz: every step starts on a whole sample, so slices played in order
// join without a seam and the output is the input one cycle later.
constexpr double tempo = 125.0;
constexpr int initSlices = 8;

int stepSamples (double sampleRate, double beats) { return (int) std::lround (beats * 60.0 / tempo * sampleRate); }

// A sine sweep over most of the audio band, a little quieter on the right.
juce::AudioBuffer<float> sineSweep (double sampleRate, int length)
{
    juce::AudioBuffer<float> sweep (2, length);
    const auto low = 40.0, high = 12000.0;
    const auto seconds = length / sampleRate;
    const auto k = std::log (high / low) / seconds;
    for (int i = 0; i < length; ++i)
    {
        const auto t = i / sampleRate;
        const auto phase = juce::MathConstants<double>::twoPi * low * (std::exp (k * t) - 1.0) / k;
        sweep.setSample (0, i, (float) (0.5 * std::sin (phase)));
        sweep.setSample (1, i, (float) (0.3 * std::sin (phase)));
    }
    return sweep;
}

// "Init" with its slices in order: no effect, fully wet.
std::unique_ptr<juce::AudioPluginInstance> initInOrder (double sampleRate)
{
    auto instance = conformance::newInstance (sampleRate, 512);
    if (instance != nullptr)
    {
        hosttest::chooseProgram (*instance, 0);
        hosttest::setPlain (*instance, "random", "0");
    }
    return instance;
}

struct Deviation
{
    float largest = 0.0f;
    int at = -1;
};

// The largest distance between output and input delayed by the given number
// of samples, from sample first on.
Deviation deviationFromDelayedInput (const juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& input,
                                     int delay, int first)
{
    Deviation result;
    for (int ch = 0; ch < output.getNumChannels(); ++ch)
        for (int i = first; i < output.getNumSamples(); ++i)
            if (const auto d = std::abs (output.getSample (ch, i) - input.getSample (ch, i - delay));
                d > result.largest)
                result = { d, i };
    return result;
}
} // namespace

TEST (ConformanceSongPosition, InOrderSlicesContinueEachOtherWhenTheHostRoundsItsPosition)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        auto instance = initInOrder (rate);
        ASSERT_NE (instance, nullptr);

        for (const auto ticks : { 0, 1920, 960 })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, " << ticks << " ticks per quarter note");
            instance->prepareToPlay (rate, 512);

            // The second cycle, its slices from the first, and the start of
            // the third, from a window captured anew.
            const auto step = stepSamples (rate, 0.25);
            const auto cycle = initSlices * step;
            const auto input = sineSweep (rate, 2 * cycle + 2 * step);
            hosttest::DawPlayHead playHead (rate, tempo, ticks);
            const auto output = renderThrough (*instance, input, playHead, { 512, 480, 333 });

            // The first cycle plays the cleared ring; the crossfade out of it
            // takes 5 ms.
            const auto deviation = deviationFromDelayedInput (output, input, cycle, cycle + (int) (0.01 * rate));
            EXPECT_LT (deviation.largest, 1.0e-4f) << "at sample " << deviation.at;
            instance->releaseResources();
        }
    }
}

namespace
{
// A loop the host plays from its start, pass after pass, at 120 bpm and
// 48 kHz, on a program with its slice rate and count changed where given.
struct LoopCase
{
    const char* name;
    int program;
    const char* sliceRate; // nullptr: the program's
    const char* sliceCountIndex; // nullptr: the program's
    double windowBeats; // slice count x slice length: what one capture holds
    double startBeat, endBeat;
    int endNudge; // samples added to the end
};

const LoopCase loopCases[] = {
    { "a one-bar loop inside one \"1/1\" step", 0, "1/1", "#0", 2 * 4.0, 4.0, 8.0, 0 },
    { "a two-beat loop inside one \"1/2\" step", 0, "1/2", "#0", 2 * 2.0, 2.0, 4.0, 0 },
    { "a half-beat loop inside one \"1/8\" step of \"Everyday Chop\"", 1, nullptr, nullptr, 8 * 0.5, 1.0, 1.5, 0 },
    { "a loop across four steps, none the first of a cycle", 0, nullptr, nullptr, 8 * 0.25, 1.1, 1.9, 0 },
    { "a loop that ends a sample before a step", 0, nullptr, nullptr, 8 * 0.25, 0.5, 1.0, -1 },
    { "a loop that ends a sample after a step", 0, nullptr, nullptr, 8 * 0.25, 0.5, 1.0, 1 },
};

constexpr double loopTempo = 120.0;
constexpr double loopRate = 48000.0;
constexpr int passesHeard = 3;

float rms (const juce::AudioBuffer<float>& buffer, int start, int length)
{
    double energy = 0.0;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = start; i < start + length; ++i)
            energy += (double) buffer.getSample (ch, i) * buffer.getSample (ch, i);
    return (float) std::sqrt (energy / juce::jmax (1, length * buffer.getNumChannels()));
}
} // namespace

TEST (ConformanceSongPosition, EveryPassOfALoopSoundsOnceTheCaptureHoldsLoopAudio)
{
    for (const auto& c : loopCases)
    {
        for (const auto ticks : { 0, 1920 })
        {
            SCOPED_TRACE (testing::Message() << c.name << ", " << ticks << " ticks per quarter note");
            auto instance = conformance::newInstance (loopRate, 512);
            ASSERT_NE (instance, nullptr);
            hosttest::chooseProgram (*instance, c.program);
            if (c.sliceRate != nullptr)
                hosttest::setPlain (*instance, "freq", c.sliceRate);
            if (c.sliceCountIndex != nullptr)
                hosttest::setPlain (*instance, "slices", c.sliceCountIndex);
            instance->prepareToPlay (loopRate, 512);

            hosttest::DawPlayHead playHead (loopRate, loopTempo, ticks);
            playHead.setLoop (c.startBeat, c.endBeat + c.endNudge * loopTempo / (60.0 * loopRate));
            playHead.jumpTo (c.startBeat);

            // A slice plays from the window captured at its pass's start,
            // which holds only loop audio once a window's worth of passes
            // has been played.
            const auto firstHeard = (int) std::ceil (c.windowBeats / (c.endBeat - c.startBeat));

            for (int pass = 0; pass < firstHeard + passesHeard; ++pass)
            {
                // Noise of 0.29 RMS, new on every pass, in blocks that end at
                // the loop's end as a DAW's do.
                const auto length = playHead.samplesUntilLoopEnd();
                const auto output =
                    renderThrough (*instance, hosttest::noise (2, length, 100 + pass), playHead, { 512 });
                if (pass < firstHeard)
                    continue;

                // Sounding in every quarter: the slice does not end within
                // the pass. "Everyday Chop"'s effects take a pass down to
                // a third of the noise's level at most.
                for (int quarter = 0; quarter < 4; ++quarter)
                    EXPECT_GT (rms (output, quarter * length / 4, length / 4), 0.05f)
                        << "pass " << pass << ", quarter " << quarter;
            }

            instance->releaseResources();
        }
    }
}
