/*
 * Works out the numbers the slicer needs when it starts a slice. Lengths in samples come from the
 * tempo and are clamped to what the ring can hold. A voice is picked for the new slice, and a
 * nearby quiet point is found to start it at.
 */
#include "core/SliceScheduler.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <limits>

namespace slicer
{
namespace
{
// The integer part of a non-negative length in samples, saturated so that
// absurd tempi or divisions cannot overflow the conversion.
int64_t truncateSamples (double value) noexcept
{
    // 4e18 stays below the int64 maximum (about 9.2e18), so the cast is defined; the negated test
    // also sends a NaN to 0.
    constexpr double limit = 4.0e18;
    if (! (value > 0.0))
        return 0;
    return value >= limit ? (int64_t) limit : (int64_t) value;
}
} // namespace

int sliceLengthFor (double bpm, double sampleRate, double lengthBeats, double freqBeats, int sliceCount,
                    int ringLength) noexcept
{
    const auto samplesPerBeat = 60.0 / bpm * sampleRate;
    const auto wanted = truncateSamples (samplesPerBeat * lengthBeats);
    // Example: a ring of 200000 samples, 8 slices, 120 bpm at 44100 Hz, freqBeats 0.25. A beat is
    // 22050 samples and a step 5512, so the bound is 198000 / 8 - 5512 = 19238.
    const auto upper =
        (int64_t) (ringLength - 2048) / juce::jmax (1, sliceCount) - truncateSamples (samplesPerBeat * freqBeats);
    // The jmax keeps the bounds ordered when the ring is too small to give an upper bound of at
    // least 64.
    return (int) juce::jlimit ((int64_t) 64, juce::jmax ((int64_t) 64, upper), wanted);
}

int fadeLengthFor (double smoothMs, double sampleRate, int sliceLength) noexcept
{
    const auto wanted = truncateSamples (smoothMs * 0.001 * sampleRate);
    // Example: 5 ms at 48000 Hz wants 240 samples; a 100-sample slice caps that at 50.
    return (int) juce::jlimit ((int64_t) 16, (int64_t) juce::jmax (16, sliceLength / 2), wanted);
}

int chooseVoice (SliceVoice (&voices)[sliceVoiceCount]) noexcept
{
    int lastInactive = -1;
    int quietest = 0;

    for (int i = 0; i < sliceVoiceCount; ++i)
    {
        auto& voice = voices[i];
        if (voice.active)
        {
            // Every sounding voice starts its release, whether or not it is the one taken.
            voice.releasing = true;
            if (voice.gain < voices[quietest].gain)
                quietest = i;
        }
        else
        {
            lastInactive = i;
        }
    }

    return lastInactive >= 0 ? lastInactive : quietest;
}

int alignmentOffset (const std::atomic<float>* left, const std::atomic<float>* right, int ringLength,
                     double firstSample, int halfWidth) noexcept
{
    int best = 0;
    float bestScore = std::numeric_limits<float>::max();

    for (int d = -halfWidth; d <= halfWidth; ++d)
    {
        const auto index = wrapIndex ((int64_t) (firstSample + d), ringLength);
        const auto score = std::abs (left[index].load (std::memory_order_relaxed))
                           + std::abs (right[index].load (std::memory_order_relaxed));

        // Only a strictly smaller |d| wins a tie, and the scan runs upwards from -halfWidth, so -d
        // keeps its place over +d.
        if (score < bestScore || (score == bestScore && std::abs (d) < std::abs (best)))
        {
            best = d;
            bestScore = score;
        }
    }

    return best;
}
} // namespace slicer
