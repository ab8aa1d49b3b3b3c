#include "SliceScheduler.h"

#include "EffectRoll.h"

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
    constexpr double limit = 4.0e18;
    if (! (value > 0.0))
        return 0;
    return value >= limit ? (int64_t) limit : (int64_t) value;
}

int64_t wrap (int64_t index, int64_t length) noexcept
{
    const auto r = index % length;
    return r < 0 ? r + length : r;
}
} // namespace

int sliceLengthFor (double bpm, double sampleRate, double lengthBeats, double freqBeats, int sliceCount,
                    int ringLength) noexcept
{
    const auto samplesPerBeat = 60.0 / bpm * sampleRate;
    const auto wanted = truncateSamples (samplesPerBeat * lengthBeats);
    const auto upper =
        (int64_t) (ringLength - 2048) / juce::jmax (1, sliceCount) - truncateSamples (samplesPerBeat * freqBeats);
    return (int) juce::jlimit ((int64_t) 64, juce::jmax ((int64_t) 64, upper), wanted);
}

int fadeLengthFor (double smoothMs, double sampleRate, int sliceLength) noexcept
{
    const auto wanted = truncateSamples (smoothMs * 0.001 * sampleRate);
    return (int) juce::jlimit ((int64_t) 16, (int64_t) juce::jmax (16, sliceLength / 2), wanted);
}

int chooseVoice (SliceVoice (&voices)[SliceEngine::numVoices]) noexcept
{
    int lastInactive = -1;
    int quietest = 0;

    for (int i = 0; i < SliceEngine::numVoices; ++i)
    {
        auto& v = voices[i];
        if (v.active)
        {
            v.releasing = true;
            if (v.gain < voices[quietest].gain)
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
        const auto index = wrap ((int64_t) (firstSample + d), ringLength);
        const auto score = std::abs (left[index].load (std::memory_order_relaxed))
                           + std::abs (right[index].load (std::memory_order_relaxed));

        if (score < bestScore || (score == bestScore && std::abs (d) < std::abs (best)))
        {
            best = d;
            bestScore = score;
        }
    }

    return best;
}

void startSlice (SliceEngine& e, const SliceSettings& settings, int64_t step) noexcept
{
    const auto n = juce::jlimit (1, 16, settings.sliceCount);
    const auto L = sliceLengthFor (e.bpm, e.sampleRate, settings.lengthBeats, settings.freqBeats, n, e.ringLength);
    const auto k = (int) wrap (step, n);
    const auto ringLength = (int64_t) e.ringLength;

    const bool keepWindow = k != 0 && e.hasCapture && n == e.sliceCount && std::abs (L - e.sliceLength) <= 1;
    if (! keepWindow)
    {
        // The window ends at the sample about to be written: the last n x L recorded.
        e.captureStart = (int) wrap ((int64_t) e.writePos - (int64_t) n * L, ringLength);
        e.sliceCount = n;
        e.sliceLength = L;
        e.hasCapture = true;
        e.uiCaptureStart.exchange (e.captureStart);
        e.uiSliceLength.exchange (e.sliceLength);
        e.uiSliceCount.exchange (e.sliceCount);
    }

    const auto r = e.sliceRandom.nextFloat();
    const auto slice = settings.random > r ? e.sliceRandom.nextInt (n) : k;

    auto& voice = e.voices[chooseVoice (e.voices)];
    const auto F = fadeLengthFor (settings.smoothMs, e.sampleRate, L);

    voice = SliceVoice {};
    voice.active = true;
    voice.start = (double) ((int64_t) slice * e.sliceLength + e.captureStart);
    voice.length = e.sliceLength;
    voice.gainStep = 1.0f / (float) F;

    const auto flags = rollEffects (voice, settings.chance, settings.amount, e.sampleRate, e.sliceRandom);
    voice.segmentFade = juce::jmin ((voice.length / voice.repeats) / 4.0, (double) F);

    // A plain slice that starts where the previous plain one ended continues
    // it; every other slice moves to the quietest point nearby.
    const bool plain = voice.repeats == 1 && ! voice.reverse && voice.rate == 1.0 && voice.flutterDepth == 0.0f;
    bool continues = false;
    if (plain && e.lastPlainValid)
    {
        const auto newStart = wrap ((int64_t) voice.start, ringLength);
        const auto previousEnd = wrap ((int64_t) (e.lastPlainStart + e.lastPlainLength), ringLength);
        const auto distance = std::abs (newStart - previousEnd);
        // Measured around the ring, so that neighbours across the wrap count.
        continues = juce::jmin (distance, ringLength - distance) <= 1;
    }

    e.lastPlainStart = voice.start;
    e.lastPlainLength = voice.length;
    e.lastPlainValid = plain;

    if (! continues)
    {
        const auto first = voice.reverse ? voice.start + voice.length / voice.repeats - 1.0 : voice.start;
        const auto halfWidth = (int) (0.0015 * e.sampleRate);
        voice.start += alignmentOffset (e.history[0], e.history[1], e.ringLength, first, halfWidth);
    }

    e.uiCurrentSlice.exchange (slice);
    e.uiFxFlags.exchange (flags);
    e.currentStep = step;
}
} // namespace slicer
