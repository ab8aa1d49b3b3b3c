#include "SliceEngine.h"

#include "SliceFeedback.h"
#include "SliceScheduler.h"
#include "SliceVoiceRenderer.h"
#include "TempoSteps.h"

#include <cmath>

juce::Reverb::Parameters SliceEngine::reverbParameters() noexcept
{
    juce::Reverb::Parameters parameters;
    parameters.roomSize = 0.82f;
    parameters.damping = 0.45f;
    parameters.wetLevel = 0.33f;
    parameters.dryLevel = 0.0f;
    parameters.width = 1.0f;
    parameters.freezeMode = 0.0f;
    return parameters;
}

int SliceEngine::ringLengthFor (double rate) noexcept
{
    // 72 seconds plus 1 to 256 samples, always a whole number of peak blocks.
    const auto seventyTwoSeconds = (int64_t) (72.0 * rate);
    return (int) ((seventyTwoSeconds / CaptureStore::peakBlock + 1) * CaptureStore::peakBlock);
}

void SliceEngine::publish (std::shared_ptr<const CaptureStore> newStore)
{
    // The old store is released after the lock, so that a reader never waits
    // while its memory goes back.
    {
        const std::lock_guard<std::mutex> lock (publishLock);
        std::swap (publishedStore, newStore);
    }
}

bool SliceEngine::prepare (double newSampleRate, int maximumBlockSize)
{
    prepared = false;

    if (! std::isfinite (newSampleRate) || newSampleRate < minimumSampleRate || newSampleRate > maximumSampleRate)
        return false;

    sampleRate = newSampleRate;
    const auto newRingLength = ringLengthFor (newSampleRate);

    if (store == nullptr || store->getRingLength() != newRingLength)
    {
        // Drop our own reference first, so that the old ring's memory can go
        // back before the new one is taken, unless a reader still holds it.
        history[0] = history[1] = nullptr;
        peaks = nullptr;
        publish (nullptr);
        store.reset();

        store = CaptureStore::create (newRingLength, newSampleRate);
        if (store == nullptr)
        {
            ringLength = peakCount = 0;
            return false;
        }
    }
    else
    {
        store->setSampleRate (newSampleRate);
        store->clear();
    }

    ringLength = store->getRingLength();
    peakCount = store->getPeakCount();
    history[0] = store->channel (0);
    history[1] = store->channel (1);
    peaks = store->peaks();
    publish (store);

    maxBlockSize = juce::jlimit (32, largestSubBlock, maximumBlockSize);
    input.setSize (2, maxBlockSize);
    wet.setSize (2, maxBlockSize);
    reverbSend.setSize (2, maxBlockSize);
    input.clear();
    wet.clear();
    reverbSend.clear();

    reverb.setParameters (reverbParameters());
    reverb.setSampleRate (newSampleRate);

    mixSmoother.reset (newSampleRate, 0.02);
    feedbackSmoother.reset (newSampleRate, 0.02);
    mixSmoother.setCurrentAndTargetValue (mixSmoother.getTargetValue());
    feedbackSmoother.setCurrentAndTargetValue (feedbackSmoother.getTargetValue());

    writePos = 0;
    currentStep = noStep;
    runningPeak = 0.0f;
    hasCapture = false;
    beatPosition = 0.0;
    for (auto& voice : voices)
        voice.active = false;
    lastPlainValid = false;
    reverb.reset();
    reverbHoldsSound = false;

    uiCurrentSlice.exchange (-1);
    uiFxFlags.exchange (0);

    prepared = true;
    return true;
}

namespace
{
double positiveOr (double value, double fallback) noexcept
{
    return std::isfinite (value) && value > 0.0 ? value : fallback;
}

float unitOrZero (float value) noexcept { return std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f; }

// The block's settings made safe to compute with. Values a processor reads
// from its parameters pass unchanged.
SliceSettings sanitised (const SliceSettings& raw) noexcept
{
    auto s = raw;
    s.freqBeats = positiveOr (raw.freqBeats, 0.25);
    s.lengthBeats = positiveOr (raw.lengthBeats, s.freqBeats);
    s.mix = unitOrZero (raw.mix);
    s.feedback = std::isfinite (raw.feedback) ? juce::jlimit (0.0f, 0.95f, raw.feedback) : 0.0f;
    for (auto& a : s.amount)
        a = unitOrZero (a);
    return s;
}

// Non-finite input is recorded, played and mixed as silence.
void copyInput (const float* source, float* destination, int count) noexcept
{
    for (int j = 0; j < count; ++j)
    {
        const auto x = source[j];
        destination[j] = std::isfinite (x) ? x : 0.0f;
    }
}

// Whether any sample is other than zero (a NaN counts as sound).
bool holdsSound (const float* samples, int count) noexcept
{
    for (int j = 0; j < count; ++j)
        if (samples[j] != 0.0f)
            return true;
    return false;
}

// Reverb on the sends, the output mix of c samples from block offset o, and
// the status of the slice that plays.
void finishSubBlock (SliceEngine& e, float* outLeft, float* outRight, int o, int c) noexcept
{
    auto* sendLeft = e.reverbSend.getWritePointer (0);
    auto* sendRight = e.reverbSend.getWritePointer (1);

    // A reverb fed nothing since it was cleared holds only zeros and gives
    // only zeros, wherever its delay lines stand: it need not run until a
    // send reaches it. Once fed it runs on every sample, as its tail never
    // quite dies away.
    if (! e.reverbHoldsSound)
        e.reverbHoldsSound = holdsSound (sendLeft, c) || holdsSound (sendRight, c);
    if (e.reverbHoldsSound)
        e.reverb.processStereo (sendLeft, sendRight, c);

    const auto* wetLeft = e.wet.getReadPointer (0);
    const auto* wetRight = e.wet.getReadPointer (1);
    const auto* dryLeft = e.input.getReadPointer (0);
    const auto* dryRight = e.input.getReadPointer (1);

    for (int j = 0; j < c; ++j)
    {
        const auto m = e.mixSmoother.getNextValue();
        const auto left = m * (wetLeft[j] + sendLeft[j]) + (1.0f - m) * dryLeft[j];
        const auto right = m * (wetRight[j] + sendRight[j]) + (1.0f - m) * dryRight[j];

        if (outRight == nullptr)
            outLeft[o + j] = 0.5f * left + 0.5f * right; // halves first: the sum of two loud sides could overflow
        else
        {
            outLeft[o + j] = left;
            outRight[o + j] = right;
        }
    }

    bool sounding = false;
    for (const auto& v : e.voices)
    {
        if (v.active && ! v.releasing)
        {
            e.uiProgress.exchange ((float) juce::jlimit (0.0, 1.0, v.position / v.length));
            sounding = true;
        }
    }

    if (! sounding)
    {
        e.uiCurrentSlice.exchange (-1);
        e.uiFxFlags.exchange (0);
    }
}
} // namespace

void SliceEngine::process (const SliceSettings& rawSettings, const tempo::HostTransport& transport,
                           float* const* channels, int numChannels, int numSamples) noexcept
{
    if (! prepared || channels == nullptr || numChannels <= 0 || numSamples <= 0)
        return;

    juce::ScopedNoDenormals noDenormals;

    const auto settings = sanitised (rawSettings);

    // Non-finite transport values count as absent: tempo 120, no position.
    const auto hostTempo = std::isfinite (transport.tempo) ? transport.tempo : 120.0;
    const bool hasBeat = std::isfinite (transport.beat);
    const auto hostBeat = hasBeat ? transport.beat : 0.0;
    const bool hostPlaying = transport.playing && hasBeat;

    bpm = hostTempo < 20.0 ? 20.0 : juce::jmin (400.0, hostTempo);
    const auto beatsPerSample = bpm / (60.0 * sampleRate);

    float* const outLeft = channels[0];
    float* const outRight = numChannels > 1 ? channels[1] : nullptr;
    const float* const inLeft = channels[0];
    const float* const inRight = channels[numChannels > 1 ? 1 : 0];

    auto* dryLeft = input.getWritePointer (0);
    auto* dryRight = input.getWritePointer (1);
    const slicer::VoiceTargets targets { wet.getWritePointer (0), wet.getWritePointer (1),
                                         reverbSend.getWritePointer (0), reverbSend.getWritePointer (1) };
    const auto ring = slicer::ringViewOf (*this);

    for (int o = 0; o < numSamples;)
    {
        const auto c = juce::jmin (numSamples - o, maxBlockSize);

        // The host's own tempo places the sub-block within the host block; the
        // clamped tempo runs the clock within the sub-block.
        auto startBeat = hostBeat + hostTempo * o / (60.0 * sampleRate);
        if (! hostPlaying)
            startBeat = beatPosition;
        beatPosition = startBeat + c * beatsPerSample;
        if (! std::isfinite (beatPosition))
            beatPosition = 0.0;

        mixSmoother.setTargetValue (settings.mix);
        feedbackSmoother.setTargetValue (settings.feedback);

        copyInput (inLeft + o, dryLeft, c);
        copyInput (inRight + o, dryRight, c);
        juce::FloatVectorOperations::clear (targets.wetLeft, c);
        juce::FloatVectorOperations::clear (targets.wetRight, c);
        juce::FloatVectorOperations::clear (targets.sendLeft, c);
        juce::FloatVectorOperations::clear (targets.sendRight, c);

        const auto stepAt = [&] (int i)
        { return tempo::floorToStep ((startBeat + i * beatsPerSample) / settings.freqBeats); };

        // Steps never decrease within a sub-block, so when both ends are on
        // the current step no sample inside starts a slice.
        const bool stepMayChange = stepAt (0) != currentStep || stepAt (c - 1) != currentStep;

        for (int i = 0; i < c; ++i)
        {
            if (stepMayChange)
                if (const auto step = stepAt (i); step != currentStep)
                    slicer::startSlice (*this, settings, step);

            slicer::renderVoices (voices, ring, targets, i);
            slicer::writeRing (*this, dryLeft[i], dryRight[i], targets.wetLeft[i], targets.wetRight[i]);
        }

        finishSubBlock (*this, outLeft, outRight, o, c);
        o += c;
    }
}
