#pragma once

#include <atomic>
#include <memory>

// The capture ring (two channels) and its peak history (one peak per 256 ring
// samples), in one allocation that the audio thread writes and the message
// thread reads for the slice strip and the slice export.
//
// Why this shape: prepareToPlay may need a ring of another size while a reader
// on the message thread still copies from the old one. The engine therefore
// publishes each store through a shared pointer; a reader takes its own
// reference (SliceEngine::getCaptureStore) and the old store lives until that
// reader lets go. The audio thread never touches the shared pointer: it works
// through plain pointers cached in prepareToPlay, so it never frees, locks or
// waits. Samples are relaxed atomics, which cost a plain load or store on the
// platforms we build for, so concurrent reads are free of data races; a reader
// may see samples of different blocks.
class CaptureStore
{
public:
    static constexpr int peakBlock = 256;

    // A store of ringLength samples per channel (a multiple of peakBlock), all
    // silent; nullptr when the memory cannot be had.
    static std::shared_ptr<CaptureStore> create (int ringLength, double sampleRate) noexcept;

    int getRingLength() const noexcept { return ringLength; }
    int getPeakCount() const noexcept { return ringLength / peakBlock; }
    double getSampleRate() const noexcept { return sampleRate.load(); }
    void setSampleRate (double newRate) noexcept { sampleRate.store (newRate); }

    std::atomic<float>* channel (int index) noexcept { return index == 0 ? left.get() : right.get(); }
    const std::atomic<float>* channel (int index) const noexcept { return index == 0 ? left.get() : right.get(); }
    std::atomic<float>* peaks() noexcept { return peakHistory.get(); }
    const std::atomic<float>* peaks() const noexcept { return peakHistory.get(); }

    float sample (int channelIndex, int index) const noexcept
    {
        return channel (channelIndex)[index].load (std::memory_order_relaxed);
    }

    float peak (int index) const noexcept { return peakHistory[(size_t) index].load (std::memory_order_relaxed); }

    // Silences the ring and the peaks in place, for a new preparation of the same size.
    void clear() noexcept;

private:
    CaptureStore() = default;

    int ringLength = 0;
    std::atomic<double> sampleRate { 0.0 };
    std::unique_ptr<std::atomic<float>[]> left, right, peakHistory;
};
