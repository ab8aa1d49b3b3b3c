#include "SliceEngine.h"

#include <cmath>

int SliceEngine::ringLengthFor (double rate) noexcept
{
    // 72 seconds plus 1 to 256 samples, always a whole number of peak blocks.
    const auto seventyTwoSeconds = (int64_t) (72.0 * rate);
    return (int) ((seventyTwoSeconds / CaptureStore::peakBlock + 1) * CaptureStore::peakBlock);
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
        publishedStore.store (nullptr);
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
    publishedStore.store (store);

    maxBlockSize = juce::jmax (maximumBlockSize, 32);
    input.setSize (2, maxBlockSize);
    wet.setSize (2, maxBlockSize);
    reverbSend.setSize (2, maxBlockSize);
    input.clear();
    wet.clear();
    reverbSend.clear();

    juce::Reverb::Parameters parameters;
    parameters.roomSize = 0.82f;
    parameters.damping = 0.45f;
    parameters.wetLevel = 0.33f;
    parameters.dryLevel = 0.0f;
    parameters.width = 1.0f;
    parameters.freezeMode = 0.0f;
    reverb.setParameters (parameters);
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

    uiCurrentSlice.exchange (-1);
    uiFxFlags.exchange (0);

    prepared = true;
    return true;
}

void SliceEngine::process (const SliceSettings&, const SliceTransport&, float* const*, int, int) noexcept
{
    // The slicer itself is not built yet: the input passes through unchanged.
}
