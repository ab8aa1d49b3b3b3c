#include "core/SliceEngine.h"
#include "core/SliceScheduler.h"

#include <new>

namespace
{
void copyRun (const std::atomic<float>* source, float* destination, int count) noexcept
{
    for (int j = 0; j < count; ++j)
        destination[j] = source[j].load (std::memory_order_relaxed);
}
} // namespace

bool SliceEngine::copySlice (int index, juce::AudioBuffer<float>& destination) const
{
    double recordedRate = 0.0;
    return copySlice (index, destination, recordedRate);
}

bool SliceEngine::copySlice (int index, juce::AudioBuffer<float>& destination, double& recordedRate) const
{
    // Three separate loads: a capture in between can mix two windows, and a
    // re-preparation can leave a window of another ring than the store read
    // below. Every bound is therefore taken against the store itself, so that
    // no mix of values reads outside it.
    const auto length = uiSliceLength.load();
    const auto count = uiSliceCount.load();
    const auto start = uiCaptureStart.load();

    if (length < 1 || count < 1 || count > maxSliceCount || index < 0 || index >= count)
        return false;

    // Our own reference keeps the ring alive while we copy, whatever
    // prepareToPlay does meanwhile.
    const auto ring = getCaptureStore();
    if (ring == nullptr)
        return false;

    // A window that does not fit this ring belongs to a ring of another size.
    const auto ringSize = (int64_t) ring->getRingLength();
    if ((int64_t) length * count > ringSize)
        return false;

    try
    {
        destination.setSize (2, length);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }

    // The slice as one run up to the ring's end and one from its start.
    const auto first = (int) slicer::wrapIndex ((int64_t) index * length + start, ringSize);
    const auto beforeWrap = (int) juce::jmin ((int64_t) length, ringSize - first);

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto* source = ring->channel (channel);
        auto* samples = destination.getWritePointer (channel);
        copyRun (source + first, samples, beforeWrap);
        copyRun (source, samples + beforeWrap, length - beforeWrap);
    }

    recordedRate = ring->getSampleRate();
    return true;
}
